// UrlEncode and UrlDecode (STHelper) on arbitrary bytes: decoding never fails, encoding writes
// only unreserved characters, '+' and %XX, and decoding an encoding gives the bytes back.
#include "../FuzzSupport.h"
#include "common/STHelper.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::bytes(data, size));
    const std::string decoded = STHelper::UrlDecode(text);
    fuzz::require(decoded.size() <= text.size());
    const std::string encoded = STHelper::UrlEncode(text);
    for (size_t i = 0; i < encoded.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(encoded[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '+';
        if (plain) continue;
        fuzz::require(c == '%' && i + 2 < encoded.size() && STHelper::FromHex(encoded[i + 1]) >= 0 &&
                      STHelper::FromHex(encoded[i + 2]) >= 0);
        i += 2;
    }
    fuzz::require(STHelper::UrlDecode(encoded) == text);
    return 0;
}
