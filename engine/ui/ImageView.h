#pragma once
// A picture as a widget, optionally drawn as a nine-patch stretched over its content size.
#include <string>

#include "render/Texture.h"
#include "ui/Widget.h"

namespace eng {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& path);
    std::string getTypeName() const override { return "ImageView"; }

    // Loads the picture (a placeholder and a log line when it cannot be loaded). The content
    // size follows the picture unless a size was set.
    void loadTexture(const std::string& path);
    const std::string& getTexturePath() const { return path_; }
    Texture* getTexture() const { return texture_.get(); }
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& r) { capInsets_ = r; }
    const Rect& getCapInsets() const { return capInsets_; }

    void draw(Renderer& renderer, const DrawState& state) override;
    std::string getDescriptionPicture() const override { return path_; }
    ImageView* clone() const { return static_cast<ImageView*>(Widget::clone()); }

protected:
    Widget* createCloneInstance() const override { return ImageView::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    RefPtr<Texture> texture_;
    std::string path_;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace eng
