#pragma once
// A card of a hole: rank and suit plus the state the hole keeps for it. The card sprite is a
// GameCard, so play reads and changes this state on the sprite itself.
#include <cstdint>
#include <string_view>
#include <vector>

#include "rules/BaseCard.h"

// Kind of card; the letters are those of the hole layout table.
enum class CardType : int32_t {
    NormalCard = 0,     // N
    WaterCard = 1,      // W
    WaterLockCard = 2,  // covered exactly by all water cards; set when dealing
    EarthLockCard = 3,  // S: sand trap, locked until every wedge is collected
    EarthKeyCard = 4,   // D: wedge, no rank, collected by a tap
    GrassCard = 5,      // R: rough
    SunCard = 6,        // G: its glare locks the cards in its glares list
    SunLockCard = 7,    // in a sun card's glare; set when dealing
    ClubCard = 8,       // a club from the bag, or a table card turned into a club
};

// The kind named by a letter of the hole layout table; any other text is a normal card.
inline CardType cardTypeFromLetter(std::string_view letter) {
    if (letter == "W") return CardType::WaterCard;
    if (letter == "D") return CardType::EarthKeyCard;
    if (letter == "S") return CardType::EarthLockCard;
    if (letter == "R") return CardType::GrassCard;
    if (letter == "G") return CardType::SunCard;
    return CardType::NormalCard;
}

// Where a card lies.
enum class CardArea : int32_t {
    GameArea = 0,     // tableau
    HeapArea = 1,     // draw pile
    CompareArea = 2,  // the open card
    ClubBagArea = 3,  // a club from the bag made the open card
    CollectArea = 4,  // former open cards
    RewardArea = 5,   // Great Shot reward not yet handed out
};

class GameCard : public BaseCard {
public:
    // No rank yet, normal, in the tableau at (0, 0), face down, not touchable, empty lists.
    GameCard() = default;
    // Rank and suit from a card code (see BaseCard::convertIntToCard).
    explicit GameCard(int32_t code) : BaseCard(convertIntToCard(code)) {}
    GameCard(int32_t number, CardColor color) : BaseCard(number, color) {}
    GameCard(const GameCard&) = default;
    GameCard& operator=(const GameCard&) = default;

    virtual CardType getMyCardType() const { return myCardType; }
    virtual void setMyCardType(CardType type) { myCardType = type; }
    virtual CardArea getMyCardArea() const { return myCardArea; }
    virtual void setMyCardArea(CardArea area) { myCardArea = area; }
    virtual float getMyPositionX() const { return myPositionX; }
    virtual void setMyPositionX(float x) { myPositionX = x; }
    virtual float getMyPositionY() const { return myPositionY; }
    virtual void setMyPositionY(float y) { myPositionY = y; }
    virtual int32_t getMyZOrder() const { return myZOrder; }
    virtual void setMyZOrder(int32_t z) { myZOrder = z; }
    virtual int32_t getMyId() const { return myId; }
    virtual void setMyId(int32_t id) { myId = id; }
    virtual float getMyRotation() const { return myRotation; }
    virtual void setMyRotation(float degrees) { myRotation = degrees; }
    virtual bool getMyFaceUp() const { return myFaceUp; }
    virtual void setMyFaceUp(bool faceUp) { myFaceUp = faceUp; }
    virtual bool getMyTouchable() const { return myTouchable; }
    virtual void setMyTouchable(bool touchable) { myTouchable = touchable; }
    virtual bool getMyIsSunLight() const { return myIsSunLight; }
    virtual void setMyIsSunLight(bool sunLight) { myIsSunLight = sunLight; }
    // The list getters return copies; the setters copy the list.
    virtual std::vector<int32_t> getMyCovers() const { return myCovers; }
    virtual void setMyCovers(const std::vector<int32_t>& covers) { myCovers = covers; }
    virtual std::vector<int32_t> getMyGlares() const { return myGlares; }
    virtual void setMyGlares(const std::vector<int32_t>& glares) { myGlares = glares; }

    virtual ~GameCard() = default;

protected:
    CardType myCardType = CardType::NormalCard;
    CardArea myCardArea = CardArea::GameArea;
    float myPositionX = 0.0f;  // design units
    float myPositionY = 0.0f;
    int32_t myZOrder = 0;     // drawing order from the hole layout
    int32_t myId = 0;         // layout id (tableau), 1-52 (deck), 53-55 (rewards)
    float myRotation = 0.0f;  // degrees
    bool myFaceUp = false;
    bool myTouchable = false;
    bool myIsSunLight = false;      // a sun card's glare lies on this card
    std::vector<int32_t> myCovers;  // ids of the cards lying on this one; {-1} means none
    std::vector<int32_t> myGlares;  // sun cards: ids its glare reaches
};
