/*
 * Draws the club bag from its layout with one picture per club: irons 2 to 9 by number, any other
 * number the golden club. init loads the layout first, since the ownership pass and the touch
 * binding look their nodes up under rootNode_. Ownership is kept in ProfileManager; the pictures
 * only mirror it and can be shown or hidden apart from it.
 */
#include "game/ClubBagNode.h"

#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/ProfileManager.h"
#include "ui/CSLoader.h"

namespace {
const char* const kLayout = "Csb/Pub/ClubBagNode.csb";
bool isIron(int n) {
    return n >= 2 && n <= 9;
}
}  // namespace

ClubBagNode* ClubBagNode::create() {
    return eng::createRef<ClubBagNode>();
}

bool ClubBagNode::init() {
    setName("ClubBagNode");
    rootNode_ = eng::CSLoader::createNode(kLayout);
    addChild(rootNode_);
    initClub();
    bindButton();
    return true;
}

std::string ClubBagNode::pictureName(int n) {
    // 7 gives "btn_club_7"; 0, 1 or 10 give the golden picture, so every number has a name.
    return isIron(n) ? "btn_club_" + std::to_string(n) : std::string("btn_club_golden");
}

void ClubBagNode::initClub() {
    auto* profile = ProfileManager::share();
    for (int n = 2; n <= 9; ++n) CSBHelper::setChildVisible(rootNode_, pictureName(n), profile->hasIron(n));
    CSBHelper::setChildVisible(rootNode_, pictureName(0), profile->getGoldIronNum() > 0);
}

void ClubBagNode::bindButton() {
    auto* panel = kit::find<eng::Widget>(rootNode_, "Panel_1");
    if (!panel) return;
    panel->setTouchEnabled(true);
    panel->addTouchEventListener([](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type == eng::Widget::TouchEventType::ENDED)
            eng::NotificationCenter::getInstance()->postNotification("msgUseClubOfBag");
    });
}

bool ClubBagNode::hasThisClub(int n) const {
    // Reads the picture, not the profile: an owned club hidden by tryToHideTheClub counts as
    // absent.
    eng::Node* picture = getClubSprite(pictureName(n));
    return picture && picture->isVisible();
}

void ClubBagNode::tryToAddTheClub(int n) {
    auto* profile = ProfileManager::share();
    if (isIron(n)) {
        profile->obtainIron(n);
    } else {
        profile->addGoldIron(1);
    }
    showTheClub(n);
}

void ClubBagNode::showTheClub(int n) {
    CSBHelper::setChildVisible(rootNode_, pictureName(n), true);
}

void ClubBagNode::tryToHideTheClub(int n) {
    CSBHelper::setChildVisible(rootNode_, pictureName(n), false);
}

eng::Node* ClubBagNode::getClubSprite(const std::string& name) const {
    return CSBHelper::seekNodeByName(rootNode_, name);
}
