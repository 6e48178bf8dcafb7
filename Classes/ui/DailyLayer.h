#pragma once
// The daily board: the three daily courses of a date with their best stars and trophy, and a
// progress bar of the date's three-star wins. Touching a course starts its daily run and posts
// "msgShowGameDetailsBoard" (the details board shows "Daily <n>").
#include <string>

#include "scene/Node.h"
#include "ui/Widget.h"

namespace eng {
class Ref;
}

class DailyLayer : public eng::Node {
public:
    static constexpr const char* kLayout = "Csb/Land/Phone/Daily.csb";

    // The board for that date, built from today's course indexes (DailyChallengeManage).
    static DailyLayer* create(int year, int month, int day);
    std::string getTypeName() const override { return "DailyLayer"; }
    eng::Node* getRootNode() const { return rootNode_; }

    // Touch end on a course item: the item's tag is the course index, its name the daily level.
    void btnDailyLevelCallBack(eng::Ref* sender, eng::Widget::TouchEventType type);

    // x of daily item i (1 to 3).
    static float itemX(int i) { return 384.f * static_cast<float>(i) - 129.f; }

private:
    DailyLayer() = default;
    bool initWithDate(int year, int month, int day);
    void initProgress(int threeStarWins);
    void initItems();

    eng::Node* rootNode_ = nullptr;
    int year_ = 0;
    int month_ = 0;
    int day_ = 0;
};
