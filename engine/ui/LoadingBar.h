#pragma once
// A progress bar: draws the part of its picture given by the percent, from the left edge
// (direction Left) or from the right edge (direction Right).
#include <string>

#include "render/Texture.h"
#include "ui/Widget.h"

namespace eng {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };
    static LoadingBar* create();
    static LoadingBar* create(const std::string& path, float percent = 0.f);
    std::string getTypeName() const override { return "LoadingBar"; }

    void loadTexture(const std::string& path);
    const std::string& getTexturePath() const { return path_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    void draw(Renderer& renderer, const DrawState& state) override;
    std::string getDescriptionPicture() const override { return path_; }
    LoadingBar* clone() const { return static_cast<LoadingBar*>(Widget::clone()); }

protected:
    Widget* createCloneInstance() const override { return LoadingBar::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    RefPtr<Texture> texture_;
    std::string path_;
    float percent_ = 100.f;
    Direction direction_ = Direction::LEFT;
};

}  // namespace eng
