/*
 * Builds and shows one hole of play: deals the cards, makes the rule model and the sprites, fills
 * the texts and the score meter, and plays the entry animation. The scene factories for a course
 * or a single hole set up the run in the managers first, because init reads the hole id and run
 * data from there. The dealt vectors feed the model, and sprites carry handles into it, so a
 * refresh copies card state from model to sprite. Messages from the notification center refresh
 * the sprites, close boards and open touch again.
 */
#include "game/GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "action/Actions.h"
#include "action/Ease.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/DataSourceCSV.h"
#include "common/HoleScoreText.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "common/TableColumns.h"
#include "event/NotificationCenter.h"
#include "game/ClubBagNode.h"
#include "game/HoleVerdictLine.h"
#include "manager/DealtHole.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/PracticeRun.h"
#include "manager/ProfileManager.h"
#include "manager/StatisticsManager.h"
#include "manager/ThemeManager.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
#include "rules/CardStateRefresh.h"
#include "scene/Scene.h"
#include "ui/ImageView.h"
#include "ui/SceneFlow.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace {

constexpr const char* kTag = "hole";
// "cur_score" at its layout size, and smaller when it says "(max)" so it fits its board.
constexpr float kScoreFont = 40.f;
constexpr float kCappedScoreFont = 18.f;

// Returns a reference to the one static pointer, so onEnter and onExit can assign through it as
// well as read it.
GameLayer*& currentLayer() {
    static GameLayer* layer = nullptr;
    return layer;
}

using kit::find;

// A name that is missing or is not a text is passed over silently, so one routine can serve
// layouts that lack some labels.
void setText(eng::Node* root, const std::string& name, const std::string& text) {
    if (auto* t = find<eng::Text>(root, name)) t->setString(text);
}

void setText(eng::Node* root, const std::string& name, const std::string& text, eng::Color4B color) {
    if (auto* t = find<eng::Text>(root, name)) {
        t->setString(text);
        t->setTextColor(color);
    }
}

// "+3", "-2": a score with its sign.
std::string signedText(int v) {
    // to_string already writes the minus sign, so only positive values need one added; zero stays
    // "0".
    return v > 0 ? "+" + std::to_string(v) : std::to_string(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

eng::Scene* GameLayer::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = GameLayer::create()) scene->addChild(layer);
    return scene;
}

GameLayer* GameLayer::create() {
    return eng::createRef<GameLayer>();
}

eng::Scene* GameLayer::createCourseScene(int course) {
    // The course has to be started before the layer exists, since init works from the run data. A
    // refused course gives null instead of a scene, so callers must check the result.
    if (!LevelManager::share()->startCourseFromMap(course)) {
        ENG_LOGW(kTag, "course %d cannot be played", course);
        return nullptr;
    }
    return createScene();
}

eng::Scene* GameLayer::createFirstUnpassedCourseScene() {
    // With no course passed this asks for course 1; with 4 passed, for course 5. It can return
    // null like createCourseScene.
    return createCourseScene(LevelManager::share()->getCurPassLevel() + 1);
}

eng::Scene* GameLayer::createSingleHoleScene(int levelId) {
    auto* gm = GameManager::share();
    // The old run is cleared before the id and par are pushed, which leaves a run of exactly one
    // hole.
    gm->clearAllData();
    gm->setIsGuideMode(false);
    gm->setLevelWinNum(0);
    gm->pushLevelId(levelId);
    const CSVRow& level = DataSourceCSV::getInstance()
                              ->selectTable(kLevelTable)
                              ->getDataRow(static_cast<uint64_t>(static_cast<int64_t>(levelId)));
    // The row's size is tested before the column is read, so an unknown hole or a short row gives
    // par 0 instead of a read past the end.
    gm->pushLevelPar(level.size() > LevelColumn::kPar && level[LevelColumn::kPar].isInt()
                         ? level[LevelColumn::kPar].asInt()
                         : 0);
    // init copies this global into levelId, so it must be set before createScene makes the layer.
    CHOOSE_LEVEL_ID = levelId;
    return createScene();
}

GameLayer::GameLayer() {
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref* o) { msgUpdateUICallBack(o); }, "msgUpdateGameLayer");
    nc->addObserver(
        this, [this](eng::Ref* o) { msgRemoveBoardCallBack(o); }, "msgRemoveBoard");
    nc->addObserver(
        this, [this](eng::Ref* o) { msgCanTouchCallBack(o); }, "msgCanTouch");
    registerPlayEvents();
}

