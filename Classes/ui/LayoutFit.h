#pragma once
// Full-screen layouts are drawn for 1280 x 720; a window of another shape shows more height (the
// design width is fixed). This keeps such a layout whole on any window: the background covers the
// window, and the bars along the top and bottom edges move out to the window's edges.
namespace eng {
class Node;
}

namespace LayoutFit {
// The children of `root` (a 1280 x 720 layout centred on the window) whose centre lies in the top
// or bottom `band` points move up or down by the extra height; the child named `background` is
// scaled to cover the window.
void fitToWindow(eng::Node* root, const char* background, float band = 120.f);
}  // namespace LayoutFit
