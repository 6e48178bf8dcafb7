// Table backgrounds: nine calm golf-course moods at the design resolution, with a low horizon
// strip of scenery and a wide playing surface on which white cards stand out.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Art.h"

namespace artgen {
namespace {

// Paints the table backgrounds, one picture per table id. renderTable makes a canvas at design
// size, drawTable reads the style for the id and lays the layers from back to front, and addGrain
// then changes the finished pixels. The order of the layers matters, because the scenery overlaps
// the horizon and relies on the ground to cover its lower edge. Random shapes come from generators
// seeded with the id or a constant. addTableJobs draws nothing itself: it queues closures that
// render and save when they are run.
enum class Scenery { Trees, Dunes, Mesas, Lake, Autumn, Pines, Night, Blossom, Palms };

// What far and near colour depends on the scenery: in Lake, far is the water and near the trees;
// in Blossom, far is the flowers; in Mesas, far is the rock and near the cacti. Look at the
// matching case in drawScenery before changing a colour.
struct TableStyle {
    Scenery scenery;
    Rgba skyTop, skyBottom;
    Rgba far, near;  // scenery colours
    Rgba groundTop, groundBottom;
    // Used as the alpha of white laid over the ground, so 0.05 lifts a colour channel by at most
    // about 13 of 255.
    double stripe;  // strength of the mowing stripes
};

// The row position is the table id minus one, so moving a row changes which picture an id gets.
const TableStyle kTableStyles[kTables] = {
    {Scenery::Trees, hex(0x8CC6EC), hex(0xD8EEF7), hex(0x4F8A4F), hex(0x2E6B37), hex(0x4E9A45), hex(0x2F7436),
     0.05},
    {Scenery::Dunes, hex(0x9FB4C4), hex(0xDCE3E6), hex(0x5E8BA3), hex(0x9B9A62), hex(0x7C8F4C), hex(0x55693A),
     0.04},
    {Scenery::Mesas, hex(0xF0A869), hex(0xF9DDB0), hex(0xC7714A), hex(0x9A4F35), hex(0xC08A55), hex(0x94643A),
     0.035},
    {Scenery::Lake, hex(0x7DB9E3), hex(0xCFE7F3), hex(0x4C93C0), hex(0x2F6E4A), hex(0x3F8F52), hex(0x276A3C),
     0.05},
    {Scenery::Autumn, hex(0xB9CFE0), hex(0xEDE6D6), hex(0xD9822B), hex(0xB5452A), hex(0x6E8A3E),
     hex(0x4C6A2C), 0.045},
    {Scenery::Pines, hex(0x8E9CC4), hex(0xD9D3E6), hex(0x5A6E8E), hex(0x2F4A5A), hex(0x8AA1BA), hex(0x60799A),
     0.035},
    {Scenery::Night, hex(0x0C1631), hex(0x27385E), hex(0x1B2B45), hex(0x0F1D2A), hex(0x1F4A3E), hex(0x12302A),
     0.05},
    {Scenery::Blossom, hex(0xA9D6EE), hex(0xEAF4EE), hex(0xF0A8C2), hex(0x3F7D45), hex(0x5AA84E),
     hex(0x357A39), 0.05},
    {Scenery::Palms, hex(0xF2875A), hex(0xFCD38A), hex(0x3E7F86), hex(0x24363A), hex(0x2F8A6B), hex(0x1D6450),
     0.045},
};

// Scenery may run 2 px past this line. The ground is painted later from exactly here and covers
// the excess, so no seam of sky shows.
constexpr double kHorizon = 150;  // from the top: sky and scenery above, course below

// Starts a new path because cairo_arc would otherwise draw a line from any current point to the
// start of the circle.
void blob(cairo_t* cr, double x, double y, double r, const Rgba& c) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColor(cr, c);
    cairo_fill(cr);
}

// Crowns are circles centred 0.6 r above base, so a crown of radius 34 on base 132 tops out near y
// 78. The row starts left of the picture and ends right of it, so that neither edge shows a gap.
void treeLine(cairo_t* cr, Rng& rng, double base, const Rgba& c, double minR, double maxR, double step) {
    for (double x = -20; x < kTableW + 40; x += rng.range(step * 0.6, step)) {
        double r = rng.range(minR, maxR);
        blob(cr, x, base - r * 0.6, r, c);
    }
    // Fills the gaps under the crowns. Whatever base is, the height works out so that the block
    // ends at kHorizon + 2.
    cairo_rectangle(cr, 0, base - minR * 0.6, kTableW, kHorizon - base + minR * 0.6 + 2);
    setColor(cr, c);
    cairo_fill(cr);
}

// Three overlapping triangles, wider towards the foot, and a trunk. With h = 60 the tiers start
// 60, 45 and 30 px above base and are 10.8, 15 and 19.2 px wide to each side. All parts run
// clockwise in one path, so the overlaps stay filled under cairo's default winding rule.
void pine(cairo_t* cr, double x, double base, double h, const Rgba& c) {
    cairo_new_path(cr);
    for (int tier = 0; tier < 3; ++tier) {
        double top = base - h + tier * h * 0.25, bottom = base - h * 0.35 + tier * h * 0.15;
        double half = h * (0.18 + tier * 0.07);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + half, bottom);
        cairo_line_to(cr, x - half, bottom);
        cairo_close_path(cr);
    }
    cairo_rectangle(cr, x - h * 0.03, base - h * 0.25, h * 0.06, h * 0.25);
    setColor(cr, c);
    cairo_fill(cr);
}

