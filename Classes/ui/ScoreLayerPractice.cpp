// The scorecard's "Play this deal again": the hole just finished, on the same deal, for practice.
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "manager/LevelManager.h"
#include "manager/PracticeRun.h"
#include "ui/Button.h"
#include "ui/SceneFlow.h"
#include "ui/ScoreLayer.h"

namespace {
constexpr const char* kTag = "score";
constexpr float kWidth = 232.f;
constexpr float kHeight = 46.f;
constexpr float kGap = 12.f;  // above OK
}  // namespace

void ScoreLayer::addDealAgainButton() {
    auto* practice = PracticeRun::share();
    if (!practice->canPlayAgain() || practice->lastLevelId() != CHOOSE_LEVEL_ID) return;
    eng::Node* ok = CSBHelper::seekNodeByName(rootNode_, "Button_ok");
    if (!ok || !ok->getParent()) {
        ENG_LOGW(kTag, "the scorecard has no \"Button_ok\": \"Play this deal again\" is not offered");
        return;
    }
    auto* button = eng::Button::create("Pic/UI/Common/btn_blue.png", "Pic/UI/Common/btn_blue_press.png");
    button->setName(kDealAgainName);
    button->setScale9Enabled(true);
    button->setCapInsets(eng::Rect(24, 24, 112, 16));
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(eng::Size(kWidth, kHeight));
    button->setTitleText("Play this deal again");
    button->setTitleFontSize(20.f);
    button->setPressedActionEnabled(true);
    // Stacked on OK, in the card's own space, so it comes in with the card.
    const eng::Rect box = ok->getBoundingBox();
    button->setPosition(eng::Vec2(box.getMidX(), box.getMaxY() + kGap + kHeight / 2));
    ok->getParent()->addChild(button, ok->getLocalZOrder());
    button->addClickEventListener([this](eng::Ref*) { btnDealAgainCallBack(); });
}

void ScoreLayer::btnDealAgainCallBack() {
    if (!okEnabled_) return;
    if (!PracticeRun::share()->begin()) return;
    okEnabled_ = false;
    showHoleScene();
}
