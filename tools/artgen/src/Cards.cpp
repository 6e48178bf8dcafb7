// Card faces: five face sets, each a complete deck in its own look, the iron and golden club
// cards, the wedge card, and the face parts (rank, suit, figure and face background pictures).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Art.h"

namespace artgen {
namespace {

// Draws the card pictures with cairo and queues the jobs that write them as PNG files. A set
// number becomes a FaceStyle through styleOf, and that style travels by reference down every face
// drawing function, which reads its colours, fonts and layout from it. The render functions wrap
// one drawing in a fresh Canvas for other code to use, and the jobs call them or draw the separate
// parts directly. Coordinates are design units on a 100 x 140 card. Shapes are painted back to
// front, so the order of the drawing steps decides what stays visible.
enum class Layout { Classic, Jumbo, Modern };

// styleOf fills this by position, so a field added, removed or moved here needs the same change in
// all five of its lists. Several neighbours share a type, and a shifted list could still compile
// with the colours in the wrong places.
struct FaceStyle {
    Rgba faceTop, faceBottom;
    Rgba border;
    bool doubleFrame;
    // Read only when doubleFrame is set; the styles without a double frame put a filler colour
    // here.
    Rgba frame;
    // Indexed by suitOf, so the order is spades, hearts, clubs, diamonds.
    Rgba suit[4];
    Font rankFont;
    Layout layout;
    // False sends the court cards to drawLetterCourt and ends the face parts job before its figure
    // pictures. The five colours below are read only by the figure drawing, so such a style can
    // leave them as fillers.
    bool figures;
    Rgba robe, robeAlt, trim, skin, hair;
};

// Returns the style by value. Set 5 is the default branch, so any number outside 1 to 4 gets the
// clubhouse look and no error.
FaceStyle styleOf(int set) {
    switch (set) {
        case 1:  // classic: white face, red and black
            return {
                hex(0xFFFFFF),  hex(0xF3F1EC),   hex(0x9A9A9A),
                false,          hex(0),          {hex(0x151515), hex(0xD01C2E), hex(0x151515), hex(0xD01C2E)},
                Font::SansBold, Layout::Classic, true,
                hex(0xC62032),  hex(0x2B4C9B),   hex(0xE8B22E),
                hex(0xF6D7B8),  hex(0x5A3A1E)};
        case 2:  // four colours: every suit its own ink
            return {
                hex(0xFCFDFF),  hex(0xEEF1F6),   hex(0x8E97A6),
                false,          hex(0),          {hex(0x141414), hex(0xD3202F), hex(0x17823A), hex(0x1763C4)},
                Font::SansBold, Layout::Classic, true,
                hex(0x3C4A66),  hex(0xB8323C),   hex(0xE3B53A),
                hex(0xF4D5B5),  hex(0x3A2A1C)};
        case 3:  // large indices, one big symbol in the middle
            return {hex(0xFFFFFF),
                    hex(0xF2F4F0),
                    hex(0x8C8C8C),
                    false,
                    hex(0),
                    {hex(0x111111), hex(0xD8142A), hex(0x111111), hex(0xD8142A)},
                    Font::CondensedBold,
                    Layout::Jumbo,
                    true,
                    hex(0x1F6F4A),
                    hex(0xC9A227),
                    hex(0xF1D37A),
                    hex(0xF5D6B6),
                    hex(0x2E2E2E)};
        case 4:  // modern: flat, no figure pictures
            return {hex(0xFFFFFF),
                    hex(0xF7F7F7),
                    hex(0xA0A0A0),
                    false,
                    hex(0),
                    {hex(0x22262E), hex(0xE23B4E), hex(0x22262E), hex(0xE23B4E)},
                    Font::CondensedBold,
                    Layout::Modern,
                    false,
                    hex(0),
                    hex(0),
                    hex(0),
                    hex(0),
                    hex(0)};
        default:  // clubhouse: cream paper, green frame, serif ink
            return {hex(0xFBF5E4),
                    hex(0xF1E6C8),
                    hex(0x7D6B45),
                    true,
                    hex(0x2F6B3F),
                    {hex(0x1E2A22), hex(0xA3182B), hex(0x1E2A22), hex(0xA3182B)},
                    Font::SerifBold,
                    Layout::Classic,
                    true,
                    hex(0x2F6B3F),
                    hex(0x8A2430),
                    hex(0xD9B45A),
                    hex(0xF3D9BC),
                    hex(0x6B4A2A)};
    }
}

// The empty entry at index 0 lets ranks 1 to 13 index the table directly.
const char* kRankText[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
const char* kSuitWord[] = {"Spades", "Hearts", "Clubs", "Diamonds"};
// Indexed by rank - 11, so 0 is the jack and 2 the king.
const char* kFigureWord[] = {"Jack", "Queen", "King"};

// Codes run through the suits in blocks of 13. A king's code divides evenly and would give 0,
// hence the special case: 13 and 26 give 13, while 14 gives 1, the next ace.
int rankOf(int code) {
    return code % 13 == 0 ? 13 : code % 13;
}
// Subtracting 1 first keeps each king in its own suit: 13 gives 12 / 13 = 0, 14 gives 1, and 52
// gives 51 / 13 = 3.
int suitOf(int code) {
    return (code - 1) / 13;
}

// --- face background -------------------------------------------------------------------------

void drawFaceBackground(cairo_t* cr, const FaceStyle& s) {
    // A stroke is centred on its path. Half a unit of inset puts the 1-wide border at 0 to 1, just
    // inside the canvas; a path at 0 would lose half its width.
    roundedRect(cr, 0.5, 0.5, kCardW - 1, kCardH - 1, 8);
    linearGradient(cr, 0, 0, 0, kCardH, s.faceTop, s.faceBottom);
    // Keeps the outline for the border stroke below; a plain fill would clear it.
    cairo_fill_preserve(cr);
    setColor(cr, s.border);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (s.doubleFrame) {
        roundedRect(cr, 4.5, 4.5, kCardW - 9, kCardH - 9, 5);
        setColor(cr, s.frame);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The frame colour set for the outer line still applies, so the thin inner line only needs
        // a new width.
        roundedRect(cr, 7, 7, kCardW - 14, kCardH - 14, 3.5);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    }
}

// --- corner indices ----------------------------------------------------------------------------

struct IndexBox {
    double rx, ry, rw, rh;  // rank glyph box (top-left corner)
    double sx, sy, sh;      // suit symbol centre and height
};

// Gives the places for the top left corner; drawIndices turns the same box for the other one. In
// each case sx equals rx + rw / 2, which centres the suit under the rank: 4 + 17 / 2 = 12.5 for a
// plain classic card, 9 + 8.5 = 17.5 inside the double frame. Change these values together.
IndexBox indexBox(const FaceStyle& s) {
    switch (s.layout) {
        case Layout::Jumbo:
            return {4, 5, 30, 33, 19, 50, 19};
        case Layout::Modern:
            return {4, 5, 20, 22, 14, 37, 13};
        default:
            return {s.doubleFrame ? 9.0 : 4.0,   s.doubleFrame ? 9.0 : 6.0,   17, 19,
                    s.doubleFrame ? 17.5 : 12.5, s.doubleFrame ? 37.0 : 34.0, 12};
    }
}

void drawRankGlyph(cairo_t* cr, Font font, const std::string& text, const Rgba& c, double x, double y,
                   double w, double h) {
    // Every rank shares one pixel size so that the index row reads evenly; "10" is set digit by
    // digit with a gap between them, a little smaller and a little wider than its box, never
    // squeezed so that the digits touch.
    setFont(cr, font, 100);
    double tw = 0, th = 0;
    textInkSize(cr, "8", &tw, &th);
    // The "8" is measured at size 100 and scaled to the height of the box. If it were 76 high
    // there, a box 19 high would give size 25, and every rank starts from that same size.
    double size = 100 * h / th;
    setFont(cr, font, size);
    textInkSize(cr, text, &tw, &th);
    // The height and width of the ink shrink with the font by one ratio, so tw is scaled here
    // instead of being measured again. It is needed below for the squeeze.
    if (th > h) {  // a letter with a descender (J, Q) shrinks to stay inside the box
        size *= h / th;
        tw *= h / th;
        setFont(cr, font, size);
    }
    cairo_save(cr);
    setColor(cr, c);
    // Of the rank texts only "10" is longer than one character. It is laid out from the ink widths
    // of its digits, so the font's own spacing plays no part.
    if (text.size() > 1) {
        std::vector<double> widths;
        const double gap = 0.1 * h;
        // Starts with the gaps between the characters, one fewer than there are characters; the
        // loop adds the ink widths.
        double total = gap * static_cast<double>(text.size() - 1);
        for (char ch : text) {
            double cw = 0, chh = 0;
            textInkSize(cr, std::string(1, ch), &cw, &chh);
            widths.push_back(cw);
            total += cw;
        }
        // Wider than the box by at most what keeps two pixels from the card's edge.
        const double room = std::min(w * 1.3, w + 2 * std::max(0.0, x - 2.0));
        // Scales the digits and the gap alike in both directions. With x 4 and w 17 the room is
        // min(22.1, 21) = 21, so a row 24 wide gets k = 0.875. The rank part pictures pass x 1,
        // which makes the room equal to w and keeps the row inside their margin.
        const double k = total > room ? room / total : 1.0;
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, k, k);
        // The origin is now the middle of the box, so the row starts half its width to the left.
        // Positions are in unscaled units, because the scale above already covers them.
        double at = -total / 2;
        for (size_t i = 0; i < text.size(); ++i) {
            textCentered(cr, std::string(1, text[i]), at + widths[i] / 2, 0);
            at += widths[i] + gap;
        }
        cairo_restore(cr);
        return;
    }
    // A single wide character is narrowed only, keeping the height it shares with the other ranks:
    // 20 wide in a box of 17 gives 0.85.
    double squeeze = tw > w ? w / tw : 1.0;
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, squeeze, 1);
    textCentered(cr, text, 0, 0);
    cairo_restore(cr);
}

void drawIndexHalf(cairo_t* cr, const FaceStyle& s, int rank, int suit) {
    IndexBox b = indexBox(s);
    drawRankGlyph(cr, s.rankFont, kRankText[rank], s.suit[suit], b.rx, b.ry, b.rw, b.rh);
    suitPath(cr, suit, b.sx, b.sy, b.sh);
    setColor(cr, s.suit[suit]);
    cairo_fill(cr);
}

void drawIndices(cairo_t* cr, const FaceStyle& s, int rank, int suit) {
    drawIndexHalf(cr, s, rank, suit);
    cairo_save(cr);
    // Moving to the far corner and turning by half a circle maps (x, y) to (100 - x, 140 - y). A
    // rank box starting at (4, 6) therefore ends at (96, 134), upside down, as on a real card.
    cairo_translate(cr, kCardW, kCardH);
    cairo_rotate(cr, M_PI);
    drawIndexHalf(cr, s, rank, suit);
    cairo_restore(cr);
}

// --- pips -----------------------------------------------------------------------------------------

void pip(cairo_t* cr, const FaceStyle& s, int suit, double x, double y, double h, bool flipped) {
    cairo_save(cr);
    // The origin moves to the centre of the pip before the turn, so a flipped symbol turns on the
    // spot.
    cairo_translate(cr, x, y);
    if (flipped) cairo_rotate(cr, M_PI);
    if (s.layout == Layout::Modern) {  // a soft drop under each pip
        // The offset is given in the turned frame. For a flipped pip, -1 there points down on the
        // card, so the shadow falls below the symbol either way. It has to come before the symbol,
        // which covers most of it.
        suitPath(cr, suit, 0.8, flipped ? -1.0 : 1.0, h);
        setColor(cr, hex(0x000000, 0.12));
        cairo_fill(cr);
    }
    suitPath(cr, suit, 0, 0, h);
    setColor(cr, s.suit[suit]);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Takes ranks up to 10, the last entry of the table; drawCardFace sends the court cards elsewhere.
void drawPips(cairo_t* cr, const FaceStyle& s, int rank, int suit) {
    struct P {
        double x, y;
    };
    // Normalised places: x 0..1 over three columns, y 0..1 over the pip field.
    static const std::vector<P> layouts[11] = {
        {},
        {{0.5, 0.5}},
        {{0.5, 0}, {0.5, 1}},
        {{0.5, 0}, {0.5, 0.5}, {0.5, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5, 0.5}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5, 0.25}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5, 0.25}, {0, 0.5}, {1, 0.5}, {0.5, 0.75}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 1.0 / 3}, {1, 1.0 / 3}, {0.5, 0.5}, {0, 2.0 / 3}, {1, 2.0 / 3}, {0, 1}, {1, 1}},
        {{0, 0},
         {1, 0},
         {0.5, 1.0 / 6},
         {0, 1.0 / 3},
         {1, 1.0 / 3},
         {0, 2.0 / 3},
         {1, 2.0 / 3},
         {0.5, 5.0 / 6},
         {0, 1},
         {1, 1}},
    };
    // The field is centred on the card: 32 + 68 = 100 and 25 + 115 = 140. The narrower one for the
    // double frame keeps those sums (37 + 63, 29 + 111). Other sums would break the symmetry
    // between the upper and the lower half.
    double x0 = 32, x1 = 68, y0 = 25, y1 = 115, h = 16.5;
    if (s.doubleFrame) {
        x0 = 37, x1 = 63, y0 = 29, y1 = 111, h = 15;
    }
    for (const P& p : layouts[rank]) {
        double x = x0 + (x1 - x0) * p.x;
        // The second pip of a 10 has y 1/6 and lands at 25 + 90 / 6 = 40; its partner at 5/6 lands
        // at 100, equally far from the other edge.
        double y = y0 + (y1 - y0) * p.y;
        // Pips below the middle stand upside down. The small margin keeps the middle row at 0.5
        // upright.
        pip(cr, s, suit, x, y, h, p.y > 0.5 + 1e-9);
    }
}

