/*
 * Runs a carousel that shows many courses with four reused nodes. Setup finds the nodes and anchor
 * positions, reads the passed courses, picks a start page and lays it out; from then on each step
 * slides the nodes one place, refills a waiting one and rotates the role table. Swipes, keys and
 * arrows all end in that same step. Two flags shared by the input paths gate them: one closes
 * input during a slide or while a course opens, the other covers the whole arrow run. A node's tag
 * holds its course number, which opening and the lock picture both rely on.
 */
#include "ui/MainLayer.h"

#include <algorithm>
#include <cstdio>

#include "action/Actions.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "event/EventDispatcher.h"
#include "event/NotificationCenter.h"
#include "manager/LevelManager.h"
#include "manager/StatisticsManager.h"
#include "manager/ThemeManager.h"
#include "scene/Director.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace {
const char* const kTag = "map";
const char* const kRoleNames[3] = {"Button_item_left", "Button_item_center", "Button_item_right"};
const char* const kWaitingName = "Button_item_outside";
constexpr int kCentreZ = 10;
constexpr int kSideZ = 9;
constexpr int kArrowSequenceTag = 4201;
// Distances from the bottom and top of the window that the map leaves to the bars: at a height of
// 720, touches with y from 112 to 636 count.
constexpr float kTouchBandBottom = 112.f;
constexpr float kTouchBandTopMargin = 84.f;

// The anchor nodes are mere position markers in the layout, so each is hidden once read. A missing
// one costs a warning and the fallback position, not the map.
eng::Vec2 anchorPosition(eng::Node* root, const char* name, eng::Vec2 fallback) {
    eng::Node* n = CSBHelper::seekNodeByName(root, name);
    if (!n) {
        ENG_LOGW(kTag, "%s has no anchor \"%s\"", MainLayer::kLayoutFile, name);
        return fallback;
    }
    n->setVisible(false);
    return n->getPosition();
}

}  // namespace

MainLayer* MainLayer::create() {
    return eng::createRef<MainLayer>();
}

// The "msgCanTouch" observer captures this object, so it must be gone before the object is.
MainLayer::~MainLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool MainLayer::init() {
    setName("MainLayer");
    rootNode_ = kit::placeLayout(this, kLayoutFile);
    page_ = 1;
    moveTime_ = kMoveTime;
    canTouch_ = true;
    moving_ = false;
    readAnchors();

    // The order fixes the indexes layOutPage relies on: 0 left, 1 centre, 2 right, 3 spare. It
    // holds for this first lookup only, because renameItems later moves the names between the
    // nodes.
    const char* names[4] = {"Button_item_left", "Button_item_center", "Button_item_right",
                            "Button_item_outside"};
    for (size_t i = 0; i < 4; ++i) {
        items_[i] = CSBHelper::seekNodeByName(rootNode_, names[i]);
        if (!items_[i]) {
            ENG_LOGE(kTag, "%s has no course item \"%s\"; the map shows no courses", kLayoutFile, names[i]);
            // All four items or none: clearing the array lets the rest of the class test items_[0]
            // alone before using any of them.
            items_ = {};
            break;
        }
        if (auto* w = dynamic_cast<eng::Widget*>(items_[i]))
            w->addTouchEventListener(
                [this](eng::Ref* s, eng::Widget::TouchEventType t) { btnLevelCallBack(s, t); });
    }
    kit::onClick(rootNode_, "Button_left", [this] { btnLeftCallBack(); });
    kit::onClick(rootNode_, "Button_right", [this] { btnRightCallBack(); });

    // The courses that exist, never more than the map holds.
    holeCounts_ = LevelManager::getCourseHoleCounts();
    // The lower bound of 1 keeps a valid page even with an empty table; fillItem then shows 0
    // holes.
    lastCourse_ = std::clamp(static_cast<int>(holeCounts_.size()), 1, kMaxCourse);
    if (holeCounts_.empty()) ENG_LOGW(kTag, "the course table holds no present course");

    // The start page from the passed courses.
    auto* levels = LevelManager::share();
    // With 4 courses passed the map starts on 5. If the fifth was just unlocked it starts on 4 and
    // slides to 5. With all 10 of 10 passed, 11 is clamped back to 10.
    passed_ = levels->getCurPassLevel();
    const bool unlock = levels->getIsUnlockNewLevel();
    int start = 1;
    bool slideIn = false;
    if (passed_ == 0) {
        start = 1;
    } else if (unlock) {
        start = passed_;
        slideIn = true;
    } else {
        start = passed_ + 1;
    }
    // Cleared once read, so the unlock slide plays a single time and not on each new map.
    if (unlock) levels->setIsUnlockNewLevel(false);
    start = std::clamp(start, 1, lastCourse_);
    // Needs the anchors, hole counts, passed_ and lastCourse_ set above, as filling and placing
    // the items reads them all.
    if (items_[0]) layOutPage(start);
    if (slideIn && start < lastCourse_) {
        // Input stays closed through the delay, so no swipe can start a step before the unlock
        // slide; that slide's end opens it again.
        canTouch_ = false;
        scheduleOnce([this](float) { moveRight(); }, kUnlockDelay, "map_unlock");
    }

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t->getLocation()); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t->getLocation()); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               this);

    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref*) { canTouch_ = true; }, "msgCanTouch");
    return true;
}