GameLayer* GameLayer::current() {
    return currentLayer();
}

void GameLayer::onEnter() {
    eng::Node::onEnter();
    currentLayer() = this;
    attachStoreResults();
    if (toReplay_) replayContinuedHole();
}

void GameLayer::onExit() {
    // When one hole replaces another, the new layer may enter before the old one exits. Clearing
    // only its own registration keeps the old layer from wiping out the new one.
    if (currentLayer() == this) currentLayer() = nullptr;
    PracticeRun::share()->leaveHole(practice_);
    // Pairs with attachStoreResults in onEnter, so store results are taken only while the layer is
    // on stage.
    StoreResults::detach(this);
    eng::Node::onExit();
}

// Empties the lists and nulls the pointers but removes no node from the scene tree. init calls it
// before anything is built; on a hole already shown, the old sprites would stay on screen with
// nothing pointing to them.
void GameLayer::resetState() {
    allCards.clear();
    gameCards.clear();
    heapCards.clear();
    rewardCards.clear();
    compareCard = GameCard();
    gameCardSprites.clear();
    heapCardSprites.clear();
    compareCardSprite = nullptr;
    collectCardSprites.clear();
    rewardCardSprites.clear();
    tipNodes.clear();
    fixedRanks.clear();
    canUseBackKey = true;
    curBoard = nullptr;
    canTouch = false;
    canDrawHeap = true;
    isWin = false;
    isLastStepUndoable = false;
    isCollecting = false;
    isGoldenClubUsed = false;
    guideCompareRank = 0;
    guideStep = 1;
    missingIronNum = 0;
    par = 0;
    buyIronButton = nullptr;
    undoManager.clear();
    holeOver_ = false;
}

// The order matters. The deal fills the card vectors, the layout gives rootNode, and only then can
// sprites be placed. Guide mode hides clubs afterwards, which is why the model's bag is set a
// second time.
bool GameLayer::init() {
    setName("GameLayer");
    eng::Size win = GET_WIN_SIZE();
    setContentSize(win);
    // The layer scales around its centre, so the entry animation shrinks towards the middle of the
    // window and not towards a corner.
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setPosition(WIN_CENTER());
    levelId = CHOOSE_LEVEL_ID;
    resetState();
    StatisticsManager::share()->holeStarted();
    takeContinuedHole();
    chooseDeal();
    initCardData();
    initLayout();
    initClubBagNode();
    initCardUI();
    initOtherUI();
    showDealNumber();
    bindPlayButtons();
    initGuideMode();
    model_.setBag(shownBag());  // a guided run shows only some clubs
    // The deal as dealt, for the scorecard's best result and its line.
    dealtHole::remember({levelId, dealNumber_, GameManager::share()->getIsGuideMode(), model_});
    HoleVerdictLine::attach(this);
    sendStartEvents();
    playEntryAnimation();
    beginSavedHole();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Deal

void GameLayer::initCardData() {
    auto* ds = DataSourceCSV::getInstance();
    holeLayout_ = rules::readHole(*ds->selectTable(kLevelTable), *ds->selectTable(kCardTable), levelId);
    // One dealer is kept through all the steps below, so each continues from the state the last
    // one left. Dropping it at the end makes any later step build its own dealer from the current
    // cards.
    dealer_ = newDealer();
    initAllCardVector();
    initGameCardVector();
    initHeapCardVector();
    initRewardCardVector();
    dealer_.reset();
}

std::unique_ptr<rules::Dealer> GameLayer::newDealer() const {
    const eng::Size win = GET_WIN_SIZE();
    return std::make_unique<rules::Dealer>(holeLayout_, GameManager::share()->getIsGuideMode(), random_,
                                           rules::Frame{win.width, win.height});
}

void GameLayer::dealStep(void (rules::Dealer::*step)()) {
    // Outside initCardData a step deals again on the cards as they are now.
    const bool own = !dealer_;
    // True when no deal is under way. The step then gets a temporary dealer, resumed from the
    // layer's own deck, cards and fixed ranks, and discarded again below.
    if (own) {
        dealer_ = newDealer();
        rules::Deal d;
        d.table = gameCards;
        d.open = compareCard;
        d.heap = heapCards;
        d.rewards = rewardCards;
        dealer_->resume(allCards, std::move(d), fixedRanks);
    }
    ((*dealer_).*step)();
    // d refers into the dealer, so everything is copied back to the members before the dealer may
    // be reset. After each step the members and the dealer agree.
    const rules::Deal& d = dealer_->deal();
    allCards = dealer_->deck();
    gameCards = d.table;
    compareCard = d.open;
    heapCards = d.heap;
    rewardCards = d.rewards;
    fixedRanks = dealer_->fixedRanks();
    if (own) dealer_.reset();
}

void GameLayer::initAllCardVector() {
    dealStep(&rules::Dealer::makeDeck);
}

// The table is laid first, then the open card is drawn, then the ranks are dealt, and the water
// and sun locks come last. Each step works on what the earlier ones left in the deal, so changing
// the order changes the deal.
void GameLayer::initGameCardVector() {
    initGameCardVectorWithCfg();
    initCompareCard();
    initGameCardVectorWithAlgorithm();
    initGameWaterLockCard();
    initGameSunLockCard();
}

long long GameLayer::cardRowKey(int levelId, int n) {
    return static_cast<long long>(rules::cardRowKey(levelId, n));
}

void GameLayer::initGameCardVectorWithCfg() {
    dealStep(&rules::Dealer::layTable);
    // Counted after layTable, when gameCards holds the laid table; before that step the list is
    // still empty.
    GameManager::share()->setLevelTotalCard(static_cast<int>(gameCards.size()));
    par = holeLayout_.par;
    // A rank of 0 in the layout means none is set, and the value from resetState stays.
    if (holeLayout_.guideRank != 0) guideCompareRank = holeLayout_.guideRank;
}

void GameLayer::initCompareCard() {
    dealStep(&rules::Dealer::drawOpen);
}

void GameLayer::initGameCardVectorWithAlgorithm() {
    dealStep(&rules::Dealer::dealRanks);
}

// Returns copies in table order; changing them does not change the cards passed in.
std::vector<GameCard> GameLayer::getCardByCardType(const std::vector<GameCard>& cards, CardType type) {
    std::vector<GameCard> out;
    for (const auto& c : cards)
        if (c.getMyCardType() == type) out.push_back(c);
    return out;
}

// Order is ignored: {3, 5} equals {5, 3}, while {3} and {3, 5} already differ in size. Two empty
// lists are equal.
bool GameLayer::isCoversEqual(const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(),
                       [&b](int v) { return std::find(b.begin(), b.end(), v) != b.end(); });
}

