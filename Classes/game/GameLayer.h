#pragma once
// The hole scene: one hole's deal, its rules model, the card sprites that draw it and its layout.
//
// Building a hole (init): reset the state record, deal (initCardData), load the layout, place the
// club bag, make the hole's model from the deal and build the card sprites (initCardUI, which
// ends with the card state refresh shown), fill the texts and meters, apply the guided-run set-up,
// send the start events and play the entry animation. Taps are accepted (canTouch) once the
// tableau cards' entry animation has ended.
//
// Moves: each move method has the model (model()) take the move first, then plays it out on the
// sprites and tells the move observers. The rules' decisions are the model's: card states, chances,
// the rough's returning card, what an undo puts back, the counters.
//
// Cards: gameCards / heapCards / rewardCards / compareCard are the dealt cards; the sprites that
// play uses are gameCardSprites (tableau cards still on the table, layout order), heapCardSprites
// (top last), compareCardSprite (the open card), collectCardSprites (former open cards, most
// recent last) and rewardCardSprites (Great Shot rewards waiting in their panel). Every card
// sprite is a child of rootNode.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/CardSprite.h"
#include "game/GameCard.h"
#include "game/UndoManager.h"
#include "manager/SavedHole.h"
#include "rules/HoleDeal.h"
#include "rules/HoleModel.h"
#include "rules/HoleMove.h"
#include "rules/HoleSnapshot.h"
#include "scene/Node.h"
#include "ui/Widget.h"

namespace eng {
class ActionInterval;
class Button;
class Scene;
class Sprite;
}  // namespace eng
class ClubBagNode;
namespace rules {
class BackgroundSearch;
struct SearchResult;
}  // namespace rules

