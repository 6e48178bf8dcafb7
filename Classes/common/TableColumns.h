#pragma once
// The columns of the game's tables, counted from 0, named once for every reader: the hole, the
// progression, the scorecard and the hole solver. The first line of each file under
// Resources/data/ names them the same way.
#include <cstddef>

// "data/level.csv": one row per hole, keyed by its level id.
struct LevelColumn {
    static constexpr size_t kId = 0;
    static constexpr size_t kCourse = 1;  // also sent with the hole's statistics line
    static constexpr size_t kPar = 2;
    static constexpr size_t kGuideRank = 3;
    static constexpr size_t kTutorial = 4;
    static constexpr size_t kName = 5;
};

// "data/card.csv": one row per tableau card, keyed by level id and card number.
struct CardColumn {
    static constexpr size_t kId = 3;
    static constexpr size_t kFaceUp = 4;
    static constexpr size_t kCovers = 5;
    static constexpr size_t kRank = 6;
    static constexpr size_t kX = 7;
    static constexpr size_t kY = 8;  // downward
    static constexpr size_t kDepth = 9;
    static constexpr size_t kRotation = 10;
    static constexpr size_t kType = 11;
    static constexpr size_t kGlares = 12;
};

// "data/chapter.csv": one row per course, keyed 10001 + course index.
struct ChapterColumn {
    static constexpr size_t kName = 2;
    static constexpr size_t kPresent = 3;
    static constexpr size_t kStarBase = 4;  // subtracted from the two star values
    static constexpr size_t kStar2 = 5;
    static constexpr size_t kStar3 = 6;
    static constexpr size_t kHoleIds = 8;  // level ids joined by '~'
};