void GameLayer::initGameWaterLockCard() {
    dealStep(&rules::Dealer::lockWater);
}

void GameLayer::initGameSunLockCard() {
    dealStep(&rules::Dealer::lockSun);
}

void GameLayer::initHeapCardVector() {
    dealStep(&rules::Dealer::dealHeap);
}

void GameLayer::initRewardCardVector() {
    dealStep(&rules::Dealer::drawRewards);
}

// ---------------------------------------------------------------------------------------------
// Layout and sprites

eng::Node* GameLayer::widget(const std::string& name) const {
    return CSBHelper::seekNodeByName(rootNode, name);
}

// Finds the widget's centre in rootNode's coordinates, ready for a sprite added to rootNode. On
// false, out is left untouched, so callers must test the result before using it.
bool GameLayer::widgetCentre(const std::string& name, eng::Vec2& out) const {
    eng::Node* w = widget(name);
    if (!w || !rootNode) return false;
    const eng::Size& s = w->getContentSize();
    // Up the tree to rootNode only, so that the scale of the entry animation does not blur it.
    eng::AffineTransform t = w->getNodeToParentTransform();
    // Each parent's transform goes on the left, so it applies after those of the nodes below it. A
    // widget directly under rootNode skips the loop and uses its own transform alone.
    for (eng::Node* p = w->getParent(); p && p != rootNode; p = p->getParent())
        t = p->getNodeToParentTransform() * t;
    out = t.apply(eng::Vec2(s.width / 2, s.height / 2));
    return true;
}

