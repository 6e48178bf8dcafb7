/*
 * Finds a widget by name under a layout root and applies one change to it. The setters go through
 * seekNodeByName, and those that need a particular kind of widget narrow the result with
 * dynamic_cast, which gives null for a missing node as well as a wrong kind. No lookup is
 * remembered, so every call searches the tree again.
 */
#include "common/CSBHelper.h"

#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

eng::Node* CSBHelper::seekNodeByName(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    return root->findByName(name);
}

void CSBHelper::setChildVisible(eng::Node* root, const std::string& name, bool visible) {
    if (eng::Node* n = seekNodeByName(root, name)) n->setVisible(visible);
}

void CSBHelper::registerButton(eng::Node* root, const std::string& name,
                               eng::Widget::TouchCallback callback) {
    if (auto* b = dynamic_cast<eng::Button*>(seekNodeByName(root, name)))
        b->addTouchEventListener(std::move(callback));
}

void CSBHelper::loadImageViewTexture(eng::Node* root, const std::string& name, const std::string& path) {
    if (auto* v = dynamic_cast<eng::ImageView*>(seekNodeByName(root, name))) v->loadTexture(path);
}

void CSBHelper::setSpriteFrame(eng::Node* root, const std::string& name, const std::string& path) {
    auto* s = dynamic_cast<eng::Sprite*>(seekNodeByName(root, name));
    if (!s) return;
    // Fetched before the sprite is touched, so a picture that does not load leaves the old frame
    // showing.
    eng::Texture* tex = eng::TextureCache::getInstance()->getImageIfLoads(path);
    if (!tex) return;
    s->setTexture(tex);
    s->setTextureRect(eng::Rect(0, 0, tex->getContentSize().width, tex->getContentSize().height));
}

void CSBHelper::setText(eng::Node* root, const std::string& name, const std::string& text) {
    if (auto* t = dynamic_cast<eng::Text*>(seekNodeByName(root, name))) t->setString(text);
}
