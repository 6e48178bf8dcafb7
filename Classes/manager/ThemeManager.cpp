/*
 * Keeps the chosen card face set and card back, and turns ids, ranks and suits into picture names.
 * share() runs init once, which sets the built-in counts, reads the stored ids against them and
 * builds the name lists from them. The select methods change member and store together. Thumbnails
 * and table backgrounds are looked up in the lists and give "" when out of range, while the names
 * of card parts are formatted straight from the ids passed in, without a range check.
 */
#include "manager/ThemeManager.h"

#include <cstdio>

#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"

namespace {
const char* const kTag = "theme";
const char* const kFaceKey = "card_face_id";
const char* const kBackKey = "card_back_id";
const char* const kGameBgKey = "game_bg_id";
// Indexed by suit number, so the order has to stay Spades, Hearts, Clubs, Diamonds. The words are
// also part of the picture names.
const char* const kSuitWords[] = {"Spades", "Hearts", "Clubs", "Diamonds"};
// Indexed by rank - 11.
const char* const kFigureWords[] = {"Jack", "Queen", "King"};
// The face set whose Jack, Queen and King show the suit picture in the centre.
constexpr int kPlainFigureSet = 4;

template <typename... Args>
std::string format(const char* fmt, Args... args) {
    // Longer results are cut at 255 characters. The arguments go to snprintf, so they must match
    // the format and be plain values or C strings, not std::string.
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// Entry id-1 (1-based ids) behind `folder`, or "" when the id has no entry.
std::string listEntry(const std::vector<std::string>& list, int index, const char* folder) {
    // The negative test comes before the cast to an unsigned type. Id 0 arrives here as index -1
    // and gives "".
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return "";
    return folder + list[static_cast<size_t>(index)];
}

bool validSuit(int suit) {
    return suit >= 0 && suit <= 3;
}
}  // namespace

ThemeManager* ThemeManager::share() {
    static ThemeManager* instance = [] {
        auto* t = new ThemeManager();
        // The constructor leaves counts and ids at 0 and the lists empty, so init has to run
        // before anyone gets the pointer.
        t->init();
        eng::Services::registerReset("ThemeManager", [t] { t->reset(); });
        return t;
    }();
    return instance;
}

void ThemeManager::init() {
    // The counts come first: the range checks and the list builders below depend on them.
    insideCardFaceNum = 5;
    insideCardBgNum = 12;
    insideGameBgNum = 9;
    auto* store = eng::UserDefault::getInstance();
    gameBgId = store->getIntegerForKey(kGameBgKey, 1);
    cardBackId = store->getIntegerForKey(kBackKey, 1);
    cardFaceId = store->getIntegerForKey(kFaceKey, 1);
    if (cardBackId < 1 || cardBackId > insideCardBgNum) {
        ENG_LOGW(kTag, "stored card back %d is not a built-in back (1 to %d); using 1", cardBackId,
                 insideCardBgNum);
        // Only the member is corrected; the stored value stays until a back is selected.
        cardBackId = 1;
    }
    if (cardFaceId < 1 || cardFaceId > insideCardFaceNum) {
        ENG_LOGW(kTag, "stored card face set %d is not a built-in set (1 to %d); using 1", cardFaceId,
                 insideCardFaceNum);
        cardFaceId = 1;
    }
    initCardFaceFileNames();
    initCardBgFileNames();
    initGameBgFileNames();
}

void ThemeManager::initCardFaceFileNames() {
    // Emptied first so that a repeated init does not append the names twice.
    cardFaceFileNames.clear();
    for (int i = 1; i <= insideCardFaceNum; ++i) cardFaceFileNames.push_back(format("card_%d.png", i));
}

void ThemeManager::initCardBgFileNames() {
    cardBgFileNames.clear();
    for (int i = 1; i <= insideCardBgNum; ++i) cardBgFileNames.push_back(format("card_bg_%02d.png", i));
}

void ThemeManager::initGameBgFileNames() {
    gameBgFileNames.clear();
    for (int i = 1; i <= insideGameBgNum; ++i) gameBgFileNames.push_back(format("bg_%02d.jpg", i));
}

void ThemeManager::selectCardFace(int id) {
    // Checked before anything is assigned, so a refused id leaves both the member and the store as
    // they were.
    if (id < 1 || id > insideCardFaceNum) {
        ENG_LOGW(kTag, "card face set %d refused (1 to %d); keeping %d", id, insideCardFaceNum, cardFaceId);
        return;
    }
    cardFaceId = id;
    eng::UserDefault::getInstance()->setIntegerForKey(kFaceKey, id);
}

void ThemeManager::selectCardBack(int id) {
    if (id < 1 || id > insideCardBgNum) {
        ENG_LOGW(kTag, "card back %d refused (1 to %d); keeping %d", id, insideCardBgNum, cardBackId);
        return;
    }
    cardBackId = id;
    eng::UserDefault::getInstance()->setIntegerForKey(kBackKey, id);
}

std::string ThemeManager::getCardFaceFileNameByCardFaceId(int faceId) const {
    return listEntry(cardFaceFileNames, faceId - 1, "Pic/Card/cardface/");
}

std::string ThemeManager::getCardBgFileNameWithCardBgId(int backId) const {
    return listEntry(cardBgFileNames, backId - 1, "Pic/Card/card_bg/");
}

std::string ThemeManager::getGameBgFileNameWithGameBgId(int index) const {
    return listEntry(gameBgFileNames, index, "Pic/Ui/Temp/bg/");
}

std::string ThemeManager::getGameBgFileNameForCourse(int course) const {
    // Guards the remainder below against division by zero.
    if (insideGameBgNum <= 0) return "";
    // In C++ the remainder of a negative number is zero or negative, hence the added count and the
    // second remainder. With 9 backgrounds, course 10 gives index 0 and course 0 gives (-1 + 9) %
    // 9 = 8.
    const int index = ((course - 1) % insideGameBgNum + insideGameBgNum) % insideGameBgNum;
    return getGameBgFileNameWithGameBgId(index);
}

std::string ThemeManager::getCardFaceBackGroundFileByFaceId(int faceId) const {
    return format("Card/Front/Front%d/Card-BG-Default.png", faceId);
}

std::string ThemeManager::getCardBgFileNameByCardBgId(int backId) const {
    // The id is padded to two digits, so back 3 is "Card-Back-BG-03.png".
    return format("Pic/Card/Back/Card-Back-BG-%02d.png", backId);
}

std::string ThemeManager::getCardFaceNumFileByFaceId(int faceId, int rank, int suit) const {
    // Odd suits (Hearts, Diamonds) are red; a negative odd number is odd too.
    if (suit % 2 != 0) return format("Pic/Card/Front/Front%d/Card-Red-Num-%02d.png", faceId, rank);
    return format("Pic/Card/Front/Front%d/Card-Black-Num-%02d.png", faceId, rank);
}

std::string ThemeManager::getCardFaceSmallColorFileByFaceId(int faceId, int suit) const {
    if (validSuit(suit)) return format("Pic/Card/Front/Front%d/Card-Color-%s.png", faceId, kSuitWords[suit]);
    // No such suit: the set's folder alone.
    std::string name = format("Pic/Card/Front/Front%d/Card-Color-%s.png", faceId, "");
    // Cuts everything after the last slash, leaving "Pic/Card/Front/Front2/" for set 2.
    name.erase(name.rfind('/') + 1);
    return name;
}

std::string ThemeManager::getCardFaceBigColorFileByFaceId(int faceId, int suit, int rank) const {
    // Aces, number cards, the plain set and unknown ranks or suits use the small suit picture. The
    // same test keeps both word table lookups below in range: rank 12 with suit 1 passes and gives
    // "Card-Texture-QueenHearts.png".
    if (rank <= 10 || rank > 13 || faceId == kPlainFigureSet || !validSuit(suit))
        return getCardFaceSmallColorFileByFaceId(faceId, suit);
    return format("Pic/Card/Front/Front%d/Card-Texture-%s%s.png", faceId, kFigureWords[rank - 11],
                  kSuitWords[suit]);
}

void ThemeManager::reset() {
    // init sets all of these again, so the result depends on the store alone and not on earlier
    // selections.
    insideCardFaceNum = insideCardBgNum = insideGameBgNum = 0;
    gameBgId = cardBackId = cardFaceId = 0;
    cardFaceFileNames.clear();
    cardBgFileNames.clear();
    gameBgFileNames.clear();
    init();
}