void GameLayer::initLayout() {
    layoutFile = kLayoutFile;
    rootNode = kit::placeLayout(this, layoutFile);
    auto raise = [this](const char* name, int z) {
        if (eng::Node* w = widget(name)) {
            w->setLocalZOrder(z);
        } else {
            ENG_LOGW(kTag, "%s has no \"%s\"", kLayoutFile, name);
        }
    };
    // These orders fit those given to the sprites: heap cards start at 200 and the open card is at
    // 400, so both areas lie over their cards, and the card count lies over the heap area.
    raise("btn_compare_area", 500);
    raise("btn_heap_area", 500);
    raise("card_num_image", 501);
    raise("Sprite_effect_1", 600);
    raise("Sprite_effect_2", 600);
    if (auto* bg = find<eng::ImageView>(rootNode, "game_bg")) {
        bg->loadTexture(
            ThemeManager::share()->getGameBgFileNameForCourse(LevelManager::share()->getChooseLevelId()));
    }
    // The arrows exist only in a guided run and start hidden; anything else that uses guideArrows
    // must allow for a run without them.
    if (GameManager::share()->getIsGuideMode()) {
        for (auto*& arrow : guideArrows) {
            arrow = eng::Sprite::create("Pic/Ui/img_arrow_01.png");
            arrow->setVisible(false);
            rootNode->addChild(arrow, 600);
        }
    }
}

void GameLayer::initClubBagNode() {
    clubBagNode = ClubBagNode::create();
    clubBagNode->setPosition(1136, 35);
    clubBagNode->setScale(0.8f);
    rootNode->addChild(clubBagNode, 500);
    // One above the bag's 500, so the button is not covered by the bag's touch panel.
    if (eng::Node* button = widget("Button_club_bag")) button->setLocalZOrder(501);
    bindClubBag();
}

// The model is made before any sprite, because the sprites take their handles from it. It gets its
// own Deal built from the vectors, in the same order, so position i in gameCards or heapCards
// matches position i in the model's list.
void GameLayer::initCardUI() {
    rules::Deal deal;
    deal.table = gameCards;
    deal.open = compareCard;
    deal.heap = heapCards;
    deal.rewards = rewardCards;
    // The model runs the first card state refresh as it is made; the sprites' refresh shows it.
    // It draws every chance of play from the hole's source, where the deal left it.
    // A practice makes no club card: one would give its club to the player.
    rules::Options options;
    // 0 means the hole is not a practice, and only then may club cards appear.
    options.clubCards = practice_ == 0;
    model_ = rules::HoleModel(deal, shownBag(), random_, options);
    initGameCardSprites();
    initCompareCardSprite();
    initHeapCardSprite();
    initRewardCardSprites();
    refreshGameCardSpriteCardState();
    refreshBtnAddCardAreaCardBack();
}

void GameLayer::initGameCardSprites() {
    for (size_t i = 0; i < gameCards.size(); ++i) {
        const GameCard& card = gameCards[i];
        CardSprite* sprite = CardSprite::create(card);
        // For table cards the handle is simply the index, and tableSize() bounds it.
        // refreshGameCardSpriteCardState uses the same bound to pick out table cards.
        if (static_cast<int>(i) < model_.tableSize()) sprite->setHandle(static_cast<int>(i));
        sprite->setRotation(card.getMyRotation());
        sprite->setPosition(card.getMyPositionX(), card.getMyPositionY());
        rootNode->addChild(sprite, card.getMyZOrder() + 100);
        gameCardSprites.push_back(sprite);
    }
}

void GameLayer::initCompareCardSprite() {
    eng::Vec2 place;
    // Without the area compareCardSprite stays null, as it does when no card was left to open, so
    // users of the pointer must check it.
    if (!widgetCentre("btn_compare_area", place)) {
        ENG_LOGW(kTag, "%s has no \"btn_compare_area\": the open card is not shown", kLayoutFile);
        return;
    }
    if (compareCard.number == -1) return;  // nothing was left to open
    compareCardSprite = CardSprite::create(compareCard);
    compareCardSprite->setHandle(model_.open());
    compareCardSprite->setPosition(place);
    rootNode->addChild(compareCardSprite, 400);
}

void GameLayer::initHeapCardSprite() {
    eng::Vec2 place;
    if (!widgetCentre("btn_heap_area", place)) {
        ENG_LOGW(kTag, "%s has no \"btn_heap_area\": the heap is not shown", kLayoutFile);
        return;
    }
    for (size_t i = 0; i < heapCards.size(); ++i) {
        CardSprite* sprite = CardSprite::create(heapCards[i]);
        if (i < model_.heap().size()) sprite->setHandle(model_.heap()[i]);
        sprite->setPosition(place);
        // Later cards lie higher, so the last card of the heap is on top: 20 cards take orders 200
        // to 219, still under the open card's 400.
        rootNode->addChild(sprite, 200 + static_cast<int>(i));
        heapCardSprites.push_back(sprite);
    }
}

