// Card backs: twelve patterns, the golden back, the back parts and the face set thumbnails.
#include <cmath>
#include <cstdio>

#include "Art.h"

namespace artgen {
namespace {

// The colours of one back. pattern() starts every design from base and takes accent and light
// where the design needs them. The tartan stripes are written as literals equal to row 5's accent
// and light, so editing those two in the table leaves the stripes as they are. drawBackOn() also
// derives the inner frame from these colours.
struct BackStyle {
    Rgba base, accent, light;
};

// Looked up as id - 1, so the row order is the id order and must match the case numbers in
// pattern(). A thirteenth row does not compile until kBacks is raised, and a new id without its
// own case falls into the leather default.
const BackStyle kBackStyles[kBacks] = {
    {hex(0x1E7A3C), hex(0x145A2B), hex(0xE9F5E6)},  // 1 fairway green, golf-ball dimples
    {hex(0x1F3A6E), hex(0x2E5296), hex(0xD9E4F7)},  // 2 navy lattice
    {hex(0xB3202A), hex(0x8A1720), hex(0xF7E1E1)},  // 3 classic red cross-hatch
    {hex(0x2F6B4F), hex(0x2B4C7E), hex(0xE8D9A8)},  // 4 argyle
    {hex(0x7A1F2B), hex(0x1F4D3A), hex(0xE7C15A)},  // 5 tartan
    {hex(0x2E8B57), hex(0x1F6B42), hex(0xFFFFFF)},  // 6 flag emblem
    {hex(0x5B3A8E), hex(0x46297A), hex(0xE6DBF5)},  // 7 purple waves
    {hex(0x137C7C), hex(0x0D5E5E), hex(0xD5F0EE)},  // 8 teal rings
    {hex(0xE07B24), hex(0xB95A12), hex(0xFFE9CF)},  // 9 orange sunburst
    {hex(0x1B1B1F), hex(0xC9A13B), hex(0xF3E2B0)},  // 10 black and gold deco
    {hex(0x4A90C8), hex(0x2F73AE), hex(0xFFFFFF)},  // 11 sky with clouds
    {hex(0x7A4B2A), hex(0x5C361D), hex(0xE9C99A)},  // 12 leather with stitches
};

// Fills the box with the design for id. Both cairo_paint and the shapes run past the box on
// purpose, so the caller must clip to it first. Line width and source colour are left changed,
// which the caller undoes with save and restore.
void pattern(cairo_t* cr, int id, const BackStyle& s, double x, double y, double w, double h) {
    setColor(cr, s.base);
    cairo_paint(cr);
    const double cx = x + w / 2, cy = y + h / 2;
    switch (id) {
        case 1:  // dimples
            // The grid overshoots the 90 x 130 box so that no edge is left bare: the last row sits
            // at 19 * 7 = 133 and the last column at 13 * 8 = 104. Odd rows move by half the
            // 8-unit pitch.
            for (int r = 0; r < 20; ++r) {
                for (int c = 0; c < 14; ++c) {
                    double px = x + c * 8 + (r % 2) * 4, py = y + r * 7;
                    cairo_new_path(cr);
                    cairo_arc(cr, px, py, 2.4, 0, 2 * M_PI);
                    setColor(cr, darker(s.base, 0.22));
                    cairo_fill(cr);
                    // The small light dot sits 0.6 up and left of the dark one, which makes each
                    // dimple look lit from the top left.
                    cairo_new_path(cr);
                    cairo_arc(cr, px - 0.6, py - 0.6, 1.0, 0, 2 * M_PI);
                    setColor(cr, lighter(s.base, 0.25));
                    cairo_fill(cr);
                }
            }
            break;
        case 2:  // lattice
            cairo_set_line_width(cr, 1.2);
            setColor(cr, lighter(s.accent, 0.3));
            // Each line goes h sideways over a height of h, so it lies at 45 degrees. Lines that
            // start as far as h (130) left of the box still cross it, hence the negative start: i
            // = -20 begins at -200.
            for (int i = -20; i < 20; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, x + i * 10, y);
                cairo_line_to(cr, x + i * 10 + h, y + h);
                cairo_move_to(cr, x + i * 10, y + h);
                cairo_line_to(cr, x + i * 10 + h, y);
                cairo_stroke(cr);
            }
            for (int r = 0; r < 30; ++r) {
                for (int c = -2; c < 15; ++c) {
                    cairo_new_path(cr);
                    cairo_arc(cr, x + c * 10 + ((r % 2) ? 5 : 0), y + r * 5, 0.9, 0, 2 * M_PI);
                    setColor(cr, s.light);
                    cairo_fill(cr);
                }
            }
            break;
        case 3:  // fine cross-hatch
            cairo_set_line_width(cr, 0.8);
            setColor(cr, hex(0xFFFFFF, 0.35));
            // Same slanted construction as the lattice at half the spacing, so the range needs
            // more steps: -30 * 5 = -150 still covers the 130 units of slant.
            for (int i = -30; i < 30; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, x + i * 5, y);
                cairo_line_to(cr, x + i * 5 + h, y + h);
                cairo_move_to(cr, x + i * 5, y + h);
                cairo_line_to(cr, x + i * 5 + h, y);
                cairo_stroke(cr);
            }
            break;
        case 4: {  // argyle
            double dw = 22, dh = 30;
            for (int r = -1; r < 7; ++r) {
                for (int c = -1; c < 6; ++c) {
                    // r starts at -1, and -1 % 2 is -1 in C++. The extra + 2 and % 2 turn that
                    // into 1, so row -1 shifts by +11 like the other odd rows; a shift of -11
                    // would put its colours out of step.
                    double px = x + c * dw + ((r % 2 + 2) % 2) * dw / 2, py = y + r * dh / 2;
                    cairo_new_path(cr);
                    cairo_move_to(cr, px, py - dh / 2);
                    cairo_line_to(cr, px + dw / 2, py);
                    cairo_line_to(cr, px, py + dh / 2);
                    cairo_line_to(cr, px - dw / 2, py);
                    cairo_close_path(cr);
                    setColor(cr, ((r + c) % 2 == 0) ? s.accent : darker(s.base, 0.1));
                    cairo_fill(cr);
                }
            }
            cairo_set_line_width(cr, 0.8);
            double dash[] = {3, 2};
            cairo_set_dash(cr, dash, 2, 0);
            setColor(cr, s.light);
            for (int i = -10; i < 10; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, x + i * dw, y);
                // The run of dw per dh of height keeps the dashes parallel to the diamond edges:
                // 130 * 22 / 30 is about 95 across for the full height.
                cairo_line_to(cr, x + i * dw + h * dw / dh, y + h);
                cairo_move_to(cr, x + i * dw, y + h);
                cairo_line_to(cr, x + i * dw + h * dw / dh, y);
                cairo_stroke(cr);
            }
            cairo_set_dash(cr, nullptr, 0, 0);
            break;
        }
        case 5:  // tartan
            for (int i = 0; i < 8; ++i) {
                // Both bands of one turn are filled as a single path, so where they cross each
                // other they get one translucent coat, while crossings with bands of other turns
                // get two and look darker. The thin gold line at o + 12 falls in the gap between 8
                // and the next band at 18.
                double o = i * 18;
                cairo_rectangle(cr, x + o, y, 8, h);
                cairo_rectangle(cr, x, y + o, w, 8);
                setColor(cr, hex(0x1F4D3A, 0.55));
                cairo_fill(cr);
                cairo_rectangle(cr, x + o + 12, y, 1.5, h);
                cairo_rectangle(cr, x, y + o + 12, w, 1.5);
                setColor(cr, hex(0xE7C15A, 0.8));
                cairo_fill(cr);
            }
            break;
        case 6: {  // emblem: flag on a green
            // The ten stripes gather in one path and are filled once after the loop, since a fill
            // clears the path.
            for (int i = 0; i < 10; ++i) {
                cairo_rectangle(cr, x + i * 12, y, 6, h);
            }
            setColor(cr, hex(0xFFFFFF, 0.07));
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, 27, 0, 2 * M_PI);
            setColor(cr, s.accent);
            cairo_fill_preserve(cr);
            setColor(cr, s.light);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_new_path(cr);
            // The squash turns a circle of radius 9 into an ellipse 9 by 3.15 for the hole. Points
            // are transformed as they are added and restore does not drop the path, so the fill
            // below still sees the ellipse.
            cairo_save(cr);
            cairo_translate(cr, cx, cy + 14);
            cairo_scale(cr, 1, 0.35);
            cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
            cairo_restore(cr);
            setColor(cr, darker(s.accent, 0.5));
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy + 14);
            cairo_line_to(cr, cx, cy - 18);
            setColor(cr, s.light);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy - 18);
            cairo_line_to(cr, cx + 15, cy - 12);
            cairo_line_to(cr, cx, cy - 6);
            cairo_close_path(cr);
            setColor(cr, hex(0xE8413A));
            cairo_fill(cr);
            break;
        }
        case 7:  // waves
            cairo_set_line_width(cr, 1.6);
            for (int r = 0; r < 26; ++r) {
                cairo_new_path(cr);
                double py = y + r * 6;
                cairo_move_to(cr, x - 10, py);
                // Eight pieces of 16 run from x - 10 to x + 118, past both sides. Each piece
                // leaves and arrives along the same slope (4 across, 4 up), so the joins show no
                // kink.
                for (int k = 0; k < 8; ++k) {
                    double sx = x - 10 + k * 16;
                    cairo_curve_to(cr, sx + 4, py - 4, sx + 12, py + 4, sx + 16, py);
                }
                setColor(cr, r % 2 ? lighter(s.base, 0.18) : s.accent);
                cairo_stroke(cr);
            }
            break;
        case 8:  // rings
            cairo_set_line_width(cr, 1.4);
            // The sides are 45 from the centre and the top and bottom 65, so the larger rings show
            // only as arcs. r / 5 alternates the colour: 60 gives 12, even, hence accent; 55 gives
            // 11, hence the lighter shade.
            for (int r = 60; r > 0; r -= 5) {
                cairo_new_path(cr);
                cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
                setColor(cr, (r / 5) % 2 ? lighter(s.base, 0.25) : s.accent);
                cairo_stroke(cr);
            }
            break;
        case 9:  // sunburst
            // Rays start every 15 degrees and are 7.5 wide, leaving equal gaps of base. The reach
            // of 100 must exceed the centre-to-corner distance, about 79 for a 90 x 130 box, or
            // the ray ends would show.
            for (int i = 0; i < 24; ++i) {
                double a0 = i * M_PI / 12, a1 = a0 + M_PI / 24;
                cairo_new_path(cr);
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, cx + 100 * std::cos(a0), cy + 100 * std::sin(a0));
                cairo_line_to(cr, cx + 100 * std::cos(a1), cy + 100 * std::sin(a1));
                cairo_close_path(cr);
                setColor(cr, s.accent);
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, 13, 0, 2 * M_PI);
            setColor(cr, s.light);
            cairo_fill(cr);
            break;
        case 10: {  // art deco fans
            cairo_set_line_width(cr, 1);
            for (int r = 0; r < 9; ++r) {
                for (int c = -1; c < 6; ++c) {
                    double px = x + c * 20 + (r % 2) * 10, py = y + r * 16;
                    // Largest first, because each smaller half disc covers the middle of the one
                    // before: radii 10.2, 6.8 and 3.4 give accent, base, accent. With y pointing
                    // down, the arc from pi to 2 pi is the upper half.
                    for (int k = 3; k >= 1; --k) {
                        cairo_new_path(cr);
                        cairo_arc(cr, px, py + 10, k * 3.4, M_PI, 2 * M_PI);
                        setColor(cr, k % 2 ? s.accent : s.base);
                        cairo_fill(cr);
                    }
                }
            }
            break;
        }
        case 11: {  // clouds
            linearGradient(cr, 0, y, 0, y + h, lighter(s.base, 0.15), s.accent);
            cairo_paint(cr);
            Rng rng(11);
            for (int i = 0; i < 9; ++i) {
                double px = x + rng.range(0, w), py = y + rng.range(0, h);
                // Four puffs at -9, -3, 3 and 9 from the cloud's centre; the middle two are larger
                // and 3 higher, which gives the domed top.
                for (int k = 0; k < 4; ++k) {
                    cairo_new_path(cr);
                    cairo_arc(cr, px + (k - 1.5) * 6, py - (k == 1 || k == 2 ? 3 : 0),
                              k == 1 || k == 2 ? 6 : 4.5, 0, 2 * M_PI);
                    setColor(cr, hex(0xFFFFFF, 0.85));
                    cairo_fill(cr);
                }
            }
            break;
        }
        // Taken by id 12 and by any id without a case. Only the grain is drawn here; the stitches
        // are the dashed frame in drawBackOn().
        default: {  // leather with stitches
            Rng rng(12);
            for (int i = 0; i < 600; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, x + rng.range(0, w), y + rng.range(0, h), rng.range(0.5, 1.4), 0, 2 * M_PI);
                setColor(cr, rng.uniform() < 0.5 ? darker(s.base, 0.2) : lighter(s.base, 0.08));
                cairo_fill(cr);
            }
            break;
        }
    }
}

