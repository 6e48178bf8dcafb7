/*
 * Replays a given line of moves on a copy of a hole's model and animates what each move changes on
 * the card sprites. Creation lays out the table, then a chain of timers runs playNext(): it hands
 * the next move to the model, showChanges() compares each card with what was last drawn, and the
 * next step is scheduled. The chain stops in end() when the moves run out or one is refused, and
 * finish() follows after a pause, while skip() goes to finish() directly. Sprites, drawn states
 * and model cards share one index, the card handle, so their order must stay the same.
 */
#include "game/BestLineView.h"

#include <algorithm>
#include <cmath>

#include "action/Actions.h"
#include "action/Ease.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "game/CardSprite.h"
#include "game/GameLayer.h"
#include "manager/LevelManager.h"
#include "manager/ThemeManager.h"
#include "rules/BackgroundSearch.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace {
constexpr const char* kTag = "bestline";
// The first delay, the steps and the closing pause all use this key, so the one unschedule() in
// finish() cancels whichever is still pending.
constexpr const char* kStepKey = "best_line_step";
// What the hole shows that a line played again has no use for: counters, meters, buttons.
const char* const kHidden[] = {
    "Panel_left_top",   "Panel_right_top",  "img_shot_panel",     "Panel_reward",          "img_gan",
    "img_ball",         "Sprite_shine",     "btn_add_card_area",  "Sprite_effect_1",       "Sprite_effect_2",
    "Button_end_hole",  "btn_undo",         "Button_club_bag",    "Panel_menu_bottom",     "Panel_cut",
    "Panel_menu",       "Button_menu",      "Panel_club_bag",     "Panel_club_bag_bottom", "Panel_guide",
    "bag_guide",        "bag_guide_light",  "remain_card_guide",  "total_card_guide",      "par_guide",
    "heap_area_guide",  "heap_guide_light", "add_gold_anim_text", "btn_score_dark",        "Button_score",
    "label_great_shot", "img_bar_bg_1",     "img_bar_bg_2",       "img_bar_bg_3",          "LoadingBar_1",
    "LoadingBar_2",     "LoadingBar_3"};

float distance(const eng::Vec2& a, const eng::Vec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::string cardsText(int n) {
    return std::to_string(n) + (n == 1 ? " card" : " cards");
}
}  // namespace

eng::Node* BestLineView::create(const rules::HoleModel& start, std::vector<rules::HoleMove> line,
                                std::function<void()> finished) {
    return eng::createRef<BestLineView>(start, std::move(line), std::move(finished));
}

// The back key observer holds a raw `this`; left registered, a later key press would call skip()
// on a destroyed view.
BestLineView::~BestLineView() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

