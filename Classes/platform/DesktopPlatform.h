#pragma once
// The platform side as the desktop build has it: every call is kept in a list (tests and the
// headless driver read it) and written to the log, and the calls the platform answers are
// answered the way the phone's platform side would, a little later on the frame clock:
//   queryAll        -> receiveData(owned products)
//   buyProduct      -> buyProductSuccess("<id>:<order id>") or buyFail()
//   consumeProduct  -> consumeSuccess(purchase record) or consumeFail()
//   queryDetail     -> queryDetailSuccess("<id>&&<price text>&&USD")
//   isVideoReady    -> the configured answer
//   showVedioAd     -> watchAdSuccess() when a video is ready and pays
//   getUMengOnlineConfig(key) -> the configured text, else the setting "online_config_<key>"
//   facebookLogin   -> OnFacebookLoginFail() (the desktop has no Facebook), or as configured:
//                      OnFacebookLoginSuccess(id, name, picture) of a stand-in account, or nothing
//   showExitGameBoard -> the exit board handler (the game's quit confirmation), when one is set
// Everything else (store page, mail, logs, exit board, attribution, event reports and level
// tracking) is recorded and logged only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/PlatformBridge.h"

namespace platform {

// One call as the platform side received it.
struct PlatformCall {
    std::string javaClass;  // class path
    std::string method;
    std::string signature;
    std::vector<std::string> args;  // as text
    // "AppActivity.buyProduct(gold.5000)": the last part of the class path, method, arguments.
    std::string text() const;
};

enum class Reply {
    Succeed,  // the success report
    Fail,     // the failure report (purchases and consumption; a video that fails pays nothing)
    None      // no answer at all, as when the platform side never calls back
};

// How the desktop platform answers; tests change it through DesktopPlatform::answers().
struct DesktopAnswers {
    float delay = 0.3f;  // seconds of frame time until an answer arrives
    Reply purchase = Reply::Succeed;
    Reply consume = Reply::Succeed;
    bool videoReady = true;
    Reply video = Reply::Succeed;
    std::string ownedProducts;                        // answer to queryAll: comma-separated ids
    std::map<std::string, std::string> prices;        // price text by product id ("$1.99")
    std::string defaultPrice = "$0.99";               // for ids not in `prices`
    std::map<std::string, std::string> onlineConfig;  // configuration text by key
    // The Facebook sign-in: a failure by default (the desktop has no Facebook); Succeed signs in
    // the stand-in account below, None never answers.
    Reply facebookLogin = Reply::Fail;
    std::string facebookId = "20001";
    std::string facebookName = "Desktop Player";
    bool facebookSdkHears = true;  // the multiplayer SDK hears the Facebook result too
    DesktopAnswers();
};

class DesktopPlatform : public PlatformBridge {
public:
    DesktopPlatform() = default;
    ~DesktopPlatform() override;

    // The installed bridge when it is a DesktopPlatform, else null.
    static DesktopPlatform* active();

    void callVoid(const char* javaClass, const char* method, const char* signature,
                  const BridgeArgs& args) override;
    bool callBool(const char* javaClass, const char* method, const char* signature,
                  const BridgeArgs& args) override;
    std::string callString(const char* javaClass, const char* method, const char* signature,
                           const BridgeArgs& args) override;

    DesktopAnswers& answers() { return answers_; }
    const std::vector<PlatformCall>& calls() const { return calls_; }
    // Calls of that method name, in order.
    std::vector<PlatformCall> callsTo(const std::string& method) const;
    // Event reports ("onEvent"): "name" or "name=value", in order.
    std::vector<std::string> reportedEvents() const;
    // Answers scheduled and not yet delivered.
    int pendingAnswers() const;
    // Forgets the calls, drops the answers not yet delivered and restores the default answers.
    void reset();
    // What the platform's exit board is on the desktop (the game installs its quit confirmation).
    static void setExitBoardHandler(std::function<void()> handler);

private:
    PlatformCall& record(const char* javaClass, const char* method, const char* signature,
                         const BridgeArgs& args);
    void answerLater(const std::string& what, std::function<void()> answer);
    void answer(const std::string& method, const std::vector<std::string>& args);
    void cancelPending();

    DesktopAnswers answers_;
    std::vector<PlatformCall> calls_;
    std::vector<std::string> pending_;  // scheduler keys of answers on their way
    int nextAnswer_ = 0;
    int nextOrder_ = 1;
};

}  // namespace platform
