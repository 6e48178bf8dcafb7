/*
 * Builds the next scene or board and, for scene changes, hands it to the director. The hole, home
 * and line-view builders are std::function slots that other code fills at run time; a slot must be
 * set before its show or create function can use it, though the home screen has a built-in
 * fallback. The board creators forward to the class concerned and leave adding the node to the
 * caller.
 */
#include "ui/SceneFlow.h"

#include "base/Log.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/ExitBoard.h"
#include "ui/HolePauseBoard.h"
#include "ui/HomeLayer.h"
#include "ui/ScoreLayer.h"
#include "ui/SettingLayer.h"
#include "ui/ShopLayer.h"
#include "ui/TipBoard.h"

namespace {
// The slot is a local static, built on first use, so a factory can be registered from another
// file's static initialiser whatever the initialisation order.
std::function<eng::Scene*()>& holeFactory() {
    static std::function<eng::Scene*()> f;
    return f;
}
std::function<eng::Scene*()>& homeFactory() {
    static std::function<eng::Scene*()> f;
    return f;
}
LineViewFactory& lineViewFactory() {
    static LineViewFactory f;
    return f;
}
}  // namespace

void setLineViewFactory(LineViewFactory factory) {
    lineViewFactory() = std::move(factory);
}

eng::Node* createLineView(const rules::HoleModel& start, std::vector<rules::HoleMove> line,
                          std::function<void()> finished) {
    if (!lineViewFactory()) {
        ENG_LOGE("flow", "no line view is registered; the line is not shown");
        return nullptr;
    }
    return lineViewFactory()(start, std::move(line), std::move(finished));
}

void setHoleSceneFactory(std::function<eng::Scene*()> factory) {
    holeFactory() = std::move(factory);
}

void setHomeSceneFactory(std::function<eng::Scene*()> factory) {
    homeFactory() = std::move(factory);
}

void showHomeScene() {
    // An empty slot falls back to HomeLayer, unlike the hole, which has no default and keeps the
    // current scene.
    eng::Scene* scene = homeFactory() ? homeFactory()() : HomeLayer::createScene();
    if (scene) eng::Director::getInstance()->replaceScene(scene);
}

void showHoleScene() {
    if (!holeFactory()) {
        ENG_LOGE("flow", "no hole scene is registered; staying on the current scene");
        return;
    }
    // A factory may also return null; the running scene then stays.
    if (eng::Scene* scene = holeFactory()()) eng::Director::getInstance()->replaceScene(scene);
}

void showHoleResultScene() {
    eng::Director::getInstance()->replaceScene(ScoreLayer::createScene());
}

void showScorecardAgain() {
    eng::Director::getInstance()->replaceScene(ScoreLayer::createReviewScene());
}

eng::Node* createTipBoard(TipType type) {
    return TipBoard::create(type);
}

eng::Node* createScoreBoard() {
    // False makes it the board over a hole in play, as opposed to the result scene's layer.
    return ScoreLayer::create(false);
}

eng::Node* createShopBoard(bool clubs) {
    return ShopLayer::create(clubs);
}

eng::Node* createSettingBoard() {
    return SettingLayer::create();
}

eng::Node* createHolePauseBoard(std::function<void()> openSettings, std::function<void()> openRules) {
    return HolePauseBoard::create(std::move(openSettings), std::move(openRules));
}

const char* holePauseBoardName() {
    return HolePauseBoard::kName;
}

// Each board is closed through its own handler instead of being removed from outside, so whatever
// that handler does besides closing still happens. A null board fails all three casts and returns
// false.
bool closeBoardAsItsOwn(eng::Node* board) {
    if (auto* tip = dynamic_cast<TipBoard*>(board)) {
        tip->btnCloseCallBack(nullptr);  // as its own close button: reports and touch back
    } else if (auto* quit = dynamic_cast<ExitBoard*>(board)) {
        quit->btnNoCallBack();
    } else if (auto* pause = dynamic_cast<HolePauseBoard*>(board)) {
        pause->close();
    } else {
        return false;
    }
    return true;
}