// id must be 1..kBacks, as it indexes the table unchecked. The order matters: white card and
// outline, clipped pattern, shading over it, then the frame, which hides the clip edge.
void drawBackOn(cairo_t* cr, int id) {
    const BackStyle& s = kBackStyles[id - 1];
    // white margin, then the pattern inside a thin frame
    roundedRect(cr, 0.5, 0.5, kCardW - 1, kCardH - 1, 8);
    setColor(cr, hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x9A9A9A));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const double m = 5;
    // Holds the clip that pattern() relies on. The restore below ends it, along with the drawing
    // state the pattern changed, so the frame is stroked whole.
    cairo_save(cr);
    roundedRect(cr, m, m, kCardW - 2 * m, kCardH - 2 * m, 5);
    cairo_clip(cr);
    pattern(cr, id, s, m, m, kCardW - 2 * m, kCardH - 2 * m);
    // soft light from the top
    linearGradient(cr, 0, 0, 0, kCardH, hex(0xFFFFFF, 0.12), hex(0x000000, 0.10));
    cairo_paint(cr);
    cairo_restore(cr);
    roundedRect(cr, m + 0.5, m + 0.5, kCardW - 2 * m - 1, kCardH - 2 * m - 1, 5);
    setColor(cr, id == 12 ? s.light : darker(s.base, 0.35));
    cairo_set_line_width(cr, 1);
    // Dashes of 3 with gaps of 2 make the leather stitches. The dash stays set on the context, so
    // it is cleared right after the stroke.
    if (id == 12) {
        double dash[] = {3, 2};
        cairo_set_dash(cr, dash, 2, 0);
        roundedRect(cr, m + 3, m + 3, kCardW - 2 * m - 6, kCardH - 2 * m - 6, 4);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (id == 10) {
        roundedRect(cr, m + 3, m + 3, kCardW - 2 * m - 6, kCardH - 2 * m - 6, 3);
        setColor(cr, s.accent);
        cairo_stroke(cr);
    }
}