// lean is a fraction of the height, not an angle: h = 100 with lean 0.2 puts the crown 20 px right
// of the foot. A negative lean goes left.
void palm(cairo_t* cr, double x, double base, double h, double lean, const Rgba& c) {
    double tx = x + lean * h, ty = base - h;
    cairo_new_path(cr);
    cairo_move_to(cr, x - 4, base);
    cairo_curve_to(cr, x - 2, base - h * 0.5, tx - 6, ty + h * 0.3, tx - 1.5, ty);
    cairo_line_to(cr, tx + 1.5, ty);
    cairo_curve_to(cr, tx + 2, ty + h * 0.3, x + 6, base - h * 0.5, x + 4, base);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
    for (int i = 0; i < 7; ++i) {
        // Seven fronds fan over the upper half circle from left to right. The tip height is
        // flattened by 0.6 and lowered by a quarter of the length, so with h = 100 the first side
        // frond ends about 8 px below the crown while the middle one ends about 15 px above it.
        double a = -M_PI + i * M_PI / 6 + 0.1;
        double len = h * 0.42;
        double ex = tx + len * std::cos(a), ey = ty + len * std::sin(a) * 0.6 + len * 0.25;
        cairo_new_path(cr);
        cairo_move_to(cr, tx, ty);
        cairo_curve_to(cr, tx + len * 0.5 * std::cos(a), ty - len * 0.25, ex, ey - len * 0.2, ex, ey);
        cairo_curve_to(cr, ex, ey - len * 0.05, tx + len * 0.4 * std::cos(a), ty - len * 0.1, tx, ty + 3);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void flagPin(cairo_t* cr, double x, double base, double h) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, base - h);
    setColor(cr, hex(0xF4F4F4, 0.9));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x + 1, base - h);
    cairo_line_to(cr, x + h * 0.45, base - h * 0.84);
    cairo_line_to(cr, x + 1, base - h * 0.68);
    cairo_close_path(cr);
    setColor(cr, hex(0xE23B2E, 0.95));
    cairo_fill(cr);
}

