/*
 * Shows the rules of the game as a board of pages, each with a title, a text and a picture. init()
 * loads the layout, wires its three buttons and opens the first page; the next and previous
 * buttons both end in showPage(), which clamps the index, fills in the text, sets the button
 * states and calls drawPicture(). That method clears the picture node and rebuilds it from card
 * sprites, plain sprites and labels. The page index is the one piece of state that changes as the
 * player turns pages, and it links the text list to the picture cases.
 */
#include "game/HowToPlayBoard.h"

#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "game/CardSprite.h"
#include "game/GameCard.h"
#include "manager/ThemeManager.h"
#include "ui/Button.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace {
constexpr const char* kArrow = "Pic/UI/img_arrow_01.png";
constexpr const char* kShine = "Pic/UI/img_card_shine.png";

// The values are positions in the list pages() returns: showPage() uses one index for both the
// text and the picture. A page inserted or moved in one place has to be inserted or moved in the
// other, or a text appears beside the wrong picture.
enum PageId { kCollect, kHeap, kScore, kGreatShot, kWater, kRough, kSand, kSun, kClubs, kPageCount };

// Builds a card for illustration. The defaults give an ordinary face-up card, so a picture names a
// type or a hidden face just where it differs. Touch is switched off in the card's data because
// these cards are there to be looked at.
GameCard card(int rank, CardColor suit, CardType type = CardType::NormalCard, bool faceUp = true) {
    GameCard c(rank, suit);
    c.setMyCardType(type);
    c.setMyFaceUp(faceUp);
    c.setMyCardArea(CardArea::GameArea);
    c.setMyTouchable(false);
    return c;
}
}  // namespace

const std::vector<HowToPlayBoard::Page>& HowToPlayBoard::pages() {
    // Built on the first call and kept for the rest of the run, so the reference showPage() takes
    // into the list stays valid.
    static const std::vector<Page> all = {
        {"Play one up or one down",
         "Tap a face-up card one rank above or below the open card: it becomes the new open card. "
         "Ace and King are neighbours, so an Ace goes on a King and a King on an Ace. A card turns "
         "face up when no card lies on it."},
        {"The heap",
         "When no card fits, tap the heap: its next card becomes the open card. When the heap is "
         "empty, buy five more cards with gold or end the hole."},
        {"Par and the hole score",
         "The hole score is the cards left on the table minus the hole's par: +3 is three over par, "
         "E is even par and -2 two under. Lower is better. A hole counts at most +5, however many "
         "cards are left. The par meter lights one segment for each "
         "card below par + 6, and its stars mark the course score for one, two and three stars."},
        {"Great Shot",
         "Play cards in a row without drawing to fill the three Great Shot bars (6, 7 and 9 plays). "
         "Each full bar earns a reward card that joins the heap at your next draw. The third is "
         "golden and pays gold."},
        {"Water",
         "A card locked by the water opens only when every water card has left the table. Water "
         "cards show their faces and are played like any card."},
        {"Rough",
         "A card in the rough is cleared by playing the open card on it: the open card is spent and "
         "the former one comes back. The cleared card stays on the table and is played later."},
        {"Sand trap",
         "Sand traps stay locked while a face-up wedge lies on the table. Tap a wedge to collect it, "
         "whatever the open card is; when the last one is gone the sand traps open."},
        {"Sun glare",
         "A face-up sun card locks the cards its glare reaches. Play the sun card to lift the glare "
         "and free them."},
        {"Clubs",
         "Open the club bag to play a club as the open card: an iron counts as its number and the "
         "golden club takes any card. A played iron can be bought back for gold."},
    };
    return all;
}

HowToPlayBoard* HowToPlayBoard::create() {
    return eng::createRef<HowToPlayBoard>();
}

bool HowToPlayBoard::init() {
    setName(kName);
    rootNode_ = kit::openBoard(this, kLayout);
    // Must come after rootNode_ is set, as the search starts there. drawPicture() checks this
    // pointer for null, so the pages can still turn and show their text without a picture.
    picture_ = CSBHelper::seekNodeByName(rootNode_, "node_picture");
    kit::onClick(rootNode_, "Button_next", [this] { nextPage(); });
    kit::onClick(rootNode_, "Button_prev", [this] { previousPage(); });
    kit::onClick(rootNode_, "Button_close", [this] { close(); });
    // Comes last because it writes into widgets under rootNode_ and draws into picture_.
    showPage(0);
    return true;
}

void HowToPlayBoard::close() {
    removeFromParent();
}

