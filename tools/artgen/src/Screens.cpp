// Pictures of the screens around the holes: home bar icons, the waiting hourglass, the profile
// placeholder, the shop's video mark and the sign-in button mark.
#include <cmath>

#include "Art.h"

namespace artgen {
namespace {

using Draw = std::function<void(cairo_t*, int w, int h)>;

void addPicture(std::vector<Job>& jobs, const std::string& rel, int w, int h, const Draw& draw) {
    jobs.push_back({rel, [rel, w, h, draw](const std::string& root) {
                        Canvas c(w, h);
                        draw(c.cr(), w, h);
                        c.writePng(root + rel);
                    }});
}

// A head and shoulders, centred.
void person(cairo_t* cr, double w, double h, const Rgba& ink) {
    setColor(cr, ink);
    cairo_arc(cr, w / 2, h * 0.36, w * 0.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.98);
    cairo_scale(cr, w * 0.38, h * 0.4);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
}

}  // namespace

void addScreenJobs(std::vector<Job>& jobs) {
    const std::string c = "Pic/UI/Common/";
    addPicture(jobs, c + "icon_profile.png", 48, 48,
               [](cairo_t* cr, int w, int h) { person(cr, w, h, hex(0xFFFFFF)); });
    // The picture frame of the profile board when no Facebook picture is shown.
    addPicture(jobs, c + "head_default.png", 128, 128, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 18);
        linearGradient(cr, 0, 0, 0, h, hex(0x9FD27F), hex(0x3C8C3F));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x1C6326));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        person(cr, w, h * 0.92, hex(0xF4F1E4));
    });
    // An hourglass with sand in both halves; the layout turns it.
    addPicture(jobs, c + "hourglass.png", 64, 88, [](cairo_t* cr, int w, int h) {
        setColor(cr, hex(0x8A5A2B));
        roundedRect(cr, 4, 2, w - 8, 9, 4);
        cairo_fill(cr);
        roundedRect(cr, 4, h - 11, w - 8, 9, 4);
        cairo_fill(cr);
        cairo_move_to(cr, 12, 11);
        cairo_line_to(cr, w - 12, 11);
        cairo_curve_to(cr, w - 12, h * 0.35, w / 2.0 + 4, h * 0.45, w / 2.0 + 4, h / 2.0);
        cairo_curve_to(cr, w / 2.0 + 4, h * 0.55, w - 12, h * 0.65, w - 12, h - 11);
        cairo_line_to(cr, 12, h - 11);
        cairo_curve_to(cr, 12, h * 0.65, w / 2.0 - 4, h * 0.55, w / 2.0 - 4, h / 2.0);
        cairo_curve_to(cr, w / 2.0 - 4, h * 0.45, 12, h * 0.35, 12, 11);
        cairo_close_path(cr);
        setColor(cr, hex(0xE8F4FA, 0.85));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x5B6168));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        setColor(cr, hex(0xF2C44B));
        cairo_move_to(cr, 17, 18);
        cairo_line_to(cr, w - 17, 18);
        cairo_line_to(cr, w / 2.0, h / 2.0 - 2);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_move_to(cr, w / 2.0, h * 0.62);
        cairo_line_to(cr, w - 14, h - 13);
        cairo_line_to(cr, 14, h - 13);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    // A play triangle in a rounded screen: the row paid by watching a video.
    addPicture(jobs, c + "icon_video.png", 48, 36, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 1, 1, w - 2, h - 2, 7);
        setColor(cr, hex(0xE53935));
        cairo_fill(cr);
        setColor(cr, hex(0xFFFFFF));
        cairo_move_to(cr, w * 0.38, h * 0.25);
        cairo_line_to(cr, w * 0.7, h * 0.5);
        cairo_line_to(cr, w * 0.38, h * 0.75);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    // The mark on the sign-in button: a white letter on a rounded blue square.
    addPicture(jobs, c + "icon_signin.png", 48, 48, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 1, 1, w - 2, h - 2, 9);
        setColor(cr, hex(0xFFFFFF));
        cairo_fill(cr);
        setColor(cr, hex(0x1877F2));
        setFont(cr, Font::SansBold, h * 0.82);
        textCentered(cr, "f", w / 2.0 + 2, h / 2.0 + 2);
    });
}

}  // namespace artgen
