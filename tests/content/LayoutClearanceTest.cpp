// Every hole of the content, as the hole scene places its cards, against the widgets the hole
// layout shows at the start of a hole, the tip banner of the guided holes where the hole puts it,
// and the end-hole button where it rests once the heap is empty: no card may lie under or over a
// panel, a button or a label.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "game/CardSprite.h"
#include "game/EndHoleButton.h"
#include "game/GameLayer.h"
#include "game/GuideBanner.h"
#include "game/HoleVerdictLine.h"
#include "launch/GameApp.h"
#include "render/Texture.h"
#include "scene/Node.h"
#include "ui/CSLoader.h"

namespace {

// Window size in design units. Widget boxes and card boxes are both compared in this space, with y
// growing upwards.
constexpr float kDesignW = 1280.f, kDesignH = 720.f;

// A widget's box in window coordinates. The name serves the presence check and the failure
// messages.
struct Box {
    std::string name;
    eng::Rect rect;
};

// Widgets drawn at hole start: visible, with an area, outside the screen's whole-window layers.
void collectShown(eng::Node* node, std::vector<Box>& out) {
    // Only children are looked at, so the node passed in is not recorded itself. A hidden child is
    // skipped with its whole subtree, since nothing below it is drawn either.
    for (eng::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        const eng::Rect r = child->getWorldBoundingBox();
        // Both sides must reach the window's size: a 1280 x 100 bar still counts as a widget,
        // while a 1280 x 720 background would overlap every card and is left out along with its
        // children.
        const bool wholeWindow = r.size.width >= kDesignW && r.size.height >= kDesignH;
        const bool onScreen =
            r.getMaxX() > 0 && r.getMinX() < kDesignW && r.getMaxY() > 0 && r.getMinY() < kDesignH;
        if (!wholeWindow && onScreen && r.size.width > 0 && r.size.height > 0)
            out.push_back({child->getName(), r});
        // A node without area or off the screen is not recorded, but its children are still
        // visited, because a child can lie outside its parent's box.
        if (!wholeWindow) collectShown(child, out);
    }
}

// A layout card's place as the hole scene computes it (origin bottom left), turned by its rotation.
eng::Rect cardRect(float x, float y, float rotation) {
    // Card columns are relative to a field 1024 wide, centred in the window, and fractions are cut
    // off: x = 100.7 gives 128 + 100 = 228.
    const float cx = (kDesignW - 1024.f) / 2.f + static_cast<float>(static_cast<int>(x));
    // The table measures y from the top, so y = 200 becomes 720 - 200 = 520.
    const float cy = kDesignH - static_cast<float>(static_cast<int>(y));
    const float a = rotation * static_cast<float>(M_PI) / 180.f;
    // Upright box around the turned card. At 0 degrees it is the card's own size, at 90 degrees
    // width and height change places, and the absolute values make negative angles work too.
    const float w =
        std::fabs(CardSprite::kWidth * std::cos(a)) + std::fabs(CardSprite::kHeight * std::sin(a));
    const float h =
        std::fabs(CardSprite::kWidth * std::sin(a)) + std::fabs(CardSprite::kHeight * std::cos(a));
    return eng::Rect(cx - w / 2, cy - h / 2, w, h);
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    // Touching edges are clear.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// Every card of every hole of the tables against the widgets shown, the banner and the end-hole
// button, and the verdict line against all of them; one line per fault found.
std::vector<std::string> clearanceFaults(const std::vector<Box>& shown, const std::string& levelFile,
                                         const std::string& cardFile, int* holesOut = nullptr,
                                         int* cardsOut = nullptr) {
    std::vector<std::string> faults;
    DataSourceCSV source;
    DataTableCSV* levels = source.selectTable(levelFile);
    DataTableCSV* cards = source.selectTable(cardFile);
    if (!levels || !cards) return {"tables cannot be read"};
    const eng::Size endSize(190.f, 54.f);
    const eng::Vec2 rest = EndHoleButton::restPlace();
    const eng::Rect endHole(rest.x - endSize.width / 2, rest.y - endSize.height / 2, endSize.width,
                            endSize.height);
    int holes = 0, checked = 0;
    auto where = [](const eng::Rect& r) {
        std::ostringstream s;
        s << "(" << r.getMinX() << ".." << r.getMaxX() << ", " << r.getMinY() << ".." << r.getMaxY() << ")";
        return s.str();
    };
    for (uint64_t level : levels->getKeys()) {
        ++holes;
        std::vector<eng::Rect> table;
        for (int n = 1;; ++n) {
            const CSVRow& row =
                cards->getDataRow(static_cast<uint64_t>(GameLayer::cardRowKey(static_cast<int>(level), n)));
            if (row.empty()) break;
            if (row.size() < 11u) {
                faults.push_back("level " + std::to_string(level) + " card " + std::to_string(n) +
                                 " is short");
                break;
            }
            table.push_back(cardRect(static_cast<float>(row[7].asFloat()),
                                     static_cast<float>(row[8].asFloat()),
                                     static_cast<float>(row[10].asFloat())));
        }
        // The banner where this hole puts it, and the end-hole button at rest, join the widgets.
        std::vector<Box> boxes = shown;
        boxes.push_back({"Panel_guide", GuideBanner::choose(table).box});
        boxes.push_back({"Button_end_hole", endHole});
        for (size_t i = 0; i < table.size(); ++i) {
            const eng::Rect& card = table[i];
            const std::string name = "level " + std::to_string(level) + " card " + std::to_string(i + 1);
            ++checked;
            if (!(card.getMinX() >= 0 && card.getMaxX() <= kDesignW && card.getMinY() >= 0 &&
                  card.getMaxY() <= kDesignH))
                faults.push_back(name + " leaves the screen");
            for (const Box& b : boxes)
                if (overlap(card, b.rect))
                    faults.push_back(name + " " + where(card) + " meets " + b.name + " " + where(b.rect));
        }
        // The verdict line where this hole puts it, with the banner (a guided run) and without.
        const eng::Rect banner = GuideBanner::choose(table).box;
        for (const eng::Rect* tip : {&banner, static_cast<const eng::Rect*>(nullptr)}) {
            const eng::Rect line = HoleVerdictLine::choose(table, tip).box;
            const std::string name = "level " + std::to_string(level) + " verdict line " + where(line);
            for (size_t i = 0; i < table.size(); ++i)
                if (overlap(line, table[i])) faults.push_back(name + " meets card " + std::to_string(i + 1));
            for (const Box& b : boxes)
                if ((tip || b.name != "Panel_guide") && overlap(line, b.rect))
                    faults.push_back(name + " meets " + b.name + " " + where(b.rect));
        }
    }
    if (holesOut) *holesOut = holes;
    if (cardsOut) *cardsOut = checked;
    return faults;
}

class LayoutClearance : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        auto* fu = eng::FileUtils::getInstance();
        for (const char* env : {"GOLF_GENERATED_RESOURCES", "GOLF_TEST_RESOURCES"})
            if (const char* v = std::getenv(env)) roots.push_back(v);
        ASSERT_EQ(roots.size(), 2u);
        fu->setResourceRoots(roots);
        fu->setSearchPaths(GameApp::launchSearchPaths());
        layout = eng::CSLoader::createNode(GameLayer::kLayoutFile);
        ASSERT_NE(layout, nullptr);
        layout->retain();
        collectShown(layout, shown);
    }
    void TearDown() override {
        if (layout) layout->release();
        eng::TextureCache::getInstance()->shutdown();
    }
    std::vector<std::string> roots;
    eng::Node* layout = nullptr;
    std::vector<Box> shown;
};

