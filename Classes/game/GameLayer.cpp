#include "game/GameLayer.h"

#include <algorithm>
#include <cerrno>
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
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "manager/StatisticsManager.h"
#include "manager/ThemeManager.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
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
constexpr int kDeckSize = 52;
// Redraws that content can make endless are cut off after this many tries.
constexpr int kMaxRedraws = 100000;

GameLayer*& currentLayer() {
    static GameLayer* layer = nullptr;
    return layer;
}

// Reads cells of one table row by the type the hole expects, and says once per row and column
// when the table holds something else.
class RowReader {
public:
    RowReader(const CSVRow& row, const char* table, long long key) : row_(row), table_(table), key_(key) {}
    int asInt(size_t col) const {
        const CSVValue* c = cell(col, CSVType::Int);
        return c ? c->asInt() : 0;
    }
    double asFloat(size_t col) const {
        const CSVValue* c = cell(col, CSVType::Float);
        return c ? c->asFloat() : 0.0;
    }
    std::string_view asString(size_t col) const {
        const CSVValue* c = cell(col, CSVType::String);
        return c ? c->asString() : std::string_view();
    }

private:
    const CSVValue* cell(size_t col, CSVType want) const {
        static const char* const names[] = {"int", "float", "string"};
        if (col >= row_.size()) {
            ENG_LOGW(kTag, "%s row %lld has no column %zu; it reads as empty", table_, key_, col);
            return nullptr;
        }
        const CSVValue& c = row_[col];
        if (c.getType() != want) {
            ENG_LOGW(kTag, "%s row %lld column %zu is %s, not %s; it reads as empty", table_, key_, col,
                     names[static_cast<int>(c.getType())], names[static_cast<int>(want)]);
            return nullptr;
        }
        return &c;
    }
    const CSVRow& row_;
    const char* table_;
    long long key_;
};

// Ids separated by "~". `noneToken` as the first token (or an empty cell) means no ids.
std::vector<int> readIdList(std::string_view text, int noneToken, long long key, const char* what) {
    std::vector<int> ids;
    size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        size_t end = text.find('~', start);
        if (end == std::string_view::npos) end = text.size();
        std::string token(text.substr(start, end - start));
        start = end + 1;
        token.erase(0, token.find_first_not_of(" \t"));
        token.erase(token.find_last_not_of(" \t") + 1);
        if (token.empty()) {
            first = false;
            continue;
        }
        char* stop = nullptr;
        errno = 0;
        long v = std::strtol(token.c_str(), &stop, 10);
        if (errno != 0 || !stop || *stop != '\0' || v < INT32_MIN || v > INT32_MAX) {
            ENG_LOGW(kTag, "card row %lld: %s token \"%s\" is not an id; it is left out", key, what,
                     token.c_str());
            first = false;
            continue;
        }
        if (first && v == noneToken) return {};
        first = false;
        ids.push_back(static_cast<int>(v));
    }
    return ids;
}

bool sameCard(const GameCard& a, const GameCard& b) {
    return a.number == b.number && a.color == b.color;
}

using kit::find;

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
    if (!LevelManager::share()->startCourseFromMap(course)) {
        ENG_LOGW(kTag, "course %d cannot be played", course);
        return nullptr;
    }
    return createScene();
}

eng::Scene* GameLayer::createFirstUnpassedCourseScene() {
    return createCourseScene(LevelManager::share()->getCurPassLevel() + 1);
}

eng::Scene* GameLayer::createSingleHoleScene(int levelId) {
    auto* gm = GameManager::share();
    gm->clearAllData();
    gm->setIsGuideMode(false);
    gm->setLevelWinNum(0);
    gm->pushLevelId(levelId);
    const CSVRow& level = DataSourceCSV::getInstance()
                              ->selectTable(kLevelTable)
                              ->getDataRow(static_cast<uint64_t>(static_cast<int64_t>(levelId)));
    gm->pushLevelPar(level.size() > LevelColumn::kPar && level[LevelColumn::kPar].isInt()
                         ? level[LevelColumn::kPar].asInt()
                         : 0);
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
}

