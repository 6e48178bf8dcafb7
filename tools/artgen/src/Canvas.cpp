/*
 * Wraps a cairo image surface that is drawn on in design units and saved as PNG or JPEG, and
 * supplies the colours, text, paths and gradients for the drawing. The path functions only add to
 * the current path and the gradient functions only set the source, so the caller does the fill or
 * stroke. Text is measured and drawn with the font current on the context, so setFont or
 * fitFontSize has to come first. Font faces are loaded on first use and shared by the canvases of
 * one thread.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace artgen {

// Each channel is shifted down and masked, then divided by 255: 0xD01C2E gives 208, 28 and 46, so
// about 0.82, 0.11 and 0.18. Bits above the lowest 24 are ignored.
Rgba hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

// Interpolates alpha along with the colour. t is not clamped: 0 gives x, 1 gives y, and values
// outside 0..1 overshoot.
Rgba mix(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// The white target borrows the alpha of c, so mixing changes the colour but leaves the opacity as
// it was.
Rgba lighter(const Rgba& c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Rgba darker(const Rgba& c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}

void setColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void ensureParent(const std::string& path) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent and needs no folder. Folders that already exist are not
    // an error, so repeated writes into one place pass through here.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) throw std::runtime_error("cannot create folder " + parent.string() + ": " + ec.message());
}

// Members are initialised in the order the class declares them, so scale_ and surface_ must stay
// declared before cr_, which is created from the surface.
Canvas::Canvas(int w, int h, int scale)
    : w_(w),
      h_(h),
      scale_(scale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale)),
      cr_(cairo_create(surface_)) {
    // cairo returns an error object instead of null, so a failure, such as a negative size, shows
    // only in the status.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(w) + "x" + std::to_string(h) +
                                 " surface");
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    // From here one unit covers scale pixels each way: with a scale of 2 a 40 x 40 canvas has 80 x
    // 80 pixels, and line widths and fonts grow with it.
    cairo_scale(cr_, scale, scale);
}

namespace {

// Bitwise CRC-32 as PNG uses it, but returned without the final inversion, which the caller
// applies with ~.
uint32_t crc32(const unsigned char* p, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // The subtraction yields 0 or all ones from the lowest bit, so the polynomial is mixed in
        // only when that bit is set, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// PNG stores its numbers with the highest byte first: 14 is written as the bytes 0, 0, 0, 14,
// whatever the byte order of the machine.
void putU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Adds the "design-scale" text entry right after the PNG header chunk.
void addDesignScale(const std::string& path, int scale) {
    std::string png;
    {
        // The inner block closes the input before the same path is opened again and truncated
        // further down.
        std::ifstream in(path, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The sum is 33, the offset of the first byte after the header chunk. The type name "IHDR"
    // sits at 12, behind the 8 signature bytes and the 4 length bytes.
    constexpr size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;  // signature, then IHDR
    if (png.size() < kAfterHeader || png.compare(12, 4, "IHDR") != 0)
        throw std::runtime_error(path + " is not the PNG just written");
    std::string data = "design-scale";
    // The zero byte separates keyword from value in a tEXt chunk. It is added as a single char
    // because a string literal would be cut off at it.
    data += '\0';
    data += std::to_string(scale);
    std::string chunk;
    // The length counts the data only, here 12 + 1 + 1 = 14 for a scale of 2, while the checksum
    // below also covers the four type letters.
    putU32(chunk, static_cast<uint32_t>(data.size()));
    const std::string typed = "tEXt" + data;
    chunk += typed;
    putU32(chunk, ~crc32(reinterpret_cast<const unsigned char*>(typed.data()), typed.size()));
    // The header chunk has to come first in a PNG, so this is the earliest place for the entry,
    // and a reader meets it before the pixel data.
    png.insert(kAfterHeader, chunk);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

Canvas::~Canvas() {
    // The context holds its own reference to the surface, so the pixels are released only when
    // both references are dropped.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::writePng(const std::string& path) const {
    ensureParent(path);
    // Finishes pending drawing, so that the pixels read next are complete.
    cairo_surface_flush(surface_);
    cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(st));
    // The entry is patched into the finished file in a second pass. A canvas of scale 1 stays
    // without it.
    if (scale_ != 1) addDesignScale(path, scale_);
}

void Canvas::writeJpeg(const std::string& path, int quality) const {
    ensureParent(path);
    cairo_surface_flush(surface_);
    const int pw = pixelWidth(), ph = pixelHeight();
    // RGB24 means the bytes R, G, B in memory order, which is what the copy loop writes on any
    // machine.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 24, SDL_PIXELFORMAT_RGB24);
    if (!rgb) throw std::runtime_error(std::string("cannot create a JPEG buffer: ") + SDL_GetError());
    const unsigned char* src = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < ph; ++y) {
        // Rows are found by the stride, which is in bytes and may include padding. The cast to
        // ptrdiff_t keeps the product from overflowing int on large pictures.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(y) * stride);
        auto* out = static_cast<unsigned char*>(rgb->pixels) + static_cast<ptrdiff_t>(y) * rgb->pitch;
        for (int x = 0; x < pw; ++x) {
            uint32_t p = row[x];  // premultiplied; backgrounds are opaque
            // cairo keeps a pixel as one native 32-bit number with alpha on top, so shifts find
            // the channels regardless of byte order. Colours are copied as stored:
            // half-transparent white, 0x80808080, would come out as grey 128.
            out[3 * x + 0] = static_cast<unsigned char>((p >> 16) & 0xff);
            out[3 * x + 1] = static_cast<unsigned char>((p >> 8) & 0xff);
            out[3 * x + 2] = static_cast<unsigned char>(p & 0xff);
        }
    }
    int rc = IMG_SaveJPG(rgb, path.c_str(), quality);
    // Freed before the result is checked, so that a failed save does not leak the buffer.
    SDL_FreeSurface(rgb);
    if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + SDL_GetError());
}

namespace {

// The file names are appended directly, so the final slash is needed.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

struct FontSet {
    FT_Library lib = nullptr;
    // Indexed by the value of Font, so the file list below has to keep the order of that enum.
    std::array<cairo_font_face_t*, 6> faces{};
    std::array<FT_Face, 6> ftFaces{};
    FontSet() {
        if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("cannot start FreeType");
        const char* files[] = {"DejaVuSans.ttf",  "DejaVuSans-Bold.ttf",  "DejaVuSansCondensed-Bold.ttf",
                               "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSansMono-Bold.ttf"};
        for (size_t i = 0; i < faces.size(); ++i) {
            std::string path = std::string(kFontDir) + files[i];
            // The 0 picks the first face in the file.
            if (FT_New_Face(lib, path.c_str(), 0, &ftFaces[i]) != 0)
                throw std::runtime_error("cannot load the font " + path + " (package fonts-dejavu-core)");
            faces[i] = cairo_ft_font_face_create_for_ft_face(ftFaces[i], 0);
        }
    }
    ~FontSet() {
        for (size_t i = 0; i < faces.size(); ++i) {
            // Taken down in the reverse of the order they were built: the cairo face refers to the
            // FreeType face, which in turn belongs to the library.
            cairo_font_face_destroy(faces[i]);
            FT_Done_Face(ftFaces[i]);
        }
        FT_Done_FreeType(lib);
    }
};

FontSet& fonts() {
    // Built by the first setFont on a thread and kept until the thread ends, so no FreeType object
    // is shared between threads. If loading throws, the next call tries again.
    thread_local FontSet set;
    return set;
}

}  // namespace

void setFont(cairo_t* cr, Font font, double pixelSize) {
    cairo_set_font_face(cr, fonts().faces[static_cast<size_t>(font)]);
    cairo_set_font_size(cr, pixelSize);
    cairo_font_options_t* opts = cairo_font_options_create();
    // Without hinting, glyph sizes grow in proportion to the font size. fitFontSize depends on
    // this when it scales a measurement taken at size 100.
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, opts);
    // The context has made its own copy of the options, so they can go at once.
    cairo_font_options_destroy(opts);
}

void textInkSize(cairo_t* cr, const std::string& text, double* w, double* h) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Either pointer may be null when the caller wants only one of the sizes.
    if (w) *w = e.width;
    if (h) *h = e.height;
}

void textCentered(cairo_t* cr, const std::string& text, double cx, double cy) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Text is drawn from an origin, not from its ink corner, so the bearings are taken off. With
    // cx 50, width 40 and x_bearing 2 the origin is at 28 and the ink runs from 30 to 70.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text.c_str());
}

void textLeft(cairo_t* cr, const std::string& text, double x, double cy) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, x - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text.c_str());
}

double fitFontSize(cairo_t* cr, Font font, const std::string& text, double w, double h, double maxSize) {
    setFont(cr, font, 100);
    double tw = 0, th = 0;
    textInkSize(cr, text, &tw, &th);
    // Blank text has no ink, and the divisions below would be by zero.
    if (tw <= 0 || th <= 0) return maxSize;
    // If the ink is 250 x 70 at size 100, a 60 x 10 box allows 24 by width and about 14.3 by
    // height, so a maxSize of 12 wins.
    double size = std::min({maxSize, 100 * w / tw, 100 * h / th});
    // The fitted font stays selected, so callers can draw right away and ignore the result.
    setFont(cr, font, size);
    return size;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap. A bar 16 high gets
    // at most 8, which rounds its ends fully.
    r = std::min({r, w / 2, h / 2});
    // Drops the current point, so that no line is drawn from earlier path work to the first arc.
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, and cairo joins the end of one to the
    // start of the next, which makes the straight sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double innerShare, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Even steps are tips and odd steps are notches. Five points take ten steps of 36 degrees,
        // starting straight up; an outer radius of 8 with a share of 0.45 puts the notches at 3.6.
        double r = (i % 2 == 0) ? outer : outer * innerShare;
        double a = -M_PI / 2 + i * M_PI / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void linearGradient(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgba& c0, const Rgba& c1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, c0.a);
    cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, c1.a);
    cairo_set_source(cr, p);
    // The context keeps its own reference to the pattern, so this only gives up the local one.
    cairo_pattern_destroy(p);
}

void radialGradient(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer) {
    // Both circles share a centre and the first has radius 0, so the colour runs evenly outwards.
    // Beyond r the outer colour continues.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void suitPath(cairo_t* cr, int suit, double cx, double cy, double height) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The shapes below are drawn in a unit box from -0.5 to 0.5 with y downwards, so height alone
    // sets their size.
    cairo_scale(cr, height, height);
    cairo_new_sub_path(cr);
    switch (suit) {
        case 1:  // heart
            cairo_move_to(cr, 0, 0.47);
            cairo_curve_to(cr, -0.12, 0.30, -0.52, 0.08, -0.52, -0.18);
            cairo_curve_to(cr, -0.52, -0.38, -0.37, -0.49, -0.25, -0.49);
            cairo_curve_to(cr, -0.11, -0.49, -0.03, -0.41, 0, -0.29);
            cairo_curve_to(cr, 0.03, -0.41, 0.11, -0.49, 0.25, -0.49);
            cairo_curve_to(cr, 0.37, -0.49, 0.52, -0.38, 0.52, -0.18);
            cairo_curve_to(cr, 0.52, 0.08, 0.12, 0.30, 0, 0.47);
            cairo_close_path(cr);
            break;
        case 3:  // diamond
            cairo_move_to(cr, 0, -0.5);
            cairo_curve_to(cr, 0.12, -0.30, 0.26, -0.14, 0.40, 0);
            cairo_curve_to(cr, 0.26, 0.14, 0.12, 0.30, 0, 0.5);
            cairo_curve_to(cr, -0.12, 0.30, -0.26, 0.14, -0.40, 0);
            cairo_curve_to(cr, -0.26, -0.14, -0.12, -0.30, 0, -0.5);
            cairo_close_path(cr);
            break;
        case 0:  // spade
            cairo_move_to(cr, 0, -0.5);
            cairo_curve_to(cr, 0.10, -0.32, 0.50, -0.14, 0.50, 0.10);
            cairo_curve_to(cr, 0.50, 0.28, 0.36, 0.37, 0.24, 0.37);
            cairo_curve_to(cr, 0.14, 0.37, 0.06, 0.32, 0.03, 0.24);
            cairo_curve_to(cr, 0.05, 0.38, 0.11, 0.46, 0.19, 0.5);
            cairo_line_to(cr, -0.19, 0.5);
            cairo_curve_to(cr, -0.11, 0.46, -0.05, 0.38, -0.03, 0.24);
            cairo_curve_to(cr, -0.06, 0.32, -0.14, 0.37, -0.24, 0.37);
            cairo_curve_to(cr, -0.36, 0.37, -0.50, 0.28, -0.50, 0.10);
            cairo_curve_to(cr, -0.50, -0.14, -0.10, -0.32, 0, -0.5);
            cairo_close_path(cr);
            break;
        // Takes 2 and any other value not listed above.
        default:  // club
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, -0.25, 0.23, 0, 2 * M_PI);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            cairo_arc(cr, -0.26, 0.09, 0.23, 0, 2 * M_PI);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.26, 0.09, 0.23, 0, 2 * M_PI);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            // This small disc closes the gap between the three lobes.
            cairo_arc(cr, 0, 0.03, 0.14, 0, 2 * M_PI);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            // clockwise like the arcs, so that the union fills without holes
            cairo_move_to(cr, 0.04, 0.08);
            cairo_curve_to(cr, 0.05, 0.30, 0.11, 0.44, 0.19, 0.5);
            cairo_line_to(cr, -0.19, 0.5);
            cairo_curve_to(cr, -0.11, 0.44, -0.05, 0.30, -0.04, 0.08);
            cairo_close_path(cr);
            break;
    }
    // The path outlives the restore because cairo keeps it outside the saved state. Undoing the
    // scale here means a later stroke has its normal width.
    cairo_restore(cr);
}

uint32_t Rng::next() {
    // Unsigned overflow gives the wrap at 2^64 that the generator needs.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the top 31 bits, since the low bits of such a generator repeat after short periods.
    return static_cast<uint32_t>(state_ >> 33);
}

double Rng::uniform() {
    // Dividing by 2^31 keeps the result below 1, as next() is at most 2^31 - 1.
    return next() / 2147483648.0;
}

}  // namespace artgen
