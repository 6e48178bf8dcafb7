// The online configuration text: any input parses without fault, and a found value never holds
// the characters the parser drops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/UMengSDKCtrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first line names the entry, the rest is the text.
    const size_t nl = input.find('\n');
    const std::string name = nl == std::string::npos ? "server_addr" : input.substr(0, nl);
    const std::string text = nl == std::string::npos ? input : input.substr(nl + 1);
    const std::string value = UMengSDKCtrl::parseUMengOnlineConfig(text, name);
    if (value.find_first_of(" \t\n{}=") != std::string::npos) std::abort();
    if (value.size() > text.size()) std::abort();
    return 0;
}
