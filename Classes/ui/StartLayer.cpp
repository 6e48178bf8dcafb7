/*
 * Waits for the server time on entry, then takes the player to the home scene as a guest or
 * through the Facebook sign-in. Each network step runs on its own NetTime child, whose callback
 * removes it and, in the sign-in, starts the next step: login message, picture, progress query,
 * home scene. WaitBlocker is held over these waits, so each way out of one has to unblock it.
 * buttonsEnabled_ lets one choice through, and timeRequestOut_ tells whether the time request is
 * still to be settled.
 */
#include "ui/StartLayer.h"

#include <algorithm>

#include "action/Actions.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "common/CSBHelper.h"
#include "common/STHelper.h"
#include "common/ScreenKit.h"
#include "common/Version.h"
#include "event/NotificationCenter.h"
#include "manager/ProfileManager.h"
#include "platform/ClientCtrl.h"
#include "platform/DesktopPlatform.h"
#include "platform/NetTime.h"
#include "platform/PlatformValues.h"
#include "platform/STTimeManager.h"
#include "scene/Scene.h"
#include "ui/LayoutFit.h"
#include "ui/SceneFlow.h"
#include "ui/StartSignIn.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"
#include "ui/WaitBlocker.h"
#include "ui/Widget.h"

namespace {
const char* const kTag = "start";

// Runs `fn` a tenth of a second later on `node`.
void later(eng::Node* node, std::function<void()> fn) {
    // The delay lets the notification that asked for the work finish its round of observers first.
    // The action belongs to `node`, so `fn` may use that node.
    node->runAction(
        eng::Sequence::create({eng::DelayTime::create(0.1f), eng::CallFunc::create(std::move(fn))}));
}
}  // namespace

eng::Scene* StartLayer::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = StartLayer::create()) scene->addChild(layer);
    return scene;
}

StartLayer* StartLayer::create() {
    return eng::createRef<StartLayer>();
}

StartLayer::~StartLayer() {
    // The observers capture `this`, so they must not outlive the screen.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool StartLayer::init() {
    setName("StartLayer");
    buttonsEnabled_ = true;
    backReady_ = true;
    rootNode_ = kit::placeLayout(this, kLayoutFile);
    LayoutFit::fitToWindow(rootNode_, "Image_bg", 60.f);
    if (auto* build = kit::find<eng::Text>(rootNode_, "Text_build"))
        build->setString(std::string("Build ") + golf::buildVersion());
    ClientCtrl::share()->applyStoredVolume();

    kit::onClick(rootNode_, "Button_play_0", [this] { btnPlayCallBack(); });
    kit::onClick(rootNode_, "Button_facebook", [this] { btnFacebookCallBack(); });
    // This comes after both click handlers are bound; it moves and dims the buttons but leaves the
    // handlers in place.
    if (platform::DesktopPlatform::active()) showFacebookUnavailable();

    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref*) { msgClickAndroidReturnButtonCallBack(); }, "msgClickAndroidReturnButton");
    nc->addObserver(
        this, [this](eng::Ref*) { later(this, [this] { msgFaceBookLoginSuccessCallBack(); }); },
        "msgFaceBookLoginSuccess");
    nc->addObserver(
        this, [this](eng::Ref*) { later(this, [this] { msgFaceBookLoginFailCallBack(); }); },
        "msgFaceBookLoginFail");

    // The time is waited for, but guest play and sign-in need not wait: they go on with the
    // device's time (the request is bounded by its deadline either way).
    WaitBlocker::block(this, false);
    // Raised before the request goes out, so that a reply, however early, finds the flag set and
    // clears it for good.
    timeRequestOut_ = true;
    requestServerTime();
    return true;
}

void StartLayer::showFacebookUnavailable() {
    // The desktop has no Facebook: the button stays (a tap says it failed, as before), dimmed, and
    // the player reads why before trying. Both buttons move up to make room for the line.
    auto* fb = kit::find<eng::Widget>(rootNode_, "Button_facebook");
    if (!fb) return;
    // The buttons are moved before the note is placed, because the note's position is measured
    // from the Facebook button's new lower edge. With a centred button 60 high at y 200, the
    // button goes to 218, its lower edge to 188 and the note to 172.
    for (const char* name : {"Button_play_0", "Button_facebook"})
        if (eng::Node* b = CSBHelper::seekNodeByName(rootNode_, name))
            b->setPositionY(b->getPositionY() + 18.f);
    fb->setBright(false);
    auto* note = eng::Text::create(kFacebookUnavailable, "", 20);
    note->setName("Text_facebook_note");
    note->setTextColor(eng::Color4B(235, 240, 225, 255));
    note->setPosition(eng::Vec2(fb->getPositionX(), fb->getBoundingBox().getMinY() - 16.f));
    // The note joins the button's own parent, as its position was worked out in that parent's
    // coordinates.
    fb->getParent()->addChild(note, fb->getLocalZOrder());
}

// Makes a fresh node for one request. The parent keeps it alive until a callback, or
// leaveTimeRequest for the time request, removes it.
NetTime* StartLayer::addRequestNode() {
    NetTime* node = NetTime::create();
    addChild(node, kRequestZ);
    return node;
}

void StartLayer::requestServerTime() {
    addRequestNode()->requestNetTime(this, NETTIME_HANDLER(StartLayer::netTimeSuccessCallBack),
                                     NETTIME_HANDLER(StartLayer::netTimeFailCallBack));
}

