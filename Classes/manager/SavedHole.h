#pragma once
// A hole in progress as the store keeps it: which hole of which course run, its deal number and
// the moves played since the deal. Restoring deals the same hole again from the deal number and
// plays the moves again, so the rules alone decide the table; the counters kept beside the moves
// (undo steps, Great Shot, clubs, "+5 Cards") only check that the replay reached the same hole.
//
// The text form is one JSON object (encode / decode). decode accepts only what encode can write:
// a known version, every field present with its type and within its bounds; anything else is
// refused with the reason, never half read.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/HoleMove.h"

class DataTableCSV;

// The course run around the hole, as the course map or the daily board built it.
struct SavedRun {
    int course = 0;  // course index (0-based, LevelChooseTag)
    int courseId = 0;
    int holeCount = 0;          // the hole count the map shows
    std::vector<int> levelIds;  // the run's holes in play order
    std::vector<int> pars;
    std::vector<int> cardsLeft;  // of the holes finished before this one
    int holeIndex = 0;           // the hole in progress (from 0)
    bool guided = false;
    int star2 = 0, star3 = 0;  // the two- and three-star thresholds
    bool daily = false;
    int dailyLevel = 0;
    bool operator==(const SavedRun&) const = default;
};

// What the replay must reach, as the hole stood after the last saved move.
struct SavedCheck {
    int undoSteps = 0;
    int shootCount = 0, shootStage = 1, shootTotal = 0, rewardNum = 0;
    int addCardTimes = 0;
    bool hasFreeUndo = true;
    int remaining = 0;   // cards on the table
    uint64_t table = 0;  // textMark of what the rules decide of every card (HoleSnapshot::rulesText)
    bool operator==(const SavedCheck&) const = default;
};

// The clubs the bag shows: irons 2-9 and the golden clubs left.
struct SavedBag {
    std::array<bool, 10> iron{};  // index 2-9
    int golden = 0;
    bool operator==(const SavedBag&) const = default;
};

struct SavedHole {
    static constexpr int kVersion = 1;
    static constexpr size_t kMaxMoves = 20000;
    static constexpr size_t kMaxRunHoles = 64;

    int levelId = 0;
    long dealNumber = 0;
    uint64_t tablesMark = 0;  // tablesMarkOf the hole's tables when it was dealt
    SavedRun run;
    SavedBag startBag;  // the bag when the hole was dealt
    std::vector<rules::HoleMove> moves;
    // Clubs bought between moves: the bag as move `before` (from 0) began, ascending.
    struct BagChange {
        uint32_t before = 0;
        SavedBag bag;
        bool operator==(const BagChange&) const = default;
    };
    std::vector<BagChange> bagChanges;
    SavedBag bag;  // the bag after the last move
    SavedCheck check;
    bool operator==(const SavedHole&) const = default;

    // "Course C, Hole N" (or "Daily C, Hole N") as the home screen offers it.
    std::string label() const;
};

std::string encodeSavedHole(const SavedHole& hole);
// The hole, or none with the reason in `why`.
std::optional<SavedHole> decodeSavedHole(std::string_view text, std::string* why = nullptr);

// A 64-bit mark of a text (FNV-1a).
uint64_t textMark(std::string_view text);

// A mark of what the hole is dealt from: its level row, its card rows and, for a course run, the
// course row that lists its holes. Any change of them (a content update) changes the mark.
uint64_t tablesMarkOf(const DataTableCSV& levels, const DataTableCSV& cards, const DataTableCSV& chapters,
                      int levelId, int course);