void GameLayer::initRewardCardSprites() {
    eng::Node* panel = widget("Panel_reward");
    if (!panel) return;
    for (size_t k = 0; k < rewardCards.size(); ++k) {
        // Slots are named from 1, so card 0 goes to "Panel_1". A slot without its marker is
        // skipped, after which a sprite's index no longer equals k; its handle still names the
        // right card.
        eng::Node* slot = CSBHelper::seekNodeByName(panel, "Panel_" + std::to_string(k + 1));
        eng::Node* pos = slot ? CSBHelper::seekNodeByName(slot, "Sprite_pos") : nullptr;
        if (!pos) continue;
        CardSprite* sprite = CardSprite::create(rewardCards[k]);
        if (k < model_.rewards().size()) sprite->setHandle(model_.rewards()[k]);
        sprite->setPosition(pos->getPosition());
        sprite->setRotation(19.f);
        sprite->setScale(0.3f);
        // The third reward is shown with the golden picture.
        if (k == 2) sprite->loadGoldenCard();
        pos->getParent()->addChild(sprite, pos->getLocalZOrder() + 1);
        rewardCardSprites.push_back(sprite);
    }
}

void GameLayer::refreshBtnAddCardAreaCardBack() {
    eng::Node* area = widget("btn_add_card_area");
    if (!area) return;
    std::string back = CardSprite::backPicture(ThemeManager::share()->getCardBackID());
    for (int i = 1; i <= 5; ++i) CSBHelper::setSpriteFrame(area, "card_sprite_" + std::to_string(i), back);
}

// ---------------------------------------------------------------------------------------------
// Card state refresh

int GameLayer::theCardSpriteCoveredNum(const CardSprite* card) const {
    std::vector<int> covers = card->getMyCovers();
    // A single -1 is the mark for a card that nothing covers.
    if (covers.size() == 1 && covers[0] == -1) return 0;
    int n = 0;
    // Only covers whose sprites are still in gameCardSprites count. With covers {4, 7} and card 4
    // gone from the list, the result is 1.
    for (int id : covers)
        if (std::any_of(gameCardSprites.begin(), gameCardSprites.end(),
                        [id](const CardSprite* s) { return s->getMyId() == id; }))
            ++n;
    return n;
}

bool GameLayer::isTheCardSpriteCovered(const CardSprite* card) const {
    return theCardSpriteCoveredNum(card) > 0;
}

bool GameLayer::isAllEarthKeyCardCollect() const {
    // Face-down key cards do not count, so this is also true while some still wait face down, and
    // when the table has none at all.
    return std::none_of(gameCardSprites.begin(), gameCardSprites.end(), [](const CardSprite* s) {
        return s->getMyCardType() == CardType::EarthKeyCard && s->getMyFaceUp();
    });
}

void GameLayer::lockSunCard(CardSprite* sun) {
    std::vector<int> glares = sun->getMyGlares();
    for (CardSprite* card : gameCardSprites) {
        // Changes only cards in the sun's glare list, and passes over those already in sunlight,
        // which keep their type.
        if (std::find(glares.begin(), glares.end(), card->getMyId()) == glares.end() ||
            card->getMyIsSunLight())
            continue;
        card->setMyCardType(CardType::SunLockCard);
        card->lockSunCard();
    }
}

// The sprites on the table as the undo records' table (a copy of the list).
struct GameLayer::SpriteTable {
    GameLayer& hole;
    // A copy keeps the indexes steady while the records are made, even if the hole's own list
    // changes. coveredNum still counts against the hole's live list.
    const std::vector<CardSprite*> cards;
    int size() const { return static_cast<int>(cards.size()); }
    bool onTable(int) const { return true; }
    int coveredNum(int i) const { return hole.theCardSpriteCoveredNum(at(i)); }
    CardType type(int i) const { return at(i)->getMyCardType(); }
    bool faceUp(int i) const { return at(i)->getMyFaceUp(); }
    bool sunLight(int i) const { return at(i)->getMyIsSunLight(); }
    bool touchable(int i) const { return at(i)->getMyTouchable(); }
    bool allWedgesCollected() const { return hole.isAllEarthKeyCardCollect(); }
    CardSprite* at(int i) const { return cards[static_cast<size_t>(i)]; }
};

void GameLayer::refreshGameCardSpriteCardState() {
    // The model ran the refresh as it took the move (or was dealt); the table shows what it decided.
    for (CardSprite* s : gameCardSprites)
        if (s->handle() >= 0 && s->handle() < model_.tableSize()) s->showModelCard(model_.card(s->handle()));
}

