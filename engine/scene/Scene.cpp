/*
 * Sizes a scene to the director's window and draws solid colour rectangles. A layer stores its RGB
 * as node colour and its alpha as node opacity, so inherited tints and fades reach it through the
 * draw state.
 */
#include "scene/Scene.h"

#include "render/Renderer.h"
#include "scene/Director.h"

namespace eng {

Scene* Scene::create() {
    return createRef<Scene>();
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createRef<LayerColor>(color, width, height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const DrawState& state) {
    const Size& s = getContentSize();
    const auto& t = state.transform;
    // Corners are transformed here in order around the rectangle, so rotation and scale are
    // already in the quad.
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({s.width, s.height}),
                       t.apply({0, s.height})};
    renderer.drawQuad(nullptr, Rect(), corners, Color4B(state.color, state.opacity));
}

}  // namespace eng
