#pragma once
// A hole scene played through the real touch dispatch on the virtual clock. The profile owns
// every club, so no card turns into a club card when it is turned up and deals stay predictable.
#include <algorithm>
#include <cmath>
#include <string>

#include "HoleFixture.h"
#include "audio/Audio.h"
#include "common/CSBHelper.h"
#include "driver/ScriptDriver.h"
#include "ui/ScoreLayer.h"
#include "ui/SettingLayer.h"
#include "ui/ShopLayer.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"

class PlayFixture : public HoleFixture {
protected:
    void SetUp() override {
        HoleFixture::SetUp();
        auto* profile = ProfileManager::share();
        for (int n = 2; n <= 9; ++n) profile->obtainIron(n);
        profile->setGoldIron(1);
        profile->setGold(10000);
        profile->setUndoNum(0);
        eng::Audio::getInstance()->clearRecentEffects();
    }

    // Builds the hole and waits until the entry animation has ended.
    GameLayer* start(int level) {
        GameLayer* hole = build(level);
        wait(1.4f);
        return hole;
    }
    static void wait(float seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

    static CardSprite* card(GameLayer* hole, int id) {
        for (CardSprite* s : hole->tableSprites())
            if (s->getMyId() == id) return s;
        return nullptr;
    }
    static void tapCard(CardSprite* s) {
        eng::Vec2 c = s->convertToWorldSpace(eng::Vec2(CardSprite::kWidth / 2, CardSprite::kHeight / 2));
        eng::ScriptDriver::tapAt(c.x, c.y);
    }
    // Taps the named node at its centre, as a player would; false when it is not on screen.
    static bool tap(const std::string& name) {
        eng::Node* n = eng::ScriptDriver::findVisible(name);
        if (!n) return false;
        eng::Rect box = n->getWorldBoundingBox();
        eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
        return true;
    }
    // Makes the open card a card of that rank (the deal picks it at random).
    static void setOpenRank(GameLayer* hole, int rank) {
        hole->openSprite()->number = rank;
        hole->openSprite()->color = CardColor::Spades;
        hole->openSprite()->refresh();
        hole->setModelCard(hole->openSprite());
    }
    static std::string text(GameLayer* hole, const std::string& name) {
        auto* t = dynamic_cast<eng::Text*>(hole->widget(name));
        return t ? t->getString() : "<missing>";
    }
    static bool visible(GameLayer* hole, const std::string& name) {
        eng::Node* n = hole->widget(name);
        return n && n->isVisible();
    }
    template <typename T>
    static T* childOf(eng::Node* parent) {
        for (eng::Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    static std::string lastSound() {
        auto recent = eng::Audio::getInstance()->recentEffects();
        return recent.empty() ? "" : recent.back();
    }
    // Cards face up in one row, nothing covering them.
    static std::vector<Row> row(const std::vector<int>& ranks) {
        std::vector<Row> rows;
        for (size_t i = 0; i < ranks.size(); ++i) {
            Row r{static_cast<int>(i) + 1};
            r.faceUp = 1;
            r.rank = ranks[i];
            r.x = std::to_string(120 + 110 * static_cast<int>(i));
            r.y = "200";
            rows.push_back(r);
        }
        return rows;
    }
    // Two cards lying on each other, never turned up: they keep a hole from being cleared.
    static void addBlockers(std::vector<Row>& rows) {
        const int a = static_cast<int>(rows.size()) + 1;
        rows.push_back({.id = a, .covers = std::to_string(a + 1), .x = "900", .y = "450"});
        rows.push_back({.id = a + 1, .covers = std::to_string(a), .x = "920", .y = "460"});
    }
    void deal(int level, const std::vector<Row>& rows, int par = 3) {
        setTables(std::to_string(level) + ",0," + std::to_string(par) + ",0,0\n", cardTable(level, rows));
    }
};