// (Undo, GameLayerUndo.cpp) what a play records before the refresh: the cards it will change.
void GameLayer::tryToAddUndoDataWhenClickGameCardSuc() {
    // Must run before refreshGameCardSpriteCardState, while the sprites still show the state that
    // an undo has to bring back.
    const SpriteTable table{*this, gameCardSprites};
    rules::recordCardsTurningUp(table,
                                [this, &table](int i) { undoManager.addLastOnceCardUndoData(table.at(i)); });
}

// ---------------------------------------------------------------------------------------------
// Texts and meters at hole start

void GameLayer::initOtherUI() {
    auto* gm = GameManager::share();
    auto* profile = ProfileManager::share();
    setText(rootNode, "card_num", std::to_string(heapCards.size()));
    // At least 1, so an empty run does not read "1/0".
    const int holes = std::max<int>(1, static_cast<int>(gm->getLevelIdVector().size()));
    // A practice plays the hole just finished again: the run shows as it stood before that hole.
    std::vector<int> cardsLeft = gm->getLevelRemainCardVector();
    const bool practised = practice_ != 0 && !cardsLeft.empty();
    // The last entry belongs to the hole being practised. With three holes finished, two entries
    // remain and the hole shown is 3.
    if (practised) cardsLeft.pop_back();
    const int holeShown = static_cast<int>(cardsLeft.size()) + 1;
    setText(rootNode, "cur_hole_text",
            std::to_string(practised ? holeShown : gm->getLevelWinNum() + 1) + "/" + std::to_string(holes));
    setText(rootNode, "gold_num", profile->getGold());
    setText(rootNode, "gold_club_num", profile->getGoldIron());
    setText(rootNode, "fill_bag_gold_club", profile->getGoldIron());
    setText(rootNode, "undo_num", std::to_string(profile->getUndoNum()));
    CSBHelper::setChildVisible(rootNode, "add_undo_img", profile->getUndoNum() < 1);
    // Backs for the segments above 9: par 3 needs none, par 4 shows segment 10, and par 6 or more
    // shows 10 to 12.
    for (int i = 10; i <= std::min(12, par + 6); ++i)
        CSBHelper::setChildVisible(rootNode, "Sprite_" + std::to_string(i) + "_bottom", true);

    // The managers' total already includes the practised hole, so a practice adds the score up
    // again from the shortened list.
    const int total = practised ? StatisticsManager::courseScore(gm->getLevelParVector(), cardsLeft)
                                : gm->getLevelTotalScore();
    if (total > 0) {
        setText(rootNode, "total_score", signedText(total), eng::Color4B(255, 0, 0, 255));
    } else if (total < 0) {
        setText(rootNode, "total_score", signedText(total), eng::Color4B(0, 128, 0, 255));
    } else {
        setText(rootNode, "total_score", "E", eng::Color4B(212, 255, 182, 255));
    }

    // The meter shows segments 1 to 9, and up to 12 for a par of 4 or more; its top mark names how
    // far under par the top segment stands.
    const int top = std::clamp(par + 6, 9, 12);
    setText(rootNode, "label_under", signedText(6 - top));
    if (eng::Node* under = widget("label_under"); under && widget("Sprite_" + std::to_string(top))) {
        under->setPositionY(widget("Sprite_" + std::to_string(top))->getPositionY());
    }

    const int thresholds[3] = {0, gm->getStar2Par(), gm->getStar3Par()};
    // Markers that share a place (stars secured already, or out of reach in this hole) stand side by
    // side in a row: below the first segment, or above the top one.
    eng::Node* first = widget("node_1_pos");
    eng::Node* second = widget("node_2_pos");
    // The distance between two neighbouring segments, or 0 when either node is missing, so the
    // offset below does no harm.
    const float pitch = first && second ? second->getPositionY() - first->getPositionY() : 0.f;
    for (int k = 1; k <= 3; ++k) {
        eng::Node* marker = widget("star_" + std::to_string(k));
        eng::Node* lit = widget("star_img_" + std::to_string(k));
        // The segment this hole must reach for the run to meet the star's threshold. With a total
        // of +2 and a threshold of 0 it is 8, a hole score of -2. Zero or less means the star is
        // held even with no segment lit.
        const int s = 6 + total - thresholds[k - 1];
        // Star 1 keeps the place itself, and stars 2 and 3 step aside by one and two widths, so
        // markers sharing a place do not overlap.
        const float spread = marker ? kStarSpread * marker->getScaleX() * static_cast<float>(k - 1) : 0.f;
        eng::Node* place = nullptr;
        eng::Vec2 offset;
        if (s > top) {
            place = widget("node_" + std::to_string(top + 1) + "_pos");
            offset = eng::Vec2(spread, 0);
        } else if (s <= 1) {
            place = first;
            offset = eng::Vec2(spread, -pitch);
        } else {
            place = widget("node_" + std::to_string(s) + "_pos");
        }
        if (marker && place && marker->getParent() && place->getParent()) {
            // Marker and place can have different parents, so the position passes through world
            // coordinates before the offset is added.
            eng::Vec2 at = marker->getParent()->convertToNodeSpace(
                place->getParent()->convertToWorldSpace(place->getPosition()));
            marker->setPosition(at + offset);
        }
        if (lit) {
            // The tag tells refreshScore which segment lights this star. It counts from 1, so tag
            // 0 never matches and a star already held stays lit. The tags must therefore be set
            // before refreshScore runs below.
            lit->setTag(s <= 0 ? 0 : s);
            lit->setVisible(s <= 0);
        }
    }
    refreshScore();
}