// The order matters: model_ is set before buildCards() reads it, and root_ is loaded before
// widgets are looked up in it or sprites added to it.
bool BestLineView::init(const rules::HoleModel& start, std::vector<rules::HoleMove> line,
                        std::function<void()> finished) {
    setName(kName);
    const eng::Size win = GET_WIN_SIZE();
    setContentSize(win);
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setPosition(WIN_CENTER());
    // As the search played it: no chance draw turns a card into a club card on the way.
    model_ = start.forSearch(false);
    line_ = std::move(line);
    finished_ = std::move(finished);
    // The hole's own layout; touches stop here, the screen below takes none while the line plays.
    root_ = kit::openBoard(this, GameLayer::kLayoutFile, {.dark = false});
    for (const char* name : kHidden) CSBHelper::setChildVisible(root_, name, false);
    // Over the cards that lie there, as in the hole.
    for (const auto& [name, z] :
         {std::pair{"btn_compare_area", 500}, {"btn_heap_area", 500}, {"card_num_image", 501}})
        if (eng::Node* w = CSBHelper::seekNodeByName(root_, name)) w->setLocalZOrder(z);
    // The background follows the level now chosen in LevelManager, not `start`, so that choice
    // must still be the line's hole for the picture to match.
    if (auto* bg = kit::find<eng::ImageView>(root_, "game_bg"))
        bg->loadTexture(
            ThemeManager::share()->getGameBgFileNameForCourse(LevelManager::share()->getChooseLevelId()));
    buildCards();
    // The caption does not exist yet, so this call sets only the heap's number and visibility; the
    // second call below fills the caption.
    refreshTexts();

    // The caption and the way out, in the bottom corners the hole's meters and bag leave free.
    auto* caption = eng::Text::create("", "", 28);
    caption->setName("best_line_caption");
    caption->setBold(true);
    caption->setTextColor(eng::Color4B(255, 244, 200, 255));
    caption->enableOutline(eng::Color4B(20, 40, 10, 255), 3);
    caption->setTextHorizontalAlignment(eng::TextHAlignment::Left);
    caption->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    caption->setPosition(eng::Vec2(60, 100));
    addChild(caption, 2000);
    auto* skipButton =
        eng::Button::create("Pic/UI/Common/btn_orange.png", "Pic/UI/Common/btn_orange_press.png");
    skipButton->setName("Button_skip_line");
    skipButton->setScale9Enabled(true);
    skipButton->setCapInsets(eng::Rect(24, 24, 112, 16));
    skipButton->setContentSize(eng::Size(150, 60));
    skipButton->setTitleText("Skip");
    skipButton->setTitleFontSize(28);
    skipButton->setPosition(eng::Vec2(win.width - 150, 70));
    skipButton->addClickEventListener([this](eng::Ref*) { skip(); });
    addChild(skipButton, 2000);
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref*) { skip(); }, "msgClickAndroidReturnButton");
    refreshTexts();
    ENG_LOGI(kTag, "playing a line of %zu moves from %d cards", line_.size(), model_.remaining());
    scheduleOnce([this](float) { playNext(); }, kFirstDelay, kStepKey);
    return true;
}

// Valid handles run from 0 to sprites_.size() - 1. Any other value, such as -1, gives null, so
// callers test the result.
CardSprite* BestLineView::sprite(int handle) const {
    return handle >= 0 && static_cast<size_t>(handle) < sprites_.size()
               ? sprites_[static_cast<size_t>(handle)]
               : nullptr;
}

// Makes one sprite for each model card, in handle order, hidden ones included, so that sprites_[h]
// and shown_[h] both belong to model card h. Cards that join the table later therefore already
// have a sprite waiting at the heap.
void BestLineView::buildCards() {
    eng::Vec2 open, heap;
    const bool hasOpen = kit::find<eng::Node>(root_, "btn_compare_area") != nullptr;
    if (eng::Node* n = kit::find<eng::Node>(root_, "btn_compare_area")) open = n->getPosition();
    if (eng::Node* n = kit::find<eng::Node>(root_, "btn_heap_area")) heap = n->getPosition();
    const int count = static_cast<int>(model_.cards().size());
    // Only a provisional depth in handle order; the loop at the end replaces it with the order of
    // the model's heap.
    int heapDepth = 200;
    for (int h = 0; h < count; ++h) {
        const GameCard card = model_.gameCard(h);
        const rules::Card& now = model_.card(h);
        CardSprite* s = CardSprite::create(card);
        int z = 0;
        switch (now.area) {
            case CardArea::GameArea:
                s->setRotation(card.getMyRotation());
                s->setPosition(card.getMyPositionX(), card.getMyPositionY());
                z = card.getMyZOrder() + 100;
                break;
            case CardArea::CompareArea:
                s->setPosition(open);
                z = openDepth_;
                break;
            case CardArea::HeapArea:
                s->setPosition(heap);
                z = heapDepth++;
                break;
            default:  // reward cards still to come, clubs: off the table until they join it
                s->setPosition(heap);
                s->setVisible(false);
                z = 200;
                break;
        }
        // The default case above may already have hidden the sprite, and isVisible() keeps that.
        // Without "btn_compare_area" in the layout all sprites start hidden.
        s->setVisible(s->isVisible() && now.shown && hasOpen);
        root_->addChild(s, z);
        sprites_.push_back(s);
        // The starting state that showChanges() compares with after the first move; it has to
        // match what was just drawn, or a change would be missed or played twice.
        shown_.push_back({now.area, now.faceUp, now.type, now.sunLight, now.shown});
    }
    // The heap in its order: the top one last, drawn on top.
    for (size_t i = 0; i < model_.heap().size(); ++i)
        if (CardSprite* s = sprite(model_.heap()[i])) s->setLocalZOrder(200 + static_cast<int>(i));
}

