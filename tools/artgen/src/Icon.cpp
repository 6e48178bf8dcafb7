// The application icon for desktops: a card with a spade on a fairway green, and a golf flag.
#include "Art.h"

namespace artgen {
namespace {

void drawIcon(cairo_t* cr, double s) {
    // Fairway tile.
    roundedRect(cr, s * 0.03, s * 0.03, s * 0.94, s * 0.94, s * 0.2);
    linearGradient(cr, 0, 0, 0, s, hex(0x5FBF4A), hex(0x23742C));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.02);
    setColor(cr, hex(0x174F1E));
    cairo_stroke(cr);
    // A card, slightly turned, with its shadow.
    cairo_save(cr);
    cairo_translate(cr, s * 0.44, s * 0.55);
    cairo_rotate(cr, -0.12);
    const double w = s * 0.46, h = s * 0.62;
    roundedRect(cr, -w / 2 + s * 0.015, -h / 2 + s * 0.025, w, h, s * 0.05);
    setColor(cr, hex(0x000000, 0.3));
    cairo_fill(cr);
    roundedRect(cr, -w / 2, -h / 2, w, h, s * 0.05);
    setColor(cr, hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.01);
    setColor(cr, hex(0x9AA3A0));
    cairo_stroke(cr);
    suitPath(cr, 0, 0, s * 0.02, h * 0.45);
    setColor(cr, hex(0x1B1B1B));
    cairo_fill(cr);
    cairo_restore(cr);
    // The flag on its pole.
    const double px = s * 0.74, top = s * 0.14, bottom = s * 0.62;
    cairo_set_line_width(cr, s * 0.025);
    setColor(cr, hex(0xF4F4F4));
    cairo_move_to(cr, px, bottom);
    cairo_line_to(cr, px, top);
    cairo_stroke(cr);
    cairo_move_to(cr, px, top);
    cairo_line_to(cr, px + s * 0.17, top + s * 0.06);
    cairo_line_to(cr, px, top + s * 0.12);
    cairo_close_path(cr);
    setColor(cr, hex(0xE53935));
    cairo_fill(cr);
    cairo_arc(cr, px, bottom + s * 0.01, s * 0.035, 0, 6.2832);
    setColor(cr, hex(0x174F1E, 0.6));
    cairo_fill(cr);
}

}  // namespace

void addIconJobs(std::vector<Job>& jobs) {
    jobs.push_back({"icon/golf.png", [](const std::string& root) {
                        // Desktop icons are looked up by their pixel size: drawn at exactly 256.
                        Canvas c(256, 256, 1);
                        drawIcon(c.cr(), 256);
                        c.writePng(root + "icon/golf.png");
                    }});
    // The same icon drawn at each size of the desktops' icon theme (installed under hicolor).
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string name =
            "icon/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/golf.png";
        jobs.push_back({name, [size, name](const std::string& root) {
                            Canvas c(size, size, 1);
                            drawIcon(c.cr(), size);
                            c.writePng(root + name);
                        }});
    }
}

}  // namespace artgen
