#pragma once
// The card on screen: a scene node that draws one card. In a hole it draws a card of the hole's
// model (its handle), and the card state it holds is the one the model gives it (showModelCard,
// changeToTheCard); play reads it there. Outside a hole (the rules board) it draws a card of its own.
//
// The sprite holds one picture node, the root of "Csb/Pub/Card/BaseCard.csb" ("img_card" the
// picture, "btn_card" the touch area), rebuilt whenever the card changes face. The picture and
// the overlays follow the card's type, face and area; face set and back come from ThemeManager.
#include <string>

#include "game/GameCard.h"
#include "scene/Node.h"
#include "ui/Widget.h"

namespace eng {
class ImageView;
}
namespace rules {
struct Card;
}

class CardSprite : public eng::Node, public GameCard {
public:
    // Posted (with the sprite) for a tap on a face-up table card that cannot be played now.
    static constexpr const char* kLockedTapEvent = "msgTapLockedGameCardSprite";
    static constexpr float kWidth = 100.f;
    static constexpr float kHeight = 140.f;
    // Seconds of each half of a flip.
    static constexpr float kFlipHalf = 0.1f;

    // A new sprite holding a copy of the card; its picture is built at once.
    static CardSprite* create(const GameCard& card);
    bool init(const GameCard& card);
    std::string getTypeName() const override { return "CardSprite"; }

    // Removes the old picture node, loads a new one, binds its touch area and refreshes it.
    void initRootCSBNode();
    // Chooses the picture and the overlays for the card's type, face and area.
    void refresh();
    // Turn face up / face down with the flip; nothing when the card already shows that face.
    void open();
    void close();
    // Takes every field of the card, then shows it: rebuilt face up when it is face up, else
    // turned face down.
    void changeToTheCard(const GameCard& card);
    GameCard convertToGameCard() const { return GameCard(*this); }
    // The golden back on the picture (the golden reward card).
    void loadGoldenCard();
    // A touch ending on the touch area of a touchable card posts "msgClickGameCardSprite".
    void btnTouchCallBack(eng::Ref* sender, eng::Widget::TouchEventType type);

    // A golden club: a club card whose rank is not an iron's (2-9).
    bool isClubGoldenCard() const;
    // The collect rule asked of the open card: may `other` be played on it?
    bool canCollecctTheCardSprite(const CardSprite* other) const;

    // Sun glare, rough and glow pictures.
    void lockSunCard();
    void removeSunLock();
    void removeSunEffct();
    void removeGrass();

    // The picture node and the picture path now shown (tests and the headless driver).
    eng::Node* getPictureNode() const { return pictureNode_; }
    const std::string& getPicturePath() const { return picturePath_; }
    // Whether a flip is running.
    bool isFlipping() const { return flipping_; }
    // Shows the state the hole model gives the card it draws: its area, kind, glare, face and
    // touch, each change with its look (a flip for a turn, the lock or its removal for a glare, the
    // pictures again for a new kind).
    void showModelCard(const rules::Card& card);
    // The card of the hole model this sprite draws (its index in HoleModel::cards()), or -1 for a
    // sprite that draws no card of a hole in play (the rules board, a reward card flying).
    int handle() const { return handle_; }
    void setHandle(int handle) { handle_ = handle; }

    // Picture names for a card as this sprite would draw it.
    static std::string facePicture(int faceId, int code);
    static std::string backPicture(int backId);
    static std::string clubPicture(int faceId, int rank, bool asOpenCard);
    static const char* const kGoldenBack;
    static const char* const kWedgePicture;

private:
    void flipTo(bool faceUp);
    void loadPicture(const std::string& path);
    void addOverlay(const std::string& file, const std::string& name, int z = 1);
    void addGlow(const std::string& file);
    std::string currentFace() const;

    eng::Node* pictureNode_ = nullptr;
    eng::ImageView* image_ = nullptr;
    std::string picturePath_;
    bool flipping_ = false;
    int handle_ = -1;
};
