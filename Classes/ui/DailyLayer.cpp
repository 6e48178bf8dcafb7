/*
 * Builds the board for one date from the course indexes and stars held by DailyChallengeManage,
 * and starts a course when its item is touched. The items are clones of one button in the layout,
 * and they carry their course index and daily level as node tag and name. The touch callback reads
 * both back, so it needs no table of its own. The courses must be loaded before the board is
 * created, because the items are made once, during creation.
 */
#include "ui/DailyLayer.h"

#include <cstdio>
#include <cstdlib>

#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/DailyChallengeManage.h"
#include "manager/LevelManager.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

namespace {
const char* const kTag = "daily";

std::string fraction(int a, int b) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", a, b);
    return buf;
}
}  // namespace

DailyLayer* DailyLayer::create(int year, int month, int day) {
    auto* layer = new DailyLayer();
    if (layer->initWithDate(year, month, day)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool DailyLayer::initWithDate(int year, int month, int day) {
    if (!eng::Node::init()) return false;
    setName("DailyLayer");
    year_ = year;
    month_ = month;
    day_ = day;
    rootNode_ = kit::placeLayout(this, kLayout);

    char date[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    CSBHelper::setText(rootNode_, "Text_date", date);

    auto* daily = DailyChallengeManage::share();
    int wins = 0;
    // A course counts as a win only at exactly three stars, so wins runs from 0 to 3 and feeds the
    // bar below.
    for (int level = 1; level <= 3; ++level)
        if (daily->getChallengeLevelStar(year, month, day, level) == 3) ++wins;
    initProgress(wins);
    initItems();
    return true;
}

void DailyLayer::initProgress(int k) {
    if (k <= 0) return;  // the layout's own state
    auto* bar = kit::find<eng::LoadingBar>(rootNode_, "LoadingBar_2");
    // One win puts the bar at 30, two at 60 and three at 100.
    if (bar) bar->setPercent(k == 1 ? 30.f : (k == 2 ? 60.f : 100.f));
    CSBHelper::setText(rootNode_, "load_text_2", fraction(1, 2));
    CSBHelper::setText(rootNode_, "load_text_3", k == 1 ? fraction(1, 3) : fraction(2, 3));
}

void DailyLayer::initItems() {
    auto* model = kit::find<eng::Widget>(rootNode_, "Button_item");
    if (!model) {
        ENG_LOGW(kTag, "layout %s has no Button_item; no daily course shown", kLayout);
        return;
    }
    // The layout's button serves only as a pattern: it is hidden and takes no touches, and the
    // clones are switched on again one by one below.
    model->setVisible(false);
    model->setTouchEnabled(false);
    auto* daily = DailyChallengeManage::share();
    const std::vector<int>& tags = daily->getLevelTags();
    const std::vector<int> holeCounts = LevelManager::getCourseHoleCounts();
    if (tags.empty()) ENG_LOGW(kTag, "no daily course loaded for %d-%d-%d", year_, month_, day_);
    // At most three items are made; with no tags the loop does not run and the board stays without
    // courses.
    for (size_t n = 0; n < tags.size() && n < 3; ++n) {
        // i is the daily level, counted from 1, while tag is the course index, counted from 0: tag
        // 4 is shown as "Course 5". A tag outside the hole table shows 0 holes instead of reading
        // past its end.
        const int i = static_cast<int>(n) + 1;
        const int tag = tags[n];
        eng::Widget* item = model->clone();
        const int holes = tag >= 0 && static_cast<size_t>(tag) < holeCounts.size()
                              ? holeCounts[static_cast<size_t>(tag)]
                              : 0;
        CSBHelper::setText(item, "hole_num", std::to_string(holes));
        CSBHelper::setText(item, "course_num", "Course " + std::to_string(tag + 1));
        const int stars = daily->getChallengeLevelStar(year_, month_, day_, i);
        CSBHelper::setChildVisible(item, "trophy", stars > 2);
        // With two stars, star_1 and star_2 show, star_3 is hidden, and so is the trophy.
        for (int s = 1; s <= 3; ++s)
            CSBHelper::setChildVisible(item, ("star_" + std::to_string(s)).c_str(), s <= stars);
        item->setTag(tag);
        item->setName(std::to_string(i));
        // The three items land at x 255, 639 and 1023, on the pattern's own height.
        item->setPosition(eng::Vec2(itemX(i), model->getPositionY()));
        item->setVisible(true);
        item->setTouchEnabled(true);
        item->addTouchEventListener([this](eng::Ref* sender, eng::Widget::TouchEventType type) {
            btnDailyLevelCallBack(sender, type);
        });
        rootNode_->addChild(item);
    }
}

void DailyLayer::btnDailyLevelCallBack(eng::Ref* sender, eng::Widget::TouchEventType type) {
    // Began, moved and cancelled touches are ignored, so a course starts only on release.
    if (type != eng::Widget::TouchEventType::ENDED) return;
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    const int playLevel = std::atoi(item->getName().c_str());
    if (!LevelManager::share()->startDailyCourse(tag)) return;
    // The play level is stored before the message goes out, because the details board reads it for
    // its title and stars while it is being built. A course that fails to start leaves the level
    // untouched and posts nothing.
    DailyChallengeManage::share()->setPlayLevel(playLevel);
    ENG_LOGI(kTag, "daily level %d: course index %d", playLevel, tag);
    eng::NotificationCenter::getInstance()->postNotification("msgShowGameDetailsBoard");
}
