// Card and int list texts from arbitrary bytes: no crash, only real cards are read, and what is
// read is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Log.h"
#include "game/BaseCard.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setEchoToStderr(false);
    eng::Log::setLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t commas = 0;
    for (char ch : text) commas += ch == ',' ? 1 : 0;

    auto values = BaseCard::convertStringToIntVector(text);
    if (values.size() != commas) __builtin_trap();
    size_t codes = 0;  // numbers 0-52 are card codes (0 reads as the King of Spades)
    for (int32_t v : values) {
        if (v < 0) __builtin_trap();
        codes += v <= 52 ? 1 : 0;
    }
    if (BaseCard::convertStringToIntVector(BaseCard::convertIntVectorToString(values)) != values)
        __builtin_trap();

    auto cards = BaseCard::convertStringToCardVector(text);
    if (cards.size() != codes) __builtin_trap();
    for (const auto& card : cards) {
        int32_t code = BaseCard::convertCardToInt(card);
        if (code < 1 || code > 52 || BaseCard::convertIntToCard(code) != card) __builtin_trap();
    }
    if (BaseCard::convertStringToCardVector(BaseCard::convertCardVectorToString(cards)) != cards)
        __builtin_trap();
    return 0;
}
