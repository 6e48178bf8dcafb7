#pragma once
// The desktop's own handler for the support mail and the store page: `xdg-open` with the address
// as its one argument (no shell). Only a mailto: address or an http(s) web address is passed on;
// anything else is refused. When no handler exists (xdg-open missing, or failing), the "no
// handler" callback is told the address so that the player can be shown where to write.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class OpenResult {
    Started,    // xdg-open runs; its end is watched
    Refused,    // not a mailto: or http(s) address
    NoHandler,  // xdg-open cannot be started
    Off         // no program set: a run without a desktop (headless, tests) only logs the address
};

class DesktopOpener {
public:
    // Exactly "mailto:" followed by an address, or "http://" / "https://" followed by a host; no
    // spaces or control characters, nothing a program could take for an option.
    static bool isOpenableAddress(std::string_view address);
    // Opens it; `noHandler` is called (on the main thread) with the address when xdg-open is
    // missing or ends with a failure within the watch time.
    static OpenResult open(const std::string& address);
    // What the game shows when an address cannot be opened (the desktop installs a board).
    static void setNoHandler(std::function<void(const std::string& address)> handler);
    // The program run, looked up on PATH: the window build sets "xdg-open" (tests their own);
    // empty, the default, opens nothing.
    static void setProgram(std::string program);
    static constexpr const char* kDesktopProgram = "xdg-open";
    static constexpr float kWatchSeconds = 10.f;

private:
    static void noHandler(const std::string& address);
};

}  // namespace platform