void HowToPlayBoard::showPage(int index) {
    const int count = static_cast<int>(pages().size());
    // Clamping lets nextPage() and previousPage() pass page_ + 1 or page_ - 1 unchecked. With nine
    // pages, -1 becomes 0 and 9 becomes 8. The list is never empty, so the upper bound is never
    // below the lower one.
    page_ = std::clamp(index, 0, count - 1);
    const Page& page = pages()[static_cast<size_t>(page_)];
    // Looks the widget up by name on each call and skips it when the lookup gives null, so one
    // absent text does not stop the rest of the page.
    auto text = [this](const char* name, const std::string& s) {
        if (auto* t = kit::find<eng::Text>(rootNode_, name)) t->setString(s);
    };
    text("Text_page_title", page.title);
    text("Text_page", page.text);
    // page_ counts from 0 and the player's number from 1: page_ 0 of nine pages reads "1/9".
    text("Text_page_num", std::to_string(page_ + 1) + "/" + std::to_string(count));
    // The first page has no way back and the last none forward: those buttons look disabled.
    auto enable = [this](const char* name, bool on) {
        // Sets all three properties both ways, since the same button is dimmed on one page and
        // restored on the next. Opacity 120 of 255 is a little under half.
        if (auto* b = kit::find<eng::Button>(rootNode_, name)) {
            b->setEnabled(on);
            b->setBright(on);
            b->setOpacity(on ? 255 : 120);
        }
    };
    enable("Button_prev", page_ > 0);
    enable("Button_next", page_ < count - 1);
    // Passes the clamped page_, not the index argument, so the picture matches the text just set.
    drawPicture(page_);
}

