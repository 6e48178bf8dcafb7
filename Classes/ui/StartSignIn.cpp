#include "ui/StartSignIn.h"

#include "base/Log.h"
#include "platform/PlatformBridge.h"

namespace StartSignIn {

void loginWithFacebook() {
    ENG_LOGI("start", "PVPUtils::pvpLoginWithGuest,facebook");
    platform::PlatformBridge::current().callVoid(platform::kPvpAgentClass, "facebookLogin", "()V", {});
}

}  // namespace StartSignIn
