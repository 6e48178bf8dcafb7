/*
 * Draws a push button from its loaded pictures and a title rendered to a texture. The load methods
 * fill one picture slot each, and the title setters re-render the title texture. The inherited
 * bright and highlighted flags are read afresh on each draw to choose picture, tint and zoom, so a
 * state change needs no reload. Title colour is applied while drawing, whereas text, font and size
 * changes need a new title texture.
 */
#include "ui/Button.h"

#include "scene/Director.h"

namespace eng {

Button* Button::create() {
    return createRef<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = create();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

bool Button::init() {
    Widget::init();
    setTouchEnabled(true);
    return true;
}

// An empty path drops the texture, which is how a slot is cleared. The path is kept beside the
// texture for the file getters and getDescriptionPicture.
void Button::Picture::load(const std::string& p) {
    path = p;
    texture = p.empty() ? nullptr : TextureCache::getInstance()->addImage(p);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& path) {
    normal_.load(path);
    // Only the normal picture affects the button's size; the pressed and disabled ones are later
    // stretched to whatever size the button has.
    if (normal_.texture) adaptSizeTo(normal_.texture->getContentSize());
}

void Button::loadTexturePressed(const std::string& path) {
    pressed_.load(path);
}

void Button::loadTextureDisabled(const std::string& path) {
    disabled_.load(path);
}

void Button::setTitleText(const std::string& text) {
    title_ = text;
    refreshTitle();
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    refreshTitle();
}

void Button::setTitleFontName(const std::string& font) {
    titleFont_ = font;
    refreshTitle();
}

void Button::refreshTitle() {
    // The scale is remembered with the texture so that draw can tell when the title was rendered
    // for a different window scale.
    titleScale_ = Director::getInstance()->getContentScaleFactor();
    titleTexture_ = title_.empty()
                        ? nullptr
                        : TextureCache::getInstance()->renderText(title_, titleFont_, titleSize_, 0,
                                                                  TextHAlignment::Center, false, titleScale_);
}

std::string Button::getDescriptionPicture() const {
    if (!bright_ && !disabled_.path.empty()) return disabled_.path;
    if (highlighted_ && !pressed_.path.empty()) return pressed_.path;
    return normal_.path;
}

void Button::draw(Renderer& renderer, const DrawState& state) {
    if (state.opacity == 0) return;
    DrawState s = state;
    if (highlighted_ && pressedZoom_ && bright_) {
        // Zoom about the centre of the content rectangle.
        float cx = size_.width / 2, cy = size_.height / 2, k = 1.f + zoomScale_;
        // With zoomScale_ 0.1 and a 100 x 40 button, k is 1.1: the centre (50, 20) stays put and
        // the corner (0, 0) moves to (-5, -2).
        s.transform = state.transform * AffineTransform::translate(cx, cy) * AffineTransform::scale(k, k) *
                      AffineTransform::translate(-cx, -cy);
    }
    Texture* tex = normal_.texture.get();
    Color4B tint = ui::tintOf(state);
    if (!bright_) {
        if (disabled_.texture) {
            tex = disabled_.texture.get();
        } else {
            // Without a disabled texture the normal one is drawn at half brightness: 255 becomes
            // 127, while alpha is kept.
            tint = Color4B(tint.r / 2, tint.g / 2, tint.b / 2, tint.a);
        }
    } else if (highlighted_ && pressed_.texture) {
        tex = pressed_.texture.get();
    }
    Rect dst(0, 0, size_.width, size_.height);
    if (tex) {
        if (scale9_) {
            ui::drawScale9(renderer, s, tex, capInsets_, dst, tint);
        } else {
            Size t = tex->getContentSize();
            ui::drawTexture(renderer, s, tex, Rect(0, 0, t.width, t.height), dst, tint);
        }
    }
    if (titleTexture_ && titleScale_ != Director::getInstance()->getContentScaleFactor()) {
        refreshTitle();  // the window changed size since the title was drawn
    }
    if (titleTexture_) {
        Size t = titleTexture_->getContentSize();
        Rect r((size_.width - t.width) / 2, (size_.height - t.height) / 2, t.width, t.height);
        // The title has its own colour multiplied by the inherited one, e.g. 200 * 128 / 255 =
        // 100. It does not use tint, so the halving above leaves it unchanged.
        Color4B c(static_cast<uint8_t>(titleColor_.r * state.color.r / 255),
                  static_cast<uint8_t>(titleColor_.g * state.color.g / 255),
                  static_cast<uint8_t>(titleColor_.b * state.color.b / 255), state.opacity);
        ui::drawTexture(renderer, s, titleTexture_.get(), Rect(0, 0, t.width, t.height), r, c);
    }
}

void Button::copySpecialProperties(const Widget* model) {
    // The cast is unchecked, so model must be a Button. Textures are copied as RefPtr, so both
    // buttons share them and nothing is loaded again.
    auto* m = static_cast<const Button*>(model);
    normal_ = m->normal_;
    pressed_ = m->pressed_;
    disabled_ = m->disabled_;
    scale9_ = m->scale9_;
    capInsets_ = m->capInsets_;
    title_ = m->title_;
    titleFont_ = m->titleFont_;
    titleSize_ = m->titleSize_;
    titleColor_ = m->titleColor_;
    titleTexture_ = m->titleTexture_;
    pressedZoom_ = m->pressedZoom_;
    zoomScale_ = m->zoomScale_;
}

}  // namespace eng
