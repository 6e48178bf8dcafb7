/*
 * Looks widgets up by name and puts layouts on screen; a failed lookup goes from find to
 * reportMissing, and openBoard ends in placeLayout.
 */
#include "common/ScreenKit.h"

#include <set>
#include <utility>

#include "base/Log.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "ui/CSLoader.h"
#include "ui/Widget.h"

namespace kit {
namespace {
const char* const kTag = "screen";
}  // namespace

void reportMissing(const eng::Node* root, const std::string& name, const eng::Node* found) {
    static std::set<std::string> reported;  // main thread only, as every screen
    const std::string rootName = root ? root->getName() : std::string("(no layout)");
    // The newline keeps the two names apart, so "a" with "bc" and "ab" with "c" stay separate
    // entries.
    if (!reported.insert(rootName + '\n' + name).second) return;
    if (found)
        ENG_LOGW(kTag, "\"%s\" in \"%s\" is not of the kind the screen uses; it is left alone", name.c_str(),
                 rootName.c_str());
    else
        ENG_LOGW(kTag, "\"%s\" has no \"%s\"; the screen goes on without it", rootName.c_str(), name.c_str());
}

eng::Widget* onClick(eng::Node* root, const std::string& name, std::function<void()> fn) {
    auto* widget = find<eng::Widget>(root, name);
    // The listener keeps fn, so anything fn captures by pointer must stay valid while the widget
    // can be clicked.
    if (widget) widget->addClickEventListener([fn = std::move(fn)](eng::Ref*) { fn(); });
    return widget;
}

eng::Node* placeLayout(eng::Node* parent, const std::string& layout, int z) {
    eng::Node* root = eng::CSLoader::createNode(layout);
    root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // A window position used in the parent's space: the layout is centred only if the parent's
    // origin is the window's corner.
    root->setPosition(WIN_CENTER());
    parent->addChild(root, z);
    return root;
}

eng::Node* openBoard(eng::Node* parent, const std::string& layout, BoardLook look) {
    if (look.dark) STHelper::addDarkLayer(parent);
    if (look.blockTouches) STHelper::separateTouch(parent);
    return placeLayout(parent, layout, look.z);
}

}  // namespace kit