void MainLayer::readAnchors() {
    posLeft_ = anchorPosition(rootNode_, "Button_left_pos", eng::Vec2(300, 380));
    posCentre_ = anchorPosition(rootNode_, "Button_center_pos", eng::Vec2(640, 380));
    posRight_ = anchorPosition(rootNode_, "Button_right_pos", eng::Vec2(980, 380));
    posOutLeft_ = anchorPosition(rootNode_, "Button_outside_left_pos", eng::Vec2(-160, 380));
    posOutRight_ = anchorPosition(rootNode_, "Button_outside_right_pos", eng::Vec2(1440, 380));
}

// Stopping the actions first keeps an unfinished slide from dragging the item away from its new
// position.
void MainLayer::place(eng::Node* item, const eng::Vec2& pos, float scale, int z) {
    item->stopAllActions();
    item->setPosition(pos);
    item->setScale(scale);
    item->setLocalZOrder(z);
}

// Reads moveTime_ at the moment of the call, so the arrow run speeds up its slides just by
// changing that field.
void MainLayer::moveTo(eng::Node* item, const eng::Vec2& pos, float scale) {
    item->stopAllActions();
    item->runAction(
        eng::Spawn::create({eng::MoveTo::create(moveTime_, pos), eng::ScaleTo::create(moveTime_, scale)}));
}

void MainLayer::layOutPage(int page) {
    page_ = page;
    slots_ = {};
    // Page 1 keeps the layout's own arrangement: the centre item holds course 1, the right item
    // course 2, and the layout's left item waits off screen with course 3.
    eng::Node* centre = items_[1];
    eng::Node* right = items_[2];
    eng::Node* left = items_[0];
    eng::Node* spare = items_[3];
    slots_[Centre] = centre;
    fillItem(centre, page_, false);
    place(centre, posCentre_, kCentreScale, kCentreZ);
    if (page_ < lastCourse_) {
        slots_[Right] = right;
        fillItem(right, page_ + 1, false);
        place(right, posRight_, kSideScale, kSideZ);
    } else {
        place(right, posOutRight_, kSideScale, kSideZ);
    }
    if (page_ > 1) {
        slots_[Left] = left;
        fillItem(left, page_ - 1, false);
        place(left, posLeft_, kSideScale, kSideZ);
    } else {
        // Only page 1 gets here, so this is course 3, filled ahead of time for the item that the
        // first step forward brings in.
        if (page_ + 2 <= lastCourse_) fillItem(left, page_ + 2, false);
        place(left, posOutRight_, kSideScale, kSideZ);
    }
    place(spare, posOutRight_, kSideScale, kSideZ);
    // Overlays come after fillItem because setOverlay reads the course from the item's tag.
    setOverlay(centre, page_ > passed_ + 1);
    if (slots_[Left]) setOverlay(slots_[Left], true);
    if (slots_[Right]) setOverlay(slots_[Right], true);
    centre->setTag(page_);
    renameItems();
    refreshArrows();
}

// Besides the pictures and texts, this sets the tag that later decides which course opens and
// whether the lock shows. The course is 1-based, the hole table 0-based.
void MainLayer::fillItem(eng::Node* item, int course, bool forMove) {
    auto* levels = LevelManager::share();
    const int stars = levels->getLevelStarNum(course);
    // An item filled for a move first hides all three stars; either way stars 1 to b show.
    for (int i = 1; i <= 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "star_%d", i);
        if (forMove) CSBHelper::setChildVisible(item, name, false);
        CSBHelper::setChildVisible(item, name, i <= stars);
    }
    CSBHelper::setChildVisible(item, "trophy", levels->getIsGetLevelTrophy(course));
    const size_t index = static_cast<size_t>(course - 1);
    char text[32];
    std::snprintf(text, sizeof text, "%d", index < holeCounts_.size() ? holeCounts_[index] : 0);
    CSBHelper::setText(item, "hole_num", text);
    std::snprintf(text, sizeof text, "Course %d", course);
    CSBHelper::setText(item, "course_num", text);
    if (auto* bg = kit::find<eng::ImageView>(item, "item_bg"))
        bg->loadTexture(ThemeManager::share()->getGameBgFileNameForCourse(course));
    CSBHelper::setChildVisible(item, "cur_level_img", course == passed_ + 1);
    const std::optional<int> best = StatisticsManager::share()->bestCourseScore(course);
    CSBHelper::setChildVisible(item, "best_panel", best.has_value());
    if (best) CSBHelper::setText(item, "best_score", "Best " + StatisticsManager::scoreText(*best));
    item->setTag(course);
}

