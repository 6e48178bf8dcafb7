#pragma once
// The profile board: the player's stars, cups and main courses and, for a player whose Facebook
// data was read this run, the Facebook picture and name; and the contact button.
#include <string>

#include "scene/Node.h"

class ProfileLayer : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "Csb/Land/Phone/Profile.csb";
    static constexpr const char* kPictureFile = "faceBookHead.png";
    static constexpr float kPictureScale = 1.8f;
    static constexpr int kStatisticsZ = 10;

    static ProfileLayer* create();
    bool init() override;
    std::string getTypeName() const override { return "ProfileLayer"; }
    void btnCloseCallBack();
    void btnContactCallBack();
    // Opens the statistics board over this one.
    void btnStatisticsCallBack();
    eng::Node* root() const { return rootNode_; }

private:
    eng::Node* rootNode_ = nullptr;
};
