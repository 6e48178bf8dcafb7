/*
 * Holds the single bridge in use and turns call arguments into text. The first current() call
 * creates a DesktopPlatform when nothing is installed; install() destroys the previous bridge, so
 * references obtained earlier from current() must not be kept across it.
 */
#include "platform/PlatformBridge.h"

#include <sstream>

#include "platform/DesktopPlatform.h"

namespace platform {

namespace {
std::unique_ptr<PlatformBridge>& installed() {
    // The holder is never freed, so static destruction at exit does not destroy the bridge in it.
    static auto* bridge = new std::unique_ptr<PlatformBridge>();
    return *bridge;
}
}  // namespace

std::string argText(const BridgeArg& arg) {
    if (const auto* s = std::get_if<std::string>(&arg)) return *s;
    if (const auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    std::ostringstream out;
    out << std::get<double>(arg);
    return out.str();
}

PlatformBridge& PlatformBridge::current() {
    if (!installed()) installed() = std::make_unique<DesktopPlatform>();
    return *installed();
}

void PlatformBridge::install(std::unique_ptr<PlatformBridge> bridge) {
    installed() = bridge ? std::move(bridge) : std::make_unique<DesktopPlatform>();
}

}  // namespace platform
