// Interface pictures: the ones the game names, and the common pieces for layout files.
#include <cmath>
#include <cstdio>

#include "Art.h"

namespace artgen {
namespace {

using Draw = std::function<void(cairo_t*, int w, int h)>;

// Queues one picture without drawing it. The job keeps its own copies of the path, size and draw
// function because it runs after this call has returned. Root and path are joined as they stand,
// so the root must end in a separator.
void add(std::vector<Job>& jobs, const std::string& rel, int w, int h, const Draw& draw) {
    jobs.push_back({rel, [rel, w, h, draw](const std::string& root) {
                        Canvas c(w, h);
                        draw(c.cr(), w, h);
                        c.writePng(root + rel);
                    }});
}

// The colours of a button: the face fades from top to bottom, and edge colours the slab beneath it
// and, darkened or as it is, the outline.
struct Tone {
    Rgba top, bottom, edge;
};

const Tone kGreen{hex(0x7BD35A), hex(0x2F9A3A), hex(0x1C6326)};
const Tone kBlue{hex(0x6EC1F5), hex(0x2573C9), hex(0x17487F)};
const Tone kOrange{hex(0xFFC25A), hex(0xE7761F), hex(0x9A4A0E)};
const Tone kGrey{hex(0xD3D6DA), hex(0x8E959D), hex(0x5B6168)};

// A glossy rounded button; the pressed look is darker and sits 2 px lower. Corners stay
// within the radius so that the picture stretches as nine slices.
void button(cairo_t* cr, int w, int h, const Tone& t, bool pressed, double radius) {
    // Pressing moves the face and leaves the edge slab where it is. At h 64 the slab ends at y 63;
    // the face ends at 60 when raised and at 62 when pressed, so the visible lip shrinks from 3 px
    // to 1.
    double off = pressed ? 2 : 0;
    roundedRect(cr, 1, 3, w - 2, h - 4, radius);
    setColor(cr, t.edge);
    cairo_fill(cr);
    roundedRect(cr, 1, 1 + off, w - 2, h - 5, radius);
    Rgba top = pressed ? darker(t.top, 0.15) : t.top, bottom = pressed ? darker(t.bottom, 0.15) : t.bottom;
    linearGradient(cr, 0, 1 + off, 0, h - 4 + off, top, bottom);
    cairo_fill(cr);
    roundedRect(cr, 4, 3 + off, w - 8, (h - 5) * 0.45, radius * 0.8);
    setColor(cr, hex(0xFFFFFF, pressed ? 0.12 : 0.25));
    cairo_fill(cr);
    // The path sits on half pixels so that a 1 px stroke, which spreads half its width to each
    // side, fills whole pixels just inside the face's edge.
    roundedRect(cr, 1.5, 1.5 + off, w - 3, h - 6, radius);
    setColor(cr, darker(t.edge, 0.2));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Two discs of one radius, a fixed dark one below and the face above it. At 72 by 72 the dark disc
// ends at y 71 and the face at 69, or at 70.5 when pressed. The radius comes from the width alone,
// so h must not be smaller than w or the discs are cut off.
void roundButton(cairo_t* cr, int w, int h, bool pressed) {
    double r = w / 2.0 - 2, cx = w / 2.0, cy = h / 2.0 - 1 + (pressed ? 1.5 : 0);
    cairo_new_path(cr);
    cairo_arc(cr, w / 2.0, h / 2.0 + 1, r, 0, 2 * M_PI);
    setColor(cr, kGreen.edge);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    linearGradient(cr, 0, cy - r, 0, cy + r, pressed ? darker(kGreen.top, 0.15) : kGreen.top,
                   pressed ? darker(kGreen.bottom, 0.15) : kGreen.bottom);
    cairo_fill_preserve(cr);
    setColor(cr, kGreen.edge);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // Halving the y scale turns the circle into a flat ellipse for the gloss. Cairo fixes the
    // path's points as they are added, so restoring the matrix before the fill keeps the ellipse
    // and leaves later drawing unscaled.
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.45);
    cairo_scale(cr, 1, 0.5);
    cairo_arc(cr, 0, 0, r * 0.7, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, hex(0xFFFFFF, 0.22));
    cairo_fill(cr);
}

void menuIcon(cairo_t* cr, int w, int h, bool pressed) {
    roundButton(cr, w, h, pressed);
    // This must stay the same expression as cy in roundButton, or the bars would stop moving with
    // the face when the button is pressed.
    double cy = h / 2.0 - 1 + (pressed ? 1.5 : 0);
    setColor(cr, hex(0xFFFFFF));
    for (int i = -1; i <= 1; ++i) {
        roundedRect(cr, w * 0.28, cy + i * h * 0.15 - 2.5, w * 0.44, 5, 2.5);
        cairo_fill(cr);
    }
}

void undoGlyph(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    cairo_new_path(cr);
    // Cairo's angles grow clockwise on screen because y points down. The arc runs from 189 to 468
    // degrees, a sweep of 279, which leaves a gap at the lower left.
    cairo_arc(cr, cx + s * 0.05, cy + s * 0.05, s * 0.32, M_PI * 1.05, M_PI * 2.6);
    setColor(cr, c);
    cairo_set_line_width(cr, s * 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The line cap stays set in the context until changed, so it goes back to the flat default for
    // whatever is stroked next.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.44, cy - s * 0.30);
    cairo_line_to(cr, cx - s * 0.10, cy - s * 0.10);
    cairo_line_to(cr, cx - s * 0.44, cy + s * 0.14);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A full star gets a gradient made from fill and a small glint, an empty one a faint dark body
// with a light rim. An empty star does not read fill.
void star(cairo_t* cr, int w, int h, bool full, const Rgba& fill) {
    starPath(cr, w / 2.0, h / 2.0 + h * 0.04, w * 0.46, 0.48);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (full) {
        linearGradient(cr, 0, 0, 0, h, lighter(fill, 0.35), fill);
        cairo_fill_preserve(cr);
        setColor(cr, darker(fill, 0.4));
    } else {
        setColor(cr, hex(0x000000, 0.28));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xFFFFFF, 0.7));
    }
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (full) {
        starPath(cr, w / 2.0 - w * 0.04, h / 2.0, w * 0.22, 0.5);
        setColor(cr, hex(0xFFFFFF, 0.35));
        cairo_fill(cr);
    }
}

void ball(cairo_t* cr, int w, int h, const Rgba& c) {
    double r = w / 2.0 - 1.5;
    cairo_new_path(cr);
    cairo_arc(cr, w / 2.0, h / 2.0, r, 0, 2 * M_PI);
    radialGradient(cr, w * 0.38, h * 0.34, r * 1.5, lighter(c, 0.7), darker(c, 0.25));
    cairo_fill_preserve(cr);
    setColor(cr, darker(c, 0.45));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            // Odd columns drop by 0.07, half of the 0.14 row step, so the dimples interlock
            // instead of forming a square grid.
            double x = w * (0.22 + i * 0.14), y = h * (0.22 + j * 0.14 + (i % 2) * 0.07);
            // Leaves out dimples centred beyond 80% of the radius so that none crosses the rim. At
            // 40 px the limit is 14.8: the corner one at (8.8, 8.8) is about 15.8 from the centre
            // and is skipped, while a kept one reaches at most 16.2 of the radius 18.5.
            if (std::hypot(x - w / 2.0, y - h / 2.0) > r * 0.8) continue;
            cairo_new_path(cr);
            cairo_arc(cr, x, y, w * 0.035, 0, 2 * M_PI);
            setColor(cr, darker(c, 0.18));
            cairo_fill(cr);
        }
    }
}

