#pragma once
// The hint's look: everything on screen is darkened but one place, which a bright frame rings.
// The place is asked for at every frame drawn (`target`), so the light follows what it shows (the
// club bag button while the bag is shut, the club's own button once it is open). The spotlight
// takes no touches: the player plays through it.
#include <functional>
#include <string>

#include "scene/Node.h"

class HintSpotlight : public eng::Node {
public:
    static constexpr const char* kName = "hint_spotlight";
    // The node to show; null shows the veil alone.
    using Target = std::function<eng::Node*()>;
    static HintSpotlight* create(Target target);
    bool init(Target target);
    std::string getTypeName() const override { return "HintSpotlight"; }
    void draw(eng::Renderer& renderer, const eng::DrawState& state) override;

    // What is lit now, and its box in this node's space (false when there is no target).
    eng::Node* target() const { return target_ ? target_() : nullptr; }
    bool litBox(eng::Rect& out) const;

    static constexpr float kMargin = 10.f;     // the lit box reaches this far past the node
    static constexpr float kFrameWidth = 5.f;  // the frame's width
    static constexpr uint8_t kVeilAlpha = 165;

private:
    Target target_;
};