TEST_F(LayoutClearance, NoCardOfAnyHoleMeetsAWidgetTheTipBannerOrTheEndHoleButton) {
    // The widgets the tableau must keep clear of are all there.
    for (const char* name :
         {"Panel_left_top", "Panel_right_top", "img_shot_panel", "btn_heap_area", "btn_compare_area",
          "btn_undo", "label_undo", "Button_club_bag", "Button_menu"}) {
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Box& b) { return b.name == name; }))
            << name << " is not shown at hole start";
    }
    int holes = 0, checked = 0;
    const std::vector<std::string> faults =
        clearanceFaults(shown, roots[1] + "/data/level.csv", roots[1] + "/data/card.csv", &holes, &checked);
    for (const std::string& f : faults) ADD_FAILURE() << f;
    EXPECT_GT(holes, 0);
    EXPECT_GT(checked, holes);
}

TEST_F(LayoutClearance, ACardPlantedUnderTheBannerOrTheEndHoleButtonIsFound) {
    // One hole whose cards fill every place the banner may take (the strip above the table, the
    // band below it, the left column), and one card where the end-hole button rests.
    const auto dir = std::filesystem::temp_directory_path() / ("clearance_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "level.csv") << "id,course,par\nint,int,int\nid,c,p\n901,1,1\n";
    std::ofstream(dir / "card.csv")
        << "key,level,n,id,up,covers,rank,x,y,z,r,t,g\n"
           "int,int,int,int,int,string,int,float,float,float,float,string,string\n"
           "k,l,n,i,u,c,r,x,y,z,r,t,g\n"
        << GameLayer::cardRowKey(901, 1) << ",901,1,1,1,-1,1,512,80,0,0,N,0\n"    // the top strip
        << GameLayer::cardRowKey(901, 2) << ",901,2,2,1,-1,2,-58,390,0,0,N,0\n"   // the left column
        << GameLayer::cardRowKey(901, 3) << ",901,3,3,1,-1,3,730,636,0,0,N,0\n";  // the end-hole place
    const std::vector<std::string> faults =
        clearanceFaults(shown, (dir / "level.csv").string(), (dir / "card.csv").string());
    std::filesystem::remove_all(dir);
    auto found = [&](const std::string& card, const std::string& what) {
        return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.find(card + " ") == 0 && f.find("meets " + what) != std::string::npos;
        });
    };
    EXPECT_TRUE(found("level 901 card 2", "Panel_guide")) << ::testing::PrintToString(faults);
    EXPECT_TRUE(found("level 901 card 3", "Button_end_hole")) << ::testing::PrintToString(faults);
}

}  // namespace