void coin(cairo_t* cr, int w, int h) {
    double r = w / 2.0 - 1.5;
    cairo_new_path(cr);
    cairo_arc(cr, w / 2.0, h / 2.0, r, 0, 2 * M_PI);
    linearGradient(cr, 0, 0, w, h, hex(0xFFE27A), hex(0xD18E12));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x8A5A0C));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, w / 2.0, h / 2.0, r * 0.72, 0, 2 * M_PI);
    setColor(cr, hex(0xB8780C));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    starPath(cr, w / 2.0, h / 2.0 + 1, r * 0.5);
    setColor(cr, hex(0xB8780C));
    cairo_fill(cr);
}

void trophy(cairo_t* cr, int w, int h, const Rgba& metal) {
    Rgba hi = lighter(metal, 0.5), lo = darker(metal, 0.3), edge = darker(metal, 0.55);
    // handles
    cairo_set_line_width(cr, w * 0.07);
    setColor(cr, lo);
    // side takes the values -1 and 1, one ring to each side. The rings are whole circles; the cup
    // painted next hides their inner parts, so the handles have to come first.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_arc(cr, w / 2.0 + side * w * 0.3, h * 0.32, w * 0.12, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    // cup
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.22, h * 0.12);
    cairo_line_to(cr, w * 0.78, h * 0.12);
    cairo_curve_to(cr, w * 0.78, h * 0.45, w * 0.65, h * 0.58, w * 0.5, h * 0.6);
    cairo_curve_to(cr, w * 0.35, h * 0.58, w * 0.22, h * 0.45, w * 0.22, h * 0.12);
    cairo_close_path(cr);
    linearGradient(cr, w * 0.22, 0, w * 0.78, 0, hi, lo);
    cairo_fill_preserve(cr);
    setColor(cr, edge);
    // This width also serves the outline of the base further down, which sets none of its own.
    // Without it both would be stroked at the handles' width.
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // stem and base
    cairo_rectangle(cr, w * 0.45, h * 0.6, w * 0.1, h * 0.16);
    setColor(cr, lo);
    cairo_fill(cr);
    roundedRect(cr, w * 0.28, h * 0.76, w * 0.44, h * 0.16, 3);
    linearGradient(cr, 0, h * 0.76, 0, h * 0.92, hi, lo);
    cairo_fill_preserve(cr);
    setColor(cr, edge);
    cairo_stroke(cr);
    starPath(cr, w / 2.0, h * 0.32, w * 0.12);
    setColor(cr, hex(0xFFFFFF, 0.75));
    cairo_fill(cr);
}

