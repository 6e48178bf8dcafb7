#pragma once
// The boundary to the app's platform side, outgoing direction: static methods of its Java classes,
// named by class path, method name and JNI signature. ClientAndroid (ClientAndroid.h) makes every
// call through the bridge installed here; the game itself reaches it only through ClientCtrl.
//
// On the desktop the bridge is DesktopPlatform (records, logs and answers like the platform side
// would). An Android build installs a bridge that looks the method up through JNI and calls it.
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// Class paths as passed to the JNI method lookup.
inline constexpr const char* kAppActivityClass =
    "tarnwick.solitaire.plumvexa.klondike.tripeaks.freecell.golf.solitaire/AppActivity";
inline constexpr const char* kClientAndroidClass =
    "tarnwick.solitaire.plumvexa.klondike.tripeaks.freecell.golf.solitaire/ClientAndroid";
inline constexpr const char* kUMengClass =
    "tarnwick.solitaire.plumvexa.klondike.tripeaks.freecell.golf.solitaire/UMeng";
inline constexpr const char* kPvpAgentClass = "com/ostrevo/pvp/Agent";

// One argument of a call: a Java String (UTF-8 here), a boolean or a double.
using BridgeArg = std::variant<std::string, bool, double>;
using BridgeArgs = std::vector<BridgeArg>;

// An argument as text ("true", "4.99", or the string itself).
std::string argText(const BridgeArg& arg);

class PlatformBridge {
public:
    virtual ~PlatformBridge() = default;

    // A static method of `javaClass`. When the platform side has no such method the call does
    // nothing: callVoid returns, callBool gives false, callString gives "".
    virtual void callVoid(const char* javaClass, const char* method, const char* signature,
                          const BridgeArgs& args) = 0;
    virtual bool callBool(const char* javaClass, const char* method, const char* signature,
                          const BridgeArgs& args) = 0;
    virtual std::string callString(const char* javaClass, const char* method, const char* signature,
                                   const BridgeArgs& args) = 0;

    // The bridge in use; a DesktopPlatform until another one is installed.
    static PlatformBridge& current();
    // Replaces the bridge in use; null puts a fresh DesktopPlatform back.
    static void install(std::unique_ptr<PlatformBridge> bridge);
};

}  // namespace platform
