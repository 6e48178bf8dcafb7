/*
 * Stretches a centred 720-point layout to a taller window by shifting its edge children and
 * scaling its background.
 */
#include "ui/LayoutFit.h"

#include <string>

#include "common/ScreenHelpers.h"
#include "scene/Node.h"

namespace LayoutFit {

void fitToWindow(eng::Node* root, const char* background, float band) {
    if (!root) return;
    const float designH = 720.f;
    const float winH = GET_WIN_SIZE().height;
    const float extra = (winH - designH) / 2.f;
    if (extra <= 0.5f) return;
    for (eng::Node* child : root->getChildren()) {
        if (child->getName() == background) {
            child->setScale(winH / designH);
            continue;
        }
        // With a window height of 960 and a band of 120, extra is 120: a bar at 660 goes to 780
        // and one at 60 to -60. Shifts are relative, so a second call would move the bars again.
        const float y = child->getPositionY();
        if (y >= designH - band)
            child->setPositionY(y + extra);
        else if (y <= band)
            child->setPositionY(y - extra);
    }
}

}  // namespace LayoutFit