// Draws from back to front within each case. All cases share one generator, so an extra random
// draw shifts every shape that follows it in that picture.
void drawScenery(cairo_t* cr, const TableStyle& s, int id) {
    Rng rng(static_cast<uint64_t>(id) * 977);
    switch (s.scenery) {
        case Scenery::Trees:
            treeLine(cr, rng, kHorizon - 18, s.far, 18, 34, 40);
            treeLine(cr, rng, kHorizon - 2, s.near, 14, 26, 30);
            break;
        case Scenery::Dunes: {
            cairo_rectangle(cr, 0, kHorizon - 50, kTableW, 30);
            setColor(cr, s.far);
            cairo_fill(cr);
            for (int k = 0; k < 2; ++k) {
                cairo_new_path(cr);
                cairo_move_to(cr, 0, kHorizon + 2);
                // The ridges stand on y 122 and then 136, the nearer one covering the foot of the
                // one behind. peak is the height of the control points, so a hump between two ends
                // at y0 rises three quarters of the way: 22 gives 16.5 px.
                double y0 = kHorizon - 28 + k * 14;
                for (double x = 0; x <= kTableW; x += 160) {
                    double peak = y0 - rng.range(0, 22);
                    cairo_curve_to(cr, x + 40, peak, x + 120, peak, x + 160, y0);
                }
                cairo_line_to(cr, kTableW, kHorizon + 2);
                cairo_close_path(cr);
                setColor(cr, k == 0 ? lighter(s.near, 0.2) : s.near);
                cairo_fill(cr);
            }
            break;
        }
        case Scenery::Mesas: {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, kHorizon);
            double x = 0;
            while (x < kTableW) {
                // The slopes take 45 px on either side, so the least width of 120 still leaves a
                // flat top of 30 px. The last mesa may run past the right edge, where it is cut
                // off.
                double w = rng.range(120, 260), top = kHorizon - rng.range(30, 75);
                cairo_line_to(cr, x + 20, kHorizon - 8);
                cairo_line_to(cr, x + 45, top);
                cairo_line_to(cr, x + w - 45, top);
                cairo_line_to(cr, x + w - 20, kHorizon - 8);
                x += w + rng.range(40, 140);
                cairo_line_to(cr, x, kHorizon - 8);
            }
            cairo_line_to(cr, kTableW, kHorizon);
            cairo_close_path(cr);
            setColor(cr, s.far);
            cairo_fill(cr);
            for (int i = 0; i < 7; ++i) {  // cacti
                double cx = rng.range(40, kTableW - 40), h = rng.range(22, 38);
                cairo_new_path(cr);
                // Trunk, then an upright arm and its elbow on the left and on the right. The elbow
                // starts 0.05 h above the lower end of its arm, so the two join at any height.
                roundedRect(cr, cx - 3, kHorizon - h, 6, h + 4, 3);
                roundedRect(cr, cx - 11, kHorizon - h * 0.7, 4, h * 0.35, 2);
                roundedRect(cr, cx - 11, kHorizon - h * 0.4, 10, 4, 2);
                roundedRect(cr, cx + 7, kHorizon - h * 0.85, 4, h * 0.4, 2);
                roundedRect(cr, cx + 1, kHorizon - h * 0.5, 10, 4, 2);
                setColor(cr, s.near);
                cairo_fill(cr);
            }
            break;
        }
        case Scenery::Lake: {
            treeLine(cr, rng, kHorizon - 50, s.near, 12, 22, 28);
            // The water covers the trees from y 98 down to 148. Above it their crowns form the far
            // shore, and the 2 px left below it before the ground keep the tree colour as a near
            // bank.
            cairo_rectangle(cr, 0, kHorizon - 52, kTableW, 50);
            linearGradient(cr, 0, kHorizon - 52, 0, kHorizon, s.far, lighter(s.far, 0.35));
            cairo_fill(cr);
            for (int i = 0; i < 40; ++i) {
                double y = rng.range(kHorizon - 48, kHorizon - 6), x = rng.range(0, kTableW);
                cairo_rectangle(cr, x, y, rng.range(20, 70), 1.5);
                setColor(cr, hex(0xFFFFFF, 0.35));
                cairo_fill(cr);
            }
            break;
        }
        case Scenery::Autumn: {
            const Rgba leaves[] = {s.far, s.near, hex(0xE9B43A), hex(0xC9632A)};
            for (double x = -10; x < kTableW + 30; x += rng.range(18, 34)) {
                double r = rng.range(16, 30);
                blob(cr, x, kHorizon - 14 - r * 0.5, r, leaves[rng.next() % 4]);
            }
            // Hides the ragged undersides of the crowns, so it has to follow them.
            cairo_rectangle(cr, 0, kHorizon - 16, kTableW, 18);
            setColor(cr, darker(s.near, 0.3));
            cairo_fill(cr);
            break;
        }
        case Scenery::Pines:
            // The far row stands 18 px higher and is drawn first, so the near row overlaps it.
            for (double x = -10; x < kTableW + 30; x += rng.range(22, 40))
                pine(cr, x, kHorizon - 16, rng.range(50, 80), s.far);
            for (double x = -10; x < kTableW + 30; x += rng.range(26, 46))
                pine(cr, x, kHorizon + 2, rng.range(40, 64), s.near);
            break;
        case Scenery::Night: {
            for (int i = 0; i < 140; ++i) {
                blob(cr, rng.range(0, kTableW), rng.range(4, kHorizon - 30), rng.range(0.5, 1.5),
                     hex(0xFFFFFF, rng.range(0.3, 0.9)));
            }
            blob(cr, 1080, 46, 40, hex(0xFFF6D8, 0.08));
            blob(cr, 1080, 46, 22, hex(0xFFF6D8));
            // A disc in the sky colour, shifted right and up, bites the moon into a crescent. It
            // must come after the full disc.
            blob(cr, 1090, 40, 20, s.skyTop);
            treeLine(cr, rng, kHorizon - 4, s.near, 12, 24, 28);
            break;
        }
        case Scenery::Blossom: {
            treeLine(cr, rng, kHorizon - 6, s.near, 10, 18, 26);
            for (double x = 30; x < kTableW; x += rng.range(120, 200)) {
                cairo_rectangle(cr, x - 3, kHorizon - 40, 6, 40);
                setColor(cr, hex(0x6B4A3A));
                cairo_fill(cr);
                // Six puffs around the top of the trunk, alternating between the lighter tint and
                // the plain flower colour.
                for (int k = 0; k < 6; ++k)
                    blob(cr, x + rng.range(-26, 26), kHorizon - 52 + rng.range(-14, 12), rng.range(12, 20),
                         k % 2 ? s.far : lighter(s.far, 0.35));
            }
            break;
        }
        case Scenery::Palms: {
            blob(cr, 300, kHorizon - 20, 48, hex(0xFFE9A8, 0.85));
            // Covers the lower part of the sun, so that it seems to sink behind the strip.
            cairo_rectangle(cr, 0, kHorizon - 24, kTableW, 22);
            setColor(cr, s.far);
            cairo_fill(cr);
            for (double x = 60; x < kTableW; x += rng.range(110, 190))
                palm(cr, x, kHorizon, rng.range(70, 110), rng.range(-0.25, 0.25), s.near);
            break;
        }
    }
    // Odd ids get a flag, at x 277 for id 1 and 1053 for id 9. Its foot lies 6 px below the
    // horizon, where the ground painted later hides it.
    if (id % 2 == 1) flagPin(cr, 180 + id * 97, kHorizon + 6, 30);
}