void drawAce(cairo_t* cr, const FaceStyle& s, int suit) {
    double h = s.layout == Layout::Modern ? 50 : 42;
    if (suit == 0 && s.layout == Layout::Classic) {  // the ace of spades carries a ring
        // cairo_arc draws a line from the current point if there is one, so the path is emptied
        // first. The circles further down do the same.
        cairo_new_path(cr);
        cairo_arc(cr, kCardW / 2.0, kCardH / 2.0, 30, 0, 2 * M_PI);
        setColor(cr, mix(s.suit[0], s.faceTop, 0.75));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Replaces the size chosen above. A symbol 46 high stays within the ring, which is 60
        // across.
        h = 46;
    }
    pip(cr, s, suit, kCardW / 2.0, kCardH / 2.0, h, false);
}

// --- figures ---------------------------------------------------------------------------------------

// One half of a court figure in a box of w x hh (the head near the top, robe at the bottom).
void figureHalf(cairo_t* cr, const FaceStyle& s, int rank, int suit, double w, double hh) {
    const Rgba ink = s.suit[suit];
    // The body sits left of the middle to leave room for what the figure holds, at 0.84 of the
    // width.
    const double cx = w * 0.46;
    // These two sizes fix nearly everything above the robe. In the 58 x 104 box, half is 52 high,
    // so headY is 20.8 and headR about 9.6. The crown's middle point is 2.15 radii above the
    // head's centre, at about 0.2, so a larger or higher head would push the crown into the clip
    // of drawFigure.
    const double headY = hh * 0.40, headR = w * 0.165;
    // long hair behind the queen's head
    if (rank == 12) {
        // Painted before the robe and the head, which cover all but its edges.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - headR * 1.35, headY + headR * 2.1);
        cairo_curve_to(cr, cx - headR * 1.7, headY - headR * 0.5, cx - headR * 0.9, headY - headR * 1.4, cx,
                       headY - headR * 1.25);
        cairo_curve_to(cr, cx + headR * 0.9, headY - headR * 1.4, cx + headR * 1.7, headY - headR * 0.5,
                       cx + headR * 1.35, headY + headR * 2.1);
        cairo_close_path(cr);
        setColor(cr, s.hair);
        cairo_fill(cr);
    }
    // robe
    cairo_new_path(cr);
    // The robe runs one unit past the middle of the card, so that no gap shows where the two
    // halves meet. The turned half and the divider are painted over the overlap.
    cairo_move_to(cr, w * 0.10, hh + 1);
    cairo_line_to(cr, w * 0.11, hh * 0.82);
    cairo_curve_to(cr, w * 0.12, hh * 0.72, w * 0.20, hh * 0.69, cx - headR * 0.8, hh * 0.68);
    cairo_line_to(cr, cx + headR * 0.8, hh * 0.68);
    cairo_curve_to(cr, w * 0.72, hh * 0.69, w * 0.80, hh * 0.72, w * 0.81, hh * 0.82);
    cairo_line_to(cr, w * 0.82, hh + 1);
    cairo_close_path(cr);
    setColor(cr, s.robe);
    cairo_fill_preserve(cr);
    setColor(cr, darker(s.robe, 0.45));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // centre band and collar
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w * 0.09, hh * 0.70);
    cairo_line_to(cr, cx + w * 0.09, hh * 0.70);
    cairo_line_to(cr, cx + w * 0.13, hh + 1);
    cairo_line_to(cr, cx - w * 0.13, hh + 1);
    cairo_close_path(cr);
    setColor(cr, s.robeAlt);
    cairo_fill(cr);
    cairo_new_path(cr);
    // An open curve that is stroked, not filled. It follows the band so that the collar lies over
    // the top of it.
    cairo_move_to(cr, cx - headR * 1.6, hh * 0.68);
    cairo_curve_to(cr, cx - headR * 0.6, hh * 0.80, cx + headR * 0.6, hh * 0.80, cx + headR * 1.6, hh * 0.68);
    setColor(cr, s.trim);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // suit emblem on the chest
    cairo_new_path(cr);
    cairo_arc(cr, cx, hh * 0.90, w * 0.10, 0, 2 * M_PI);
    setColor(cr, lighter(s.trim, 0.55));
    cairo_fill(cr);
    // At 0.13 of the width the symbol fits the disc, which is 0.20 across.
    suitPath(cr, suit, cx, hh * 0.90, w * 0.13);
    setColor(cr, ink);
    cairo_fill(cr);
    // neck and head
    cairo_new_path(cr);
    // Starts inside the circle of the head, which is drawn later and hides the join.
    cairo_rectangle(cr, cx - headR * 0.35, headY + headR * 0.6, headR * 0.7, headR * 0.9);
    setColor(cr, darker(s.skin, 0.08));
    cairo_fill(cr);
    // The beard is painted twice. This one goes under the head, so only the part outside the face
    // circle shows; the second one lies over the lower face.
    if (rank == 13) {  // the king's beard
        cairo_new_path(cr);
        cairo_move_to(cr, cx - headR * 0.95, headY);
        cairo_curve_to(cr, cx - headR, headY + headR * 1.9, cx + headR, headY + headR * 1.9,
                       cx + headR * 0.95, headY);
        cairo_close_path(cr);
        setColor(cr, s.hair);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, headY, headR, 0, 2 * M_PI);
    setColor(cr, s.skin);
    cairo_fill_preserve(cr);
    setColor(cr, darker(s.skin, 0.35));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    if (rank == 13) {  // beard over the chin, mouth left open
        cairo_new_path(cr);
        cairo_move_to(cr, cx - headR * 0.95, headY + headR * 0.15);
        cairo_curve_to(cr, cx - headR * 0.9, headY + headR * 1.8, cx + headR * 0.9, headY + headR * 1.8,
                       cx + headR * 0.95, headY + headR * 0.15);
        // Returns to the starting point along a shallower curve, so the filled shape is a crescent
        // and the face above it stays free.
        cairo_curve_to(cr, cx + headR * 0.5, headY + headR * 0.55, cx - headR * 0.5, headY + headR * 0.55,
                       cx - headR * 0.95, headY + headR * 0.15);
        setColor(cr, s.hair);
        cairo_fill(cr);
    }
    // eyes
    setColor(cr, hex(0x2A1E14));
    for (double ex : {-0.38, 0.38}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx + ex * headR, headY - headR * 0.12, headR * 0.11, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // headgear
    cairo_new_path(cr);
    if (rank == 13) {  // crown with three points
        // y0 is the base of the crown and y1 the height of its outer points; the middle point
        // rises 0.2 radii higher.
        double y0 = headY - headR * 0.55, y1 = headY - headR * 1.95;
        cairo_move_to(cr, cx - headR * 1.05, y0);
        cairo_line_to(cr, cx - headR * 1.15, y1);
        cairo_line_to(cr, cx - headR * 0.5, y0 - headR * 0.7);
        cairo_line_to(cr, cx, y1 - headR * 0.2);
        cairo_line_to(cr, cx + headR * 0.5, y0 - headR * 0.7);
        cairo_line_to(cr, cx + headR * 1.15, y1);
        cairo_line_to(cr, cx + headR * 1.05, y0);
        cairo_close_path(cr);
        setColor(cr, s.trim);
        cairo_fill_preserve(cr);
        setColor(cr, darker(s.trim, 0.45));
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
        for (double px : {-1.15, 0.0, 1.15}) {
            cairo_new_path(cr);
            // The middle ball follows the higher middle point. Comparing with 0.0 is exact here
            // because px comes straight from the list.
            cairo_arc(cr, cx + px * headR, (px == 0.0 ? y1 - headR * 0.2 : y1), headR * 0.16, 0, 2 * M_PI);
            setColor(cr, ink);
            cairo_fill(cr);
        }
    } else if (rank == 12) {  // tiara
        cairo_move_to(cr, cx - headR * 1.0, headY - headR * 0.45);
        cairo_curve_to(cr, cx - headR * 0.8, headY - headR * 1.7, cx + headR * 0.8, headY - headR * 1.7,
                       cx + headR * 1.0, headY - headR * 0.45);
        cairo_curve_to(cr, cx + headR * 0.6, headY - headR * 0.9, cx - headR * 0.6, headY - headR * 0.9,
                       cx - headR * 1.0, headY - headR * 0.45);
        setColor(cr, s.trim);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_arc(cr, cx, headY - headR * 1.42, headR * 0.22, 0, 2 * M_PI);
        setColor(cr, ink);
        cairo_fill(cr);
    } else {  // jack: cap with a feather
        cairo_move_to(cr, cx - headR * 1.15, headY - headR * 0.35);
        cairo_curve_to(cr, cx - headR * 1.1, headY - headR * 1.6, cx + headR * 1.2, headY - headR * 1.6,
                       cx + headR * 1.35, headY - headR * 0.45);
        cairo_close_path(cr);
        setColor(cr, s.robeAlt);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + headR * 0.4, headY - headR * 1.2);
        cairo_curve_to(cr, cx + headR * 1.4, headY - headR * 2.4, cx + headR * 2.2, headY - headR * 1.9,
                       cx + headR * 2.5, headY - headR * 2.3);
        setColor(cr, s.trim);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // what each figure holds, at its right: king a sceptre with a ball, queen a flag, jack an iron
    double hx = w * 0.84;
    cairo_new_path(cr);
    cairo_move_to(cr, hx, hh * 0.98);
    // The jack's shaft stops lower, at 0.30, where the head of his iron is attached. The sceptre
    // and the flagpole go up to 0.20.
    cairo_line_to(cr, hx, hh * (rank == 11 ? 0.30 : 0.20));
    setColor(cr, rank == 13 ? s.trim : hex(0x6E6E6E));
    cairo_set_line_width(cr, rank == 13 ? 2.0 : 1.3);
    cairo_stroke(cr);
    if (rank == 13) {
        cairo_new_path(cr);
        cairo_arc(cr, hx, hh * 0.16, w * 0.055, 0, 2 * M_PI);
        setColor(cr, hex(0xFFFFFF));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x7A7A7A));
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    } else if (rank == 12) {
        cairo_new_path(cr);
        cairo_move_to(cr, hx, hh * 0.20);
        // The flag points inwards. From 0.84 of the width it reaches 0.67; pointing outwards, it
        // would end at 1.01 and be cut off.
        cairo_line_to(cr, hx - w * 0.17, hh * 0.27);
        cairo_line_to(cr, hx, hh * 0.34);
        cairo_close_path(cr);
        setColor(cr, ink);
        cairo_fill(cr);
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, hx - w * 0.01, hh * 0.30);
        cairo_line_to(cr, hx - w * 0.12, hh * 0.24);
        cairo_line_to(cr, hx - w * 0.13, hh * 0.31);
        cairo_line_to(cr, hx - w * 0.01, hh * 0.36);
        cairo_close_path(cr);
        setColor(cr, hex(0xB8BEC6));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x5C6269));
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    }
    // the hand holding it
    cairo_new_path(cr);
    // Comes last so that the hand covers the shaft and seems to grip it.
    cairo_arc(cr, hx, hh * 0.72, w * 0.05, 0, 2 * M_PI);
    setColor(cr, s.skin);
    cairo_fill(cr);
}