// Stands apart from the style table and pattern(), but keeps the same 5-unit margin and corner
// radii as drawBackOn(), so both kinds of back line up.
void drawGoldenBackOn(cairo_t* cr) {
    roundedRect(cr, 0.5, 0.5, kCardW - 1, kCardH - 1, 8);
    linearGradient(cr, 0, 0, kCardW, kCardH, hex(0xFFE7A0), hex(0xC98A17));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x8A5A0C));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_save(cr);
    roundedRect(cr, 5, 5, kCardW - 10, kCardH - 10, 5);
    cairo_clip(cr);
    for (int i = 0; i < 24; ++i) {
        double a0 = i * M_PI / 12, a1 = a0 + M_PI / 24;
        cairo_new_path(cr);
        cairo_move_to(cr, kCardW / 2.0, kCardH / 2.0);
        cairo_line_to(cr, kCardW / 2.0 + 110 * std::cos(a0), kCardH / 2.0 + 110 * std::sin(a0));
        cairo_line_to(cr, kCardW / 2.0 + 110 * std::cos(a1), kCardH / 2.0 + 110 * std::sin(a1));
        cairo_close_path(cr);
        setColor(cr, hex(0xFFF3C4, 0.35));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    roundedRect(cr, 5, 5, kCardW - 10, kCardH - 10, 5);
    setColor(cr, hex(0xFFF6D6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, kCardW / 2.0, kCardH / 2.0, 24, 0, 2 * M_PI);
    // The gradient's centre lies 6 up and left of the disc's, so the disc reads as a lit, rounded
    // medal.
    radialGradient(cr, kCardW / 2.0 - 6, kCardH / 2.0 - 6, 30, hex(0xFFFFFF), hex(0xF0B93A));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xA66E0E));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    starPath(cr, kCardW / 2.0, kCardH / 2.0 + 1, 16);
    setColor(cr, hex(0xC0790C));
    cairo_fill(cr);
}