// Dimming and the lock are separate: side items are always dimmed, but the lock needs a course
// beyond the next playable one. With 4 passed, course 5 at the side is dim without a lock, course
// 6 has both.
void MainLayer::setOverlay(eng::Node* item, bool shown) {
    CSBHelper::setChildVisible(item, "Panel_black", shown);
    CSBHelper::setChildVisible(item, "lock_img", shown && item->getTag() > passed_ + 1);
}

// With n roles filled, 4 - n items wait for 3 - n empty roles, so exactly one is left for the
// spare's name. On page 1 of many courses, items_[0] takes the left name and items_[3] the outside
// one.
void MainLayer::renameItems() {
    std::vector<eng::Node*> waiting;
    for (eng::Node* item : items_)
        if (std::find(slots_.begin(), slots_.end(), item) == slots_.end()) waiting.push_back(item);
    for (int r = 0; r < 3; ++r)
        if (slots_[static_cast<size_t>(r)]) slots_[static_cast<size_t>(r)]->setName(kRoleNames[r]);
    // Waiting items take the names of the empty roles first, then the spare's name.
    size_t w = 0;
    for (int r = 0; r < 3 && w < waiting.size(); ++r)
        if (!slots_[static_cast<size_t>(r)]) waiting[w++]->setName(kRoleNames[r]);
    for (; w < waiting.size(); ++w) waiting[w]->setName(kWaitingName);
}

// Four items share three roles, so one is always free once the items are loaded. The search
// follows the order of items_, which is why the prefilled left item goes first from page 1.
eng::Node* MainLayer::takeSpare() {
    for (eng::Node* item : items_)
        if (std::find(slots_.begin(), slots_.end(), item) == slots_.end()) return item;
    return nullptr;
}

void MainLayer::moveRight() {
    step(true);
}

void MainLayer::moveLeft() {
    step(false);
}

void MainLayer::step(bool forward) {
    const int dir = forward ? 1 : -1;
    // Callers may have closed input before the step, as a swipe does; at either end no slide
    // follows to reopen it, so it is reopened here.
    if (!items_[0] || (forward ? page_ >= lastCourse_ : page_ <= 1)) {
        canTouch_ = true;
        return;
    }
    canTouch_ = false;
    // "Ahead" is the side the next course comes from: the right going forward, the left going back.
    eng::Node* ahead = slots_[forward ? Right : Left];
    eng::Node* oldCentre = slots_[Centre];
    eng::Node* behind = slots_[forward ? Left : Right];
    const eng::Vec2& aheadPos = forward ? posRight_ : posLeft_;
    const eng::Vec2& aheadOut = forward ? posOutRight_ : posOutLeft_;
    const eng::Vec2& behindPos = forward ? posLeft_ : posRight_;
    const eng::Vec2& behindOut = forward ? posOutLeft_ : posOutRight_;
    eng::Node* entering = nullptr;
    // The neighbour is already on screen, so the newcomer is two courses away: from page 4
    // forward, 3, 4 and 5 show and 6 enters; going back, 2 enters.
    const int coming = page_ + 2 * dir;
    if (coming >= 1 && coming <= lastCourse_) {
        // From page 1 the layout's waiting left item comes in (it is first in the list); later the spare.
        entering = takeSpare();
        fillItem(entering, coming, true);
        // The spare may have last left on the opposite side, so it is put just outside the
        // incoming edge before it slides.
        place(entering, aheadOut, kSideScale, kSideZ);
        setOverlay(entering, true);
        moveTo(entering, aheadPos, kSideScale);
    }
    moveTo(oldCentre, behindPos, kSideScale);
    oldCentre->setLocalZOrder(kSideZ);
    if (ahead) {
        moveTo(ahead, posCentre_, kCentreScale);
        ahead->setLocalZOrder(kCentreZ);
    }
    if (behind) moveTo(behind, behindOut, kSideScale);
    // The item behind drops out of the table and becomes the next spare while it is still sliding
    // out.
    slots_ = forward ? std::array<eng::Node*, 3>{oldCentre, ahead, entering}
                     : std::array<eng::Node*, 3>{entering, ahead, oldCentre};
    page_ += dir;
    // The page and the tag are updated before the overlays, which compare both with passed_.
    if (ahead) ahead->setTag(page_);
    setOverlay(oldCentre, true);
    if (ahead) setOverlay(ahead, page_ > passed_ + 1);
    renameItems();
    // Lasts as long as the slides, 0.5 s normally and 0.2 s in an arrow run, so input reopens when
    // the items arrive.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(moveTime_), eng::CallFunc::create([this] { endMove(); })}));
}

