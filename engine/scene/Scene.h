#pragma once
#include "scene/Node.h"

namespace eng {

// The root of what is on screen. Its content size is the window size in design units.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    std::string getTypeName() const override { return "Scene"; }
};

// A full-screen (or sized) solid colour rectangle.
class LayerColor : public Node {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init(const Color4B& color, float width, float height);
    std::string getTypeName() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const DrawState& state) override;
};

}  // namespace eng