// A double-ended figure framed in w x h at (x, y).
void drawFigure(cairo_t* cr, const FaceStyle& s, int rank, int suit, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    setColor(cr, lighter(s.suit[suit], 0.9));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip keeps hair, crown and feather inside the frame. It leaves the rectangle as the
    // current path, which must be emptied before figureHalf adds its own shapes.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    figureHalf(cr, s, rank, suit, w, h / 2);
    // Turns the drawing about the centre of the box, so the second half is the first one upside
    // down, with its held object at the lower left.
    cairo_translate(cr, w, h);
    cairo_rotate(cr, M_PI);
    figureHalf(cr, s, rank, suit, w, h / 2);
    cairo_restore(cr);
    // divider and frame
    cairo_new_path(cr);
    cairo_move_to(cr, 2, h / 2);
    cairo_line_to(cr, w - 2, h / 2);
    setColor(cr, darker(s.trim, 0.2));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Drawn after the clip is lifted and over the figure, so the line keeps its full width. The
    // outline is built again because the earlier path was discarded.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    setColor(cr, s.suit[suit]);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

struct FigureBox {
    double x, y, w, h;
};

// Each box is centred on the card, for example (100 - 58) / 2 = 21 and (140 - 104) / 2 = 18. The
// sizes are whole and the heights even, so the cast to a canvas size in the parts job loses
// nothing.
FigureBox figureBox(const FaceStyle& s) {
    if (s.layout == Layout::Jumbo) return {30, 30, 40, 80};
    if (s.doubleFrame) return {25, 20, 50, 100};
    return {21, 18, 58, 104};
}

// Set 4 shows its court cards as a big symbol carrying the letter.
void drawLetterCourt(cairo_t* cr, const FaceStyle& s, int rank, int suit) {
    pip(cr, s, suit, kCardW / 2.0, kCardH / 2.0, 58, false);
    setFont(cr, Font::SansBold, 22);
    setColor(cr, hex(0xFFFFFF));
    // A heart is widest above its middle and a spade below it, so the letter moves towards the
    // broad part: its centre is at y 67 on hearts, 73 on spades, 68 on clubs and 70 on diamonds.
    double dy = suit == 1 ? -3 : (suit == 0 ? 3 : (suit == 2 ? -2 : 0));
    textCentered(cr, kRankText[rank], kCardW / 2.0, kCardH / 2.0 + dy);
}

void drawCardFace(cairo_t* cr, const FaceStyle& s, int rank, int suit) {
    drawFaceBackground(cr, s);
    if (s.layout == Layout::Modern) {
        roundedRect(cr, 3.5, 3.5, kCardW - 7, kCardH - 7, 6);
        setColor(cr, mix(s.suit[suit], hex(0xFFFFFF), 0.8));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    drawIndices(cr, s, rank, suit);
    // The order of these tests matters. Court cards come first, so Jumbo ones still get figures.
    // The Jumbo test comes before the ace, so a Jumbo ace is one symbol 46 high and does not reach
    // drawAce.
    if (rank >= 11) {
        if (s.figures) {
            FigureBox b = figureBox(s);
            drawFigure(cr, s, rank, suit, b.x, b.y, b.w, b.h);
        } else {
            drawLetterCourt(cr, s, rank, suit);
        }
    } else if (s.layout == Layout::Jumbo) {
        pip(cr, s, suit, kCardW / 2.0, kCardH / 2.0, rank == 1 ? 46 : 38, false);
    } else if (rank == 1) {
        drawAce(cr, s, suit);
    } else {
        drawPips(cr, s, rank, suit);
    }
}

// --- club and wedge cards --------------------------------------------------------------------------

const Rgba kClubInk = hex(0x1D5E34);

// An iron (or, with a large loft, a wedge) leaning from top right to a head at bottom left.
void drawIron(cairo_t* cr, double cx, double cy, double size, const Rgba& metal, const Rgba& grip,
              bool wedge) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The club is designed in units of 100, and line widths scale with it: at size 80 the 3.2
    // shaft comes out 2.56 wide.
    cairo_scale(cr, size / 100.0, size / 100.0);
    // A positive angle turns clockwise because y points down. The top of the shaft at (4, -48)
    // moves to about (23, -42), and the head swings to the lower left.
    cairo_rotate(cr, 0.42);
    // shaft
    cairo_new_path(cr);
    cairo_move_to(cr, 4, -48);
    cairo_line_to(cr, 4, 30);
    // Runs across the shaft from side to side, light to dark, which makes the flat stroke look
    // round.
    linearGradient(cr, 1, 0, 7, 0, lighter(metal, 0.6), darker(metal, 0.3));
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    // grip
    roundedRect(cr, 0.4, -52, 7.2, 26, 3);
    setColor(cr, grip);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.7);
    setColor(cr, lighter(grip, 0.25));
    for (int i = 0; i < 5; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 1, -48 + i * 5);
        cairo_line_to(cr, 7, -46 + i * 5);
        cairo_stroke(cr);
    }
    // head
    cairo_new_path(cr);
    // The head is painted over the end of the shaft, which reaches down to y 30. The wedge branch
    // gives a deeper, broader outline; both branches end near the shaft, and closing the path
    // joins them to this point.
    cairo_move_to(cr, 7, 26);
    cairo_line_to(cr, 7, 36);
    if (wedge) {
        cairo_curve_to(cr, 6, 46, -4, 50, -22, 48);
        cairo_curve_to(cr, -34, 46, -36, 36, -30, 28);
        cairo_line_to(cr, -4, 24);
    } else {
        cairo_curve_to(cr, 7, 44, 0, 47, -14, 46);
        cairo_curve_to(cr, -30, 45, -34, 40, -32, 33);
        cairo_line_to(cr, -2, 26);
    }
    cairo_close_path(cr);
    linearGradient(cr, -30, 26, 6, 48, lighter(metal, 0.55), darker(metal, 0.25));
    cairo_fill_preserve(cr);
    setColor(cr, darker(metal, 0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // grooves
    setColor(cr, darker(metal, 0.35));
    cairo_set_line_width(cr, 0.8);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, -26 + i * 2, 35 + i * 3.2);
        cairo_line_to(cr, -4 + i * 1.2, 32 + i * 3.2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A small pin flag for card corners.
void flagGlyph(cairo_t* cr, double cx, double cy, double h, const Rgba& pole, const Rgba& flag) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The glyph is designed 20 units high around its centre, so h is roughly its height on the
    // card.
    cairo_scale(cr, h / 20.0, h / 20.0);
    cairo_new_path(cr);
    // The flattened scale applies only while the arc is added. cairo keeps the path across the
    // restore, so the ellipse, 10 wide and 3 high, is filled afterwards under the normal scale.
    cairo_save(cr);
    cairo_translate(cr, -1, 9);
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, mix(pole, hex(0xFFFFFF, pole.a), 0.3));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -1, 9);
    cairo_line_to(cr, -1, -10);
    setColor(cr, pole);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -0.5, -10);
    cairo_line_to(cr, 9, -6);
    cairo_line_to(cr, -0.5, -2);
    cairo_close_path(cr);
    setColor(cr, flag);
    cairo_fill(cr);
    cairo_restore(cr);
}