class GameLayer : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "Csb/Land/Phone/GameLayer.csb";
    static constexpr const char* kLevelTable = "data/level.csv";
    static constexpr const char* kCardTable = "data/card.csv";
    // Boards opened from the hole (message boards, the gift) lie above everything of the layout.
    static constexpr int kBoardDepth = 1000;
    // Entry animation: tableau cards wait this long, then take kCardEntryTime to arrive.
    static constexpr float kCardEntryDelay = 0.3f;
    static constexpr float kCardEntryTime = 1.0f;
    // Star markers that share a place on the par meter stand this far apart (picture units).
    static constexpr float kStarSpread = 52.f;

    // A scene holding one new hole scene that deals CHOOSE_LEVEL_ID.
    static eng::Scene* createScene();
    static GameLayer* create();
    // Course runs that end in a hole scene; null (with a log line) when there is nothing to deal.
    // The first course not passed yet, as the play button starts it.
    static eng::Scene* createFirstUnpassedCourseScene();
    // Course number `course` (from 1), as if opened from the course map.
    static eng::Scene* createCourseScene(int course);
    // One hole on its own: a run of that single level id, outside any course.
    static eng::Scene* createSingleHoleScene(int levelId);
    GameLayer();
    bool init() override;
    std::string getTypeName() const override { return "GameLayer"; }
    void onEnter() override;
    void onExit() override;
    // The hole scene on screen, or null.
    static GameLayer* current();
    // The hole's deal number: the same number and the same moves give the same hole again.
    long dealNumber() const { return dealNumber_; }
    // The hole's own random source, which dealt it and draws every chance of its play.
    const rules::Random& holeRandom() const { return random_; }
    // A finished hole's deal played again from its scorecard: it earns and records nothing.
    bool isPractice() const { return practice_ != 0; }
    static constexpr const char* kDealNumberName = "deal_number";

    // Deal.
    void initCardData();
    void initAllCardVector();
    void initGameCardVector();
    void initGameCardVectorWithCfg();
    void initCompareCard();
    void initGameCardVectorWithAlgorithm();
    void initGameWaterLockCard();
    void initGameSunLockCard();
    void initHeapCardVector();
    void initRewardCardVector();

    // Layout, club bag, sprites, texts.
    void initLayout();
    void initClubBagNode();
    void initCardUI();
    void initGameCardSprites();
    void initCompareCardSprite();
    void initHeapCardSprite();
    void initRewardCardSprites();
    void refreshBtnAddCardAreaCardBack();
    void initOtherUI();
    void refreshScore();
    // Great Shot meter, reward cards, the gold gift and the result effect that ends the hole
    // (GameLayerShot.cpp). isUndo: the counters were just taken back by an undo.
    void refreshShootLoadingBar(bool isUndo);
    void getRewardCardEffect();
    void playWinEffect();
    // ---- Great Shot, rewards, gold gift and result effect: the rest of GameLayerShot.cpp ----
    // Plays needed to fill bar `stage` (1 to 3): 6, 7, 9; 0 for any other stage.
    static int shootPlaysNeeded(int stage);
    // The result effect for a hole ending with `remaining` cards on the table.
    struct WinEffect {
        std::string file;  // layout under the asset root
        std::string text;  // for its "Text_1"; empty: the layout's own words
        bool victorySound = false;
    };
    static WinEffect chooseWinEffect(int remaining, int par);
    // The 1 s curved flight of a reward card from `from` to `to` (rootNode's space).
    static eng::ActionInterval* bezierMove(const eng::Vec2& from, const eng::Vec2& to);
    // The gold gift of the golden reward: the board, the gold, the report and the save.
    void playGiftEffect();
    void btnGiftCloseCallBack();
    // Hides "Sprite_shine" and stops its blinking.
    void stopShine();
    // Replaces the hole with the hole result scene (once).
    void win();
    static constexpr const char* kGiftFile = "Csb/Effect/Gift.csb";
    static constexpr float kSwingParticleDelay = 0.4f;  // swing start to the ball's trail
    static constexpr float kRewardDealDelay = 1.0f;     // trail to the reward cards leaving
    static constexpr float kRewardStagger = 0.2f;       // between two reward cards
    static constexpr float kRewardFlightTime = 1.0f;
    static constexpr float kRewardTouchDelay = 1.0f;       // reward cards leaving to taps back on
    static constexpr float kRewardSlideTime = 0.2f;        // a reward card sliding in its panel
    eng::Node* getGiftBoard() const { return giftBoard; }  // the open gold gift board
    eng::Node* getWinEffect() const { return winEffect; }  // the result effect once it plays
    bool leftHole() const { return hasLeftHole; }          // win() has replaced the scene
    // ---- end of the Great Shot block ----
    void initGuideMode();
    void sendStartEvents();
    void playEntryAnimation();

    // The card state refresh: turns up every card no longer covered, unlocks what may be unlocked.
    // Run after dealing, after every play and after an undo.
    void refreshGameCardSpriteCardState();
    bool isTheCardSpriteCovered(const CardSprite* card) const;
    int theCardSpriteCoveredNum(const CardSprite* card) const;
    // No card on the table is a face-up wedge.
    bool isAllEarthKeyCardCollect() const;
    // Puts a sun card's glare on the cards of its glares list that are still on the table.
    void lockSunCard(CardSprite* sun);

    // ---- Hazards and clubs (GameLayerHazards.cpp, GameLayerClubs.cpp) ---------------------------
    static constexpr int kIronPrice = 500;
    static constexpr int kClubParticleTag = 1000;
    static constexpr const char* kLightBoomLayout = "Csb/Effect/LightBoom.csb";
    // Rough: the open card is spent clearing it (the tap has passed the collect rule and been
    // counted). The rough card stays on the table as a normal card; the former open card, or the
    // top heap card, becomes the open card.
    void clickTheGrassCard(CardSprite* card);
    // A sun card being played: its burst, then its glare taken off the cards it reached.
    void clickTheSunCard(CardSprite* card);
    void boomSunLight(CardSprite* sun);
    void removeSunLock(CardSprite* sun);

    // The club bag panel: binds its buttons (from initClubBagNode) and opens or closes it.
    void bindClubBag();
    void msgPopTheBagCallBack(eng::Ref* sender);
    bool isBagOpen() const;
    void openBag();
    void closeBag();
    // A bag button: plays its club as the new open card (an iron of the number in the button's
    // name, the golden club for a name without one).
    void msgUseClubOfBagCallBack(eng::Ref* button);
    // A missing iron's button: asks to buy it; "msgBuyClub" then buys it.
    void msgAddIronCallBack(eng::Ref* button);
    void msgBuyClubCallBack(eng::Ref* sender);
    // "fill_bag_button": buys every missing iron.
    void msgFillBagCallBack(eng::Ref* sender);
    // No golden club left: the board that offers the shop.
    void btnBuyGoldClub(eng::Ref* sender);
    // Golden clubs were bought elsewhere ("msgUpdateGameClub").
    void msgUpdateClub(eng::Ref* sender);
    bool isHasAllIron() const;
    // A club card found on the table was tapped: its flight to the bag, then the credit.
    void playClubCardFromTable(CardSprite* card);
    void creditClubCardFromTable(CardSprite* card);
    // Undo helpers. A club card taken from the table goes back to the table: the club leaves the
    // bag and the profile again. A club played from the bag flies back and returns to the bag.
    void takeBackClubCardCredit(int rank);
    void returnClubToBag(CardSprite* club);