// A club for icons: shaft from top right to the head at bottom left.
void clubIcon(cairo_t* cr, int w, int h, const Rgba& metal, const Rgba& grip) {
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // Coordinates and line widths below are in units of a 48 px icon. A bag tile passes 84 by 106,
    // so s is 84 / 48 = 1.75 and the 2.4 shaft comes out 4.2 px wide.
    double s = std::min(w, h) / 48.0;
    cairo_scale(cr, s, s);
    // Turns the upright drawing half a radian, about 29 degrees, clockwise around the centre: the
    // shaft's top at (2, -20) lands near (11, -17), at the upper right.
    cairo_rotate(cr, 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 2, -20);
    cairo_line_to(cr, 2, 12);
    setColor(cr, darker(metal, 0.2));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    roundedRect(cr, -0.8, -22, 5.6, 12, 2);
    setColor(cr, grip);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 4, 10);
    cairo_line_to(cr, 4, 16);
    cairo_curve_to(cr, 4, 21, -2, 22, -9, 21);
    cairo_curve_to(cr, -15, 20, -16, 17, -15, 14);
    cairo_line_to(cr, 0, 10);
    cairo_close_path(cr);
    linearGradient(cr, -15, 10, 4, 22, lighter(metal, 0.5), darker(metal, 0.2));
    cairo_fill_preserve(cr);
    setColor(cr, darker(metal, 0.5));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The bag button of one club: a rounded tile with the club; the missing look is greyed.
