/*
 * Presents the run that is already chosen and deals its first hole on Play. Everything shown is
 * read once while the board is built, from the level, game and daily managers, so the run must be
 * set up before create is called. Closing goes through notifications rather than direct removal,
 * because the home screen holds the pointer to this board. Play can fire only once per board.
 */
#include "ui/GameDetailsLayer.h"

#include <cstdio>

#include "action/Actions.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/DailyChallengeManage.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {
const char* const kTag = "details";

// fmt must hold exactly one int conversion; a result longer than 63 characters is cut.
std::string format(const char* fmt, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
}  // namespace

GameDetailsLayer* GameDetailsLayer::create() {
    return eng::createRef<GameDetailsLayer>();
}

bool GameDetailsLayer::init() {
    setName("GameDetailsLayer");
    rootNode_ = kit::openBoard(this, kLayoutFile);
    initInfo();

    if (eng::Node* panel = CSBHelper::seekNodeByName(rootNode_, "Panel_3")) {
        // Cascading lets the panel's children fade with it. Opacity 0 and scale 0.8 are set before
        // the action starts, so the panel grows and fades in from there over kAppearTime.
        panel->setCascadeOpacityEnabled(true);
        panel->setOpacity(0);
        panel->setScale(0.8f);
        panel->runAction(
            eng::Spawn::create({eng::FadeIn::create(kAppearTime), eng::ScaleTo::create(kAppearTime, 1.0f)}));
    }
    // Touch is switched on by hand for the widgets found, Panel_background among them, which
    // closes the board just as Button_close does. A name that yields no widget is skipped.
    auto click = [this](const char* name, void (GameDetailsLayer::*fn)()) {
        if (eng::Widget* w = kit::onClick(rootNode_, name, [this, fn] { (this->*fn)(); }))
            w->setTouchEnabled(true);
    };
    click("Panel_background", &GameDetailsLayer::btnCloseCallBack);
    click("Button_close", &GameDetailsLayer::btnCloseCallBack);
    click("Button_play", &GameDetailsLayer::btnPlayCallBack);
    return true;
}

void GameDetailsLayer::initInfo() {
    auto* levels = LevelManager::share();
    auto* game = GameManager::share();
    const int holes = levels->getChooseLevelHoleNum();
    CSBHelper::setText(rootNode_, "hole_text", format(holes == 1 ? "%d Hole" : "%d Holes", holes));
    int stars = 0;
    // A daily run takes its stars by date and daily level, a course run by level. The chosen tag
    // is raised by one for the lookup, so tag 4 reads the stars of level 5.
    if (levels->getIsCurrentGameChallenge()) {
        auto* daily = DailyChallengeManage::share();
        const ChallengeDate date = daily->getChallengeDate();
        CSBHelper::setText(rootNode_, "Course_text", format("Daily %d", daily->getPlayLevel()));
        stars = daily->getChallengeLevelStar(date.year, date.month, date.day, daily->getPlayLevel());
    } else {
        CSBHelper::setText(rootNode_, "Course_text", format("Course %d", levels->getChooseLevelId()));
        stars = levels->getLevelStarNum(game->getLevelChooseTag() + 1);
    }
    // With no stars neither branch runs and the panels stay as the layout has them; one or two
    // stars show the challenge panel, three the completed one.
    if (stars == 1 || stars == 2) {
        CSBHelper::setChildVisible(rootNode_, "Panel_get_star", false);
        CSBHelper::setChildVisible(rootNode_, "Panel_challenge", true);
    } else if (stars >= 3) {
        CSBHelper::setChildVisible(rootNode_, "Panel_get_star", false);
        CSBHelper::setChildVisible(rootNode_, "Panel_completed", true);
    }
    for (int i = 1; i <= 3; ++i) CSBHelper::setChildVisible(rootNode_, format("star_%d", i), i <= stars);
    CSBHelper::setText(rootNode_, "star_2_hole", format("%d", game->getStar2Par()));
    CSBHelper::setText(rootNode_, "star_3_hole", format("%d", game->getStar3Par()));
}

void GameDetailsLayer::btnCloseCallBack() {
    eng::Audio::getInstance()->playEffect("sound/main_menu_slide_in-wav.wav");
    auto* center = eng::NotificationCenter::getInstance();
    // The first message can take this board off the screen, so what follows uses only the local
    // center and no member.
    center->postNotification("msgRemoveBoard");  // the home screen removes this board
    center->postNotification("msgCanTouch");
}

void GameDetailsLayer::btnPlayCallBack() {
    // Cleared before anything else, so a double press cannot report or deal the run twice.
    if (!canPlay_) return;
    canPlay_ = false;
    auto* levels = LevelManager::share();
    // The start reports are skipped for a daily run, and for the guide while no course has been
    // passed yet. Level 4 is reported as "level_4".
    if (!levels->getIsCurrentGameChallenge() &&
        !(GameManager::share()->getIsGuideMode() && levels->getCurPassLevel() == 0)) {
        const std::string name = format("level_%d", levels->getChooseLevelId());
        ClientCtrl::share()->startLevel(name);
        gameanalytics::GameAnalytics::addProgressionEvent(gameanalytics::EGAProgressionStatus::Start, name);
    }
    ENG_LOGI(kTag, "play: dealing level %d", CHOOSE_LEVEL_ID);
    showHoleScene();
}