void BestLineView::refreshTexts() {
    if (auto* num = kit::find<eng::Text>(root_, "card_num"))
        num->setString(std::to_string(model_.heap().size()));
    CSBHelper::setChildVisible(root_, "btn_heap_area", !model_.heap().empty());
    CSBHelper::setChildVisible(root_, "card_num_image", !model_.heap().empty());
    auto* caption = dynamic_cast<eng::Text*>(getChildByName("best_line_caption"));
    if (!caption) return;
    if (over_) {
        caption->setString("The best line\nends with " + cardsText(model_.remaining()) + " left");
    } else {
        // next_ counts the moves already taken, so a line of 12 starts with "move 0 of 12" and
        // reads "move 12 of 12" after the last one.
        caption->setString("The best line\nmove " + std::to_string(next_) + " of " +
                           std::to_string(line_.size()) + "\n" + cardsText(model_.remaining()) + " left");
    }
}

// One step of the chain. After the last move it is scheduled once more and finds next_ equal to
// the line's size, so the last flight gets its full step time before the caption changes. An empty
// line ends at the first call.
void BestLineView::playNext() {
    if (over_) return;
    if (next_ >= line_.size()) {
        end();
        return;
    }
    const rules::HoleMove move = line_[next_];
    if (!rules::takeMove(model_, move)) {
        // A line is played on the model it was found on; a refusal means it no longer fits.
        ENG_LOGW(kTag, "move %zu of the line (%d, %d) is refused; the line stops here", next_,
                 static_cast<int>(move.kind), move.value);
        end();
        return;
    }
    // Counted only after the model has taken the move, so after a refusal next_ still gives the
    // number of moves really played.
    ++next_;
    showChanges();
    refreshTexts();
    scheduleOnce([this](float) { playNext(); }, kStepTime, kStepKey);
}

void BestLineView::flyToOpen(CardSprite* card) {
    // The hole's own flight of a played card: an arc over the open card, turning as it goes.
    eng::Node* area = kit::find<eng::Node>(root_, "btn_compare_area");
    if (!area) return;
    const eng::Vec2 c = area->getPosition();
    const eng::Vec2 p = card->getPosition();
    const eng::Vec2 m = GameLayer::flightMidPoint(p, c);
    // The first half lasts between 0.3 and 0.5 s, the second has no limits. With 720 units to the
    // middle point and 240 from there, t1 is 0.6 cut to 0.5 and t2 is 0.2, so the flight takes 0.7
    // s and the turn, 0.1 s shorter, 0.6 s.
    const float t1 = std::clamp(distance(p, m) / 1200.f, 0.3f, 0.5f);
    const float t2 = distance(m, c) / 1200.f;
    // Ends movement left from an earlier step, which would pull the card against the new flight.
    card->stopAllActions();
    card->runAction(eng::Sequence::create({eng::EaseSineOut::create(eng::MoveTo::create(t1, m)),
                                           eng::EaseSineIn::create(eng::MoveTo::create(t2, c))}));
    card->runAction(eng::RotateTo::create(std::max(0.f, t1 + t2 - 0.1f), c.x > p.x ? 1440.f : -1440.f));
}

