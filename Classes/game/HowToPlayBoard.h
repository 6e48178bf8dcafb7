#pragma once
// The rules on screen: a board of short pages, each a title, a picture made of the game's own card
// art (card sprites, the heap's back, the par meter's pieces) and a few lines of text. Back and Next
// turn the pages; the close button (or the back key's board handling of the host) removes it.
//
// The caller adds the board to its screen. It darkens the screen behind it and swallows every
// touch outside its own buttons while it is open.
#include <string>
#include <vector>

#include "scene/Node.h"

class HowToPlayBoard : public eng::Node {
public:
    static constexpr const char* kLayout = "Csb/Pub/HowToPlayBoard.csb";
    static constexpr const char* kName = "HowToPlayBoard";

    struct Page {
        std::string title;
        std::string text;
    };
    // Every page, in order: the collect rule, the heap, par and the score, the Great Shot, each
    // hazard, the clubs.
    static const std::vector<Page>& pages();

    // The board on its first page, or null when its layout cannot be loaded.
    static HowToPlayBoard* create();
    std::string getTypeName() const override { return "HowToPlayBoard"; }

    int getPage() const { return page_; }
    // Shows page `index` (clamped to the pages there are).
    void showPage(int index);
    void nextPage() { showPage(page_ + 1); }
    void previousPage() { showPage(page_ - 1); }
    void close();
    bool init() override;

private:
    void drawPicture(int index);

    eng::Node* rootNode_ = nullptr;
    eng::Node* picture_ = nullptr;
    int page_ = 0;
};