void fairwayPanel(cairo_t* cr, double x, double y, double w, double h, bool open) {
    roundedRect(cr, x, y, w, h, 6);
    if (open)
        linearGradient(cr, 0, y, 0, y + h, hex(0x8FD16A), hex(0x3E9A45));
    else
        linearGradient(cr, 0, y, 0, y + h, hex(0xCFEBB9), hex(0x8CC878));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // Uses up the path that the fill preserved, and holds the stripes inside the rounded panel.
    cairo_clip(cr);
    // mowing stripes
    for (int i = -4; i < 12; ++i) {
        cairo_new_path(cr);
        double sx = x + i * 14;
        cairo_move_to(cr, sx, y + h);
        cairo_line_to(cr, sx + 7, y + h);
        cairo_line_to(cr, sx + 7 + h * 0.5, y);
        cairo_line_to(cr, sx + h * 0.5, y);
        cairo_close_path(cr);
        setColor(cr, hex(0xFFFFFF, open ? 0.10 : 0.16));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawIronCardOn(cairo_t* cr, const FaceStyle& s, int iron, bool open) {
    drawFaceBackground(cr, s);
    const double px = 9, py = 22, pw = kCardW - 18, ph = kCardH - 44;
    fairwayPanel(cr, px, py, pw, ph, open);
    Rgba ink = open ? hex(0x0F4A24) : kClubInk;
    // corner indices: the number and a small club in place of the suit
    IndexBox b = indexBox(s);
    // The indices must end above the panel, which starts at y 22. Capping the height at 15 ends
    // them at 19, even for the Jumbo style with its box of 33.
    double rh = std::min(b.rh, 15.0);
    for (int half = 0; half < 2; ++half) {
        cairo_save(cr);
        if (half == 1) {
            cairo_translate(cr, kCardW, kCardH);
            cairo_rotate(cr, M_PI);
        }
        drawRankGlyph(cr, s.rankFont, std::to_string(iron), ink, 4, 4, 13, rh);
        flagGlyph(cr, 28, 12, 15, ink, hex(0xE23B2E));
        cairo_restore(cr);
    }
    drawIron(cr, kCardW / 2.0 + 4, kCardH / 2.0 - 10, 80, hex(0xA9B2BC), hex(0x22262B), false);
    // banner
    double by = py + ph - 22;
    roundedRect(cr, px + 8, by, pw - 16, 16, 8);
    setColor(cr, open ? hex(0xF4C542) : hex(0xFFFFFF, 0.92));
    cairo_fill(cr);
    setColor(cr, ink);
    // The returned size is not used; the text below is drawn with whatever font the context holds
    // after this call.
    fitFontSize(cr, Font::SansBold, std::to_string(iron) + " IRON", pw - 30, 10, 12);
    textCentered(cr, std::to_string(iron) + " IRON", kCardW / 2.0, by + 8);
    if (open) {  // the open card wears a gold frame
        roundedRect(cr, 2, 2, kCardW - 4, kCardH - 4, 7);
        setColor(cr, hex(0xE0A82A));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void drawGoldenClubOn(cairo_t* cr, bool open) {
    roundedRect(cr, 0.5, 0.5, kCardW - 1, kCardH - 1, 8);
    linearGradient(cr, 0, 0, kCardW, kCardH, hex(0xFFE8A3), hex(0xD79A22));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x8A5A0C));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_save(cr);
    // The stroke above cleared the outline, so it is built again as the clip for the rays.
    roundedRect(cr, 0.5, 0.5, kCardW - 1, kCardH - 1, 8);
    cairo_clip(cr);
    if (open) {  // rays behind the club
        // Sixteen rays start every eighth of pi and are half that wide, so light and plain sectors
        // alternate. Their length of 120 goes past the corners, about 86 from the centre, and the
        // clip trims them.
        for (int i = 0; i < 16; ++i) {
            double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
            cairo_new_path(cr);
            cairo_move_to(cr, kCardW / 2.0, kCardH / 2.0);
            cairo_line_to(cr, kCardW / 2.0 + 120 * std::cos(a0), kCardH / 2.0 + 120 * std::sin(a0));
            cairo_line_to(cr, kCardW / 2.0 + 120 * std::cos(a1), kCardH / 2.0 + 120 * std::sin(a1));
            cairo_close_path(cr);
            setColor(cr, hex(0xFFFFFF, 0.22));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    roundedRect(cr, 5, 5, kCardW - 10, kCardH - 10, 5);
    setColor(cr, hex(0xFFF6D6, 0.9));
    cairo_set_line_width(cr, open ? 2.5 : 1.5);
    cairo_stroke(cr);
    for (int half = 0; half < 2; ++half) {
        cairo_save(cr);
        if (half == 1) {
            cairo_translate(cr, kCardW, kCardH);
            cairo_rotate(cr, M_PI);
        }
        starPath(cr, 16, 17, 8);
        setColor(cr, hex(0xFFFFFF));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xA8700F));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, kCardW / 2.0, kCardH / 2.0 - 6, 36, 0, 2 * M_PI);
    // The gradient ends fully transparent at 36, the radius of the circle, so the glow has no
    // visible rim.
    radialGradient(cr, kCardW / 2.0, kCardH / 2.0 - 6, 36, hex(0xFFFFFF, 0.85), hex(0xFFFFFF, 0));
    cairo_fill(cr);
    drawIron(cr, kCardW / 2.0 + 4, kCardH / 2.0 - 14, 80, hex(0xE9AE22), hex(0x5A3306), false);
    roundedRect(cr, 18, kCardH - 36, kCardW - 36, 18, 9);
    setColor(cr, hex(0x7A4A05));
    cairo_fill(cr);
    setColor(cr, hex(0xFFE7A0));
    fitFontSize(cr, Font::SansBold, "WILD", 40, 11, 14);
    textCentered(cr, "WILD", kCardW / 2.0, kCardH - 27);
}

void drawWedgeOn(cairo_t* cr) {
    roundedRect(cr, 0.5, 0.5, kCardW - 1, kCardH - 1, 8);
    linearGradient(cr, 0, 0, 0, kCardH, hex(0xF6E7C1), hex(0xE3C88E));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x8E7443));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // sand grains
    Rng rng(77);
    cairo_save(cr);
    roundedRect(cr, 0.5, 0.5, kCardW - 1, kCardH - 1, 8);
    cairo_clip(cr);
    for (int i = 0; i < 140; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, rng.range(0, kCardW), rng.range(0, kCardH), rng.range(0.4, 1.0), 0, 2 * M_PI);
        setColor(cr, hex(0x9C7B3E, rng.range(0.15, 0.35)));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    roundedRect(cr, 5, 5, kCardW - 10, kCardH - 10, 5);
    setColor(cr, hex(0xB08A45));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int half = 0; half < 2; ++half) {
        cairo_save(cr);
        if (half == 1) {
            cairo_translate(cr, kCardW, kCardH);
            cairo_rotate(cr, M_PI);
        }
        flagGlyph(cr, 14, 16, 18, hex(0x6B4C18), hex(0xE23B2E));
        cairo_restore(cr);
    }
    drawIron(cr, kCardW / 2.0 + 4, kCardH / 2.0 - 10, 80, hex(0xC3C8CE), hex(0x3B2A16), true);
    setColor(cr, hex(0x6B4C18));
    fitFontSize(cr, Font::SansBold, "WEDGE", 54, 11, 14);
    textCentered(cr, "WEDGE", kCardW / 2.0, kCardH - 34);
}

