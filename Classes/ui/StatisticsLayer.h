#pragma once
// The statistics board: the figures of StatisticsManager and the best score of every course
// finished so far. Opened from the home screen (as its board: closing posts "msgRemoveBoard") or
// over the profile board (closing removes it and leaves the profile board open).
#include <string>

#include "scene/Node.h"

class StatisticsLayer : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "Csb/Pub/StatisticsBoard.csb";
    static constexpr const char* kName = "StatisticsLayer";

    static StatisticsLayer* create(bool overAnotherBoard = false);
    bool init() override { return init(false); }
    bool init(bool overAnotherBoard);
    std::string getTypeName() const override { return kName; }
    void btnCloseCallBack();
    eng::Node* root() const { return rootNode_; }

private:
    void fillBestScores();
    bool overAnotherBoard_ = false;
    eng::Node* rootNode_ = nullptr;
};
