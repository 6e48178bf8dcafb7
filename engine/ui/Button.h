#pragma once
// A push button: normal, pressed and disabled pictures, an optional title, and an optional zoom
// while pressed. Not bright shows the disabled picture (the normal one dimmed when there is
// none); highlighted shows the pressed picture (the normal one when there is none).
#include <string>

#include "render/Texture.h"
#include "ui/Widget.h"

namespace eng {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;
    std::string getTypeName() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled = "");
    void loadTextureNormal(const std::string& path);
    void loadTexturePressed(const std::string& path);
    void loadTextureDisabled(const std::string& path);
    const std::string& getNormalFile() const { return normal_.path; }
    const std::string& getPressedFile() const { return pressed_.path; }
    const std::string& getDisabledFile() const { return disabled_.path; }
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& r) { capInsets_ = r; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return title_; }
    void setTitleColor(const Color3B& c) {
        titleColor_ = c;
        redraw::request();
    }
    const Color3B& getTitleColor() const { return titleColor_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleSize_; }
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const { return titleFont_; }

    // Draws the button larger by zoomScale (e.g. 0.1 = 110 %) while it is pressed.
    void setPressedActionEnabled(bool on) { pressedZoom_ = on; }
    bool isPressedActionEnabled() const { return pressedZoom_; }
    void setZoomScale(float s) { zoomScale_ = s; }
    float getZoomScale() const { return zoomScale_; }

    void draw(Renderer& renderer, const DrawState& state) override;
    std::string getDescriptionText() const override { return title_; }
    std::string getDescriptionPicture() const override;
    Button* clone() const { return static_cast<Button*>(Widget::clone()); }

protected:
    Widget* createCloneInstance() const override { return Button::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    struct Picture {
        std::string path;
        RefPtr<Texture> texture;
        void load(const std::string& p);
    };
    void refreshTitle();
    float titleScale_ = 1.f;  // the window scale the title was drawn for
    Picture normal_, pressed_, disabled_;
    bool scale9_ = false;
    Rect capInsets_;
    std::string title_, titleFont_;
    float titleSize_ = 14.f;
    Color3B titleColor_ = Color3B::WHITE;
    RefPtr<Texture> titleTexture_;
    bool pressedZoom_ = false;
    float zoomScale_ = 0.1f;
};

}  // namespace eng