// Relative to the resource root and ending with a slash. Both the root and the file name are
// joined to it without a separator.
std::string cardDir(int set) {
    return "Pic/Card/Card" + std::to_string(set) + "/";
}
std::string frontDir(int set) {
    return "Pic/Card/Front/Front" + std::to_string(set) + "/";
}

}  // namespace

// The caller owns the canvas. The temporary style lives until drawCardFace returns, so passing it
// by reference is enough.
std::unique_ptr<Canvas> renderCardFace(int set, int code) {
    auto c = std::make_unique<Canvas>(kCardW, kCardH);
    drawCardFace(c->cr(), styleOf(set), rankOf(code), suitOf(code));
    return c;
}

std::unique_ptr<Canvas> renderIronCard(int set, int iron, bool open) {
    auto c = std::make_unique<Canvas>(kCardW, kCardH);
    drawIronCardOn(c->cr(), styleOf(set), iron, open);
    return c;
}

std::unique_ptr<Canvas> renderGoldenClubCard(bool open) {
    auto c = std::make_unique<Canvas>(kCardW, kCardH);
    drawGoldenClubOn(c->cr(), open);
    return c;
}

std::unique_ptr<Canvas> renderWedgeCard() {
    auto c = std::make_unique<Canvas>(kCardW, kCardH);
    drawWedgeOn(c->cr());
    return c;
}

