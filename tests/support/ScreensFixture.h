#pragma once
// A running scene on an off-screen view, the real store in a temporary folder, nine courses of the
// test's own (course n has n holes up to 3; the star thresholds -1 and -3) and the real layouts.
// Hole scenes are counted instead of dealt.
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "common/CSBHelper.h"
#include "common/ScreenHelpers.h"
#include "driver/ScriptDriver.h"
#include "event/EventDispatcher.h"
#include "platform/DesktopPlatform.h"
#include "render/OffscreenView.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"
#include "ui/Widget.h"

class ScreensFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        writeCourses(9);
        IS_FACEBOOK_LOGIN_FAIL = false;
        startViewlessScene();
    }

    // `count` present courses; course n holds holes n01.. with par 3, the first course's first two
    // holes being its tutorial holes.
    void writeCourses(int count) {
        std::string chapters, holes;
        for (int n = 1; n <= count; ++n) {
            const int holesIn = n == 1 ? 5 : std::min(n, 4);
            std::string ids;
            for (int h = 1; h <= holesIn; ++h) {
                const int id = n * 100 + h;
                ids += (h > 1 ? "~" : "") + std::to_string(id);
                holes += std::to_string(id) + "," + std::to_string(id) + ",3,0," +
                         (n == 1 && h <= 2 ? "1" : "0") + "\n";
            }
            chapters += std::to_string(10000 + n) + ",c" + std::to_string(n) + ",,1,0,-1,-3,0," + ids + "\n";
        }
        writeTables(chapters, holes);
    }
    // The store after `passed` courses, each with the given stars.
    void passCourses(int passed, int stars = 1) {
        levels()->setCurPassLevel(passed);
        for (int n = 1; n <= passed; ++n) levels()->setLevelStarNum(n, stars);
    }

    static eng::Node* find(eng::Node* root, const std::string& name) {
        return CSBHelper::seekNodeByName(root, name);
    }
    static bool shown(eng::Node* root, const std::string& name) {
        eng::Node* n = find(root, name);
        return n && n->isVisible();
    }
    static std::string text(eng::Node* root, const std::string& name) {
        auto* t = dynamic_cast<eng::Text*>(find(root, name));
        return t ? t->getString() : "<none>";
    }
    // A touch down and up at the node's centre, through the real touch dispatch.
    static void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size& s = node->getContentSize();
        const eng::Vec2 at = node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        eng::ScriptDriver::tapAt(at.x, at.y);
    }
    static void swipe(float fromX, float toX, float y = 400) {
        auto* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouch(running(), eng::EventTouch::Phase::Began, 0, eng::Vec2(fromX, y));
        d->dispatchTouch(running(), eng::EventTouch::Phase::Moved, 0, eng::Vec2((fromX + toX) / 2, y));
        d->dispatchTouch(running(), eng::EventTouch::Phase::Ended, 0, eng::Vec2(toX, y));
    }
    static int platformCalls(const std::string& method) {
        return static_cast<int>(desktop()->callsTo(method).size());
    }
};