void GameLayer::refreshScore() {
    const int remaining = remainingCards();
    if (remaining < par + 6) {
        for (int i = 1; i <= 12; ++i) {
            // Each card fewer lights one more segment: at par 3 with 7 cards left, 3 + 6 - 7 = 2
            // segments are on. An empty table lights 9.
            const bool on = i <= par + 6 - remaining;
            CSBHelper::setChildVisible(rootNode, "Sprite_" + std::to_string(i), on);
            for (int k = 1; k <= 3; ++k) {
                eng::Node* lit = widget("star_img_" + std::to_string(k));
                // The star goes on and off with its own segment, so a move taken back can put it
                // out again.
                if (lit && lit->getTag() == i) lit->setVisible(on);
            }
        }
    } else {
        CSBHelper::setChildVisible(rootNode, "Sprite_1", false);
    }
    // The score that will count: capped, and saying so when the cap applies.
    const int score = HoleScoreText::counted(remaining, par);
    const eng::Color4B colour = score < 0    ? eng::Color4B(0, 128, 0, 255)
                                : score == 0 ? eng::Color4B(0, 0, 0, 255)
                                             : eng::Color4B(255, 0, 0, 255);
    setText(rootNode, "cur_score", HoleScoreText::text(remaining, par), colour);
    // Set on every refresh, so the text returns to full size once the cap no longer applies.
    if (auto* t = dynamic_cast<eng::Text*>(widget("cur_score")))
        t->setFontSize(HoleScoreText::capped(remaining, par) ? kCappedScoreFont : kScoreFont);
}

void GameLayer::initGuideMode() {
    auto* gm = GameManager::share();
    if (!gm->getIsGuideMode()) return;
    // Applies to every guided run; the hiding below is only for a player who has passed no course
    // yet.
    canDrawHeap = false;
    if (LevelManager::share()->getCurPassLevel() != 0) return;
    const int hole = gm->getLevelWinNum();
    for (const char* name : {"Panel_left_top", "Panel_right_top", "img_gan", "img_ball", "Button_menu",
                             "btn_undo", "Button_club_bag"})
        CSBHelper::setChildVisible(rootNode, name, false);
    if (clubBagNode) clubBagNode->setVisible(false);
    // The first hole keeps all these hidden, the second brings back the right panel and the swing
    // pictures, and the third adds the bag.
    if (hole >= 1) {
        for (const char* name : {"Panel_right_top", "img_gan", "img_ball"})
            CSBHelper::setChildVisible(rootNode, name, true);
    }
    if (hole == 2) {
        CSBHelper::setChildVisible(rootNode, "Button_club_bag", true);
        if (clubBagNode) clubBagNode->setVisible(true);
        for (const char* name :
             {"fill_bag_gold_panel", "fill_bag_button", "Button_club_golden", "Button_gold_club"})
            CSBHelper::setChildVisible(rootNode, name, false);
        for (int n = 2; n <= 9; ++n) {
            // Iron 8 is the one iron left in place; the others lose both their bag picture and
            // their button.
            if (n == 8) continue;
            if (clubBagNode) clubBagNode->tryToHideTheClub(n);
            CSBHelper::setChildVisible(rootNode, "Button_club_" + std::to_string(n), false);
        }
    }
    // Holes count from 0 here and the names from 1, so the first hole reports "Tutorial_1".
    const std::string name = "Tutorial_" + std::to_string(hole + 1);
    ClientCtrl::share()->startLevel(name);
    gameanalytics::GameAnalytics::addProgressionEvent(gameanalytics::EGAProgressionStatus::Start, name);
}