void bagTile(cairo_t* cr, int w, int h, int look) {  // 0 owned, 1 missing, 2 golden
    roundedRect(cr, 1, 1, w - 2, h - 2, 10);
    if (look == 0)
        linearGradient(cr, 0, 0, 0, h, hex(0x5FBF5A), hex(0x23793A));
    else if (look == 1)
        linearGradient(cr, 0, 0, 0, h, hex(0x9EA3A8), hex(0x60666C));
    else
        linearGradient(cr, 0, 0, 0, h, hex(0xFFE08A), hex(0xD08C14));
    cairo_fill_preserve(cr);
    setColor(cr, look == 2 ? hex(0x8A5A0C) : hex(0x1E3A25, 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundedRect(cr, 4, 4, w - 8, h * 0.35, 8);
    setColor(cr, hex(0xFFFFFF, 0.18));
    cairo_fill(cr);
    cairo_save(cr);
    // The missing club is drawn into a group and painted back at 45%, so shaft, grip and head fade
    // as one picture. Fading each by itself would let the shaft show through the grip. The test
    // must match the one at the pop, since each push needs its pop.
    if (look == 1) cairo_push_group(cr);
    cairo_translate(cr, 0, -h * 0.02);
    clubIcon(cr, w, static_cast<int>(h * 0.95), look == 2 ? hex(0xF2C44B) : hex(0xC8CED6),
             look == 2 ? hex(0x6B3F0A) : hex(0x22262B));
    if (look == 1) {
        // Popping brings back the state saved by the push, which undoes the shift made inside the
        // group. For the other looks the outer restore does that.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.45);
    }
    cairo_restore(cr);
}

// Taking 1.5 off the radius leaves room for the white rim: half of its 2 px lies outside the
// circle, so half a pixel stays free at the picture's edge.
void badge(cairo_t* cr, int w, int h, const Rgba& c) {
    cairo_new_path(cr);
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 1.5, 0, 2 * M_PI);
    linearGradient(cr, 0, 0, 0, h, lighter(c, 0.25), darker(c, 0.15));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xFFFFFF));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void plusBadge(cairo_t* cr, int w, int h) {
    badge(cr, w, h, hex(0xF28C1E));
    setColor(cr, hex(0xFFFFFF));
    // Both bars go into one path. They run in the same direction, so under cairo's default winding
    // rule the square where they cross is filled like the rest.
    cairo_rectangle(cr, w * 0.25, h * 0.43, w * 0.5, h * 0.14);
    cairo_rectangle(cr, w * 0.43, h * 0.25, w * 0.14, h * 0.5);
    cairo_fill(cr);
}

void panel(cairo_t* cr, int w, int h) {
    roundedRect(cr, 2, 4, w - 4, h - 6, 22);
    setColor(cr, hex(0x000000, 0.25));
    cairo_fill(cr);
    roundedRect(cr, 2, 2, w - 4, h - 6, 22);
    linearGradient(cr, 0, 0, 0, h, hex(0xFFFBEF), hex(0xF1E6CC));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x2F6B3F));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The inner line keeps 6 px from the board's edge on each side. The board ends 4 px above the
    // picture's bottom, hence h - 18 and not h - 16; the radius is the outer 22 less those 6 px,
    // which keeps the corners parallel.
    roundedRect(cr, 8, 8, w - 16, h - 18, 16);
    setColor(cr, hex(0x2F6B3F, 0.35));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Runs inside with drawing limited to a card's rounded outline. It is called before this function
// returns, so callers can capture their locals by reference.
void cardOverlay(cairo_t* cr, int w, int h, const std::function<void()>& inside) {
    cairo_save(cr);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
    cairo_clip(cr);
    inside();
    // Ends the clip as well, so a padlock drawn after this call is not limited by it.
    cairo_restore(cr);
}

// The parts are sized from s: at s 40 the shackle's radius is 11.2 and the body is 32 by 24. The
// half circle ends at the height where the body begins, so the two meet without a gap.
void lockGlyph(cairo_t* cr, double cx, double cy, double s, const Rgba& body) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.15, s * 0.28, M_PI, 2 * M_PI);
    setColor(cr, hex(0xE8E8E8));
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.4, cy - s * 0.15, s * 0.8, s * 0.6, s * 0.1);
    setColor(cr, body);
    cairo_fill_preserve(cr);
    setColor(cr, darker(body, 0.45));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + s * 0.08, s * 0.08, 0, 2 * M_PI);
    setColor(cr, darker(body, 0.6));
    cairo_fill(cr);
}

