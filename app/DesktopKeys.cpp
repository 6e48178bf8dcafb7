#include "DesktopKeys.h"

#include "base/Log.h"
#include "driver/ScriptDriver.h"
#include "game/GameLayer.h"
#include "scene/Node.h"
#include "ui/HomeLayer.h"
#include "ui/MainLayer.h"

namespace {
constexpr const char* kTag = "keys";
}

// The course map when nothing lies over it: no board of the home screen, no message board.
MainLayer* mapTakingKeys() {
    HomeLayer* home = HomeLayer::current();
    if (!home || home->currentBoard()) return nullptr;
    for (eng::Node* child : home->getChildren())
        if (child->getLocalZOrder() >= HomeLayer::kTipZ) return nullptr;
    if (eng::Node* scene = home->getParent())
        for (eng::Node* child : scene->getChildren())
            if (child != home && child->getLocalZOrder() >= HomeLayer::kTipZ) return nullptr;
    std::vector<eng::Node*> todo = {home};
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        if (auto* map = dynamic_cast<MainLayer*>(n)) return map->isVisible() ? map : nullptr;
        for (eng::Node* c : n->getChildren()) todo.push_back(c);
    }
    return nullptr;
}

bool stepMap(bool forward) {
    MainLayer* map = mapTakingKeys();
    return map && map->keyStep(forward);
}

bool clickButton(const std::string& name) {
    eng::Node* node = eng::ScriptDriver::findVisible(name);
    if (!node) return false;
    const eng::Rect box = node->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
    return true;
}

const std::vector<DesktopKey>& desktopKeys() {
    static const std::vector<DesktopKey> table = {
        {eng::keys::F11, false, "full screen",
         [](eng::GLView& v) {
             v.toggleFullscreen();
             return true;
         }},
        {'z', true, "undo", [](eng::GLView&) { return clickButton("btn_undo"); }},
        {eng::keys::Space, false, "draw from the heap",
         [](eng::GLView&) { return clickButton("btn_heap_area"); }},
        // The hint and the rules live in the hole's menu; the keys reach them with the menu shut
        // (never past a board open over the hole: the hole refuses then).
        {'h', false, "the hint",
         [](eng::GLView&) {
             GameLayer* hole = GameLayer::current();
             return hole && hole->btnHintCallBack();
         }},
        // The course map: one course a press or a notch of the wheel; Enter opens the centre one.
        {eng::keys::Left, false, "the previous course", [](eng::GLView&) { return stepMap(false); }},
        {eng::keys::Right, false, "the next course", [](eng::GLView&) { return stepMap(true); }},
        {eng::keys::WheelUp, false, "the previous course", [](eng::GLView&) { return stepMap(false); }},
        {eng::keys::WheelDown, false, "the next course", [](eng::GLView&) { return stepMap(true); }},
        {eng::keys::Enter, false, "open the centre course",
         [](eng::GLView&) {
             MainLayer* map = mapTakingKeys();
             return map && map->keyOpenCentre();
         }},
        {eng::keys::F1, false, "how to play",
         [](eng::GLView&) {
             GameLayer* hole = GameLayer::current();
             return hole && hole->openHowToPlay();
         }},
    };
    return table;
}

void connectDesktopKeys(eng::GLView& view) {
    eng::GLView* v = &view;
    view.onKey = [v](const eng::KeyPress& press) {
        // Holding a key down acts once, because its repeats are refused here.
        if (press.repeat || press.alt || press.shift) return false;
        for (const DesktopKey& k : desktopKeys()) {
            // Ctrl has to match exactly: Ctrl+Z is undo but Z alone is not, and H with Ctrl held
            // does not ask for the hint.
            if (k.key != press.key || k.ctrl != press.ctrl) continue;
            if (!k.act(*v)) ENG_LOGI(kTag, "key for %s: nothing to press here", k.what.c_str());
            // The row takes the key even when its action did nothing.
            return true;
        }
        return false;
    };
}
