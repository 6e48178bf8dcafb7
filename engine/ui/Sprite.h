#pragma once
// A picture, or a rectangle of one, drawn over the node's content size.
#include <string>

#include "base/Ref.h"
#include "render/Texture.h"
#include "scene/Node.h"
#include "ui/UiDraw.h"

namespace eng {

class Sprite : public Node, public ui::Cloneable {
public:
    static Sprite* create();
    // The whole picture (a placeholder and a log line when it cannot be loaded).
    static Sprite* create(const std::string& path);
    static Sprite* create(const std::string& path, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    bool init() override;
    std::string getTypeName() const override { return "Sprite"; }

    // Shows the whole picture; the content size becomes its size.
    void setTexture(const std::string& path);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The picture as a new frame covering all of it.
    void setSpriteFrame(const std::string& path) { setTexture(path); }
    // Shows only this rectangle of the picture (in its pixels, origin top-left); the content
    // size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setFlippedX(bool f) {
        flipX_ = f;
        redraw::request();
    }
    void setFlippedY(bool f) {
        flipY_ = f;
        redraw::request();
    }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setAdditiveBlend(bool additive) { additive_ = additive; }
    bool isAdditiveBlend() const { return additive_; }

    void draw(Renderer& renderer, const DrawState& state) override;
    std::string getDescriptionPicture() const override { return path_; }

    Sprite* clone() const;
    Node* cloneNode() const override { return clone(); }

private:
    RefPtr<Texture> texture_;
    std::string path_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    bool additive_ = false;
};

}  // namespace eng
