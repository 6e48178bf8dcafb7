#include "ui/StartSignIn.h"

#include "base/Log.h"
#include "platform/PlatformBridge.h"
#include "pvp/PVPUtils.h"

namespace StartSignIn {

void loginWithFacebook() {
    // Through the multiplayer SDK, which asks the platform side and then signs in to the game
    // server; without a started SDK the platform side is asked directly.
    if (PVPUtils::pvpLoginWithFacebook() == 0)
        platform::PlatformBridge::current().callVoid(platform::kPvpAgentClass, "facebookLogin", "()V", {});
}

}  // namespace StartSignIn