// Only queues work: three jobs for each set, then one for the golden club and one for the wedge.
// Nothing is drawn before a job is run, and each job creates its own canvases.
void addCardJobs(std::vector<Job>& jobs) {
    for (int set = 1; set <= kFaceSets; ++set) {
        // The set number is captured by value, because the loop variable is gone by the time the
        // job runs.
        jobs.push_back({cardDir(set) + "set01_card*.png", [set](const std::string& root) {
                            char n[64];
                            for (int code = 1; code <= 52; ++code) {
                                // The name is the same in every set; the folder tells the sets
                                // apart. Code 7 becomes set01_card0007.png.
                                std::snprintf(n, sizeof n, "set01_card%04d.png", code);
                                renderCardFace(set, code)->writePng(root + cardDir(set) + n);
                            }
                        }});
        jobs.push_back({cardDir(set) + "set01_clbcrd*-ipad.png", [set](const std::string& root) {
                            char n[64];
                            for (int iron = 2; iron <= 9; ++iron) {
                                for (bool open : {false, true}) {
                                    // Open cards are numbered 10 above the closed ones: the 7 iron
                                    // is 07 closed and 17 open. Irons stop at 9, which leaves 10
                                    // and 20 free for the golden club below.
                                    std::snprintf(n, sizeof n, "set01_clbcrd%02d-ipad.png",
                                                  iron + (open ? 10 : 0));
                                    renderIronCard(set, iron, open)->writePng(root + cardDir(set) + n);
                                }
                            }
                        }});
        jobs.push_back(
            {frontDir(set) + "*", [set](const std::string& root) {
                 const FaceStyle s = styleOf(set);
                 const std::string dir = root + frontDir(set);
                 {
                     Canvas bg(kCardW, kCardH);
                     drawFaceBackground(bg.cr(), s);
                     bg.writePng(dir + "Card-BG-Default.png");
                 }
                 IndexBox b = indexBox(s);
                 // One unit of margin on each side matches the offset of 1, 1 in the drawing call.
                 // A classic box of 17 x 19 gives a canvas of 19 x 21.
                 int gw = static_cast<int>(std::ceil(b.rw)) + 2, gh = static_cast<int>(std::ceil(b.rh)) + 2;
                 char n[64];
                 for (int rank = 1; rank <= 13; ++rank) {
                     for (int red = 0; red < 2; ++red) {
                         Canvas g(gw, gh);
                         // Ranks come in two inks, those of hearts and spades, also for the set
                         // that gives each suit its own colour.
                         drawRankGlyph(g.cr(), s.rankFont, kRankText[rank], s.suit[red ? 1 : 0], 1, 1, b.rw,
                                       b.rh);
                         std::snprintf(n, sizeof n, "Card-%s-Num-%02d.png", red ? "Red" : "Black", rank);
                         g.writePng(dir + n);
                     }
                 }
                 for (int suit = 0; suit < 4; ++suit) {
                     Canvas p(40, 40);
                     suitPath(p.cr(), suit, 20, 20, 38);
                     setColor(p.cr(), s.suit[suit]);
                     cairo_fill(p.cr());
                     p.writePng(dir + "Card-Color-" + kSuitWord[suit] + ".png");
                 }
                 // Leaves the whole job, so parts that every set needs must be written above this
                 // line.
                 if (!s.figures) return;
                 FigureBox fb = figureBox(s);
                 for (int rank = 11; rank <= 13; ++rank) {
                     for (int suit = 0; suit < 4; ++suit) {
                         Canvas f(static_cast<int>(fb.w), static_cast<int>(fb.h));
                         // Drawn at the origin with the size of the figure box, so the picture
                         // holds just the framed figure without its place on the card.
                         drawFigure(f.cr(), s, rank, suit, 0, 0, fb.w, fb.h);
                         f.writePng(dir + "Card-Texture-" + kFigureWord[rank - 11] + kSuitWord[suit] +
                                    ".png");
                     }
                 }
             }});
    }
    // The golden club and the wedge do not depend on a face set, so each is queued once, outside
    // the loop.
    jobs.push_back({"Pic/Card/Card1/set01_clbcrd10-ipad.png", [](const std::string& root) {
                        renderGoldenClubCard(false)->writePng(root +
                                                              "Pic/Card/Card1/set01_clbcrd10-ipad.png");
                        renderGoldenClubCard(true)->writePng(root + "Pic/Card/Card1/set01_clbcrd20-ipad.png");
                    }});
    jobs.push_back({"Pic/Card/Shared/WedgeCard.png", [](const std::string& root) {
                        renderWedgeCard()->writePng(root + "Pic/Card/Shared/WedgeCard.png");
                    }});
}

}  // namespace artgen
