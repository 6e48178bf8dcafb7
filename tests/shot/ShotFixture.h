#pragma once
// A hole on the real director with the counters driven the way plays, draws and undos drive them.
#include <cmath>
#include <string>

#include "HoleFixture.h"
#include "common/CSBHelper.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

class ShotFixture : public HoleFixture {
protected:
    // Frames of 50 ms: every time the tests look at lies between two frames of the hole's timings.
    static constexpr float kStep = 0.05f;

    // A single hole of `cards` tableau cards and the given par; `settle`: past its entry animation.
    GameLayer* hole(int cards, int par, bool settle = true) {
        const int level = 301;
        setTables(std::to_string(level) + ",0," + std::to_string(par) + ",0,0\n",
                  cardTable(level, grid(cards)));
        eng::Director::getInstance()->runWithScene(GameLayer::createSingleHoleScene(level));
        frames(1);
        if (settle) wait(1.5f);
        return GameLayer::current();
    }
    // What a play, a heap draw (counters only) and an undone play do to the meter.
    static void play(GameLayer* h, int n = 1) {
        for (int i = 0; i < n; ++i) {
            const rules::HoleSnapshot s = h->snapshot();
            h->setShootCounters(s.shootCount + 1, s.shootTotal + 1);
            h->refreshShootLoadingBar(false);
        }
    }
    static void drawReset(GameLayer* h) {
        h->setShootCounters(0, 0);
        h->refreshShootLoadingBar(false);
    }
    static void undoPlay(GameLayer* h) {
        const rules::HoleSnapshot s = h->snapshot();
        h->setShootCounters(s.shootCount - 1, s.shootTotal - 1);
        h->refreshShootLoadingBar(true);
    }
    // Plays a sequence: 'p' a play, 'd' a draw, 'u' an undone play.
    static void run(GameLayer* h, const std::string& ops) {
        for (char c : ops) {
            if (c == 'p') play(h);
            if (c == 'd') drawReset(h);
            if (c == 'u') undoPlay(h);
        }
    }
    static float percent(GameLayer* h, int bar) {
        auto* b = dynamic_cast<eng::LoadingBar*>(h->widget("LoadingBar_" + std::to_string(bar)));
        return b ? b->getPercent() : -1.f;
    }
    static std::string text(eng::Node* root, const std::string& name) {
        auto* t = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(root, name));
        return t ? t->getString() : "<missing>";
    }
    // Runs the director for `seconds` of frames.
    static void wait(float seconds) {
        for (long i = std::lround(seconds / kStep); i > 0; --i) eng::Director::getInstance()->mainLoop(kStep);
    }
    // Removes every card from the table, as the last play leaves it.
    static void clearTable(GameLayer* h) {
        for (CardSprite* s : h->tableSprites()) s->setVisible(false);
        h->setTableSprites({});
    }
};