void GameLayer::onExit() {
    if (currentLayer() == this) currentLayer() = nullptr;
    StoreResults::detach(this);
    eng::Node::onExit();
}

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
    hasMadeClubCard = false;
    hasFreeUndo = true;
    isCollecting = false;
    isGoldenClubUsed = false;
    addCardTimes = 0;
    lastAction = 0;
    guideCompareRank = 0;
    shootStage = 1;
    shootCount = 0;
    shootTotal = 0;
    rewardNum = 0;
    guideStep = 1;
    missingIronNum = 0;
    par = 0;
    buyIronButton = nullptr;
    undoManager.clear();
    holeOver_ = false;
}

bool GameLayer::init() {
    setName("GameLayer");
    eng::Size win = GET_WIN_SIZE();
    setContentSize(win);
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setPosition(WIN_CENTER());
    levelId = CHOOSE_LEVEL_ID;
    resetState();
    StatisticsManager::share()->holeStarted();
    initCardData();
    initLayout();
    initClubBagNode();
    initCardUI();
    initOtherUI();
    bindPlayButtons();
    initGuideMode();
    sendStartEvents();
    playEntryAnimation();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Deal

void GameLayer::initCardData() {
    initAllCardVector();
    initGameCardVector();
    initHeapCardVector();
    initRewardCardVector();
}

void GameLayer::initAllCardVector() {
    allCards.clear();
    for (int code = 1; code <= kDeckSize; ++code) {
        GameCard card(code);
        card.setMyId(code);
        allCards.push_back(card);
    }
}

void GameLayer::initGameCardVector() {
    initGameCardVectorWithCfg();
    initCompareCard();
    initGameCardVectorWithAlgorithm();
    initGameWaterLockCard();
    initGameSunLockCard();
}

long long GameLayer::cardRowKey(int levelId, int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d%02d", levelId, n);
    return std::strtoll(buf, nullptr, 10);
}

void GameLayer::initGameCardVectorWithCfg() {
    DataTableCSV* cards = DataSourceCSV::getInstance()->selectTable(kCardTable);
    eng::Size win = GET_WIN_SIZE();
    const float xOffset = (win.width - 1024.f) / 2.f;
    const float yOffset = (win.height - 720.f) / 2.f;
    for (int n = 1;; ++n) {
        long long key = cardRowKey(levelId, n);
        const CSVRow& row = cards->getDataRow(static_cast<uint64_t>(key));
        if (row.empty()) break;
        if (n > kDeckSize) {
            ENG_LOGW(kTag, "level %d has more than %d card rows; the deck deals only the first %d", levelId,
                     kDeckSize, kDeckSize);
            break;
        }
        RowReader r(row, kCardTable, key);
        GameCard card;
        card.setMyPositionX(xOffset + static_cast<float>(static_cast<int>(r.asFloat(CardColumn::kX))));
        card.setMyPositionY(static_cast<float>(static_cast<int>(
            (win.height - yOffset) - static_cast<float>(static_cast<int>(r.asFloat(CardColumn::kY))))));
        card.setMyZOrder(static_cast<int>(r.asFloat(CardColumn::kDepth) + 10.0));
        card.setMyId(r.asInt(CardColumn::kId));
        card.setMyRotation(static_cast<float>(r.asFloat(CardColumn::kRotation)));
        card.setMyFaceUp(r.asInt(CardColumn::kFaceUp) != 0);
        card.setMyCovers(readIdList(r.asString(CardColumn::kCovers), -1, key, "covers"));
        card.setMyCardType(cardTypeFromLetter(r.asString(CardColumn::kType)));
        std::string_view glares = r.asString(CardColumn::kGlares);
        card.setMyGlares(glares == "0" ? std::vector<int>() : readIdList(glares, 0, key, "glares"));
        int rank = r.asInt(CardColumn::kRank);
        if (rank < 0 || rank > 13) {
            ENG_LOGW(kTag, "card row %lld: fixed rank %d is not a rank; the card is dealt at random", key,
                     rank);
            rank = 0;
        }
        if (rank != 0) {
            card.number = rank;
            auto it = std::find_if(allCards.begin(), allCards.end(),
                                   [rank](const GameCard& c) { return c.number == rank; });
            if (it != allCards.end()) {
                card.color = it->color;
                allCards.erase(it);
            } else {
                ENG_LOGW(kTag, "card row %lld: no card of rank %d is left in the deck; the card has no suit",
                         key, rank);
                card.color = CardColor::NoColor;
            }
            fixedRanks.push_back(rank);
        }
        gameCards.push_back(card);
    }
    GameManager::share()->setLevelTotalCard(static_cast<int>(gameCards.size()));
    const CSVRow& level = DataSourceCSV::getInstance()
                              ->selectTable(kLevelTable)
                              ->getDataRow(static_cast<uint64_t>(static_cast<int64_t>(levelId)));
    if (level.empty()) {
        if (gameCards.empty()) {
            ENG_LOGE(kTag, "level %d has no row in %s and no card rows in %s: the hole is empty", levelId,
                     kLevelTable, kCardTable);
        } else {
            ENG_LOGW(kTag, "level %d has no row in %s: par 0", levelId, kLevelTable);
        }
        par = 0;
        return;
    }
    RowReader r(level, kLevelTable, levelId);
    par = r.asInt(LevelColumn::kPar);
    int guide = r.asInt(LevelColumn::kGuideRank);
    if (guide != 0) guideCompareRank = guide;
}

void GameLayer::initCompareCard() {
    const int p = static_cast<int>(allCards.size());
    if (p < 1 || p > kDeckSize) {
        ENG_LOGW(kTag, "level %d leaves no card for the open card", levelId);
        return;
    }
    int i = static_cast<int>(lrand48() % p);
    if (GameManager::share()->getIsGuideMode() && guideCompareRank != 0) {
        const int want = guideCompareRank;
        bool present = std::any_of(allCards.begin(), allCards.end(),
                                   [want](const GameCard& c) { return c.number == want; });
        if (!present) {
            ENG_LOGW(kTag,
                     "level %d: the guided open card should be of rank %d, but none is left; a card of rank "
                     "%d opens",
                     levelId, want, allCards[i].number);
        } else {
            int tries = 0;
            while (allCards[i].number != want && ++tries < kMaxRedraws) i = static_cast<int>(lrand48() % p);
            if (allCards[i].number != want) {
                i = static_cast<int>(std::find_if(allCards.begin(), allCards.end(),
                                                  [want](const GameCard& c) { return c.number == want; }) -
                                     allCards.begin());
            }
        }
    }
    compareCard = allCards[i];
    compareCard.setMyCardArea(CardArea::CompareArea);
    compareCard.setMyFaceUp(true);
    allCards.erase(allCards.begin() + i);
}

void GameLayer::initGameCardVectorWithAlgorithm() {
    for (auto& card : gameCards) {
        card.setMyCardArea(CardArea::GameArea);
        if (card.getMyCardType() == CardType::EarthKeyCard) {
            card.number = -1;
            card.color = CardColor::Hearts;
            continue;
        }
        long r = lrand48();
        if (card.number > 0) continue;
        if (allCards.empty()) {
            ENG_LOGW(kTag, "level %d: the deck is used up; card %d gets no rank", levelId, card.getMyId());
            continue;
        }
        size_t pick = static_cast<size_t>(r) % allCards.size();
        if (!fixedRanks.empty()) {
            auto dealt = [this](const GameCard& c) {
                return std::any_of(gameCards.begin(), gameCards.end(),
                                   [&c](const GameCard& g) { return sameCard(g, c); });
            };
            int tries = 0;
            while (dealt(allCards[pick]) && ++tries < kMaxRedraws)
                pick = static_cast<size_t>(lrand48()) % allCards.size();
            if (dealt(allCards[pick])) {
                auto free = std::find_if(allCards.begin(), allCards.end(),
                                         [&dealt](const GameCard& c) { return !dealt(c); });
                if (free != allCards.end()) pick = static_cast<size_t>(free - allCards.begin());
                ENG_LOGW(kTag, "level %d: card %d could not be dealt a card not on the table yet", levelId,
                         card.getMyId());
            }
        }
        card.number = allCards[pick].number;
        card.color = allCards[pick].color;
        allCards.erase(allCards.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

std::vector<GameCard> GameLayer::getCardByCardType(const std::vector<GameCard>& cards, CardType type) {
    std::vector<GameCard> out;
    for (const auto& c : cards)
        if (c.getMyCardType() == type) out.push_back(c);
    return out;
}

bool GameLayer::isCoversEqual(const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(),
                       [&b](int v) { return std::find(b.begin(), b.end(), v) != b.end(); });
}

void GameLayer::initGameWaterLockCard() {
    std::vector<GameCard> water = getCardByCardType(gameCards, CardType::WaterCard);
    if (water.empty()) return;
    std::vector<int> ids;
    ids.reserve(water.size());
    for (const auto& w : water) ids.push_back(w.getMyId());
    for (auto& card : gameCards)
        if (isCoversEqual(card.getMyCovers(), ids)) card.setMyCardType(CardType::WaterLockCard);
}

void GameLayer::initGameSunLockCard() {
    for (size_t s = 0; s < gameCards.size(); ++s) {
        if (gameCards[s].getMyCardType() != CardType::SunCard) continue;
        const GameCard sun = gameCards[s];
        const std::vector<int> glares = sun.getMyGlares();
        for (auto& card : gameCards) {
            if (std::find(glares.begin(), glares.end(), card.getMyId()) == glares.end()) continue;
            card.setMyCardType(CardType::SunLockCard);
            std::vector<int> covers = card.getMyCovers();
            covers.push_back(sun.getMyId());
            card.setMyCovers(covers);
            if (sun.getMyFaceUp()) card.setMyIsSunLight(true);
        }
    }
}

void GameLayer::initHeapCardVector() {
    while (!allCards.empty()) {
        size_t i = static_cast<size_t>(lrand48()) % allCards.size();
        GameCard card = allCards[i];
        card.setMyCardArea(CardArea::HeapArea);
        heapCards.push_back(card);
        allCards.erase(allCards.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GameLayer::initRewardCardVector() {
    auto inHeap = [this](int code) {
        BaseCard c = BaseCard::convertIntToCard(code);
        return std::any_of(heapCards.begin(), heapCards.end(),
                           [&c](const GameCard& h) { return h.number == c.number && h.color == c.color; });
    };
    for (int id = 53; id <= 55; ++id) {
        int code = static_cast<int>(lrand48() % kDeckSize) + 1;
        int tries = 0;
        while (inHeap(code) && ++tries < kMaxRedraws) code = static_cast<int>(lrand48() % kDeckSize) + 1;
        if (inHeap(code)) {
            // The heap holds every card: take the next code that is not in it, else keep the draw.
            int drawn = code;
            for (int step = 1; step < kDeckSize && inHeap(code); ++step)
                code = (drawn - 1 + step) % kDeckSize + 1;
            ENG_LOGW(kTag, "level %d: no reward card outside the heap was drawn; card code %d is used",
                     levelId, code);
        }
        GameCard card(code);
        card.setMyId(id);
        card.setMyCardArea(CardArea::RewardArea);
        rewardCards.push_back(card);
    }
}

// ---------------------------------------------------------------------------------------------
// Layout and sprites

eng::Node* GameLayer::widget(const std::string& name) const {
    return CSBHelper::seekNodeByName(rootNode, name);
}

bool GameLayer::widgetCentre(const std::string& name, eng::Vec2& out) const {
    eng::Node* w = widget(name);
    if (!w || !rootNode) return false;
    const eng::Size& s = w->getContentSize();
    // Up the tree to rootNode only, so that the scale of the entry animation does not blur it.
    eng::AffineTransform t = w->getNodeToParentTransform();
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
    raise("btn_compare_area", 500);
    raise("btn_heap_area", 500);
    raise("card_num_image", 501);
    raise("Sprite_effect_1", 600);
    raise("Sprite_effect_2", 600);
    if (auto* bg = find<eng::ImageView>(rootNode, "game_bg")) {
        bg->loadTexture(
            ThemeManager::share()->getGameBgFileNameForCourse(LevelManager::share()->getChooseLevelId()));
    }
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
    if (eng::Node* button = widget("Button_club_bag")) button->setLocalZOrder(501);
    bindClubBag();
}

void GameLayer::initCardUI() {
    initGameCardSprites();
    initCompareCardSprite();
    initHeapCardSprite();
    initRewardCardSprites();
    refreshGameCardSpriteCardState();
    refreshBtnAddCardAreaCardBack();
}

void GameLayer::initGameCardSprites() {
    for (const auto& card : gameCards) {
        CardSprite* sprite = CardSprite::create(card);
        sprite->setRotation(card.getMyRotation());
        sprite->setPosition(card.getMyPositionX(), card.getMyPositionY());
        rootNode->addChild(sprite, card.getMyZOrder() + 100);
        gameCardSprites.push_back(sprite);
    }
}

void GameLayer::initCompareCardSprite() {
    eng::Vec2 place;
    if (!widgetCentre("btn_compare_area", place)) {
        ENG_LOGW(kTag, "%s has no \"btn_compare_area\": the open card is not shown", kLayoutFile);
        return;
    }
    if (compareCard.number == -1) return;  // nothing was left to open
    compareCardSprite = CardSprite::create(compareCard);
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
        sprite->setPosition(place);
        rootNode->addChild(sprite, 200 + static_cast<int>(i));
        heapCardSprites.push_back(sprite);
    }
}

void GameLayer::initRewardCardSprites() {
    eng::Node* panel = widget("Panel_reward");
    if (!panel) return;
    for (size_t k = 0; k < rewardCards.size(); ++k) {
        eng::Node* slot = CSBHelper::seekNodeByName(panel, "Panel_" + std::to_string(k + 1));
        eng::Node* pos = slot ? CSBHelper::seekNodeByName(slot, "Sprite_pos") : nullptr;
        if (!pos) continue;
        CardSprite* sprite = CardSprite::create(rewardCards[k]);
        sprite->setPosition(pos->getPosition());
        sprite->setRotation(19.f);
        sprite->setScale(0.3f);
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
    if (covers.size() == 1 && covers[0] == -1) return 0;
    int n = 0;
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
    return std::none_of(gameCardSprites.begin(), gameCardSprites.end(), [](const CardSprite* s) {
        return s->getMyCardType() == CardType::EarthKeyCard && s->getMyFaceUp();
    });
}

void GameLayer::lockSunCard(CardSprite* sun) {
    std::vector<int> glares = sun->getMyGlares();
    for (CardSprite* card : gameCardSprites) {
        if (std::find(glares.begin(), glares.end(), card->getMyId()) == glares.end() ||
            card->getMyIsSunLight())
            continue;
        card->setMyCardType(CardType::SunLockCard);
        card->lockSunCard();
    }
}

void GameLayer::refreshGameCardSpriteCardState() {
    // Copy: a refresh never removes a card, but the list must not shift under the loop.
    const std::vector<CardSprite*> onTable = gameCardSprites;
    auto openTouchable = [](CardSprite* s) {
        s->open();
        s->setMyTouchable(true);
    };
    for (CardSprite* s : onTable) {
        const int coveredNum = theCardSpriteCoveredNum(s);
        const bool covered = coveredNum > 0;
        const bool faceUp = s->getMyFaceUp();
        switch (s->getMyCardType()) {
            case CardType::NormalCard: {
                if (covered) break;
                const bool hasClub = clubBagNode && clubBagNode->hasThisClub(s->number);
                if (!hasMadeClubCard && !hasClub && !faceUp && lrand48() % 100 <= 9) {
                    hasMadeClubCard = true;
                    s->setMyCardType(CardType::ClubCard);
                }
                openTouchable(s);
                break;
            }
            case CardType::WaterCard:
            case CardType::EarthKeyCard:
            case CardType::GrassCard:
                if (!covered) openTouchable(s);
                break;
            case CardType::WaterLockCard:
                if (!covered) {
                    s->setMyCardType(CardType::NormalCard);
                    s->refresh();  // its lock picture goes even when it is face up already
                    openTouchable(s);
                }
                break;
            case CardType::EarthLockCard:
                if (!isAllEarthKeyCardCollect()) break;
                s->setMyCardType(CardType::NormalCard);
                // Unlocked: the padlock goes now, whether the card opens now or later.
                s->refresh();
                if (!covered) openTouchable(s);
                break;
            case CardType::SunCard:
                if (!covered) {
                    s->open();
                    lockSunCard(s);
                    s->setMyTouchable(true);
                }
                break;
            case CardType::SunLockCard:
                if (!covered || ((coveredNum == 1 || faceUp) && !s->getMyIsSunLight())) openTouchable(s);
                break;
            case CardType::ClubCard:
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Texts and meters at hole start

void GameLayer::initOtherUI() {
    auto* gm = GameManager::share();
    auto* profile = ProfileManager::share();
    setText(rootNode, "card_num", std::to_string(heapCards.size()));
    const int holes = std::max<int>(1, static_cast<int>(gm->getLevelIdVector().size()));
    setText(rootNode, "cur_hole_text",
            std::to_string(gm->getLevelWinNum() + 1) + "/" + std::to_string(holes));
    setText(rootNode, "gold_num", profile->getGold());
    setText(rootNode, "gold_club_num", profile->getGoldIron());
    setText(rootNode, "fill_bag_gold_club", profile->getGoldIron());
    setText(rootNode, "undo_num", std::to_string(profile->getUndoNum()));
    CSBHelper::setChildVisible(rootNode, "add_undo_img", profile->getUndoNum() < 1);
    for (int i = 10; i <= std::min(12, par + 6); ++i)
        CSBHelper::setChildVisible(rootNode, "Sprite_" + std::to_string(i) + "_bottom", true);

    const int total = gm->getLevelTotalScore();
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
    const float pitch = first && second ? second->getPositionY() - first->getPositionY() : 0.f;
    for (int k = 1; k <= 3; ++k) {
        eng::Node* marker = widget("star_" + std::to_string(k));
        eng::Node* lit = widget("star_img_" + std::to_string(k));
        const int s = 6 + total - thresholds[k - 1];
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
            eng::Vec2 at = marker->getParent()->convertToNodeSpace(
                place->getParent()->convertToWorldSpace(place->getPosition()));
            marker->setPosition(at + offset);
        }
        if (lit) {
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
            const bool on = i <= par + 6 - remaining;
            CSBHelper::setChildVisible(rootNode, "Sprite_" + std::to_string(i), on);
            for (int k = 1; k <= 3; ++k) {
                eng::Node* lit = widget("star_img_" + std::to_string(k));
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
    if (auto* t = dynamic_cast<eng::Text*>(widget("cur_score")))
        t->setFontSize(HoleScoreText::capped(remaining, par) ? kCappedScoreFont : kScoreFont);
}

void GameLayer::initGuideMode() {
    auto* gm = GameManager::share();
    if (!gm->getIsGuideMode()) return;
    canDrawHeap = false;
    if (LevelManager::share()->getCurPassLevel() != 0) return;
    const int hole = gm->getLevelWinNum();
    for (const char* name : {"Panel_left_top", "Panel_right_top", "img_gan", "img_ball", "Button_menu",
                             "btn_undo", "Button_club_bag"})
        CSBHelper::setChildVisible(rootNode, name, false);
    if (clubBagNode) clubBagNode->setVisible(false);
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
            if (n == 8) continue;
            if (clubBagNode) clubBagNode->tryToHideTheClub(n);
            CSBHelper::setChildVisible(rootNode, "Button_club_" + std::to_string(n), false);
        }
    }
    const std::string name = "Tutorial_" + std::to_string(hole + 1);
    ClientCtrl::share()->startLevel(name);
    gameanalytics::GameAnalytics::addProgressionEvent(gameanalytics::EGAProgressionStatus::Start, name);
}

void GameLayer::sendStartEvents() {
    if (GameManager::share()->getLevelWinNum() != 0) return;
    gameanalytics::GameAnalytics::addDesignEvent("Game:Star");
    ClientCtrl::share()->reportEvent("Game_start");
}

// ---------------------------------------------------------------------------------------------
// Entry animation

void GameLayer::moveFrom(const std::string& name, const eng::Vec2& offset, float delay, float duration) {
    eng::Node* w = widget(name);
    if (!w) return;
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
    for (size_t i = 0; i + 1 < rewardCardSprites.size(); ++i) rewardCardSprites[i]->refresh();
    if (compareCardSprite) compareCardSprite->refresh();
    refreshBtnAddCardAreaCardBack();
}

void GameLayer::msgRemoveBoardCallBack(eng::Ref*) {
    // A board may have closed itself already: only one still on screen is removed.
    if (eng::Node* board = openBoard()) board->removeFromParent();
    curBoard = nullptr;
}

void GameLayer::msgCanTouchCallBack(eng::Ref*) {
    if (!holeOver_) canTouch = true;
}
