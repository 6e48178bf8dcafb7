// The review sheet: every face set, the club cards, the backs and the table backgrounds on one
// picture, read back from the files just written.
#include <cstdio>
#include <stdexcept>

#include "Art.h"

namespace artgen {
namespace {

// A picture read back from a PNG file.
class Loaded {
public:
    // Cairo does not return null for an unreadable file but a surface in an error state, so the
    // status is what has to be tested. The surface is destroyed by hand before the throw because a
    // destructor does not run for an object whose constructor failed.
    explicit Loaded(const std::string& path) : s_(cairo_image_surface_create_from_png(path.c_str())) {
        if (cairo_surface_status(s_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s_);
            throw std::runtime_error("cannot read " + path);
        }
    }
    ~Loaded() { cairo_surface_destroy(s_); }
    // The object owns its surface, and a copy would destroy the same one twice.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    // Moves before it scales, so x and y stay in sheet units whatever the scale. The filter
    // belongs to the pattern that cairo_set_source_surface creates, so it has to be set after that
    // call.
    void draw(cairo_t* cr, double x, double y, double scale) const {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale / kArtScale, scale / kArtScale);  // the files hold kArtScale pixels a unit
        cairo_set_source_surface(cr, s_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }

private:
    cairo_surface_t* s_;
};

constexpr double kScale = 0.6;
// A cell is a card at 0.6 size plus a gap of 6.
constexpr double kCellW = kCardW * kScale + 6, kCellH = kCardH * kScale + 6;
// Thirteen ranks, then four columns of club cards to their right.
constexpr int kColumns = 17;
constexpr double kMargin = 16, kTitle = 26;

void title(cairo_t* cr, const std::string& text, double y) {
    setFont(cr, Font::SansBold, 16);
    setColor(cr, hex(0xFFFFFF));
    textLeft(cr, text, kMargin, y + kTitle / 2);
}

}  // namespace

// Needs the card files to exist already, since the first one that cannot be read throws and leaves
// no sheet. The root is joined to the names as it stands, so it must end in a slash. The table
// backgrounds are the exception: they are rendered afresh here.
void writeContactSheet(const std::string& root, const std::string& fullPath) {
    const double width = kMargin * 2 + kColumns * kCellW;
    // Five rows: four of cards, one for the parts they are built from.
    const double setBlock = kTitle + 5 * kCellH + 8;
    const double backBlock = kTitle + kCellH + 8;
    // Three tables across with two gaps of 8 fill the width between the margins; the height keeps
    // their proportions.
    const double tableW = (width - kMargin * 2 - 2 * 8) / 3, tableH = tableW * kTableH / kTableW;
    const double tableBlock = kTitle + 3 * (tableH + 8);
    // This sum must agree with the steps by which y advances below, or the last rows are cut off.
    const double height = kMargin * 2 + kFaceSets * setBlock + backBlock + tableBlock;
    Canvas sheet(static_cast<int>(width), static_cast<int>(height), 1);
    cairo_t* cr = sheet.cr();
    setColor(cr, hex(0x24402C));
    cairo_paint(cr);
    // Sets count from 1, so entry 0 is a filler. A further face set needs its name here, or the
    // lookup runs past the end.
    const char* setNames[] = {"",
                              "Face set 1: classic",
                              "Face set 2: four colours",
                              "Face set 3: large indices",
                              "Face set 4: modern (no figure pictures)",
                              "Face set 5: clubhouse"};
    char n[128];
    double y = kMargin;
    for (int set = 1; set <= kFaceSets; ++set) {
        title(cr, setNames[set], y);
        double top = y + kTitle;
        for (int code = 1; code <= 52; ++code) {
            std::snprintf(n, sizeof n, "Pic/Card/Card%d/set01_card%04d.png", set, code);
            // Codes run suit by suit: 14 gives row 1, column 0, and 52 gives row 3, column 12.
            int row = (code - 1) / 13, col = (code - 1) % 13;
            Loaded(root + n).draw(cr, kMargin + col * kCellW, top + row * kCellH, kScale);
        }
        for (int i = 0; i < 16; ++i) {
            // Gives 2 to 9 for the first eight and 12 to 19 for the rest. Numbers 10 and 20 are
            // shown in the row of backs instead.
            int number = 2 + i % 8 + (i >= 8 ? 10 : 0);
            std::snprintf(n, sizeof n, "Pic/Card/Card%d/set01_clbcrd%02d-ipad.png", set, number);
            // Two rows of four for each group: i = 13 lands in column 14, row 3.
            int col = 13 + i % 4, row = (i % 8) / 4 + (i >= 8 ? 2 : 0);
            Loaded(root + n).draw(cr, kMargin + col * kCellW, top + row * kCellH, kScale);
        }
        const int faceParts[] = {1, 12, 13, 25};
        for (int k = 0; k < 4; ++k) {  // the parts: rank, suit and figure pictures
            // A multiple of 13 is rank 13, not 0. Code 25 gives rank 12 of suit 1, the one red
            // sample.
            int code = faceParts[k], rank = code % 13 == 0 ? 13 : code % 13, suit = (code - 1) / 13;
            std::snprintf(n, sizeof n, "Pic/Card/Front/Front%d/Card-%s-Num-%02d.png", set,
                          suit % 2 ? "Red" : "Black", rank);
            Loaded(root + n).draw(cr, kMargin + k * kCellW * 1.5, top + 4 * kCellH + 4, 1.0);
        }
        const char* suits[] = {"Spades", "Hearts", "Clubs", "Diamonds"};
        for (int k = 0; k < 4; ++k) {
            Loaded(root + "Pic/Card/Front/Front" + std::to_string(set) + "/Card-Color-" + suits[k] + ".png")
                .draw(cr, kMargin + (6 + k) * kCellW, top + 4 * kCellH + 4, 1.0);
        }
        Loaded(root + "Pic/Card/Front/Front" + std::to_string(set) + "/Card-BG-Default.png")
            .draw(cr, kMargin + 10.5 * kCellW, top + 4 * kCellH, kScale);
        Loaded(root + "Pic/Card/cardface/card_" + std::to_string(set) + ".png")
            .draw(cr, kMargin + 13 * kCellW, top + 4 * kCellH - 4, 0.8);
        y += setBlock;
    }
    title(cr, "Backs 1-12, golden back, golden club, wedge", y);
    // Twelve backs fill columns 0 to 11; one more would cover the golden back in column 12.
    for (int id = 1; id <= kBacks; ++id) {
        std::snprintf(n, sizeof n, "Pic/Card/card_bg/card_bg_%02d.png", id);
        Loaded(root + n).draw(cr, kMargin + (id - 1) * kCellW, y + kTitle, kScale);
    }
    Loaded(root + "Pic/Card/card_bg/card_bg_golden.png").draw(cr, kMargin + 12 * kCellW, y + kTitle, kScale);
    Loaded(root + "Pic/Card/Card1/set01_clbcrd10-ipad.png")
        .draw(cr, kMargin + 13 * kCellW, y + kTitle, kScale);
    Loaded(root + "Pic/Card/Card1/set01_clbcrd20-ipad.png")
        .draw(cr, kMargin + 14 * kCellW, y + kTitle, kScale);
    Loaded(root + "Pic/Card/Shared/WedgeCard.png").draw(cr, kMargin + 15 * kCellW, y + kTitle, kScale);
    y += backBlock;
    title(cr, "Table backgrounds 1-9", y);
    for (int id = 1; id <= kTables; ++id) {
        auto table = renderTable(id);
        // Table 6 gives row 1, column 2.
        int row = (id - 1) / 3, col = (id - 1) % 3;
        paste(cr, *table, kMargin + col * (tableW + 8), y + kTitle + row * (tableH + 8), tableW, tableH);
    }
    sheet.writePng(fullPath);
}

}  // namespace artgen
