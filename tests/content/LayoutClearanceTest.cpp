// Every hole of the content, as the hole scene places its cards, against the widgets the hole
// layout shows at the start of a hole: no card may lie under or over a panel, a button or a label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "game/CardSprite.h"
#include "game/GameLayer.h"
#include "launch/GameApp.h"
#include "render/Texture.h"
#include "scene/Node.h"
#include "ui/CSLoader.h"

namespace {

constexpr float kDesignW = 1280.f, kDesignH = 720.f;

struct Box {
    std::string name;
    eng::Rect rect;
};

// Widgets drawn at hole start: visible, with an area, outside the screen's whole-window layers.
void collectShown(eng::Node* node, std::vector<Box>& out) {
    for (eng::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        const eng::Rect r = child->getWorldBoundingBox();
        const bool wholeWindow = r.size.width >= kDesignW && r.size.height >= kDesignH;
        const bool onScreen =
            r.getMaxX() > 0 && r.getMinX() < kDesignW && r.getMaxY() > 0 && r.getMinY() < kDesignH;
        if (!wholeWindow && onScreen && r.size.width > 0 && r.size.height > 0)
            out.push_back({child->getName(), r});
        if (!wholeWindow) collectShown(child, out);
    }
}

// A layout card's place as the hole scene computes it (origin bottom left), turned by its rotation.
eng::Rect cardRect(float x, float y, float rotation) {
    const float cx = (kDesignW - 1024.f) / 2.f + static_cast<float>(static_cast<int>(x));
    const float cy = kDesignH - static_cast<float>(static_cast<int>(y));
    const float a = rotation * static_cast<float>(M_PI) / 180.f;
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

TEST(LayoutClearance, NoCardOfAnyHoleMeetsAWidgetOfTheHoleLayout) {
    eng::Log::setEchoToStderr(false);
    auto* fu = eng::FileUtils::getInstance();
    std::vector<std::string> roots;
    for (const char* env : {"GOLF_GENERATED_RESOURCES", "GOLF_TEST_RESOURCES"})
        if (const char* v = std::getenv(env)) roots.push_back(v);
    ASSERT_EQ(roots.size(), 2u);
    fu->setResourceRoots(roots);
    fu->setSearchPaths(GameApp::launchSearchPaths());

    eng::Node* layout = eng::CSLoader::createNode(GameLayer::kLayoutFile);
    ASSERT_NE(layout, nullptr);
    layout->retain();
    std::vector<Box> shown;
    collectShown(layout, shown);
    // The widgets the tableau must keep clear of are all there.
    for (const char* name :
         {"Panel_left_top", "Panel_right_top", "img_shot_panel", "btn_heap_area", "btn_compare_area",
          "btn_undo", "label_undo", "Button_club_bag", "Button_menu"}) {
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Box& b) { return b.name == name; }))
            << name << " is not shown at hole start";
    }

    DataSourceCSV source;
    DataTableCSV* levels = source.selectTable(roots[1] + "/data/level.csv");
    DataTableCSV* cards = source.selectTable(roots[1] + "/data/card.csv");
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(cards, nullptr);
    int holes = 0, checked = 0;
    for (uint64_t level : levels->getKeys()) {
        ++holes;
        for (int n = 1;; ++n) {
            const CSVRow& row =
                cards->getDataRow(static_cast<uint64_t>(GameLayer::cardRowKey(static_cast<int>(level), n)));
            if (row.empty()) break;
            ASSERT_GE(row.size(), 11u) << "level " << level << " card " << n;
            const eng::Rect card =
                cardRect(static_cast<float>(row[7].asFloat()), static_cast<float>(row[8].asFloat()),
                         static_cast<float>(row[10].asFloat()));
            ++checked;
            EXPECT_TRUE(card.getMinX() >= 0 && card.getMaxX() <= kDesignW && card.getMinY() >= 0 &&
                        card.getMaxY() <= kDesignH)
                << "level " << level << " card " << n << " leaves the screen";
            for (const Box& b : shown)
                EXPECT_FALSE(overlap(card, b.rect))
                    << "level " << level << " card " << n << " at (" << card.getMidX() << ", "
                    << card.getMidY() << ") meets " << b.name << " (" << b.rect.getMinX() << ".."
                    << b.rect.getMaxX() << ", " << b.rect.getMinY() << ".." << b.rect.getMaxY() << ")";
        }
    }
    EXPECT_GT(holes, 0);
    EXPECT_GT(checked, holes);
    layout->release();
    eng::TextureCache::getInstance()->shutdown();
}

}  // namespace
