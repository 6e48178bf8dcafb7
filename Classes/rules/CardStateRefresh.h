#pragma once
// The card state refresh, written once for every table that holds a hole's tableau: the model's
// card states and the scene's card sprites.
//
// In layout order, for every card on the table: a card no longer covered turns up and may be
// touched (a normal card turning up face down may become a club card, one chance in ten, once per
// hole, when the bag shows no club of its rank); water-locked cards open as normal cards when
// uncovered; sand traps become normal cards once no face-up wedge is left, and open when
// uncovered; a sun card turns up when uncovered and puts its glare on the cards it reaches; a
// glared card opens when uncovered, or when only one card (its sun) covers it or it lies face up,
// and the glare is off it.
//
// Table provides, for card i (0 to size() - 1) in layout order:
//   int size() const; bool onTable(int) const; int coveredNum(int) const; CardType type(int) const;
//   bool faceUp(int) const; bool sunLight(int) const; int rank(int) const;
//   bool allWedgesCollected() const; bool turnsIntoClubCard(int) (the club card chance, asked of a
//   face-down normal card turning up); void madeClubCard(); void setType(int, CardType, bool redraw);
//   void open(int); void turnUp(int);
//   void setTouchable(int); void lockSun(int sun);
// open: face up and touchable; turnUp: face up only; redraw: the card's look changes now.
#include "rules/GameCard.h"

namespace rules {

template <class Table>
void refreshCardState(Table& t) {
    for (int i = 0; i < t.size(); ++i) {
        if (!t.onTable(i)) continue;
        const int coveredNum = t.coveredNum(i);
        const bool covered = coveredNum > 0;
        const bool faceUp = t.faceUp(i);
        switch (t.type(i)) {
            case CardType::NormalCard:
                if (covered) break;
                if (!faceUp && t.turnsIntoClubCard(i)) {
                    t.madeClubCard();
                    t.setType(i, CardType::ClubCard, false);
                }
                t.open(i);
                break;
            case CardType::WaterCard:
            case CardType::EarthKeyCard:
            case CardType::GrassCard:
                if (!covered) t.open(i);
                break;
            case CardType::WaterLockCard:
                if (!covered) {
                    t.setType(i, CardType::NormalCard, true);
                    t.open(i);
                }
                break;
            case CardType::EarthLockCard:
                if (!t.allWedgesCollected()) break;
                t.setType(i, CardType::NormalCard, true);
                if (!covered) t.open(i);
                break;
            case CardType::SunCard:
                if (!covered) {
                    t.turnUp(i);
                    t.lockSun(i);
                    t.setTouchable(i);
                }
                break;
            case CardType::SunLockCard:
                if (!covered || ((coveredNum == 1 || faceUp) && !t.sunLight(i))) t.open(i);
                break;
            case CardType::ClubCard:
                break;
        }
    }
}

// The cards the next refresh will change, as an undo step records them before it runs (Table as
// above, with bool touchable(int) const): `record(i)` for each, in layout order.
template <class Table, class Record>
void recordCardsTurningUp(const Table& t, Record record) {
    const bool allKeys = t.allWedgesCollected();
    for (int i = 0; i < t.size(); ++i) {
        if (!t.onTable(i)) continue;
        const int coveredNum = t.coveredNum(i);
        const bool covered = coveredNum > 0;
        const bool faceUp = t.faceUp(i);
        bool changes = false;
        switch (t.type(i)) {
            case CardType::NormalCard:
                changes = !covered && !t.touchable(i);
                break;
            case CardType::WaterLockCard:
                changes = !covered;
                break;
            case CardType::EarthLockCard:
                changes = allKeys;
                break;
            case CardType::WaterCard:
            case CardType::EarthKeyCard:
            case CardType::GrassCard:
            case CardType::SunCard:
                changes = !covered && !faceUp;
                break;
            case CardType::SunLockCard:
                changes = covered && coveredNum == 1 && !faceUp && !t.sunLight(i);
                break;
            case CardType::ClubCard:
                break;
        }
        if (changes) record(i);
    }
}

}  // namespace rules