private:
    // The bag panel's buttons in their owned or missing looks and the fill-bag price.
    void showIronOwned(int n);
    void showIronMissing(int n);
    // The bag's iron buttons as the profile owns them; counts the missing ones.
    void showProfileIrons();
    void bindGoldenButtons();
    void refreshGoldenClubTexts();
    void refreshFillBag();
    eng::Button* bagButton(const std::string& name) const;
    void playClubEffects();

public:
    // ---- end of hazards and clubs ---------------------------------------------------------------

    static std::vector<GameCard> getCardByCardType(const std::vector<GameCard>& cards, CardType type);
    // Same length, and every element of a occurs in b.
    static bool isCoversEqual(const std::vector<int>& a, const std::vector<int>& b);
    // The row key of the n-th card (from 1) of a level: the level id's digits followed by n
    // written with at least two digits.
    static long long cardRowKey(int levelId, int n);

    // ---- Guided first runs and highlights (GameLayerGuide.cpp) -----------------------------------
    static constexpr const char* kTipName = "tip";
    static constexpr const char* kTipPicture = "Pic/Ui/img_card_shine.png";
    static constexpr float kTipBlinkHalf = 0.8f;
    // Steps a second of every endless blink in the hole (the highlights, the Great Shot shine):
    // smooth to the eye, and the hole draws that many frames a second for it, not 60.
    static constexpr float kBlinkSteps = 20.f;
    // Gives every card that may be played on the open card now a blinking "tip" highlight (the
    // cards join tipNodes); with none, the highlight blinks on "btn_heap_area". Works in any hole
    // (the hint uses it too). Returns the number of cards highlighted.
    int guideCanTouchCard();
    // Removes every "tip" highlight (the cards' and the heap's) and empties tipNodes.
    void removeCardTip();
    // Some card on the table is touchable and passes the collect rule.
    bool hasTouchCard() const;
    bool isCardPlayableNow(const CardSprite* card) const;
    static constexpr int kGuideDepth = 600;
    // The script of the guide course being played (chosen by the passed-course count); then, when
    // nothing on the table can be played and the heap is still held back, the heap is released.
    void runGuideProcess();
    // runGuideProcess in a guided run only: the call made after plays, draws and "+5 Cards".
    void runGuideIfGuided();
    // The end of a club play: a bag club in course 1 runs its script; other club plays (and every
    // club card taken from the table) redraw the highlights.
    void guideAfterClubPlay(bool fromBag);
    // After an undo in a guided run: the highlights shown move to what fits now (the script's step
    // stays), and a hole left with nothing to play gets its heap released.
    void guideAfterUndo();
    void beginLevelGuide();
    void secondLevelGuide();
    void waterLevelGuide();
    void grassLevelGuide();
    void earthLevelGuide();
    void sunLevelGuide();
    // Points the two arrows at the playable cards (the second at the last one after the first).
    void guideArrowPointCard();
    // Shows tip `index` (from 1) of the guide course in "Panel_guide"; false (and a log line, the
    // panel hidden) when the course has no such tip.
    bool showGuideTip(int index);
    // The course number whose guide runs: the passed-course count + 1.
    static int guideCourse();

