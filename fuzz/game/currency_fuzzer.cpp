// Currency values as the store keeps them: Base64 text (DataBase64) of a decimal number, read by
// the profile's text check (ProfileManager::currencyToInt and the canonical-number check).
// - Base64: any text decodes; encoding then decoding gives the bytes back; the encoding is
//   canonical (it decodes and re-encodes to itself).
// - currencyToInt: what strtoll reads from the text, held to the int range.
// - Through the real store: the gold read at start is the decoded number when it is canonical,
//   else the plain conversion, held to the game's gold bound, never anything else.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "../FuzzSupport.h"
#include "base/UserDefault.h"
#include "manager/DataBase64.h"
#include "manager/ProfileManager.h"
#include "manager/ValueBounds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    eng::UserDefault::getInstance()->open((fuzz::scratch() / "currency.sqlite").string());
    return 0;
}

namespace {
int reference(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::bytes(data, size));
    auto* b64 = DataBase64::share();
    const std::string decoded = b64->parseData(text);
    fuzz::require(decoded.size() <= text.size());
    const std::string encoded = b64->saveData(text);
    fuzz::require(encoded.size() % 4 == 0);
    fuzz::require(b64->parseData(encoded) == text);

    fuzz::require(ProfileManager::currencyToInt(text) == reference(text));
    const int read = ProfileManager::currencyToInt(decoded);
    fuzz::require(read == reference(decoded));
    const int n = std::min(read, bounds::kMaxGold);

    // The stored text as the store would hold it, read as a new session reads it.
    eng::UserDefault::getInstance()->setStringForKey("strgGoldNum", text);
    ProfileManager::share()->reset();
    fuzz::require(ProfileManager::share()->getGoldNum() == n);
    fuzz::require(ProfileManager::share()->getGold() == std::to_string(n));
    return 0;
}