void HowToPlayBoard::drawPicture(int index) {
    if (!picture_) return;
    // Without this the new page's cards and labels would be drawn over those of the page before.
    picture_->removeAllChildren();
    // Adds a card at a position relative to picture_ and returns its sprite for further changes.
    // The shine of a lit card is a sibling at order 2, above cards at order 1, and not a child of
    // the card: rotating or rescaling the returned sprite leaves the shine as it was.
    auto put = [this](const GameCard& c, float x, float y, float scale = 0.9f, bool lit = false) {
        CardSprite* s = CardSprite::create(c);
        s->setPosition(x, y);
        s->setScale(scale);
        picture_->addChild(s, 1);
        if (lit) {
            auto* shine = eng::Sprite::create(kShine);
            shine->setPosition(x, y);
            shine->setScale(scale);
            picture_->addChild(shine, 2);
        }
        return s;
    };
    // Order 3 puts these pictures above both cards and shines. The sprite is returned so that a
    // caller can replace the uniform scale with separate x and y scales.
    auto sprite = [this](const std::string& file, float x, float y, float scale = 1.f, float rotation = 0.f) {
        auto* s = eng::Sprite::create(file);
        s->setPosition(x, y);
        s->setScale(scale);
        s->setRotation(rotation);
        picture_->addChild(s, 3);
        return s;
    };
    auto label = [this](const std::string& s, float x, float y, float size = 22.f) {
        auto* t = eng::Text::create(s, "", size);
        t->setBold(true);
        t->setTextColor(eng::Color4B(52, 74, 44, 255));
        t->setPosition(x, y);
        picture_->addChild(t, 3);
    };
    using C = CardColor;
    using T = CardType;
    // Positions are offsets from the origin of picture_, with x from -300 to 360 and y from -100
    // to 80. Changing a layout means moving a card and its label together, as they share nothing
    // but the numbers.
    switch (index) {
        case kCollect:
            // The shine marks the cards that may be played on the unlit one: the 6 and the 8 on
            // the 7, and below, the Ace (rank 1) on the King (rank 13).
            put(card(6, C::Hearts), -300, 0, 0.9f, true);
            put(card(7, C::Spades), -190, 0);
            put(card(8, C::Clubs), -80, 0, 0.9f, true);
            label("on a 7: a 6 or an 8", -190, -82);
            put(card(13, C::Diamonds), 110, 0);
            put(card(1, C::Spades), 220, 0, 0.9f, true);
            label("King and Ace meet", 165, -82);
            break;
        case kHeap: {
            GameCard back = card(4, C::Clubs, T::NormalCard, false);
            put(back, -150, 0);
            sprite(kArrow, 0, 0, 0.8f, -90.f);
            put(card(9, C::Hearts), 150, 0);
            label("heap", -150, -82);
            label("open card", 150, -82);
            break;
        }
        case kScore: {
            // The par meter's own pieces: segments lit up to even par, a star on its segment.
            for (int i = 0; i < 9; ++i) {
                // Segments are 20 apart and centred on the node: i = 0 gives -80, i = 4 gives 0
                // and i = 8 gives 80.
                const float y = -80.f + 20.f * static_cast<float>(i);
                sprite(i < 5 ? "Pic/UI/Common/par_segment_on.png" : "Pic/UI/Common/par_segment_off.png", -40,
                       y, 1.f)
                    ->setScale(1.8f, 1.1f);
            }
            sprite("Pic/UI/Common/star_empty.png", -100, 20, 0.45f);
            label("PAR", 20, 20, 16);
            label("E", 160, 40, 48);
            label("+3", 260, 40, 48);
            label("-2", 360, 40, 48);
            label("even", 160, -10, 16);
            label("3 over", 260, -10, 16);
            label("2 under", 360, -10, 16);
            put(card(5, C::Hearts, T::NormalCard, false), -280, 0, 0.8f);
            label("cards left - par", -280, -82, 18);
            break;
        }
        case kGreatShot: {
            for (int i = 0; i < 3; ++i) {
                // The columns stand at x = -220, -110 and 0, the same values the three reward
                // cards below use, so each card sits under its bar.
                const float x = -220.f + 110.f * static_cast<float>(i);
                sprite("Pic/UI/Common/meter_bg.png", x, 40, 1.f)->setScale(0.4f, 0.8f);
                // The fill goes on after the background at the same order and scale, so it covers
                // it. The third bar stays unfilled to show one still being earned.
                if (i < 2) sprite("Pic/UI/Common/meter_fill.png", x, 40, 1.f)->setScale(0.4f, 0.8f);
            }
            put(card(10, C::Spades, T::NormalCard, false), -220, -40, 0.45f)->setRotation(19.f);
            put(card(3, C::Hearts, T::NormalCard, false), -110, -40, 0.45f)->setRotation(19.f);
            // Kept in a variable because this card needs two further calls, a rotation and the
            // golden look, where the other two need one.
            CardSprite* golden = put(card(12, C::Diamonds, T::NormalCard, false), 0, -40, 0.45f);
            golden->setRotation(19.f);
            golden->loadGoldenCard();
            sprite(kArrow, 110, -40, 0.6f, -90.f);
            put(card(2, C::Clubs, T::NormalCard, false), 220, -20, 0.9f, true);
            label("to the heap", 220, -100, 18);
            break;
        }
        case kWater:
            put(card(9, C::Clubs, T::WaterCard), -170, 20);
            put(card(4, C::Hearts, T::WaterCard), -60, 20);
            // The locked card is face down while the water cards show their faces, as the page's
            // text describes.
            put(card(7, C::Spades, T::WaterLockCard, false), 150, 20);
            label("water cards", -115, -62, 18);
            label("locked by water", 150, -62, 18);
            break;
        case kRough:
            put(card(8, C::Hearts), -200, 0);
            sprite(kArrow, -80, 0, 0.6f, -90.f);
            put(card(9, C::Clubs, T::GrassCard), 60, 0, 0.9f, true);
            label("open card", -200, -82, 18);
            label("in the rough", 60, -82, 18);
            break;
        case kSand:
            // The wedge passes -1 where the other cards pass a rank; the page's text says it can
            // be collected whatever the open card is.
            put(card(-1, C::Hearts, T::EarthKeyCard), -170, 0, 0.9f, true);
            put(card(6, C::Spades, T::EarthLockCard, false), 60, 0);
            put(card(10, C::Diamonds, T::EarthLockCard, false), 170, 0);
            label("wedge", -170, -82, 18);
            label("sand traps", 115, -82, 18);
            break;
        case kSun: {
            put(card(11, C::Hearts, T::SunCard), -170, 0, 0.9f, true);
            // Unlike the locked cards on the water and sand pages, this one is face up, and it
            // needs the sunlight flag set as well as its type.
            GameCard locked = card(3, C::Clubs, T::SunLockCard);
            locked.setMyIsSunLight(true);
            put(locked, 60, 0);
            // The same card value is used again, so the second sprite keeps the type and the
            // sunlight flag and differs in rank alone: first 3, then 12. The change has to stay
            // after the first put().
            locked.number = 12;
            put(locked, 170, 0);
            label("sun card", -170, -82, 18);
            label("in its glare", 115, -82, 18);
            break;
        }
        case kClubs: {
            // The club pictures depend on the card face in use, so the id is read each time the
            // page is drawn.
            const int face = ThemeManager::share()->getCardFaceID();
            sprite(CardSprite::clubPicture(face, 7, true), -200, 0, 0.9f);
            sprite(CardSprite::clubPicture(face, 0, true), 200, 0, 0.9f);
            put(card(6, C::Diamonds), -90, 0, 0.7f, true);
            label("the 7 iron takes a 6 or an 8", -150, -82, 18);
            label("the golden club takes any card", 200, -82, 18);
            break;
        }
        // A page that has a text but no case here is shown with an empty picture.
        default:
            break;
    }
}