private:
    void placeGuideArrow(eng::Sprite* arrow, const CardSprite* card);
    void hideGuideArrows(bool both);
    void setGuideVisible(const char* name, bool visible, bool raise = false);
    void blinkGuideLight(const char* name);
    void stopGuideLight(const char* name);
    void refreshGuideHighlights();
    bool hasAnyTableMove() const;
    void releaseHeapWhenStuck();
    bool showHeapTipWhen(int step);
    bool guideHoleHas(CardType type, const char* what);
    void hazardGuideLater();

public:
    // ---- end of the guide block -------------------------------------------------------------------

    // ---- Hint and the rules board (GameLayerHelp.cpp) --------------------------------------------
    // Binds "Button_hint" and "Button_how_to_play" of the menu (from bindPlayButtons).
    void bindHelpButtons();
    // The hint. In a guided run: the guide's highlight on every card that may be played now, or on
    // the heap when none may. Elsewhere: the solver's best next move from the hole's model (it
    // sees every card, as the deal is known to it), searched off the main thread and then shown
    // by a spotlight on the one card to play, the heap, or the club (the bag, then the club's
    // button); the next move, the back key, a board or the menu take it away. With the menu out,
    // the menu slides shut first. False when taps are not taken now.
    bool btnHintCallBack();
    // The hint shown now (the move it shows: `hintMove`), or still being searched for.
    bool hintShown() const;
    bool hintPending() const { return hintPending_; }
    const rules::HoleMove& hintMove() const { return hintMove_; }
    // The node the hint lights (null: none, as when no move clears another card).
    eng::Node* hintTarget() const;
    void clearHint();
    // The "How to play" board over the hole (one at a time); false when it cannot be shown.
    bool openHowToPlay();
    // Feedback. A Great Shot reward card has joined the heap: "+1 card" rises over the heap and the
    // heap's count badge pulses. The heap shows a dark cover (and refuses a tap with a shake)
    // while it cannot be drawn for longer than a draw's own flight, as in a guided run.
    void showRewardJoinedHeap();
    void refreshHeapLook(float dt);
    bool isHeapLocked() const { return heapLockedFor_ >= kHeapLockDelay; }
    static constexpr float kHeapLockDelay = 0.5f;
    // ---- end of the help block --------------------------------------------------------------------

    // Event handlers.
    void msgUpdateUICallBack(eng::Ref* sender);
    void msgRemoveBoardCallBack(eng::Ref* sender);
    void msgCanTouchCallBack(eng::Ref* sender);

    // Play (GameLayerPlay.cpp): taps on tableau cards, the open card, the heap, "+5 Cards", the
    // end of the hole, the menu and the hole's buttons and events.
    static constexpr int kAddCardBasePrice = 2000;
    static constexpr int kAddCardPriceStep = 500;
    static constexpr int kAddCardCount = 5;
    static constexpr int kUndoPrice = 200;
    // Events the play handles, registered when the scene is constructed.
    void registerPlayEvents();
    // Binds the hole's buttons by name and sets the texts they show.
    void bindPlayButtons();
    void msgClickGameCardSpriteCallBack(eng::Ref* sender);
    void compareCardSpriteChangeToTheCard(CardSprite* card);
    // The top of a card's arc between its place p and the open card's place c.
    static eng::Vec2 flightMidPoint(const eng::Vec2& p, const eng::Vec2& c);
    void collectTheGameCardEffect(CardSprite* card);
    void isGameWin(CardSprite* card);
    void btnHeapAreaCallBack();
    void flipCard(bool partOfStep);
    void checkCardCanMove();
    void btnAddCardCallBack();
    void gameEnd();
    // Wins the hole when `lastPlayed` (a wedge, a club card) left the table empty.
    void endHoleIfTableCleared(CardSprite* lastPlayed);
    // Removes from the list the first card equal in rank and suit; false when there is none.
    static bool eraseCardSpriteVector(std::vector<CardSprite*>& list, const CardSprite* card);
    // The price of the next "+5 Cards".
    int addCardPrice() const { return model_.addCardPrice(); }
    void btnMenuCallBack();
    bool isMenuOpen() const;
    void btnBackCallBack();
    void btnRestartCallBack();
    void btnSettingCallBack();
    void btnShopCallBack(int page);
    void btnScoreCallBack(eng::Widget::TouchEventType type, bool needsTouch);
    void msgRestartCallBack(eng::Ref* sender);
    void msgClickAndroidReturnButtonCallBack(eng::Ref* sender);
    // A board opened from the hole and still on screen, or null.
    eng::Node* openBoard();
    // Store results while the hole is shown (StoreResults): this hole's reports and texts.
    void attachStoreResults();
    // Shows "btn_undo_shadow" exactly when an undo is available and the last step is not undoable.
    void refreshUndoShadow();

    // The shop (page 0 gold, 1 golden clubs) and the settings board over the hole, unless a board
    // is already open.
    void openShopBoard(int page);
    void openSettingBoard();
    // The refused tap: the card shakes for 0.3 s and the error sound plays.
    void refuseCard(CardSprite* card);

    // Undo (GameLayerUndo.cpp).
    void tryToAddUndoDataWhenClickGameCardSuc();
    void undo();
    void undoTheGameCardEffect(CardSprite* card);
    void btnUndoCallBack(eng::Widget::TouchEventType type);
    void btnBuyUndo();
    void msgBuyUndoCallBack(eng::Ref* sender);

    // The place of a named widget (its centre) in rootNode's space; false when it is missing.
    bool widgetCentre(const std::string& name, eng::Vec2& out) const;
    eng::Node* widget(const std::string& name) const;
    int getLevelId() const { return levelId; }
    int remainingCards() const { return static_cast<int>(gameCardSprites.size()); }

    // ---- The hole's moves as they are taken (GameLayerMoves.cpp) --------------------------------
    // Observers are told once per move the hole takes (a tap, a draw, a club, "+5 Cards", an
    // undo), after the move has been applied, in the order they were added.
    using MoveObserver = std::function<void(const rules::HoleMove&)>;
    int observeMoves(MoveObserver observer);  // returns the token that stops it
    void stopObservingMoves(int token);
    void moveTaken(const rules::HoleMove& move);
    // The hole's rules model, which every move of the scene goes through; current whenever an
    // observer is told of a move.
    const rules::HoleModel& model() const { return model_; }

    // ---- The saved hole (GameLayerResume.cpp) ------------------------------------------------------
    // The hole is saved after every move (HoleSaveManager). A hole continued
    // from the store is dealt from its deal number and its moves are played again through the
    // move methods as the scene enters, every animation run to its end before the first frame;
    // a replay that does not reach the saved hole drops it and deals the hole afresh.
    // Every move method opens MoveWrites first: the move's store writes (gold, clubs, undos) and the
    // saved hole after it are stored together when it goes out of scope; and clubs bought since the
    // last move are noted for the replay.
    class MoveWrites {
    public:
        explicit MoveWrites(GameLayer& hole);
        ~MoveWrites();
        MoveWrites(const MoveWrites&) = delete;
        MoveWrites& operator=(const MoveWrites&) = delete;
    };
    // The moves of a continued hole are being played again.
    bool replayingSavedHole() const { return replaying_; }
    // The saved hole as it now stands (none before the deal, or in a replay that failed).
    const std::optional<SavedHole>& savedHole() const { return savedHole_; }

    // ---- What code outside the hole reads (GameLayerSnapshot.cpp) ---------------------------------
    // The hole as it stands now: cards, counters, undo steps, bag and the scene's flags. Places are
    // the sprites' places in the root node.
    rules::HoleSnapshot snapshot() const;
    // The card sprites, for taps and for what only the scene has (pictures, actions, boxes).
    const std::vector<CardSprite*>& tableSprites() const { return gameCardSprites; }
    const std::vector<CardSprite*>& heapSprites() const { return heapCardSprites; }
    CardSprite* openSprite() const { return compareCardSprite; }
    const std::vector<CardSprite*>& collectSprites() const { return collectCardSprites; }
    const std::vector<CardSprite*>& rewardSprites() const { return rewardCardSprites; }
    // The tableau card sprite with that layout id, or null.
    CardSprite* tableSprite(int32_t id) const;
    eng::Node* root() const { return rootNode; }
    ClubBagNode* clubBag() const { return clubBagNode; }
    const UndoManager& undoSteps() const { return undoManager; }
    bool freeUndo() const { return model_.hasFreeUndo; }
    int getPar() const { return par; }
    // The dealt cards: the deck left after dealing, tableau, heap, reward cards, first open card.
    const std::vector<GameCard>& dealtDeck() const { return allCards; }
    const std::vector<GameCard>& dealtTable() const { return gameCards; }
    const std::vector<GameCard>& dealtHeap() const { return heapCards; }
    const std::vector<GameCard>& dealtRewards() const { return rewardCards; }
    const GameCard& dealtOpen() const { return compareCard; }
    const std::vector<int>& getFixedRanks() const { return fixedRanks; }
    int getGuideCompareRank() const { return guideCompareRank; }
    const std::string& getLayoutFile() const { return layoutFile; }
    // Guided run and hint: the highlighted nodes, the two arrows, the script's step.
    const std::vector<eng::Node*>& tips() const { return tipNodes; }
    eng::Sprite* guideArrow(int i) const { return guideArrows[i == 0 ? 0 : 1]; }
    int getGuideStep() const { return guideStep; }
    // Clubs: irons missing from the bag, the bag button being bought, the golden club as open card.
    int missingIrons() const { return missingIronNum; }
    eng::Button* ironBeingBought() const { return buyIronButton; }
    bool goldenClubUsed() const { return isGoldenClubUsed; }
    bool lastStepUndoable() const { return isLastStepUndoable; }
    bool backKeyUsable() const { return canUseBackKey; }
    // The board opened from the hole, as last set (openBoard() also checks that it is still shown).
    eng::Node* boardSet() const { return curBoard; }
    void forgetBoard(const eng::Node* board) {
        if (board == curBoard) curBoard = nullptr;
    }
    // Taps are taken; a card flies to the open card; the table was cleared; the heap may be drawn.
    bool tapsTaken() const { return canTouch; }
    bool collecting() const { return isCollecting; }
    bool won() const { return isWin; }
    bool heapDrawable() const { return canDrawHeap; }
    // Taps are taken and no card, draw or swing is under way.
    bool isSettled() const { return canTouch && !isCollecting && canDrawHeap; }

    // ---- Set-up of a situation (tests): the state a long play would have reached --------------
    void setCanTouch(bool on) { canTouch = on; }
    void setCanDrawHeap(bool on) { canDrawHeap = on; }
    void setCanUseBackKey(bool on) { canUseBackKey = on; }
    void setWin(bool won) { isWin = won; }
    void setGuideStep(int step) { guideStep = step; }
    void setShootCounters(int count, int total) {
        model_.shootCount = count;
        model_.shootTotal = total;
    }
    // The model's table follows (and runs its refresh): refreshGameCardSpriteCardState shows it.
    void setTableSprites(std::vector<CardSprite*> sprites);
    // A card set up by hand on its sprite: the model's card takes what the sprite now holds.
    void setModelCard(const CardSprite* sprite);
    // The model's heap and collect pile follow.
    void setHeapSprites(std::vector<CardSprite*> sprites);
    void setCollectSprites(std::vector<CardSprite*> sprites);
    void setDealtHeap(std::vector<GameCard> cards) { heapCards = std::move(cards); }
    void setDealtRewards(std::vector<GameCard> cards) { rewardCards = std::move(cards); }

