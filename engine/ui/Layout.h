/*
 * Holds the background and clipping settings of a panel widget. The inline setters only store
 * values that visit and draw read when they run, so their order does not matter;
 * setBackGroundImage also fetches its texture at once.
 */
#pragma once
// A panel: an optional solid background (colour and opacity), an optional background picture,
// and optional clipping of its children to its content rectangle.
#include <string>

#include "render/Texture.h"
#include "ui/Widget.h"

namespace eng {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };
    static Layout* create();
    bool init() override;
    std::string getTypeName() const override { return "Panel"; }

    // The colour and its opacity take effect only while the type is SOLID; with the default NONE
    // they are stored but not drawn.
    void setBackGroundColorType(BackGroundColorType t) { bgType_ = t; }
    BackGroundColorType getBackGroundColorType() const { return bgType_; }
    void setBackGroundColor(const Color3B& c) { bgColor_ = c; }
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t o) { bgOpacity_ = o; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    void setBackGroundImage(const std::string& path);
    const std::string& getBackGroundImageFile() const { return bgPath_; }
    void setBackGroundImageScale9Enabled(bool on) { bgScale9_ = on; }
    void setBackGroundImageCapInsets(const Rect& r) { bgCapInsets_ = r; }

    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    // Reports the same flag that visit tests, so the answer agrees with what is drawn.
    bool clipsChildren() const override { return clipping_; }

    void visit(Renderer& renderer, const DrawState& parent) override;
    void draw(Renderer& renderer, const DrawState& state) override;
    std::string getDescriptionPicture() const override { return bgPath_; }
    Layout* clone() const { return static_cast<Layout*>(Widget::clone()); }

protected:
    // Must create the same type that copySpecialProperties and clone cast to; a subclass with its
    // own fields has to override both hooks.
    Widget* createCloneInstance() const override { return Layout::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    BackGroundColorType bgType_ = BackGroundColorType::NONE;
    Color3B bgColor_ = Color3B::WHITE;
    uint8_t bgOpacity_ = 255;
    // Set and copied together with bgTexture_, so the reported name matches the picture in use.
    std::string bgPath_;
    RefPtr<Texture> bgTexture_;
    bool bgScale9_ = false;
    Rect bgCapInsets_;
    bool clipping_ = false;
};

}  // namespace eng