void waves(cairo_t* cr, int w, double y0, double amp, const Rgba& c, double width) {
    cairo_new_path(cr);
    cairo_move_to(cr, -5, y0);
    // Each step adds one 20 px wave that starts where the last ended; equal slopes at both ends
    // make the joins smooth. Starting at -5 and running past w keeps the line's ends out of the
    // picture.
    for (double x = -5; x < w + 10; x += 20)
        cairo_curve_to(cr, x + 5, y0 - amp, x + 15, y0 + amp, x + 20, y0);
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void grassTufts(cairo_t* cr, int w, int h, int count, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // A tuft takes five numbers from the generator in a set order: x, base, length, lean and,
        // below, the shade. Adding or moving a draw changes the tufts that follow for the same
        // seed. A base of up to h + 4 lets some roots fall below the picture.
        double x = rng.range(0, w), base = rng.range(h * 0.15, h + 4), len = rng.range(10, 22);
        double lean = rng.range(-6, 6);
        cairo_new_path(cr);
        cairo_move_to(cr, x - 2, base);
        cairo_curve_to(cr, x - 1, base - len * 0.5, x + lean * 0.5, base - len * 0.8, x + lean, base - len);
        cairo_curve_to(cr, x + lean * 0.4, base - len * 0.7, x + 1, base - len * 0.4, x + 2, base);
        cairo_close_path(cr);
        setColor(cr, rng.uniform() < 0.5 ? hex(0x3E8E2E, 0.92) : hex(0x5DB33A, 0.92));
        cairo_fill(cr);
    }
}

void arrowDown(cairo_t* cr, int w, int h) {
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.34, h * 0.06);
    cairo_line_to(cr, w * 0.66, h * 0.06);
    cairo_line_to(cr, w * 0.66, h * 0.50);
    cairo_line_to(cr, w * 0.92, h * 0.50);
    cairo_line_to(cr, w * 0.5, h * 0.94);
    cairo_line_to(cr, w * 0.08, h * 0.50);
    cairo_line_to(cr, w * 0.34, h * 0.50);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    linearGradient(cr, 0, 0, 0, h, hex(0xFFE45C), hex(0xF39A1E));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x9A4A0E));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Builds a glow from eight thin rings and closes it with a stronger frame at inset. The outermost
// ring lies 8 px further out, so an inset below 8 would push rings off the picture.
void glowFrame(cairo_t* cr, int w, int h, double inset, const Rgba& c) {
    for (int i = 8; i >= 1; --i) {
        roundedRect(cr, inset - i + 0.5, inset - i + 0.5, w - 2 * (inset - i) - 1, h - 2 * (inset - i) - 1,
                    8 + i);
        // Opacity rises inwards from 0.045 at i 8 to 0.36 at i 1, and since the rings are 2 px
        // wide but 1 px apart, neighbours add up. The alpha of c is not used here; it counts for
        // the final frame.
        setColor(cr, {c.r, c.g, c.b, 0.09 * (9 - i) / 2});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, 8);
    setColor(cr, c);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void tab(cairo_t* cr, int w, int h, bool selected) {
    cairo_new_path(cr);
    roundedRect(cr, 1, 1, w - 2, h + 12, 14);  // rounded on top only: the bottom runs off the picture
    if (selected)
        linearGradient(cr, 0, 0, 0, h, hex(0x8BE063), hex(0x2F9A3A));
    else
        linearGradient(cr, 0, 0, 0, h, hex(0x4F8F55), hex(0x2D5E33));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x1C4A22));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (selected) {
        roundedRect(cr, 5, 4, w - 10, h * 0.4, 10);
        setColor(cr, hex(0xFFFFFF, 0.25));
        cairo_fill(cr);
    }
}

}  // namespace