// id must lie in 1..kTables, as it is used as an index without a check.
void drawTable(cairo_t* cr, int id) {
    const TableStyle& s = kTableStyles[id - 1];
    // sky
    linearGradient(cr, 0, 0, 0, kHorizon, s.skyTop, s.skyBottom);
    cairo_rectangle(cr, 0, 0, kTableW, kHorizon);
    cairo_fill(cr);
    drawScenery(cr, s, id);
    // course
    linearGradient(cr, 0, kHorizon, 0, kTableH, s.groundTop, s.groundBottom);
    cairo_rectangle(cr, 0, kHorizon, kTableW, kTableH - kHorizon);
    cairo_fill(cr);
    // wide mowing stripes, in perspective from the horizon
    cairo_save(cr);
    // The stripes fan out from a point above the picture, so without this clip they would cross
    // the sky. The clip stays on for the glow, haze, leaves and sparkle.
    cairo_rectangle(cr, 0, kHorizon, kTableW, kTableH - kHorizon);
    cairo_clip(cr);
    const double vx = kTableW / 2.0, vy = kHorizon - 600;
    // Paints every other wedge and leaves the ones between bare. A wedge is 140 px wide at the
    // bottom edge and narrows towards the vanishing point 600 px above the horizon.
    for (int i = -14; i <= 14; i += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, vx, vy);
        cairo_line_to(cr, vx + i * 140, kTableH);
        cairo_line_to(cr, vx + (i + 1) * 140, kTableH);
        cairo_close_path(cr);
        setColor(cr, hex(0xFFFFFF, s.stripe));
        cairo_fill(cr);
    }
    // a soft green (or sand) in the middle where the cards lie
    cairo_save(cr);
    cairo_translate(cr, kTableW / 2.0, kTableH * 0.6);
    // Stretches the circle of radius 330 to 528 px sideways. The gradient reaches zero alpha at
    // that radius, so the ellipse has no visible rim.
    cairo_scale(cr, 1.6, 1.0);
    radialGradient(cr, 0, 0, 330, hex(0xFFFFFF, 0.06), hex(0xFFFFFF, 0));
    cairo_arc(cr, 0, 0, 330, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    // horizon haze
    linearGradient(cr, 0, kHorizon, 0, kHorizon + 40, hex(0x000000, 0.18), hex(0x000000, 0));
    cairo_rectangle(cr, 0, kHorizon, kTableW, 40);
    cairo_fill(cr);
    if (s.scenery == Scenery::Autumn) {  // a few fallen leaves
        Rng rng(505);
        for (int i = 0; i < 60; ++i) {
            cairo_save(cr);
            cairo_translate(cr, rng.range(0, kTableW), rng.range(kHorizon + 20, kTableH));
            cairo_rotate(cr, rng.range(0, M_PI));
            // Flattens the circle after the turn, so a radius of 4 gives a leaf of 8 by 4 px. The
            // restore at the end of the pass keeps these transforms from adding up.
            cairo_scale(cr, 1, 0.5);
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, rng.range(3, 6), 0, 2 * M_PI);
            setColor(cr, rng.uniform() < 0.5 ? hex(0xD9822B, 0.35) : hex(0xB5452A, 0.3));
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    if (s.scenery == Scenery::Pines) {  // snow sparkle
        Rng rng(606);
        for (int i = 0; i < 220; ++i)
            blob(cr, rng.range(0, kTableW), rng.range(kHorizon + 10, kTableH), rng.range(0.6, 1.4),
                 hex(0xFFFFFF, rng.range(0.15, 0.45)));
    }
    // Drops the ground clip, since the vignette has to darken the sky as well.
    cairo_restore(cr);
    // vignette
    cairo_save(cr);
    cairo_translate(cr, kTableW / 2.0, kTableH / 2.0);
    // Squeezes the circles into ellipses of the picture's proportions. A corner then lies at 0.707
    // of the width, which gives an alpha of about 0.34, and the middle of a side at 0.5, about
    // 0.14. The cast keeps the quotient from being cut to a whole number.
    cairo_scale(cr, 1.0, kTableH / static_cast<double>(kTableW));
    cairo_pattern_t* v = cairo_pattern_create_radial(0, 0, kTableW * 0.35, 0, 0, kTableW * 0.75);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.38);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    // The context holds its own reference while the pattern is its source, so this gives up just
    // the one held here.
    cairo_pattern_destroy(v);
    cairo_restore(cr);
}