// A thumbnail of a face set: three cards of it fanned out.
void drawThumbnail(cairo_t* cr, int set, int w, int h) {
    const int codes[] = {27, 40, 13};  // ace of clubs, ace of diamonds, king of spades
    // Radians, matched by index with codes; negative leans left. Cards are drawn in this order, so
    // the last one lies on top.
    const double angles[] = {-0.30, 0.0, 0.30};
    for (int i = 0; i < 3; ++i) {
        auto card = renderCardFace(set, codes[i]);
        cairo_save(cr);
        // Centres are 24 apart, at 40, 64 and 88 for a width of 128, with the middle card 4 higher
        // than its neighbours. Moving first, then rotating, and pasting at minus half the size
        // turns each card about its own centre.
        cairo_translate(cr, w / 2.0 + (i - 1) * 24, h * 0.5 + (i == 1 ? -2 : 2));
        cairo_rotate(cr, angles[i]);
        double sc = 0.55;
        paste(cr, *card, -kCardW * sc / 2, -kCardH * sc / 2, kCardW * sc, kCardH * sc, true);
        cairo_restore(cr);
    }
}

}  // namespace

// Draws afresh on each call and hands the canvas to the caller. id has the same 1..kBacks limit as
// drawBackOn().
std::unique_ptr<Canvas> renderBack(int id) {
    auto c = std::make_unique<Canvas>(kCardW, kCardH);
    drawBackOn(c->cr(), id);
    return c;
}

