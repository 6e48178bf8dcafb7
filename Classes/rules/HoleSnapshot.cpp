/*
 * Turns the live state of a hole into plain values that can be compared, searched and printed.
 * snapshotOf walks the model's piles by card handle and sends the cards through viewOf, which asks
 * cardCode for the combined face number. The views are copies, so later moves on the model leave
 * them unchanged. rulesText reads only the finished snapshot.
 */
#include "rules/HoleSnapshot.h"

#include <sstream>

namespace rules {

// With suit value 0 rank 13 gives 13, and with suit value 1 rank 1 gives 14, so neighbouring suits
// do not share a code.
int cardCode(const BaseCard& card) {
    const bool real = card.number >= 1 && card.number <= 13 && card.color != CardColor::NoColor;
    return real ? static_cast<int>(card.color) * 13 + card.number : -1;
}

CardView viewOf(const GameCard& card) {
    CardView v;
    v.id = card.getMyId();
    v.code = cardCode(card);
    // Rank and suit are copied raw, so a card whose code is -1 still shows its own numbers in
    // rulesText.
    v.rank = card.number;
    v.suit = static_cast<int>(card.color);
    v.type = card.getMyCardType();
    v.area = card.getMyCardArea();
    v.faceUp = card.getMyFaceUp();
    v.touchable = card.getMyTouchable();
    v.sunLight = card.getMyIsSunLight();
    v.covers = card.getMyCovers();
    v.x = card.getMyPositionX();
    v.y = card.getMyPositionY();
    v.depth = card.getMyZOrder();
    return v;
}

// The pointer refers into tableau and goes stale once that vector is changed or the snapshot is
// destroyed.
const CardView* HoleSnapshot::tableCard(int32_t id) const {
    for (const CardView& c : tableau)
        if (c.id == id) return &c;
    return nullptr;
}

std::string HoleSnapshot::rulesText() const {
    std::ostringstream s;
    const auto face = [&s](const CardView& c) { s << " " << c.rank << "/" << c.suit; };
    s << "table";
    // A face-up, touchable card without glare, id 7, rank 5, suit 2, type 0, prints as "
    // 7:5/2:t0:110".
    for (const CardView& c : tableau) {
        s << " " << c.id << ":" << c.rank << "/" << c.suit << ":t" << static_cast<int>(c.type) << ":"
          << c.faceUp << c.touchable << c.sunLight;
    }
    s << "\nopen";
    if (open) {
        face(*open);
        s << ":t" << static_cast<int>(open->type);
    }
    s << "\nheap";
    for (const CardView& c : heap) {
        face(c);
        s << ":" << c.faceUp;
    }
    s << "\ncollect";
    for (const CardView& c : collect) face(c);
    s << "\nshot " << shootCount << " " << shootStage << " " << shootTotal << " " << rewardNum << " last "
      << lastAction << " +5 " << addCardTimes << " price " << addCardPrice << " free undo " << hasFreeUndo
      << " club card made " << hasMadeClubCard << " steps " << undoSteps;
    s << "\nbag";
    // Irons are indexed by rank, so slots 0 and 1 are not read; a rank is printed once, whatever
    // its value.
    for (int n = 2; n <= 9; ++n)
        if (bag.iron[static_cast<size_t>(n)]) s << " " << n;
    s << " golden " << bag.golden << "\n";
    return s.str();
}

HoleSnapshot snapshotOf(const HoleModel& model, int levelId, int par) {
    HoleSnapshot s;
    s.levelId = levelId;
    s.par = par;
    for (int h : model.table()) s.tableau.push_back(viewOf(model.gameCard(h)));
    // A negative handle means there is no open card; the optional then stays empty.
    if (model.open() >= 0) s.open = viewOf(model.gameCard(model.open()));
    for (int h : model.heap()) s.heap.push_back(viewOf(model.gameCard(h)));
    for (int h : model.collect()) s.collect.push_back(viewOf(model.gameCard(h)));
    s.shootCount = model.shootCount;
    s.shootStage = model.shootStage;
    s.shootTotal = model.shootTotal;
    s.rewardNum = model.rewardNum;
    s.lastAction = model.lastAction;
    s.addCardTimes = model.addCardTimes;
    s.addCardPrice = model.addCardPrice();
    s.hasFreeUndo = model.hasFreeUndo;
    s.hasMadeClubCard = model.hasMadeClubCard;
    s.undoSteps = model.undoSteps();
    s.bag = model.bag();
    s.isWin = model.cleared();
    return s;
}

}  // namespace rules
