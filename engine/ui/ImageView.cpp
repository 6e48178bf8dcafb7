/*
 * Paints one picture over the widget's whole content rectangle, either plainly stretched or as a
 * nine-patch. loadTexture sets the texture that draw reads later; without a texture draw paints
 * nothing.
 */
#include "ui/ImageView.h"

#include "render/Texture.h"
#include "scene/Redraw.h"

namespace eng {

ImageView* ImageView::create() {
    return createRef<ImageView>();
}

ImageView* ImageView::create(const std::string& path) {
    ImageView* v = create();
    v->loadTexture(path);
    return v;
}

void ImageView::loadTexture(const std::string& path) {
    path_ = path;
    // An empty path drops the picture without asking the cache, and the content size then stays as
    // it was.
    texture_ = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path);
    if (texture_) adaptSizeTo(texture_->getContentSize());
    redraw::request();
}

void ImageView::setScale9Enabled(bool on) {
    scale9_ = on;
}

void ImageView::draw(Renderer& renderer, const DrawState& state) {
    if (!texture_) return;
    Rect dst(0, 0, size_.width, size_.height);
    if (scale9_) {
        ui::drawScale9(renderer, state, texture_.get(), capInsets_, dst, ui::tintOf(state));
    } else {
        Size t = texture_->getContentSize();
        ui::drawTexture(renderer, state, texture_.get(), Rect(0, 0, t.width, t.height), dst,
                        ui::tintOf(state));
    }
}

void ImageView::copySpecialProperties(const Widget* model) {
    // The cast relies on the model being an ImageView. The copy shares the texture reference, so
    // the picture is not loaded again.
    auto* m = static_cast<const ImageView*>(model);
    texture_ = m->texture_;
    path_ = m->path_;
    scale9_ = m->scale9_;
    capInsets_ = m->capInsets_;
}

}  // namespace eng
