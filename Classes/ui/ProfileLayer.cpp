#include "ui/ProfileLayer.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "event/NotificationCenter.h"
#include "manager/ProfileManager.h"
#include "platform/ClientCtrl.h"
#include "platform/PlatformValues.h"
#include "ui/CSLoader.h"
#include "ui/Sprite.h"
#include "ui/StatisticsLayer.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {
const char* const kTag = "profile";

}  // namespace

ProfileLayer* ProfileLayer::create() {
    return eng::createRef<ProfileLayer>();
}

bool ProfileLayer::init() {
    setName("ProfileLayer");
    STHelper::addDarkLayer(this);
    STHelper::separateTouch(this);
    rootNode_ = eng::CSLoader::createNode(kLayoutFile);
    rootNode_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    rootNode_->setPosition(WIN_CENTER());
    addChild(rootNode_);
    auto* profile = ProfileManager::share();
    CSBHelper::setText(rootNode_, "stars_num", std::to_string(profile->getStars()));
    CSBHelper::setText(rootNode_, "cups_num", std::to_string(profile->getCups()));
    CSBHelper::setText(rootNode_, "main_course_num", std::to_string(profile->getMainCourses()));
    if (IS_FACEBOOK_HAS_DATA) {
        CSBHelper::setChildVisible(rootNode_, "head_bottom", false);
        const std::string path = eng::FileUtils::getInstance()->getWritablePath() + kPictureFile;
        if (auto* picture = dynamic_cast<eng::Sprite*>(CSBHelper::seekNodeByName(rootNode_, "user_img"))) {
            CSBHelper::setSpriteFrame(rootNode_, "user_img", path);
            picture->setScale(kPictureScale);
        }
        CSBHelper::setText(rootNode_, "user_name", FaceBookName);
    }
    auto click = [this](const char* name, void (ProfileLayer::*fn)()) {
        auto* w = dynamic_cast<eng::Widget*>(CSBHelper::seekNodeByName(rootNode_, name));
        if (!w) {
            ENG_LOGW(kTag, "%s has no button \"%s\"", kLayoutFile, name);
            return;
        }
        w->addClickEventListener([this, fn](eng::Ref*) { (this->*fn)(); });
    };
    click("Button_close", &ProfileLayer::btnCloseCallBack);
    click("Button_contact_us", &ProfileLayer::btnContactCallBack);
    click("Button_view_statistics", &ProfileLayer::btnStatisticsCallBack);
    return true;
}

void ProfileLayer::btnCloseCallBack() {
    eng::NotificationCenter::getInstance()->postNotification("msgRemoveBoard");
}

void ProfileLayer::btnStatisticsCallBack() {
    if (auto* board = StatisticsLayer::create(true)) addChild(board, kStatisticsZ);
}

void ProfileLayer::btnContactCallBack() {
    ClientCtrl::share()->contactUs();
}
