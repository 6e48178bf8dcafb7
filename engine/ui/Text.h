#pragma once
// A line or block of TrueType text. Without an area size the content size follows the text;
// with one, the text wraps at the area's width and is aligned inside it.
#include <string>

#include "render/Texture.h"
#include "ui/Widget.h"

namespace eng {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    std::string getTypeName() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& c) {
        textColor_ = c;
        redraw::request();
    }
    const Color4B& getTextColor() const { return textColor_; }
    void setTextHorizontalAlignment(TextHAlignment a);
    TextHAlignment getTextHorizontalAlignment() const { return align_; }
    // Wrapping area; a zero size returns to a content size that follows the text.
    void setTextAreaSize(const Size& s);
    const Size& getTextAreaSize() const { return area_; }
    void setBold(bool bold);
    void enableOutline(const Color4B& color, int size);
    void enableShadow(const Color4B& color, const Vec2& offset);
    void disableEffects() { outlineSize_ = 0, shadow_ = false; }

    void draw(Renderer& renderer, const DrawState& state) override;
    std::string getDescriptionText() const override { return text_; }
    Text* clone() const { return static_cast<Text*>(Widget::clone()); }

protected:
    Widget* createCloneInstance() const override { return Text::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    void refresh();
    std::string text_;
    std::string font_;
    float fontSize_ = 20.f;
    Color4B textColor_{255, 255, 255, 255};
    TextHAlignment align_ = TextHAlignment::Left;
    Size area_;
    bool bold_ = false;
    int outlineSize_ = 0;
    Color4B outlineColor_{0, 0, 0, 255};
    bool shadow_ = false;
    Color4B shadowColor_{0, 0, 0, 128};
    Vec2 shadowOffset_{2, -2};
    RefPtr<Texture> rendered_;
    float renderedScale_ = 1.f;  // the window scale the text was drawn for
};

}  // namespace eng
