/*
 * Turns cards into integer codes and comma-terminated text, and back. The card list functions go
 * through convertCardToInt and convertIntToCard one card at a time, so the range checks and their
 * log lines sit in those two; the functions that read text share one digit loop,
 * forEachListNumber. Nothing is kept between calls.
 */
#include "rules/BaseCard.h"

#include <limits>

#include "base/Log.h"

namespace {

constexpr const char* kTag = "card";

bool hasCode(const BaseCard& card) {
    auto suit = static_cast<int32_t>(card.color);
    // NoColor is 4 and fails here, as do rank 0 and the -1 of a card not dealt yet.
    return card.number >= 1 && card.number <= 13 && suit >= 0 && suit <= 3;
}

// Calls fn(value) for each comma-terminated number of the text (see convertStringToIntVector).
template <class Fn>
void forEachListNumber(std::string_view text, Fn&& fn) {
    int64_t value = 0;
    bool clamped = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            value = value * 10 + (ch - '0');
            if (value > std::numeric_limits<int32_t>::max()) {
                // At most 2147483647 goes into the next step, so value * 10 + 9 fits in 64 bits
                // however many digits follow.
                value = std::numeric_limits<int32_t>::max();
                clamped = true;
            }
        } else if (ch == ',') {
            fn(static_cast<int32_t>(value));
            value = 0;
        }
    }
    if (clamped) ENG_LOGW(kTag, "a number in a list text is too long; it was clamped");
}

}  // namespace

int32_t BaseCard::convertCardToInt(const BaseCard& card) {
    if (!hasCode(card)) {
        ENG_LOGW(kTag, "card (number %d, suit %d) has no code", card.number, static_cast<int>(card.color));
        return -1;
    }
    return static_cast<int32_t>(card.color) * 13 + card.number;
}

BaseCard BaseCard::convertIntToCard(int32_t code) {
    if (code < 0 || code > 52) {
        ENG_LOGW(kTag, "%d is not a card code", code);
        return INVALID_CARD;
    }
    // Kings have remainder 0: code 26 gives rank 13 and (26 - 1) / 13 = 1, the King of Hearts.
    int32_t number = code % 13 == 0 ? 13 : code % 13;
    // (code - 1) / 13 truncates toward zero, so code 0 is a Spade (the King).
    auto color = static_cast<CardColor>((code - 1) / 13);
    return BaseCard(number, color);
}

std::string BaseCard::convertCardVectorToString(const std::vector<BaseCard>& cards) {
    std::string out;
    for (const auto& card : cards) {
        int32_t code = convertCardToInt(card);
        if (code < 0) continue;
        out += std::to_string(code);
        out += ',';
    }
    return out;
}

std::vector<BaseCard> BaseCard::convertStringToCardVector(std::string_view text) {
    std::vector<BaseCard> cards;
    forEachListNumber(text, [&](int32_t code) {
        BaseCard card = convertIntToCard(code);
        // Rank 0 marks only a refused code, because remainder 0 has become 13.
        if (!isInvalidCard(card)) cards.push_back(card);
    });
    return cards;
}

std::string BaseCard::convertIntVectorToString(const std::vector<int32_t>& values) {
    std::string out;
    for (int32_t v : values) {
        out += std::to_string(v);
        out += ',';
    }
    return out;
}

std::vector<int32_t> BaseCard::convertCardVectorToIntVector(const std::vector<BaseCard>& cards) {
    std::vector<int32_t> codes;
    codes.reserve(cards.size());
    // The -1 of a card without a code stays in, so index i of the result belongs to card i.
    for (const auto& card : cards) codes.push_back(convertCardToInt(card));
    return codes;
}

std::vector<int32_t> BaseCard::convertStringToIntVector(std::string_view text) {
    std::vector<int32_t> values;
    forEachListNumber(text, [&](int32_t v) { values.push_back(v); });
    return values;
}
