// The hole's deal number: which one the hole takes, and the small text that shows it.
#include <algorithm>
#include <chrono>
#include <string>

#include "base/Log.h"
#include "common/DataSourceCSV.h"
#include "game/GameLayer.h"
#include "manager/DealSettings.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/PracticeRun.h"
#include "rules/ClearableDeal.h"
#include "ui/Text.h"

namespace {
constexpr const char* kTag = "hole";
constexpr float kDealFont = 15.f;
constexpr float kEdge = 8.f;     // from the screen's right edge
constexpr int kDealDepth = 502;  // over the bag's button (501), under the boards
// Where the text stands when the layout has no bag button: the bottom strip.
constexpr float kFallbackY = 17.f;
}  // namespace

void GameLayer::chooseDeal() {
    auto* game = GameManager::share();
    practice_ = PracticeRun::share()->takePracticeHole();
    const long set = game->takeNextDealNumber();
    if (rules::isDealNumber(set)) {
        dealNumber_ = set;
    } else if (DealSettings::onlyClearable() && !game->getIsGuideMode()) {
        // A guided run's holes play as their guide says; every other new hole may be redrawn.
        auto* ds = DataSourceCSV::getInstance();
        const rules::HoleLayout layout =
            rules::readHole(*ds->selectTable(kLevelTable), *ds->selectTable(kCardTable), levelId);
        const auto start = std::chrono::steady_clock::now();
        const rules::ClearablePick pick = rules::pickClearableDeal(layout, false, rules::gameRandom());
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        dealNumber_ = pick.dealNumber;
        ENG_LOGI(kTag, "level %d: deal %ld %s %d draws (%lld ms)", levelId, dealNumber_,
                 pick.cleared ? "can be cleared, found in" : "is the last of", pick.draws,
                 static_cast<long long>(ms.count()));
    } else {
        dealNumber_ = rules::drawDealNumber(rules::gameRandom());
    }
    random_ = rules::holeRandom(dealNumber_);
    PracticeRun::share()->noteDealt(levelId, dealNumber_, game->getIsGuideMode());
    ENG_LOGI(kTag, "level %d: deal %ld%s", levelId, dealNumber_, practice_ ? " (practice)" : "");
}

void GameLayer::showDealNumber() {
    if (!rootNode) return;
    rootNode->removeChildByName(kDealNumberName);
    const std::string text =
        std::string(isPractice() ? "Practice \xC2\xB7 Deal " : "Deal ") + std::to_string(dealNumber_);
    auto* label = eng::Text::create(text, "", kDealFont);
    label->setName(kDealNumberName);
    label->setTextColor(eng::Color4B(236, 242, 226, 255));
    label->enableOutline(eng::Color4B(20, 48, 24, 255), 2);
    // Under the bag, at the screen's right edge: the strip below the bottom row, which no table
    // card and no banner reaches, and clear of the undo button's name at its left.
    float y = kFallbackY;
    if (eng::Node* bag = widget("Button_club_bag"); bag && bag->getParent()) {
        const eng::Rect box = bag->getWorldBoundingBox();
        y = std::max(kDealFont / 2 + 2.f,
                     rootNode->convertToNodeSpace(eng::Vec2(box.getMidX(), box.getMinY())).y / 2);
    }
    label->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    label->setPosition(eng::Vec2(rootNode->getContentSize().width - kEdge, y));
    rootNode->addChild(label, kDealDepth);
}
