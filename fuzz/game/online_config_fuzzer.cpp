// The online-configuration text read through the platform side: any text and any name give a value
// no longer than the text, with no brace, '=' or white space in it, and the value of an entry put
// first is found again.
#include "../FuzzSupport.h"
#include "platform/UMengSDKCtrl.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all = fuzz::bytes(data, size);
    // The first line is the name looked up, the rest the configuration text.
    const size_t cut = all.find('\n');
    const std::string name(all.substr(0, cut));
    const std::string text(cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1));
    const std::string value = UMengSDKCtrl::parseUMengOnlineConfig(text, name);
    fuzz::require(value.size() <= text.size());
    fuzz::require(value.find_first_of("{}= \t\n") == std::string::npos);
    // A clean entry in front is what a lookup of its name returns.
    if (!name.empty() && name.find_first_of("{}= \t\n") == std::string::npos) {
        const std::string first = "{" + name + "=v1}" + text;
        fuzz::require(UMengSDKCtrl::parseUMengOnlineConfig(first, name) == "v1");
    }
    return 0;
}
