/*
 * Fills the board from the shared profile once, while init runs, so a later change of the profile
 * shows only on a board created afterwards. When Facebook data is present, its picture and name
 * are put over the layout's own. The button handlers hand their work on: contact goes to the
 * platform client, statistics opens a child board over this one, and close posts a message.
 */
#include "ui/ProfileLayer.h"

#include "base/FileUtils.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/ProfileManager.h"
#include "platform/ClientCtrl.h"
#include "platform/PlatformValues.h"
#include "ui/Sprite.h"
#include "ui/StatisticsLayer.h"
#include "ui/Text.h"
#include "ui/Widget.h"

ProfileLayer* ProfileLayer::create() {
    return eng::createRef<ProfileLayer>();
}

bool ProfileLayer::init() {
    setName("ProfileLayer");
    rootNode_ = kit::openBoard(this, kLayoutFile);
    auto* profile = ProfileManager::share();
    CSBHelper::setText(rootNode_, "stars_num", std::to_string(profile->getStars()));
    CSBHelper::setText(rootNode_, "cups_num", std::to_string(profile->getCups()));
    CSBHelper::setText(rootNode_, "main_course_num", std::to_string(profile->getMainCourses()));
    if (IS_FACEBOOK_HAS_DATA) {
        CSBHelper::setChildVisible(rootNode_, "head_bottom", false);
        const std::string path = eng::FileUtils::getInstance()->getWritablePath() + kPictureFile;
        // The sprite is looked up first because the scale needs the node itself; a layout without
        // "user_img" skips both the frame and the scale.
        if (auto* picture = kit::find<eng::Sprite>(rootNode_, "user_img")) {
            CSBHelper::setSpriteFrame(rootNode_, "user_img", path);
            picture->setScale(kPictureScale);
        }
        CSBHelper::setText(rootNode_, "user_name", FaceBookName);
    }
    kit::onClick(rootNode_, "Button_close", [this] { btnCloseCallBack(); });
    kit::onClick(rootNode_, "Button_contact_us", [this] { btnContactCallBack(); });
    kit::onClick(rootNode_, "Button_view_statistics", [this] { btnStatisticsCallBack(); });
    return true;
}

void ProfileLayer::btnCloseCallBack() {
    // Nothing is detached here: the board stays until an observer of this message removes it.
    eng::NotificationCenter::getInstance()->postNotification("msgRemoveBoard");
}

void ProfileLayer::btnStatisticsCallBack() {
    if (auto* board = StatisticsLayer::create(true)) addChild(board, kStatisticsZ);
}

void ProfileLayer::btnContactCallBack() {
    ClientCtrl::share()->contactUs();
}
