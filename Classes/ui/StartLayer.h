#pragma once
// The first screen after launch: the effect volume, the server time, and the two ways in: play as
// a guest, or sign in with Facebook. A Facebook sign-in downloads the player's picture and asks
// for the cloud copy of the progress before the home screen opens; a failed one opens the home
// screen in the state that reports the failed synchronisation.
#include <string>

#include "scene/Node.h"

namespace eng {
class Scene;
}
class NetTime;

class StartLayer : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "Csb/Land/Phone/StartLayer.csb";
    static constexpr int kTipZ = 1111;
    static constexpr int kRequestZ = 10000;
    // Under the Facebook button where the platform side has no Facebook (the desktop).
    static constexpr const char* kFacebookUnavailable = "Not available on this computer";

    static eng::Scene* createScene();
    static StartLayer* create();
    ~StartLayer() override;
    bool init() override;
    std::string getTypeName() const override { return "StartLayer"; }

    void btnPlayCallBack();
    void btnFacebookCallBack();
    void msgFaceBookLoginSuccessCallBack();
    void msgFaceBookLoginFailCallBack();
    void msgClickAndroidReturnButtonCallBack();

    // Replies of the request nodes (NetTime), each removing its node.
    void netTimeSuccessCallBack(NetTime* node);
    void netTimeFailCallBack(NetTime* node);
    void faceBookImgSuccessCallBack(NetTime* node);
    void faceBookImgFailCallBack(NetTime* node);
    void queryGameInfoDoneCallBack(NetTime* node);

    bool buttonsEnabled() const { return buttonsEnabled_; }
    eng::Node* root() const { return rootNode_; }

private:
    void requestServerTime();
    void showFacebookUnavailable();
    // Guest play or sign-in chosen while the time request is out: the device time, no more wait.
    void leaveTimeRequest();
    NetTime* addRequestNode();

    eng::Node* rootNode_ = nullptr;
    bool buttonsEnabled_ = true;
    bool backReady_ = true;
    bool timeRequestOut_ = false;
};