std::unique_ptr<Canvas> renderGoldenBack() {
    auto c = std::make_unique<Canvas>(kCardW, kCardH);
    drawGoldenBackOn(c->cr());
    return c;
}

// Width and height scale independently, so a box of other proportions stretches the picture. The
// shadow goes first and the picture covers all but its lower right rim.
void paste(cairo_t* cr, const Canvas& pic, double x, double y, double w, double h, bool shadow) {
    if (shadow) {
        cairo_save(cr);
        // The corner radius follows the card's scale, 3.3 at a width of 55, while the offset stays
        // fixed.
        roundedRect(cr, x + 1.5, y + 2.5, w, h, 6 * w / kCardW);
        setColor(cr, hex(0x000000, 0.25));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_save(cr);
    // Translate comes before scale so that x and y stay in the caller's units. The scale uses the
    // surface's size in pixels, because that is how cairo measures a surface source.
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / pic.pixelWidth(), h / pic.pixelHeight());
    cairo_set_source_surface(cr, pic.surface(), 0, 0);
    // The filter belongs to the source pattern, and setting a source surface creates a new one, so
    // this has to follow that call.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void addBackJobs(std::vector<Job>& jobs) {
    // One job writes 25 files: each of the 12 backs under two names, and the golden one. The label
    // shows only the first of the two folders.
    jobs.push_back({"Pic/Card/card_bg/card_bg_*.png", [](const std::string& root) {
                        // Shared by both names; the longest, with a two-digit id, takes 33
                        // characters.
                        char n[96];
                        for (int id = 1; id <= kBacks; ++id) {
                            auto back = renderBack(id);
                            std::snprintf(n, sizeof n, "Pic/Card/card_bg/card_bg_%02d.png", id);
                            back->writePng(root + n);
                            std::snprintf(n, sizeof n, "Pic/Card/Back/Card-Back-BG-%02d.png", id);
                            back->writePng(root + n);
                        }
                        renderGoldenBack()->writePng(root + "Pic/Card/card_bg/card_bg_golden.png");
                    }});
    // Renders its cards through renderCardFace() rather than reading card files, so it does not
    // depend on the card jobs having run.
    jobs.push_back({"Pic/Card/cardface/card_*.png", [](const std::string& root) {
                        for (int set = 1; set <= kFaceSets; ++set) {
                            Canvas t(128, 112);
                            drawThumbnail(t.cr(), set, t.width(), t.height());
                            t.writePng(root + "Pic/Card/cardface/card_" + std::to_string(set) + ".png");
                        }
                    }});
}

}  // namespace artgen