// Brings the sprites up to the model by comparing each card with its entry in shown_, so it needs
// no knowledge of which move was played. One move may change several cards, for instance the
// played card and those it uncovers.
void BestLineView::showChanges() {
    eng::Vec2 open, heap;
    if (eng::Node* n = kit::find<eng::Node>(root_, "btn_compare_area")) open = n->getPosition();
    if (eng::Node* n = kit::find<eng::Node>(root_, "btn_heap_area")) heap = n->getPosition();
    for (size_t h = 0; h < sprites_.size(); ++h) {
        CardSprite* s = sprites_[h];
        const rules::Card& now = model_.card(static_cast<int>(h));
        Shown& was = shown_[h];
        // The type goes first, because lockSunCard() below redraws the card from the type the
        // sprite holds.
        if (now.type != was.type) {
            s->setMyCardType(now.type);
            if (was.type == CardType::GrassCard) s->removeGrass();
            s->refresh();
        }
        if (now.sunLight != was.sunLight) {
            if (now.sunLight) {
                s->lockSunCard();
            } else {
                s->removeSunLock();
            }
        }
        if (now.area != was.area) {
            // Set before the face is turned: the flip rebuilds the picture halfway through and
            // chooses it by the area held then.
            s->setMyCardArea(now.area);
            switch (now.area) {
                case CardArea::CompareArea:
                    // Each new open card gets a depth one higher than the last, 401, 402 and so
                    // on, so it covers the cards already lying there.
                    s->setLocalZOrder(++openDepth_);
                    if (was.area == CardArea::GameArea) {
                        flyToOpen(s);
                    } else {
                        s->stopAllActions();
                        s->setVisible(true);
                        s->runAction(eng::MoveTo::create(0.3f, open));
                    }
                    break;
                case CardArea::HeapArea:  // a reward card joining the heap
                    s->setPosition(heap);
                    s->setRotation(0);
                    s->setVisible(true);
                    break;
                default:
                    break;
            }
        }
        // Kept after the area change, since both ways to the open card call stopAllActions(),
        // which would cut off a flip started before it.
        if (now.faceUp != was.faceUp) {
            if (now.faceUp) {
                s->open();
            } else {
                s->close();
            }
        }
        if (!now.shown && was.shown) {
            // Taken off without becoming the open card (a wedge, a club card, an open card spent
            // on a rough): it fades where it is.
            s->runAction(eng::Sequence::create({eng::FadeOut::create(0.3f), eng::Hide::create()}));
        }
        // From here on the drawn state equals the model's, so the next call reacts only to what
        // the next move changes.
        was = {now.area, now.faceUp, now.type, now.sunLight, now.shown};
    }
    // The heap may have gained or lost cards, so depths are given again by position: the third
    // card from the bottom gets 202, still below the open cards, which start at 400.
    for (size_t i = 0; i < model_.heap().size(); ++i)
        if (CardSprite* s = sprite(model_.heap()[i])) s->setLocalZOrder(200 + static_cast<int>(i));
}

// Sets over_ before refreshTexts(), which picks the closing caption by it. The last table then
// stays for kEndPause seconds.
void BestLineView::end() {
    if (over_) return;
    over_ = true;
    refreshTexts();
    ENG_LOGI(kTag, "the line has ended after %zu of %zu moves, %d cards left", next_, line_.size(),
             model_.remaining());
    scheduleOnce([this](float) { finish(); }, kEndPause, kStepKey);
}

// Tests done_ and not over_, so a skip during the closing pause still closes the view at once.
void BestLineView::skip() {
    if (done_) return;
    ENG_LOGI(kTag, "the line is skipped at move %zu of %zu", next_, line_.size());
    over_ = true;
    finish();
}

void BestLineView::finish() {
    if (done_) return;
    done_ = true;
    unschedule(kStepKey);
    // Moved to a local so the callback can be called last, once the view has left the scene; done_
    // above keeps a second call from getting this far.
    auto finished = std::move(finished_);
    removeFromParent();  // the pool keeps this view until the frame ends
    if (finished) finished();
}
