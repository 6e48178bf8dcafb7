#pragma once
// A playing card's rank and suit, its integer code (1-52) and the text form of card lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Suits. Hearts and Diamonds are red, Spades and Clubs black.
enum class CardColor : int32_t { Spades = 0, Hearts = 1, Clubs = 2, Diamonds = 3, NoColor = 4 };

class BaseCard {
public:
    // A card not dealt yet: number -1, no suit.
    constexpr BaseCard() = default;
    constexpr BaseCard(int32_t number, CardColor color) : number(number), color(color) {}

    // Equal rank and suit (nothing else is compared, also for derived cards).
    constexpr bool operator==(const BaseCard& other) const {
        return number == other.number && color == other.color;
    }

    bool isRed() const { return color == CardColor::Hearts || color == CardColor::Diamonds; }

    // The code color * 13 + number of a card of rank 1-13 and suit Spades to Diamonds; -1, with a
    // log line, for anything else (no rank yet, wedges, the golden club, the invalid card).
    static int32_t convertCardToInt(const BaseCard& card);
    // The card of a code 1-52 (13 is the King of Spades, 14 the Ace of Hearts); 0 reads as the
    // King of Spades. Other codes give INVALID_CARD and a log line.
    static BaseCard convertIntToCard(int32_t code);

    // Each code in decimal followed by a comma ("1,52,"). Cards without a code are left out
    // (with a log line).
    static std::string convertCardVectorToString(const std::vector<BaseCard>& cards);
    // Reads digits left to right, ignoring every other character but the comma; each comma ends
    // one code (no digits read as 0) and digits after the last comma are dropped. Numbers that
    // are not a card code are left out (with a log line).
    static std::vector<BaseCard> convertStringToCardVector(std::string_view text);
    static std::string convertIntVectorToString(const std::vector<int32_t>& values);
    // The codes, -1 for a card without one.
    static std::vector<int32_t> convertCardVectorToIntVector(const std::vector<BaseCard>& cards);
    // The same reading as convertStringToCardVector, for plain non-negative integers (a minus
    // sign is dropped with the other non-digits; a number too long for 32 bits is clamped).
    static std::vector<int32_t> convertStringToIntVector(std::string_view text);

    // 1 Ace, 2-10, 11 Jack, 12 Queen, 13 King; -1 none yet (and wedges); 0 the golden club and
    // the invalid card.
    int32_t number = -1;
    CardColor color = CardColor::NoColor;
};

inline constexpr BaseCard INVALID_CARD{0, CardColor::NoColor};

// Whether the card's number is that of INVALID_CARD (the suit is not compared).
inline bool isInvalidCard(const BaseCard& card) {
    return card.number == INVALID_CARD.number;
}
