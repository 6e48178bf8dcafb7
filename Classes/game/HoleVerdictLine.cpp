#include "game/HoleVerdictLine.h"

#include <algorithm>

#include "event/NotificationCenter.h"
#include "game/GameLayer.h"
#include "game/GuideBanner.h"
#include "manager/GameManager.h"
#include "manager/VerdictSetting.h"
#include "ui/Text.h"

namespace {

// Under the par meter, left of nothing but the window's edge and above the bag.
const eng::Rect kUnderParMeter(1148.f, 140.f, 124.f, 96.f);
// Under the left-hand panel (its bottom at 500).
const eng::Rect kUnderLeftPanel(8.f, 392.f, 124.f, 104.f);
// Above the bottom strip (the heap, the Great Shot panel, undo and the bag), across the middle.
const eng::Rect kAboveBottomStrip(340.f, 164.f, 600.f, 44.f);
constexpr float kGap = 4.f;

bool meets(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() + kGap && b.getMinX() < a.getMaxX() + kGap &&
           a.getMinY() < b.getMaxY() + kGap && b.getMinY() < a.getMaxY() + kGap;
}

}  // namespace

HoleVerdictLine::Place HoleVerdictLine::choose(const std::vector<eng::Rect>& cards, const eng::Rect* banner) {
    auto clear = [&](const eng::Rect& box) {
        if (banner && meets(box, *banner)) return false;
        return std::none_of(cards.begin(), cards.end(), [&](const eng::Rect& c) { return meets(box, c); });
    };
    for (const eng::Rect& box : {kUnderParMeter, kUnderLeftPanel})
        if (clear(box)) return {box, 15.f};
    if (clear(kAboveBottomStrip)) return {kAboveBottomStrip, 17.f};
    // Nothing is clear (no hole of the content is so): the corner under the par meter, where a card
    // would only just reach.
    return {kUnderParMeter, 15.f};
}

namespace {
VerdictWorker::Budget& holeBudget() {
    static VerdictWorker::Budget budget;
    return budget;
}
}  // namespace

void HoleVerdictLine::setBudget(const VerdictWorker::Budget& budget) {
    holeBudget() = budget;
}

VerdictWorker::Budget HoleVerdictLine::budget() {
    return holeBudget();
}

HoleVerdictLine* HoleVerdictLine::attach(GameLayer* hole) {
    if (!hole) return nullptr;
    auto* line = new HoleVerdictLine(hole, budget());
    if (!line->init()) {
        delete line;
        return nullptr;
    }
    line->autorelease();
    hole->addChild(line, kDepth);
    return line;
}

bool HoleVerdictLine::init() {
    if (!eng::Node::init()) return false;
    setName(kName);
    std::vector<eng::Rect> cards;
    const rules::HoleModel& model = hole_->model();
    for (int i = 0; i < model.tableSize(); ++i) {
        const GameCard g = model.layout(i);
        cards.push_back(GuideBanner::cardBox(g.getMyPositionX(), g.getMyPositionY(), g.getMyRotation()));
    }
    std::optional<eng::Rect> banner;
    if (GameManager::share()->getIsGuideMode()) banner = GuideBanner::choose(cards).box;
    const Place place = choose(cards, banner ? &*banner : nullptr);
    text_ = eng::Text::create("", "", place.fontSize);
    text_->setName("verdict_text");
    text_->setTextAreaSize(place.box.size);
    text_->setTextHorizontalAlignment(eng::TextHAlignment::Center);
    text_->setTextColor(eng::Color4B(255, 244, 214, 235));
    text_->enableShadow(eng::Color4B(0, 0, 0, 150), eng::Vec2(1, -1));
    text_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    text_->setPosition(eng::Vec2(place.box.getMidX(), place.box.getMidY()));
    addChild(text_);
    setVisible(false);
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref*) { settingChanged(); }, VerdictSetting::kChanged);
    return true;
}

void HoleVerdictLine::onEnter() {
    eng::Node::onEnter();
    if (token_ == 0) token_ = hole_->observeMoves([this](const rules::HoleMove& move) { moveTaken(move); });
    scheduleUpdate(true);
    settingChanged();
}

void HoleVerdictLine::onExit() {
    if (token_ != 0) hole_->stopObservingMoves(token_);
    token_ = 0;
    worker_.reset();
    eng::Node::onExit();
}

void HoleVerdictLine::settingChanged() {
    if (!VerdictSetting::shown()) {
        worker_.reset();
        verdict_ = rules::Verdict{};
        show();
        return;
    }
    if (!worker_) {
        worker_ = std::make_unique<VerdictWorker>([this](const rules::Verdict& v) { apply(v); }, budget_);
        ask();
    }
}

void HoleVerdictLine::moveTaken(const rules::HoleMove& move) {
    if (!worker_) return;
    const bool givesChancesBack =
        move.kind == rules::MoveKind::Undo || move.kind == rules::MoveKind::AddCards;
    if (givesChancesBack) {
        verdict_ = rules::Verdict{};
        show();
    }
    ask();
}

void HoleVerdictLine::update(float) {
    if (!worker_) return;
    const rules::ClubBag& bag = hole_->model().bag();
    if (bag.iron == askedBag_.iron && bag.golden == askedBag_.golden) return;
    // Clubs bought (or given) in the hole: chances the last answer did not count.
    verdict_ = rules::Verdict{};
    show();
    ask();
}

void HoleVerdictLine::ask() {
    askedBag_ = hole_->model().bag();
    // Both answers known to be "cannot": nothing the player does from here (short of an undo or
    // "+5 Cards", which come back through moveTaken) can change them.
    if (verdict_.clear == rules::Outlook::Cannot && verdict_.par == rules::Outlook::Cannot) {
        worker_->cancel();
        return;
    }
    worker_->ask(hole_->model(), hole_->getPar());
}

void HoleVerdictLine::apply(const rules::Verdict& verdict) {
    // A "cannot" already known stays: a later answer cut short by its budget does not take it back.
    if (verdict_.clear == rules::Outlook::Cannot) {
        rules::Verdict kept = verdict;
        kept.clear = rules::Outlook::Cannot;
        if (verdict_.par == rules::Outlook::Cannot) kept.par = rules::Outlook::Cannot;
        verdict_ = kept;
    } else {
        verdict_ = verdict;
    }
    show();
}

std::string HoleVerdictLine::shownText() const {
    return isVisible() && text_ ? text_->getString() : std::string();
}

void HoleVerdictLine::show() {
    std::string text;
    if (verdict_.clear == rules::Outlook::Cannot) text = kCannotClear;
    if (verdict_.par == rules::Outlook::Cannot)
        text += std::string(text.empty() ? "" : "\n") + kParOutOfReach;
    if (text_ && text_->getString() != text) text_->setString(text);
    setVisible(!text.empty());
}
