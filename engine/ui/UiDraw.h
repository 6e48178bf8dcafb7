#pragma once
// Small drawing and copying helpers shared by the widgets.
#include "base/Types.h"
#include "scene/Node.h"

namespace eng {

class Renderer;
class Texture;

namespace ui {

// The tint a node draws with: its displayed colour and opacity.
inline Color4B tintOf(const DrawState& s) {
    return Color4B(s.color, s.opacity);
}

// Draws the picture rectangle `src` (picture pixels) over the node-space rectangle `dst`.
// flipX / flipY mirror the picture inside `dst`.
void drawTexture(Renderer& r, const DrawState& s, Texture* tex, const Rect& src, const Rect& dst,
                 const Color4B& tint, bool flipX = false, bool flipY = false);
// A solid rectangle in node space.
void drawSolid(Renderer& r, const DrawState& s, const Rect& dst, const Color4B& color);
// Nine-patch drawing: the corners keep their size, edges and middle stretch. capInsets is the
// middle part of the picture in its pixels; an empty rectangle means the middle third.
void drawScale9(Renderer& r, const DrawState& s, Texture* tex, const Rect& capInsets, const Rect& dst,
                const Color4B& tint);
// The node's content rectangle in design (world) space, as an axis-aligned box.
Rect worldContentRect(const Node* node);

// Nodes that know how to copy themselves (every widget and sprite, and any node type that
// wants to appear in a list's item model).
class Cloneable {
public:
    virtual ~Cloneable() = default;
    virtual Node* cloneNode() const = 0;
};

// Copies the plain node properties (name, tag, geometry, appearance, z-order).
void copyNodeProperties(Node* dst, const Node* src);
// A deep copy of the node and its children. A node type that cannot copy itself becomes a plain
// node with the same properties (and one log line).
Node* cloneNodeTree(const Node* src);
// Appends copies of src's children to dst.
void cloneChildrenInto(Node* dst, const Node* src);

}  // namespace ui
}  // namespace eng