void StartLayer::netTimeSuccessCallBack(NetTime* node) {
    ENG_LOGI(kTag, "server time %ld", node->getTime());
    // The time is read from the node before the node is removed, since removal may destroy it.
    STTimeManager::share()->setCurrentTime(node->getTime());
    node->removeFromParent();
    timeRequestOut_ = false;
    WaitBlocker::unblock(this);
}

void StartLayer::netTimeFailCallBack(NetTime* node) {
    ENG_LOGW(kTag, "no server time: the device time is used");
    // A failed request still sets a current time, so the rest of the game has one to work with
    // either way.
    STTimeManager::share()->setCurrentTime(STTimeManager::getLocalTime());
    node->removeFromParent();
    timeRequestOut_ = false;
    WaitBlocker::unblock(this);
}

void StartLayer::leaveTimeRequest() {
    // Once a reply has settled the time, this returns at once and the server's time is not
    // replaced by the device's.
    if (!timeRequestOut_) return;
    ENG_LOGI(kTag, "going on before the server time arrived: the device time is used");
    timeRequestOut_ = false;
    STTimeManager::share()->setCurrentTime(STTimeManager::getLocalTime());
    // Both button handlers come here before they start a sign-in, so the NetTime child found is
    // the time request. The loop has to stop after the removal, because that changes the list
    // being walked.
    for (eng::Node* child : getChildren()) {
        if (auto* node = dynamic_cast<NetTime*>(child)) {
            node->removeFromParent();  // its late reply calls nothing here
            break;
        }
    }
    WaitBlocker::unblock(this);
}

void StartLayer::btnPlayCallBack() {
    // One flag guards both buttons, so a second tap on either cannot start a second way in.
    if (!buttonsEnabled_) return;
    buttonsEnabled_ = false;
    leaveTimeRequest();
    ProfileManager::share()->setIsLoginFaceBook(false);
    // A player whose stored flag says Facebook does not go straight home from the play button: the
    // home scene opens later, from the sign-in's messages.
    if (eng::UserDefault::getInstance()->getBoolForKey("isLoginFacebook", false)) {
        ENG_LOGI(kTag, "a returning Facebook player: signing in again");
        StartSignIn::loginWithFacebook();
        return;
    }
    showHomeScene();
}

void StartLayer::btnFacebookCallBack() {
    if (!buttonsEnabled_) return;
    buttonsEnabled_ = false;
    leaveTimeRequest();
    ProfileManager::share()->setIsLoginFaceBook(false);
    StartSignIn::loginWithFacebook();
}

void StartLayer::msgFaceBookLoginSuccessCallBack() {
    const std::string url = NetTime::pictureUrl(FaceBookPic);
    ENG_LOGI(kTag, "signed in as %s; picture %s", FaceBookID.c_str(), url.empty() ? "(none)" : url.c_str());
    // This wait spans the picture download and the progress query. It is ended by the
    // empty-address branch below, by faceBookImgFailCallBack or by queryGameInfoDoneCallBack; a
    // new way out must end it as well.
    WaitBlocker::block(this);
    if (url.empty()) {
        ENG_LOGW(kTag, "the sign-in report names no picture address");
        if (auto* tip = TipBoard::create(TipType::NeedNetwork)) addChild(tip, kTipZ);
        WaitBlocker::unblock(this);
        return;
    }
    addRequestNode()->requestFaceBookImg(this, NETTIME_HANDLER(StartLayer::faceBookImgSuccessCallBack),
                                         NETTIME_HANDLER(StartLayer::faceBookImgFailCallBack), url);
}

void StartLayer::faceBookImgSuccessCallBack(NetTime* node) {
    // The query gets its own node, and success and failure share one callback, because the home
    // scene opens in both cases. The wait is left standing between the two requests.
    addRequestNode()->requestQueryGameInfo(this, NETTIME_HANDLER(StartLayer::queryGameInfoDoneCallBack),
                                           NETTIME_HANDLER(StartLayer::queryGameInfoDoneCallBack),
                                           NetTime::queryBody(FaceBookID));
    node->removeFromParent();
}

void StartLayer::faceBookImgFailCallBack(NetTime* node) {
    node->removeFromParent();
    if (auto* tip = TipBoard::create(TipType::NeedNetwork)) addChild(tip, kTipZ);
    WaitBlocker::unblock(this);
}

void StartLayer::queryGameInfoDoneCallBack(NetTime* node) {
    // Successful or not, the home screen opens; it reports a query that failed.
    node->removeFromParent();
    WaitBlocker::unblock(this);
    showHomeScene();
}

void StartLayer::msgFaceBookLoginFailCallBack() {
    ENG_LOGW(kTag, "Facebook sign-in failed: going on as a guest");
    // Set before the home scene is opened, so that the scene can already read it while it is being
    // built.
    IS_FACEBOOK_LOGIN_FAIL = true;
    showHomeScene();
}

void StartLayer::msgClickAndroidReturnButtonCallBack() {
    if (!backReady_) return;
    // Further presses of the return key are ignored until the delayed call has asked for the exit
    // board, so quick presses ask for it once.
    backReady_ = false;
    later(this, [this] {
        ClientCtrl::share()->showExitBoard();
        backReady_ = true;
    });
}