// Queues the pictures and draws nothing itself. Functions that already take (cr, w, h) are passed
// as they are; lambdas fill in the colour or look for the others. The jobs run later, so their
// lambdas must not refer to locals of this function.
void addUiJobs(std::vector<Job>& jobs) {
    const std::string c = "Pic/UI/Common/";
    // named by the game
    add(jobs, "Pic/UI/img_arrow_01.png", 64, 72, arrowDown);
    // The picture is 8 px larger than a card on each side, and the inset of 8 puts the frame on
    // the card's own outline with the glow outside it.
    add(jobs, "Pic/UI/img_card_shine.png", kCardW + 16, kCardH + 16, [](cairo_t* cr, int w, int h) {
        glowFrame(cr, w, h, 8, hex(0xFFE45C));
        // A bold gold rim on top: the highlight has to show on a white card face.
        roundedRect(cr, 6, 6, w - 12, h - 12, 9);
        setColor(cr, hex(0xFFB000));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
    add(jobs, "Pic/UI/img_start_yellow_fill.png", 56, 56,
        [](cairo_t* cr, int w, int h) { star(cr, w, h, true, hex(0xF7B500)); });
    add(jobs, "Pic/UI/Temp/game/icon_menu1.png", 72, 72,
        [](cairo_t* cr, int w, int h) { menuIcon(cr, w, h, false); });
    add(jobs, "Pic/UI/Temp/game/icon_menu1_press.png", 72, 72,
        [](cairo_t* cr, int w, int h) { menuIcon(cr, w, h, true); });
    add(jobs, "Pic/UI/Temp/game/img_golf_yellow.png", 40, 40,
        [](cairo_t* cr, int w, int h) { ball(cr, w, h, hex(0xFFD21F)); });
    add(jobs, "Pic/UI/Temp/clubs/img_clubs_big.png", 84, 112,
        [](cairo_t* cr, int w, int h) { bagTile(cr, w, h, 0); });
    // Despite the word press in the name, this is look 1, the greyed tile of a missing club, not a
    // button held down.
    add(jobs, "Pic/UI/Temp/clubs/img_clubs_press_big.png", 84, 112,
        [](cairo_t* cr, int w, int h) { bagTile(cr, w, h, 1); });
    add(jobs, "Pic/UI/Temp/clubs/img_clubs_big_universal.png", 84, 112,
        [](cairo_t* cr, int w, int h) { bagTile(cr, w, h, 2); });
    add(jobs, "Pic/UI/Temp/shop/btn_shop_green.png", 220, 64,
        [](cairo_t* cr, int w, int h) { tab(cr, w, h, false); });
    add(jobs, "Pic/UI/Temp/shop/btn_shop_selected_green.png", 220, 64,
        [](cairo_t* cr, int w, int h) { tab(cr, w, h, true); });
    add(jobs, "Pic/UI/Temp/options/img_cards_selected.png", 128, 112, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 12);
        setColor(cr, hex(0xF7B500));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, w - 16, h - 16, 12, 0, 2 * M_PI);
        setColor(cr, hex(0x2F9A3A));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xFFFFFF));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, w - 22, h - 16);
        cairo_line_to(cr, w - 17, h - 11);
        cairo_line_to(cr, w - 10, h - 21);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });

    // common pieces for layouts
    add(jobs, c + "panel_board.png", 96, 96, panel);
    add(jobs, c + "panel_dark.png", 64, 64, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 0, 0, w, h, 16);
        setColor(cr, hex(0x0B1F12, 0.72));
        cairo_fill(cr);
    });
    const std::pair<const char*, Tone> tones[] = {
        {"green", kGreen}, {"blue", kBlue}, {"orange", kOrange}, {"grey", kGrey}};
    for (const auto& [name, tone] : tones) {
        // The copy gives the lambdas a plain variable to capture by value: the tones array is gone
        // when the jobs run, and a structured binding can't be captured before C++20.
        Tone t = tone;
        add(jobs, c + "btn_" + name + ".png", 160, 64,
            [t](cairo_t* cr, int w, int h) { button(cr, w, h, t, false, 20); });
        add(jobs, c + "btn_" + name + "_press.png", 160, 64,
            [t](cairo_t* cr, int w, int h) { button(cr, w, h, t, true, 20); });
    }
    add(jobs, c + "btn_round.png", 72, 72, [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, false); });
    add(jobs, c + "btn_round_press.png", 72, 72,
        [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, true); });
    add(jobs, c + "badge_red.png", 36, 36, [](cairo_t* cr, int w, int h) { badge(cr, w, h, hex(0xE0302E)); });
    add(jobs, c + "badge_plus.png", 32, 32, plusBadge);
    add(jobs, c + "badge_free.png", 64, 28, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 1, 1, w - 2, h - 2, 12);
        linearGradient(cr, 0, 0, 0, h, hex(0x7BD35A), hex(0x2F9A3A));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xFFFFFF));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        setColor(cr, hex(0xFFFFFF));
        // textCentered is given no font, so it depends on the one set here. The box left for the
        // word is 46 by 16 inside the 64 by 28 badge.
        fitFontSize(cr, Font::SansBold, "FREE", w - 18, h - 12, 16);
        textCentered(cr, "FREE", w / 2.0, h / 2.0);
    });
    add(jobs, c + "meter_bg.png", 240, 24, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2.0);
        setColor(cr, hex(0x10261A, 0.75));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xFFFFFF, 0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    add(jobs, c + "meter_fill.png", 240, 24, [](cairo_t* cr, int w, int h) {
        // The picture has the size of meter_bg but the shape starts 3 px in, so laid over it at
        // the same place the fill leaves the trough's rim in view. The radius is half the 18 px
        // height, which makes the ends half circles.
        roundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2.0);
        linearGradient(cr, 0, 3, 0, h - 3, hex(0xFFE45C), hex(0xF08A1C));
        cairo_fill(cr);
        roundedRect(cr, 6, 4, w - 12, (h - 6) * 0.4, 4);
        setColor(cr, hex(0xFFFFFF, 0.35));
        cairo_fill(cr);
    });
    add(jobs, c + "par_segment_on.png", 24, 16, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 1, 1, w - 2, h - 2, 4);
        linearGradient(cr, 0, 0, 0, h, hex(0x9BE86F), hex(0x2F9A3A));
        cairo_fill(cr);
    });
    add(jobs, c + "par_segment_off.png", 24, 16, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 1, 1, w - 2, h - 2, 4);
        setColor(cr, hex(0x000000, 0.35));
        cairo_fill(cr);
    });
    // The colour is a filler: star does not read it when full is false.
    add(jobs, c + "star_empty.png", 48, 48, [](cairo_t* cr, int w, int h) { star(cr, w, h, false, hex(0)); });
    add(jobs, c + "star_full.png", 48, 48,
        [](cairo_t* cr, int w, int h) { star(cr, w, h, true, hex(0xF7B500)); });
    add(jobs, c + "trophy_gold.png", 64, 64,
        [](cairo_t* cr, int w, int h) { trophy(cr, w, h, hex(0xE9B320)); });
    add(jobs, c + "trophy_silver.png", 64, 64,
        [](cairo_t* cr, int w, int h) { trophy(cr, w, h, hex(0xB9C2CC)); });
    add(jobs, c + "trophy_bronze.png", 64, 64,
        [](cairo_t* cr, int w, int h) { trophy(cr, w, h, hex(0xC47A3A)); });
    add(jobs, c + "coin.png", 40, 40, coin);
    add(jobs, c + "icon_golden_club.png", 48, 48,
        [](cairo_t* cr, int w, int h) { clubIcon(cr, w, h, hex(0xF2C44B), hex(0x6B3F0A)); });
    add(jobs, c + "icon_iron_club.png", 48, 48,
        [](cairo_t* cr, int w, int h) { clubIcon(cr, w, h, hex(0xC8CED6), hex(0x22262B)); });
    add(jobs, c + "icon_undo.png", 48, 48,
        [](cairo_t* cr, int w, int h) { undoGlyph(cr, w / 2.0, h / 2.0, w * 0.9, hex(0xFFFFFF)); });
    add(jobs, c + "icon_menu.png", 48, 48, [](cairo_t* cr, int w, int h) {
        setColor(cr, hex(0xFFFFFF));
        for (int i = -1; i <= 1; ++i) {
            roundedRect(cr, w * 0.18, h / 2.0 + i * h * 0.22 - 3, w * 0.64, 6, 3);
            cairo_fill(cr);
        }
    });
    add(jobs, c + "icon_padlock.png", 40, 40,
        [](cairo_t* cr, int w, int h) { lockGlyph(cr, w / 2.0, h / 2.0 + 2, 30, hex(0xF2C44B)); });
    add(jobs, c + "golf_ball.png", 40, 40, [](cairo_t* cr, int w, int h) { ball(cr, w, h, hex(0xF4F4F4)); });
    add(jobs, c + "golf_club_swing.png", 64, 64,
        [](cairo_t* cr, int w, int h) { clubIcon(cr, w, h, hex(0xC8CED6), hex(0x22262B)); });
    // hazard overlays, at card size
    add(jobs, c + "hazard_water.png", kCardW, kCardH, [](cairo_t* cr, int w, int h) {
        cardOverlay(cr, w, h, [&] {
            linearGradient(cr, 0, 0, 0, h, hex(0x4FB3F0, 0.0), hex(0x1C78C8, 0.55));
            cairo_paint(cr);
            for (int i = 0; i < 4; ++i) waves(cr, w, h * 0.55 + i * 14, 3, hex(0xFFFFFF, 0.7), 2);
        });
    });
    add(jobs, c + "hazard_water_lock.png", kCardW, kCardH, [](cairo_t* cr, int w, int h) {
        cardOverlay(cr, w, h, [&] {
            setColor(cr, hex(0x1C78C8, 0.55));
            cairo_paint(cr);
            for (int i = 0; i < 8; ++i) waves(cr, w, 12 + i * 17, 3, hex(0xFFFFFF, 0.45), 2);
        });
        lockGlyph(cr, w / 2.0, h / 2.0, 40, hex(0x2E7FC2));
    });
    add(jobs, c + "hazard_rough.png", kCardW, kCardH, [](cairo_t* cr, int w, int h) {
        cardOverlay(cr, w, h, [&] {
            // The gradient starts at 0.4 h; above that cairo goes on with the first colour, which
            // is fully transparent, so the top of the card gets no tint.
            linearGradient(cr, 0, h * 0.4, 0, h, hex(0x3E8E2E, 0.0), hex(0x2E6E22, 0.6));
            cairo_paint(cr);
            grassTufts(cr, w, h, 70, 5);
        });
    });
    add(jobs, c + "hazard_sand_lock.png", kCardW, kCardH, [](cairo_t* cr, int w, int h) {
        cardOverlay(cr, w, h, [&] {
            setColor(cr, hex(0xE3C88E, 0.82));
            cairo_paint(cr);
            Rng rng(8);
            for (int i = 0; i < 160; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, rng.range(0, w), rng.range(0, h), rng.range(0.4, 1.1), 0, 2 * M_PI);
                setColor(cr, hex(0x9C7B3E, 0.4));
                cairo_fill(cr);
            }
        });
        lockGlyph(cr, w / 2.0, h / 2.0, 40, hex(0xB08A45));
    });
    add(jobs, c + "hazard_sun_lock.png", kCardW, kCardH, [](cairo_t* cr, int w, int h) {
        cardOverlay(cr, w, h, [&] {
            radialGradient(cr, w * 0.8, h * 0.1, h, hex(0xFFF2A8, 0.85), hex(0xFFC93C, 0.35));
            cairo_paint(cr);
        });
        lockGlyph(cr, w / 2.0, h / 2.0, 40, hex(0xE39A1E));
    });
    add(jobs, c + "sun_glow.png", kCardW + 40, kCardH + 40, [](cairo_t* cr, int w, int h) {
        for (int i = 0; i < 12; ++i) {
            double a0 = i * M_PI / 6, a1 = a0 + M_PI / 14;
            cairo_new_path(cr);
            cairo_move_to(cr, w / 2.0, h / 2.0);
            // The rays are h long, twice the h / 2 at which the gradient has faded to nothing, so
            // their straight outer ends do not show.
            cairo_line_to(cr, w / 2.0 + h * std::cos(a0), h / 2.0 + h * std::sin(a0));
            cairo_line_to(cr, w / 2.0 + h * std::cos(a1), h / 2.0 + h * std::sin(a1));
            cairo_close_path(cr);
            radialGradient(cr, w / 2.0, h / 2.0, h / 2.0, hex(0xFFE45C, 0.7), hex(0xFFE45C, 0));
            cairo_fill(cr);
        }
        // With 40 px added to the card's size, an inset of 20 puts the frame on the card's
        // outline, as in img_card_shine.
        glowFrame(cr, w, h, 20, hex(0xFFD21F, 0.9));
    });
    add(jobs, c + "heap_plus5.png", 100, 44, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
        linearGradient(cr, 0, 0, 0, h, hex(0xFFC25A), hex(0xE7761F));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xFFFFFF));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        setColor(cr, hex(0xFFFFFF));
        fitFontSize(cr, Font::SansBold, "+5 Cards", w - 20, h - 20, 20);
        textCentered(cr, "+5 Cards", w / 2.0, h / 2.0);
    });
    add(jobs, c + "pixel_dark.png", 1, 1, [](cairo_t* cr, int, int) {
        setColor(cr, hex(0x000000));
        cairo_paint(cr);
    });
}

}  // namespace artgen
