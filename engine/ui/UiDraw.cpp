/*
 * Turns node-space rectangles into textured or plain quads, measures nodes in world space and
 * copies node trees. Both rectangle helpers send four transformed corners to the renderer, and the
 * nine-patch is built from up to nine calls of the picture one. Copying is a recursion between two
 * functions, one making a node and one filling in its children, until a Cloneable node takes over
 * its own branch.
 */
#include "ui/UiDraw.h"

#include <typeinfo>

#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace eng::ui {

namespace {
// Corner order is bottom left, bottom right, top right, top left, with y growing upwards; the
// flips in drawTexture depend on it.
void corners(const DrawState& s, const Rect& dst, Vec2 out[4]) {
    out[0] = s.transform.apply({dst.getMinX(), dst.getMinY()});
    out[1] = s.transform.apply({dst.getMaxX(), dst.getMinY()});
    out[2] = s.transform.apply({dst.getMaxX(), dst.getMaxY()});
    out[3] = s.transform.apply({dst.getMinX(), dst.getMaxY()});
}
}  // namespace

void drawTexture(Renderer& r, const DrawState& s, Texture* tex, const Rect& src, const Rect& dst,
                 const Color4B& tint, bool flipX, bool flipY) {
    if (dst.size.width <= 0 || dst.size.height <= 0 || tint.a == 0) return;
    Vec2 c[4];
    corners(s, dst, c);
    // Mirroring swaps corners and leaves src alone; both flips together give the order 2, 3, 0, 1,
    // a half turn.
    if (flipX) std::swap(c[0], c[1]), std::swap(c[2], c[3]);
    if (flipY) std::swap(c[0], c[3]), std::swap(c[1], c[2]);
    r.drawQuad(tex, src, c, tint);
}

void drawSolid(Renderer& r, const DrawState& s, const Rect& dst, const Color4B& color) {
    if (dst.size.width <= 0 || dst.size.height <= 0 || color.a == 0) return;
    Vec2 c[4];
    corners(s, dst, c);
    r.drawQuad(nullptr, Rect(), c, color);
}

void drawScale9(Renderer& r, const DrawState& s, Texture* tex, const Rect& capInsets, const Rect& dst,
                const Color4B& tint) {
    if (!tex) return;
    const Size content = tex->getContentSize();  // design units, as the cap insets are
    float tw = content.width, th = content.height;
    Rect cap = capInsets;
    if (cap.size.width <= 0 || cap.size.height <= 0) cap = Rect(tw / 3, th / 3, tw / 3, th / 3);
    // Picture columns and rows (top-left origin), and the matching node-space columns and rows
    // (bottom-left origin). Borders shrink when the target is smaller than both borders together.
    float sx[4] = {0, cap.getMinX(), cap.getMaxX(), tw};
    float sy[4] = {0, cap.getMinY(), cap.getMaxY(), th};
    float left = sx[1], right = tw - sx[2], top = sy[1], bottom = th - sy[2];
    // With borders of 20 and 20 on a target 30 wide, kx is 30 / 40 = 0.75: each border becomes 15
    // and the middle column gets no width, so drawTexture skips it.
    float kx = (left + right) > dst.size.width && left + right > 0 ? dst.size.width / (left + right) : 1.f;
    float ky = (top + bottom) > dst.size.height && top + bottom > 0 ? dst.size.height / (top + bottom) : 1.f;
    float dx[4] = {dst.getMinX(), dst.getMinX() + left * kx, dst.getMaxX() - right * kx, dst.getMaxX()};
    float dy[4] = {dst.getMaxY(), dst.getMaxY() - top * ky, dst.getMinY() + bottom * ky, dst.getMinY()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            Rect d(dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]);
            // Insets touching the picture's edge leave empty source cells; drawTexture tests only
            // the target size, so they are dropped here.
            if (src.size.width <= 0 || src.size.height <= 0) continue;
            drawTexture(r, s, tex, src, d, tint);
        }
}

Rect worldContentRect(const Node* node) {
    AffineTransform t = node->getNodeToWorldTransform();
    const Size& sz = node->getContentSize();
    // All four corners are needed because rotation can make any of them the extreme: a 10 by 10
    // node turned by 45 degrees gives a box about 14.1 wide.
    Vec2 p[4] = {t.apply({0, 0}), t.apply({sz.width, 0}), t.apply({sz.width, sz.height}),
                 t.apply({0, sz.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& v : p) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void copyNodeProperties(Node* dst, const Node* src) {
    dst->setName(src->getName());
    dst->setTag(src->getTag());
    dst->setAnchorPoint(src->getAnchorPoint());
    dst->setContentSize(src->getContentSize());
    dst->setPosition(src->getPosition());
    dst->setScaleX(src->getScaleX());
    dst->setScaleY(src->getScaleY());
    dst->setRotation(src->getRotation());
    dst->setRotation3D(src->getRotation3D());
    dst->setVisible(src->isVisible());
    dst->setOpacity(src->getOpacity());
    dst->setCascadeOpacityEnabled(src->isCascadeOpacityEnabled());
    dst->setColor(src->getColor());
    dst->setCascadeColorEnabled(src->isCascadeColorEnabled());
    dst->setLocalZOrder(src->getLocalZOrder());
}

Node* cloneNodeTree(const Node* src) {
    if (!src) return nullptr;
    // Asked first, so that a node able to copy itself keeps its type and decides about its own
    // children.
    if (auto* c = dynamic_cast<const Cloneable*>(src)) return c->cloneNode();
    // Compares the exact type: a plain Node is copied without a log line, a derived one loses its
    // type and is reported.
    if (typeid(*src) != typeid(Node))
        ENG_LOGW("ui", "cannot copy a node of type %s (\"%s\"); copied as a plain node",
                 src->getTypeName().c_str(), src->getName().c_str());
    Node* n = Node::create();
    copyNodeProperties(n, src);
    cloneChildrenInto(n, src);
    return n;
}

void cloneChildrenInto(Node* dst, const Node* src) {
    for (const Node* child : src->getChildren())
        if (Node* copy = cloneNodeTree(child)) dst->addChild(copy, copy->getLocalZOrder());
}

}  // namespace eng::ui
