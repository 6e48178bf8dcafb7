#pragma once
// The four seats of the card game the SDK was made for: self, left, opposite, right.
#include <cstdint>
#include <string>
#include <vector>

struct PVPPlayerDate {
    uint64_t playerId = 0;
    std::string name = "Computer";
    std::string text2;
    int value1 = 1;
    int value2 = 0;
    int value3 = 0;
    int value4 = 0;
    std::string language = "zh";
    std::string initCards;
    int bid = -1;
    int collect = 0;
    int extra1 = 0;
    int extra2 = 0;
    std::string extraText;
};

class PVPDateManager {
public:
    static PVPDateManager* share();

    PVPPlayerDate getSelfPlayerDate() const { return seats_[0]; }
    PVPPlayerDate getLeftPlayerDate() const { return seats_[1]; }
    PVPPlayerDate getOppositePlayerDate() const { return seats_[2]; }
    PVPPlayerDate getRightPlayerDate() const { return seats_[3]; }
    void setSelfPlayerDate(const PVPPlayerDate& d) { seats_[0] = d; }
    void setLeftPlayerDate(const PVPPlayerDate& d) { seats_[1] = d; }
    void setOppositePlayerDate(const PVPPlayerDate& d) { seats_[2] = d; }
    void setRightPlayerDate(const PVPPlayerDate& d) { seats_[3] = d; }

    // The current player's id, 0 without one.
    uint64_t getSelfPlayId() const;
    static int getPlayerPlayIdIndex(const std::vector<uint64_t>& ids, uint64_t id);
    int getSelfPlayIdIndex(const std::vector<uint64_t>& ids) const;
    // With exactly four ids holding the local player: the seats take the ids from the local
    // player's position round the list.
    void initAllPlayerPlayId(const std::vector<uint64_t>& ids);
    // Items 13(n-1)+1 to 13n of a comma-separated list, joined by commas.
    static std::string getSeprateString(const std::string& text, int n);
    void setPlayerInitCard(uint64_t id, const std::string& text);
    // The four players of the room's random sequence get groups 1 to 4 of the text.
    void setAllPlayerInitCard(const std::string& text);
    void newRound();

private:
    PVPDateManager() = default;
    PVPPlayerDate seats_[4];
};
