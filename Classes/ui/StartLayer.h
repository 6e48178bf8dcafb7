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

class StartLayer : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "Csb/Land/Phone/StartLayer.csb";
    static constexpr int kTipZ = 1111;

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

    // The picture address in a picture description: the text from six characters after "url" up
    // to the next double quote, every backslash removed; "" when there is no "url".
    static std::string pictureUrl(const std::string& picture);

    bool buttonsEnabled() const { return buttonsEnabled_; }
    eng::Node* root() const { return rootNode_; }

private:
    void requestServerTime();

    eng::Node* rootNode_ = nullptr;
    bool buttonsEnabled_ = true;
    bool backReady_ = true;
};
