#pragma once
// The club bag in the corner of the hole: a small picture of each club the player owns (irons 2
// to 9 and the golden club) and a touch panel that asks the hole to open or close the bag panel.
// Built from "Csb/Pub/ClubBagNode.csb": "btn_club_%d" (2-9), "btn_club_golden", "Panel_1".
#include <string>

#include "scene/Node.h"

namespace eng {
class Sprite;
}

class ClubBagNode : public eng::Node {
public:
    static ClubBagNode* create();
    bool init() override;
    std::string getTypeName() const override { return "ClubBagNode"; }

    // Hides the pictures of the irons not owned, and the golden one when none is left.
    void initClub();
    // A touch ending on "Panel_1" posts "msgUseClubOfBag".
    void bindButton();
    // Whether the picture of club n is shown; numbers outside 2-9 ask for the golden club.
    bool hasThisClub(int n) const;
    // Puts the club into the profile (an iron, or one more golden club) and shows its picture.
    void tryToAddTheClub(int n);
    // Shows the picture of club n; ownership does not change.
    void showTheClub(int n);
    // Hides the picture of club n; ownership does not change.
    void tryToHideTheClub(int n);
    // The picture of that name, or null.
    eng::Node* getClubSprite(const std::string& name) const;

    eng::Node* getRootNode() const { return rootNode_; }

private:
    static std::string pictureName(int n);
    eng::Node* rootNode_ = nullptr;
};
