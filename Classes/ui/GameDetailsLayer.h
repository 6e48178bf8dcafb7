#pragma once
// The course details board: the course (or daily) name, its hole count, the stars earned so far
// with the two- and three-star thresholds, and the play button that deals the run's first hole.
// The home screen opens it on "msgShowGameDetailsBoard" once the course run is built.
#include <string>

#include "scene/Node.h"

class GameDetailsLayer : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "Csb/Land/Phone/GameDetails.csb";
    static constexpr float kAppearTime = 0.3f;

    static GameDetailsLayer* create();
    bool init() override;
    std::string getTypeName() const override { return "GameDetailsLayer"; }

    // Close: posts "msgRemoveBoard", then "msgCanTouch".
    void btnCloseCallBack();
    // Play (once): the start reports of a course run, then the hole scene.
    void btnPlayCallBack();
    eng::Node* root() const { return rootNode_; }

private:
    void initInfo();
    eng::Node* rootNode_ = nullptr;
    bool canPlay_ = true;
};