void GameLayer::sendStartEvents() {
    // Reported once per run, at a first hole with none won yet, and not for a practice.
    if (GameManager::share()->getLevelWinNum() != 0 || practice_ != 0) return;
    gameanalytics::GameAnalytics::addDesignEvent("Game:Star");
    ClientCtrl::share()->reportEvent("Game_start");
}

// ---------------------------------------------------------------------------------------------
// Entry animation

void GameLayer::moveFrom(const std::string& name, const eng::Vec2& offset, float delay, float duration) {
    eng::Node* w = widget(name);
    if (!w) return;
    // The current position is taken as home, so the widget must be at rest. Called during an
    // earlier move, it would settle wherever that move had brought it.
    eng::Vec2 home = w->getPosition();
    w->setPosition(home + offset);
    w->runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay), eng::EaseSineOut::create(eng::MoveTo::create(duration, home))}));
}

void GameLayer::playEntryAnimation() {
    setScale(1.5f);
    runAction(eng::EaseSineOut::create(eng::ScaleTo::create(0.7f, 1.f)));
    moveFrom("Panel_left_top", eng::Vec2(-100, 100), 0.2f, 0.8f);
    moveFrom("Panel_right_top", eng::Vec2(100, 100), 0.2f, 0.8f);
    moveFrom("card_num_image", eng::Vec2(0, -50), 0.3f, 0.8f);
    moveFrom("btn_undo", eng::Vec2(50, -50), 0.3f, 0.8f);
    moveFrom("Button_menu", eng::Vec2(-50, -50), 0.3f, 0.8f);
    // Every card's sequence calls this; setting the flag again does no harm, and no single card
    // has to be the one that opens touch.
    auto touchable = [this] { canTouch = true; };
    if (gameCardSprites.empty()) {
        // No tableau to wait for: taps open when the cards would have arrived.
        runAction(eng::Sequence::create(
            {eng::DelayTime::create(kCardEntryDelay + kCardEntryTime), eng::CallFunc::create(touchable)}));
        return;
    }
    for (CardSprite* card : gameCardSprites) {
        card->setOpacity(0);
        card->setScale(1.8f);
        // Only the last card starts the guide, so it runs once and not once per card.
        const bool last = card == gameCardSprites.back();
        card->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kCardEntryDelay),
             eng::Spawn::create({eng::EaseSineOut::create(eng::FadeIn::create(0.8f)),
                                 eng::EaseSineOut::create(eng::ScaleTo::create(kCardEntryTime, 1.f))}),
             eng::CallFunc::create(touchable), eng::CallFunc::create([this, last] {
                 if (last) runGuideIfGuided();  // the guide starts once every card has arrived
             })}));
    }
}

// ---------------------------------------------------------------------------------------------
// Events

void GameLayer::msgUpdateUICallBack(eng::Ref*) {
    for (CardSprite* s : gameCardSprites) s->refresh();
    for (CardSprite* s : heapCardSprites) s->refresh();
    for (CardSprite* s : collectCardSprites) s->refresh();
    // Leaves out the last sprite: of three, 0 and 1 refresh and the golden third keeps its
    // picture. Writing i + 1 < size instead of i < size - 1 also keeps an empty list from wrapping
    // round to a huge count.
    for (size_t i = 0; i + 1 < rewardCardSprites.size(); ++i) rewardCardSprites[i]->refresh();
    if (compareCardSprite) compareCardSprite->refresh();
    refreshBtnAddCardAreaCardBack();
}

void GameLayer::msgRemoveBoardCallBack(eng::Ref*) {
    // A board may have closed itself already: only one still on screen is removed.
    if (eng::Node* board = openBoard()) board->removeFromParent();
    // Cleared whether or not a board was found, so the pointer does not outlive a board that
    // closed itself.
    curBoard = nullptr;
}

void GameLayer::msgCanTouchCallBack(eng::Ref*) {
    // A message arriving after the hole is over must not open the table to taps again.
    if (!holeOver_) canTouch = true;
}
