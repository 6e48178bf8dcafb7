#pragma once
// A horizontal slider: a bar picture, a progress picture drawn up to the percent, and a ball at
// the percent. Touching or dragging along the bar sets the percent and raises
// ON_PERCENTAGE_CHANGED (the widget touch events are raised as well).
#include <functional>
#include <string>

#include "render/Texture.h"
#include "ui/Widget.h"

namespace eng {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using SliderCallback = std::function<void(Ref*, EventType)>;
    static Slider* create();
    bool init() override;
    std::string getTypeName() const override { return "Slider"; }

    void loadBarTexture(const std::string& path);
    void loadProgressBarTexture(const std::string& path);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");
    // Clamped to 0..maxPercent.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int max);
    int getMaxPercent() const { return maxPercent_; }
    void addEventListener(SliderCallback cb) { sliderCallback_ = std::move(cb); }

    void draw(Renderer& renderer, const DrawState& state) override;
    std::string getDescriptionText() const override { return std::to_string(percent_); }
    std::string getDescriptionPicture() const override { return bar_.path; }
    Slider* clone() const { return static_cast<Slider*>(Widget::clone()); }

protected:
    Widget* createCloneInstance() const override { return Slider::create(); }
    void copySpecialProperties(const Widget* model) override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    struct Picture {
        std::string path;
        RefPtr<Texture> texture;
        void load(const std::string& p);
    };
    void setPercentFromTouch(const Vec2& world);
    void raise(EventType t);
    Picture bar_, progress_, ball_, ballPressed_, ballDisabled_;
    int percent_ = 0;
    int maxPercent_ = 100;
    SliderCallback sliderCallback_;
};

}  // namespace eng