// Fine grain so that large flat areas read as turf, not as plastic.
void addGrain(Canvas& c, int id) {
    // Cairo must finish pending drawing before the pixels are touched directly, and must be told
    // afterwards that they changed.
    cairo_surface_flush(c.surface());
    unsigned char* data = cairo_image_surface_get_data(c.surface());
    int stride = cairo_image_surface_get_stride(c.surface());
    Rng rng(static_cast<uint64_t>(id) * 31337);
    for (int y = 0; y < c.pixelHeight(); ++y) {
        // Steps by the stride in bytes, because a row can be longer in memory than its pixels.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < c.pixelWidth(); ++x) {
            // One offset from -4 to 4 goes to all three channels, so the grain changes brightness
            // and hardly the hue. The clamp stops 253 + 4 from spilling into the next channel.
            int n = static_cast<int>(rng.next() % 9) - 4;
            uint32_t p = row[x];
            int r = std::clamp(static_cast<int>((p >> 16) & 0xff) + n, 0, 255);
            int g = std::clamp(static_cast<int>((p >> 8) & 0xff) + n, 0, 255);
            int b = std::clamp(static_cast<int>(p & 0xff) + n, 0, 255);
            row[x] = 0xff000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
                     static_cast<uint32_t>(b);
        }
    }
    cairo_surface_mark_dirty(c.surface());
}

}  // namespace

// The grain must come last, as later drawing would cover it. The caller owns the canvas.
std::unique_ptr<Canvas> renderTable(int id) {
    // Table backgrounds are smooth gradients and grain: their design size is sharp enough.
    auto c = std::make_unique<Canvas>(kTableW, kTableH, 1);
    drawTable(c->cr(), id);
    addGrain(*c, id);
    return c;
}

void addTableJobs(std::vector<Job>& jobs) {
    for (int id = 1; id <= kTables; ++id) {
        char n[64];
        std::snprintf(n, sizeof n, "Pic/UI/Temp/bg/bg_%02d.jpg", id);
        std::string rel = n;
        // id and rel are captured by value because the job runs after this loop has moved on. root
        // and rel are joined as they are, so root has to end with a separator.
        jobs.push_back(
            {rel, [id, rel](const std::string& root) { renderTable(id)->writeJpeg(root + rel, 90); }});
    }
}

}  // namespace artgen