// Between the steps of an arrow run canTouch_ turns true for a moment; moving_ still blocks input
// and keeps the arrows hidden.
void MainLayer::endMove() {
    canTouch_ = true;
    if (!moving_) refreshArrows();
}

void MainLayer::refreshArrows() {
    CSBHelper::setChildVisible(rootNode_, "Button_left", page_ > 1);
    CSBHelper::setChildVisible(rootNode_, "Button_right", page_ < lastCourse_);
}

void MainLayer::btnLeftCallBack() {
    runArrowSteps(true);
}

void MainLayer::btnRightCallBack() {
    runArrowSteps(false);
}

// The steps run 0.22 s apart with slides of 0.2 s, so each ends before the next begins. The run
// takes 6 x 0.22 = 1.32 s even when an end is reached early, since the remaining steps then do
// nothing.
void MainLayer::runArrowSteps(bool left) {
    if (!canTouch_ || moving_) return;
    CSBHelper::setChildVisible(rootNode_, "Button_left", false);
    CSBHelper::setChildVisible(rootNode_, "Button_right", false);
    moving_ = true;
    moveTime_ = kArrowMoveTime;
    std::vector<eng::FiniteTimeAction*> seq;
    for (int i = 0; i < kArrowSteps; ++i) {
        seq.push_back(eng::CallFunc::create([this, left] { left ? moveLeft() : moveRight(); }));
        seq.push_back(eng::DelayTime::create(kArrowStepGap));
    }
    // The normal speed returns only here, after the last gap, because each step reads moveTime_
    // when it runs.
    seq.push_back(eng::CallFunc::create([this] {
        moveTime_ = kMoveTime;
        moving_ = false;
        canTouch_ = true;
        refreshArrows();
    }));
    auto* action = eng::Sequence::create(seq);
    action->setTag(kArrowSequenceTag);
    runAction(action);
}

// Returns true at an end as well: the key was accepted although nothing moved.
bool MainLayer::keyStep(bool forward) {
    if (!canTouch_ || moving_ || !items_[0]) return false;
    step(forward);  // at either end nothing moves
    return true;
}

bool MainLayer::keyOpenCentre() {
    eng::Node* centre = slots_[Centre];
    if (!canTouch_ || moving_ || !centre || page_ > passed_ + 1) return false;
    btnLevelCallBack(centre, eng::Widget::TouchEventType::ENDED);
    return true;
}

bool MainLayer::onTouchBegan(const eng::Vec2& world) {
    if (!canTouch_ || moving_ || !items_[0]) return false;
    // The map takes the touches between the home screen's top and bottom bars only.
    if (world.y < kTouchBandBottom || world.y > GET_WIN_SIZE().height - kTouchBandTopMargin) return false;
    touchStart_ = world;
    for (size_t r = 0; r < 3; ++r) startPositions_[r] = slots_[r] ? slots_[r]->getPosition() : eng::Vec2();
    return true;
}

void MainLayer::onTouchEnded(const eng::Vec2& world) {
    // Checked again because a key step may have started a slide since the touch began.
    if (!canTouch_ || moving_) return;
    canTouch_ = false;
    const float dx = world.x - touchStart_.x;
    // A finger moving right pulls the previous course in, so a positive distance means one step
    // back. Up to 10 points either way counts as a tap.
    if (dx > kSwipeThreshold) {
        moveLeft();
        return;
    }
    if (dx < -kSwipeThreshold) {
        moveRight();
        return;
    }
    // Input must be open again before the tap is passed on, as btnLevelCallBack refuses it
    // otherwise.
    canTouch_ = true;
    eng::Node* centre = slots_[Centre];
    if (centre && centre->getWorldBoundingBox().containsPoint(world) && page_ <= passed_ + 1)
        btnLevelCallBack(centre, eng::Widget::TouchEventType::ENDED);
}

void MainLayer::btnLevelCallBack(eng::Ref* item, eng::Widget::TouchEventType type) {
    if (type != eng::Widget::TouchEventType::ENDED || !canTouch_) return;
    auto* node = dynamic_cast<eng::Node*>(item);
    if (!node) return;
    openCourse(node->getTag());
}

void MainLayer::openCourse(int course) {
    // Closed before the call, not after it, so that a "msgCanTouch" arriving during the call is
    // not overwritten.
    canTouch_ = false;
    ENG_LOGI(kTag, "opening course %d", course);
    // The course run posts "msgShowGameDetailsBoard"; the touch comes back on "msgCanTouch".
    if (!LevelManager::share()->startCourseFromMap(course)) canTouch_ = true;
}
