/*
 * Keeps a rendered picture of the text and draws it in the text colour, with optional shadow and
 * outline copies. Setters that affect the letters or their layout store the value and call
 * refresh, which renders a new texture and offers its size to the widget. Colours and effects are
 * applied at draw time instead. The draw step also renders again when the window scale no longer
 * matches renderedScale_.
 */
#include "ui/Text.h"

#include "scene/Director.h"
#include "scene/Redraw.h"

namespace eng {

Text* Text::create() {
    return createRef<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Text* t = create();
    // Written directly, so the text is rendered once by setString() and not again for each
    // setting.
    t->font_ = fontFile;
    t->fontSize_ = fontSize;
    t->setString(text);
    return t;
}

void Text::setString(const std::string& text) {
    text_ = text;
    refresh();
}

void Text::setFontName(const std::string& fontFile) {
    font_ = fontFile;
    refresh();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    refresh();
}

void Text::setTextHorizontalAlignment(TextHAlignment a) {
    align_ = a;
    refresh();
}

void Text::setTextAreaSize(const Size& s) {
    area_ = s;
    // Both sides must be positive to fix the content size. With (200, 0) the text still wraps at
    // 200, but the size follows the rendered text.
    if (s.width > 0 && s.height > 0) {
        Widget::setContentSize(s);
    } else {
        customSize_ = false;
    }
    refresh();
}

void Text::setBold(bool bold) {
    bold_ = bold;
    refresh();
}

// Neither the rendered picture nor the content size depends on the outline, so there is no
// refresh. A size of 0 or less draws none.
void Text::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    outlineSize_ = size;
}

void Text::enableShadow(const Color4B& color, const Vec2& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Text::refresh() {
    redraw::request();
    if (text_.empty()) {
        rendered_.reset();
        // Empty text has no texture but keeps the height of the font size, so the widget does not
        // collapse to nothing.
        adaptSizeTo(Size(0, fontSize_));
        return;
    }
    float wrap = area_.width > 0 ? area_.width : 0;
    renderedScale_ = Director::getInstance()->getContentScaleFactor();
    rendered_ =
        TextureCache::getInstance()->renderText(text_, font_, fontSize_, wrap, align_, bold_, renderedScale_);
    if (rendered_) adaptSizeTo(rendered_->getContentSize());
}

void Text::draw(Renderer& renderer, const DrawState& state) {
    if (!rendered_ || state.opacity == 0) return;
    // The window changed size since the text was drawn: draw it again at the new size.
    if (renderedScale_ != Director::getInstance()->getContentScaleFactor()) {
        refresh();
        redraw::clear();  // this frame already shows it
        if (!rendered_) return;
    }
    // Read after the possible refresh above, which replaces the texture.
    Size t = rendered_->getContentSize();
    // Aligned horizontally inside the content rectangle, centred vertically.
    float x = 0;
    // For a 120 wide text in a 200 wide area, centred starts at 40 and right-aligned at 80.
    if (align_ == TextHAlignment::Center) x = (size_.width - t.width) / 2;
    if (align_ == TextHAlignment::Right) x = size_.width - t.width;
    float y = (size_.height - t.height) / 2;
    Rect src(0, 0, t.width, t.height);
    // Scales each channel by the node's colour and opacity, so effects fade with the text: a
    // shadow alpha of 128 at opacity 128 becomes 64.
    auto tinted = [&](const Color4B& c) {
        return Color4B(
            static_cast<uint8_t>(c.r * state.color.r / 255), static_cast<uint8_t>(c.g * state.color.g / 255),
            static_cast<uint8_t>(c.b * state.color.b / 255), static_cast<uint8_t>(c.a * state.opacity / 255));
    };
    if (shadow_)
        ui::drawTexture(renderer, state, rendered_.get(), src,
                        Rect(x + shadowOffset_.x, y + shadowOffset_.y, t.width, t.height),
                        tinted(shadowColor_));
    // The outline is eight copies of the text shifted by its size, sideways, up, down and
    // diagonally. They go over the shadow and under the text, so the order of these steps matters.
    // Each one costs a draw, ten in all with shadow and text.
    if (outlineSize_ > 0) {
        float o = static_cast<float>(outlineSize_);
        const Vec2 offsets[8] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {-o, -o}, {o, o}, {-o, o}, {o, -o}};
        for (const Vec2& d : offsets)
            ui::drawTexture(renderer, state, rendered_.get(), src, Rect(x + d.x, y + d.y, t.width, t.height),
                            tinted(outlineColor_));
    }
    ui::drawTexture(renderer, state, rendered_.get(), src, Rect(x, y, t.width, t.height), tinted(textColor_));
}

void Text::copySpecialProperties(const Widget* model) {
    auto* m = static_cast<const Text*>(model);
    text_ = m->text_;
    font_ = m->font_;
    fontSize_ = m->fontSize_;
    textColor_ = m->textColor_;
    align_ = m->align_;
    area_ = m->area_;
    bold_ = m->bold_;
    outlineSize_ = m->outlineSize_;
    outlineColor_ = m->outlineColor_;
    shadow_ = m->shadow_;
    shadowColor_ = m->shadowColor_;
    shadowOffset_ = m->shadowOffset_;
    // The clone shares the texture. A later refresh() on either text replaces only its own
    // pointer, so the other keeps its picture.
    rendered_ = m->rendered_;
}

}  // namespace eng
