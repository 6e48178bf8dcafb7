#pragma once
// The chosen card face set and card back, and the picture names that show a card, a card back, a
// thumbnail or a table background. Names are relative to the asset root and found through the
// resource search paths; nothing here checks that a picture exists.
//
// Card face sets count from 1 to getInsideCardFaceNum(), backs from 1 to getInsideCardBgNum();
// table backgrounds are indexed from 0. Rank 1 (Ace) to 13 (King); suit 0 Spades, 1 Hearts,
// 2 Clubs, 3 Diamonds.
//
// Main thread only.
#include <string>
#include <vector>

class ThemeManager {
public:
    static ThemeManager* share();
    virtual ~ThemeManager() = default;

    virtual int getInsideCardFaceNum() const { return insideCardFaceNum; }
    virtual int getInsideCardBgNum() const { return insideCardBgNum; }
    virtual int getInsideGameBgNum() const { return insideGameBgNum; }
    virtual int getGameBgID() const { return gameBgId; }
    virtual int getCardBackID() const { return cardBackId; }
    virtual int getCardFaceID() const { return cardFaceId; }

    // The built-in counts, the stored ids (1 when absent; a stored face or back id outside the
    // built-in range reads as 1, with a log line) and the name lists.
    void init();
    void initCardFaceFileNames();
    void initCardBgFileNames();
    void initGameBgFileNames();

    // Choose and store a face set / back. Ids outside the built-in range are refused with a log
    // line and change nothing.
    void selectCardFace(int id);
    void selectCardBack(int id);

    std::vector<std::string> getCardFaceFileNames() const { return cardFaceFileNames; }
    std::vector<std::string> getCardBgFileNames() const { return cardBgFileNames; }

    // Thumbnails and table backgrounds: "" for ids (indexes) outside the built-in range.
    std::string getCardFaceFileNameByCardFaceId(int faceId) const;
    std::string getCardBgFileNameWithCardBgId(int backId) const;
    std::string getGameBgFileNameWithGameBgId(int index) const;
    // The table background of a course: index (course - 1) mod the background count, taken as a
    // non-negative remainder, so any course number gives a picture.
    std::string getGameBgFileNameForCourse(int course) const;

    // The plain face of an open card, and the back of a closed card.
    std::string getCardFaceBackGroundFileByFaceId(int faceId) const;
    std::string getCardBgFileNameByCardBgId(int backId) const;
    // Rank picture, small suit picture and big centre picture of a card. Mind the argument order.
    std::string getCardFaceNumFileByFaceId(int faceId, int rank, int suit) const;
    std::string getCardFaceSmallColorFileByFaceId(int faceId, int suit) const;
    std::string getCardFaceBigColorFileByFaceId(int faceId, int suit, int rank) const;

    // Forget the members and read the store again, as at start-up (tests).
    void reset();

protected:
    ThemeManager() = default;

private:
    int insideCardFaceNum = 0;
    int insideCardBgNum = 0;
    int insideGameBgNum = 0;
    int gameBgId = 0;
    int cardBackId = 0;
    int cardFaceId = 0;
    std::vector<std::string> cardFaceFileNames;
    std::vector<std::string> cardBgFileNames;
    std::vector<std::string> gameBgFileNames;
};
