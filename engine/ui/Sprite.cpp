/*
 * Draws a texture, or a rectangle of it, as one quad over the content size. Both setTexture
 * overloads end in the pointer version, which resets the rectangle and size to the whole picture,
 * so setTextureRect has to come after it. The drawing step then only transforms corners and picks
 * the tint and blend mode.
 */
#include "ui/Sprite.h"

#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Redraw.h"

namespace eng {

Sprite* Sprite::create() {
    return createRef<Sprite>();
}

Sprite* Sprite::create(const std::string& path) {
    Sprite* s = create();
    s->setTexture(path);
    return s;
}

Sprite* Sprite::create(const std::string& path, const Rect& rect) {
    Sprite* s = create(path);
    if (s) s->setTextureRect(rect);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* s = create();
    if (s) s->setTexture(texture);
    return s;
}

bool Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Sprite::setTexture(const std::string& path) {
    setTexture(path.empty() ? nullptr : TextureCache::getInstance()->addImage(path));
    // Set after the call, which overwrites path_ with the texture's own path; this keeps the path
    // that was asked for.
    path_ = path;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    path_ = texture ? texture->getPath() : std::string();
    Size s = texture ? texture->getContentSize() : Size::ZERO;
    rect_ = Rect(0, 0, s.width, s.height);
    setContentSize(s);
    redraw::request();
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
    redraw::request();
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (!texture_) return;
    Vec2 c[4];
    Rect dst(0, 0, size_.width, size_.height);
    c[0] = state.transform.apply({dst.getMinX(), dst.getMinY()});
    c[1] = state.transform.apply({dst.getMaxX(), dst.getMinY()});
    c[2] = state.transform.apply({dst.getMaxX(), dst.getMaxY()});
    c[3] = state.transform.apply({dst.getMinX(), dst.getMaxY()});
    // Mirrors by swapping target corners while the source rectangle stays the same. With both
    // flips on, each corner trades places with the opposite one, which is a half turn.
    if (flipX_) std::swap(c[0], c[1]), std::swap(c[2], c[3]);
    if (flipY_) std::swap(c[0], c[3]), std::swap(c[1], c[2]);
    if (state.opacity == 0) return;
    renderer.drawQuad(texture_.get(), rect_, c, ui::tintOf(state),
                      additive_ ? BlendMode::Additive : BlendMode::Alpha);
}

Sprite* Sprite::clone() const {
    Sprite* s = create();
    // Fields are written directly because setTexture() would reset the rectangle to the whole
    // picture. The texture itself is shared.
    s->texture_ = texture_;
    s->path_ = path_;
    s->rect_ = rect_;
    s->flipX_ = flipX_;
    s->flipY_ = flipY_;
    s->additive_ = additive_;
    ui::copyNodeProperties(s, this);
    ui::cloneChildrenInto(s, this);
    return s;
}

}  // namespace eng
