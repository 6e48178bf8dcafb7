#pragma once
// Where the guided holes' tip banner ("Panel_guide") stands: never over a table card. It takes
// the strip above the table when the table leaves room there, else the band between the table
// and the bottom strip (heap, Great Shot, undo, bag), else the column under the left-hand panel.
#include <vector>

#include "base/Types.h"

namespace eng {
class Node;
}

namespace GuideBanner {

struct Place {
    eng::Rect box;  // design units, origin bottom left
    float fontSize = 26.f;
};
// A table card's box from its place on the table (centre) and its rotation in degrees.
eng::Rect cardBox(float x, float y, float rotation);
// The place for a table whose cards lie in `cards`: the first candidate clear of all of them (the
// left column when none is; it is clear of every table card that stays on the screen).
Place choose(const std::vector<eng::Rect>& cards);
// Moves and sizes the banner and its text "Text_1" to `place`.
void apply(eng::Node* panel, const Place& place);

}  // namespace GuideBanner
