#pragma once
// The course map: a carousel of courses, three visible at a time with the centre one large. Only
// the centre course opens, and only when it is at most one past the passed courses; a locked
// centre course is dimmed. Swipes and the arrows move the carousel; it stops at the last course
// the course table holds (never past 250).
//
// Four course items take turns in the roles left, centre and right; the items without a role wait
// off screen. Each item is named after its role ("Button_item_left", "Button_item_center",
// "Button_item_right"); a waiting item takes the name of an empty role, or "Button_item_outside".
#include <array>
#include <string>
#include <vector>

#include "base/Types.h"
#include "scene/Node.h"
#include "ui/Widget.h"

class MainLayer : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "Csb/Land/Phone/MainLayer.csb";
    static constexpr int kMaxCourse = 250;
    static constexpr float kMoveTime = 0.5f;
    static constexpr float kArrowMoveTime = 0.2f;
    static constexpr float kArrowStepGap = 0.22f;
    static constexpr int kArrowSteps = 6;
    static constexpr float kUnlockDelay = 0.2f;
    static constexpr float kSideScale = 0.72f;
    static constexpr float kCentreScale = 1.4f;
    static constexpr float kSwipeThreshold = 10.f;

    static MainLayer* create();
    ~MainLayer() override;
    bool init() override;
    std::string getTypeName() const override { return "MainLayer"; }

    // Opens the item's course (its tag) while the map takes touches.
    void btnLevelCallBack(eng::Ref* item, eng::Widget::TouchEventType type);
    void btnLeftCallBack();
    void btnRightCallBack();
    // One step of the carousel; nothing moves at either end.
    void moveRight();
    void moveLeft();
    // One course forward (true) or back: the items slide one place and the next one comes in.
    void step(bool forward);

    // The desktop's keys and mouse wheel: one course at a time (the arrows keep their six), and
    // Enter opens the centre course when it is open to play. False when the map takes no input now.
    bool keyStep(bool forward);
    bool keyOpenCentre();

    int getPage() const { return page_; }
    int getLastCourse() const { return lastCourse_; }
    bool getCanTouch() const { return canTouch_; }
    bool isMoving() const { return moving_; }
    // The item in a role (0 left, 1 centre, 2 right), or null when the role is empty.
    eng::Node* itemInRole(int role) const { return slots_[static_cast<size_t>(role)]; }
    eng::Node* root() const { return rootNode_; }

private:
    enum Role { Left = 0, Centre = 1, Right = 2 };
    void readAnchors();
    void layOutPage(int page);
    void fillItem(eng::Node* item, int course, bool forMove);
    void renameItems();
    void place(eng::Node* item, const eng::Vec2& pos, float scale, int z);
    void moveTo(eng::Node* item, const eng::Vec2& pos, float scale);
    eng::Node* takeSpare();
    void endMove();
    void refreshArrows();
    // The arrows' six quick steps to the left (true) or the right.
    void runArrowSteps(bool left);
    void setOverlay(eng::Node* item, bool shown);
    bool onTouchBegan(const eng::Vec2& world);
    void onTouchEnded(const eng::Vec2& world);
    void openCourse(int course);

    eng::Node* rootNode_ = nullptr;
    std::array<eng::Node*, 4> items_{};
    std::array<eng::Node*, 3> slots_{};  // left, centre, right
    eng::Vec2 posLeft_, posCentre_, posRight_, posOutLeft_, posOutRight_;
    int page_ = 1;
    int lastCourse_ = 1;
    int passed_ = 0;
    float moveTime_ = kMoveTime;
    bool canTouch_ = true;
    bool moving_ = false;
    eng::Vec2 touchStart_;
    std::array<eng::Vec2, 3> startPositions_{};
    std::vector<int> holeCounts_;
};