private:
    // The hole state record (read from outside through snapshot() and the accessors above).
    eng::Node* rootNode = nullptr;
    std::vector<GameCard> allCards;
    std::vector<GameCard> gameCards;
    std::vector<GameCard> heapCards;
    std::vector<GameCard> rewardCards;
    GameCard compareCard;
    std::vector<CardSprite*> gameCardSprites;
    std::vector<CardSprite*> heapCardSprites;
    CardSprite* compareCardSprite = nullptr;
    std::vector<CardSprite*> collectCardSprites;
    std::vector<CardSprite*> rewardCardSprites;
    std::vector<eng::Node*> tipNodes;
    ClubBagNode* clubBagNode = nullptr;
    eng::Node* curBoard = nullptr;
    eng::Sprite* guideArrows[2] = {nullptr, nullptr};
    int guideStep = 1;
    std::vector<int> fixedRanks;
    int guideCompareRank = 0;
    std::string layoutFile;
    bool isGoldenClubUsed = false;
    bool isCollecting = false;
    bool isWin = false;
    bool canTouch = false;
    bool canDrawHeap = true;
    bool isLastStepUndoable = false;
    int par = 0;
    int missingIronNum = 0;
    bool canUseBackKey = true;
    eng::Button* buyIronButton = nullptr;
    UndoManager undoManager;

    eng::Node* giftBoard = nullptr;
    eng::Node* winEffect = nullptr;
    bool hasLeftHole = false;
    std::string shotBallPicture;  // the ball's picture before all three bars were full
    float heapLockedFor_ = 0.f;
    // The hint (GameLayerHelp.cpp).
    void showHint(const rules::SearchResult& found);
    eng::Node* hintNodeFor(const rules::HoleMove& move) const;
    std::shared_ptr<rules::BackgroundSearch> hintSearch_;
    rules::HoleMove hintMove_;
    bool hintPending_ = false;

    struct SpriteTable;  // the card state refresh's view of the sprites on the table
    void resetState();
    // One step of the deal (rules::Dealer, one step per init* method), its result in the dealt-card
    // fields.
    void dealStep(void (rules::Dealer::*step)());
    std::unique_ptr<rules::Dealer> newDealer() const;
    void moveFrom(const std::string& name, const eng::Vec2& offset, float delay, float duration);

    // Picks the hole's deal number (the one set for it, else a new one from the game's source) and
    // starts the hole's own source from it (GameLayerDeal.cpp).
    void chooseDeal();
    // The small "Deal N" text under the club bag, clear of every table card and the guide's banner.
    void showDealNumber();

    int levelId = 0;
    long dealNumber_ = 0;
    int practice_ = 0;      // the practice hole's number (PracticeRun); 0: a hole of the run
    rules::Random random_;  // the hole's own source: the deal and every draw in play
    rules::HoleLayout holeLayout_;
    std::unique_ptr<rules::Dealer> dealer_;  // while dealing
    // The hole has ended (won or ended from the button): no tap is taken any more.
    bool holeOver_ = false;
    // A move the scene takes: the model takes it first (the scene's card state refresh and
    // "+5 Cards" read the chances it drew); moveTaken tells the observers once the scene is done.
    bool modelTakes(const rules::HoleMove& move);
    // The profile follows the club cards the model took from the table (the club is the player's,
    // once the card's flight lands) or an undo put back (taken back, in the undo's own store
    // writes). The bag panel shows what the profile holds.
    void followClubCards(const rules::Change& change);
    // A card a tap took off the table shows the model's touch and area.
    void showPlayedCard(CardSprite* card) const;
    // Whether the model has this card touchable on the table and passing the collect rule against
    // the card the open card sprite shows (the previous one while a draw is under way).
    bool fitsOpenSprite(const CardSprite* card) const;
    static CardSprite* spriteOfHandle(const std::vector<CardSprite*>& among, int handle);
    // The clubs the bag shows and the golden clubs left.
    rules::ClubBag shownBag() const;
    rules::HoleModel model_;
    size_t shotsShown_ = 0;     // of the model's Great Shot steps of its last move
    int rewardsHandedOut_ = 0;  // by the model's last draw, for the swing to deal
    std::vector<std::pair<int, MoveObserver>> moveObservers_;
    int lastObserverToken_ = 0;

    // The saved hole (GameLayerResume.cpp).
    void takeContinuedHole();  // before the deal: a continued hole deals its own number
    void beginSavedHole();     // after the deal: save it, or replay the continued one in onEnter
    void replayContinuedHole();
    bool replayMove(const rules::HoleMove& move);
    bool settleForReplay(bool draw);
    void showProfileBag();
    void useBag(const SavedBag& bag);
    void creditClubsFound(const SavedBag& bag);
    void saveAfterMove(const rules::HoleMove& move);
    SavedCheck savedCheckNow() const;
    SavedBag savedBagNow() const;
    std::optional<SavedHole> savedHole_;
    std::optional<SavedHole> toReplay_;
    std::optional<SavedBag> bagAtMoveStart_;
    bool replaying_ = false;
};
