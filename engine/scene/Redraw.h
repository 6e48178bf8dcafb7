#pragma once
// Whether the picture on screen may differ from the last frame drawn. Anything that changes what
// a frame would show asks for a redraw; the director draws only when asked (in a window) and the
// platform loop sleeps while nothing is asked for. Main thread only.
namespace eng::redraw {

inline bool& pendingFlag() {
    static bool pending = true;
    return pending;
}
inline void request() {
    pendingFlag() = true;
}
inline bool pending() {
    return pendingFlag();
}
inline void clear() {
    pendingFlag() = false;
}

}  // namespace eng::redraw
