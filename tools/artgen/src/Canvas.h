#pragma once
// Drawing helpers shared by every picture of the generator: surfaces, colours, fonts, shapes.
#include <cairo.h>

#include <cstdint>
#include <string>

namespace artgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};
// 0xRRGGBB with an alpha of 0..1.
Rgba hex(uint32_t rgb, double a = 1.0);
Rgba mix(const Rgba& x, const Rgba& y, double t);
Rgba lighter(const Rgba& c, double t);  // towards white
Rgba darker(const Rgba& c, double t);   // towards black
void setColor(cairo_t* cr, const Rgba& c);

// Pictures are drawn at twice their design size, so that they stay sharp in a window drawn at
// up to twice the design size (the game scales them down, filtered, in smaller windows). Their
// PNG files say so in a "design-scale" text entry, which the game's picture loader reads.
constexpr int kArtScale = 2;

// An ARGB surface with its drawing context; freed on destruction. Drawing is in design units:
// the context is scaled, so a w x h canvas holds (w * scale) x (h * scale) pixels.
class Canvas {
public:
    Canvas(int w, int h, int scale = kArtScale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return w_; }  // design units
    int height() const { return h_; }
    int scale() const { return scale_; }
    int pixelWidth() const { return w_ * scale_; }
    int pixelHeight() const { return h_ * scale_; }
    // Writes the picture as PNG, creating the folders; throws std::runtime_error on failure.
    void writePng(const std::string& path) const;
    // Writes the picture as baseline JPEG of the given quality (alpha is dropped).
    void writeJpeg(const std::string& path, int quality) const;

private:
    int w_, h_, scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

enum class Font { Sans, SansBold, CondensedBold, Serif, SerifBold, MonoBold };
// Selects one of the DejaVu faces (loaded once per thread from the font folder).
void setFont(cairo_t* cr, Font font, double pixelSize);

// Text placed by its ink box: centred on (cx, cy).
void textCentered(cairo_t* cr, const std::string& text, double cx, double cy);
// Text whose ink box starts at the left edge x and is vertically centred on cy.
void textLeft(cairo_t* cr, const std::string& text, double x, double cy);
// Width and height of the ink box.
void textInkSize(cairo_t* cr, const std::string& text, double* w, double* h);
// Largest pixel size (<= maxSize) at which the text's ink fits in w x h.
double fitFontSize(cairo_t* cr, Font font, const std::string& text, double w, double h, double maxSize);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Five-pointed star centred on (cx, cy); inner radius as a share of the outer one.
void starPath(cairo_t* cr, double cx, double cy, double outer, double innerShare = 0.45, int points = 5);
void linearGradient(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgba& c0, const Rgba& c1);
void radialGradient(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer);

// Suits in card code order: 0 spades, 1 hearts, 2 clubs, 3 diamonds. The symbol fills a box
// of the given height centred on (cx, cy).
void suitPath(cairo_t* cr, int suit, double cx, double cy, double height);

// Deterministic pseudo-random numbers (a fixed LCG, the same on every run).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint32_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t state_;
};

// Creates every folder of the path's parent.
void ensureParent(const std::string& path);

}  // namespace artgen
