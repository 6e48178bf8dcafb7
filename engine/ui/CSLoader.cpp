/*
 * Builds node trees and keyframe timelines from JSON layout files. createNode enters loadTree,
 * which fetches the parsed document through LoadScope and gives its root entry to a TreeBuilder;
 * that creates a node by its type, applies the fields common to all types, then recurses into
 * children and, for ProjectNode entries, into other layout files. Reader does the typed field
 * access, so a bad field costs a log line rather than the load, and a layout that cannot be used
 * becomes a visible placeholder. createTimeline reads through the same per-thread cache and fills
 * an ActionTimeline track by track. The registry of custom node factories is shared by all threads
 * and guarded by a mutex.
 */
#include "ui/CSLoader.h"

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "base/FileUtils.h"
#include "base/JsonNumbers.h"
#include "base/Log.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace eng {

using json = nlohmann::json;

namespace {

constexpr const char* kTag = "csb";
// Counts files, not nodes: children inside one file do not add to it.
constexpr int kMaxNesting = 16;
// Layouts one load may nest in all: a file that includes itself twice would otherwise load 2^16
// copies of itself within the nesting limit.
constexpr int kMaxNestedLoads = 256;

// Stands in for a layout that could not be loaded: a magenta box, so the gap shows on screen.
class PlaceholderNode : public Node {
public:
    // The size and middle anchor are only defaults. A placeholder returned for a ProjectNode entry
    // still goes through applyCommon, so the entry's own position, anchor and size are applied to
    // it and the box appears where the layout was meant to be.
    static PlaceholderNode* create(const std::string& path) {
        auto* n = createRef<PlaceholderNode>();
        n->path_ = path;
        n->setContentSize(Size(64, 64));
        n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        return n;
    }
    std::string getTypeName() const override { return "Placeholder"; }
    std::string getDescriptionText() const override { return "missing layout " + path_; }
    void draw(Renderer& r, const DrawState& s) override {
        // The grey box is inset by 8 on each side, which leaves a magenta frame: at the default 64
        // x 64 the inner box is 48 x 48. Both use the opacity of the draw state, so the
        // placeholder fades with its parents.
        ui::drawSolid(r, s, Rect(0, 0, size_.width, size_.height), Color4B(255, 0, 255, s.opacity));
        ui::drawSolid(r, s, Rect(8, 8, size_.width - 16, size_.height - 16), Color4B(96, 96, 96, s.opacity));
    }

private:
    // The layout that failed to load, or the file holding the entry when the entry itself was not
    // a JSON object. Empty when a ProjectNode named no file.
    std::string path_;
};

// A function-local static is built on first use, so code that registers a type during static
// initialization finds a constructed map whatever the order of the source files. Hold
// registryMutex() for each access.
std::map<std::string, CSLoader::NodeFactory>& registry() {
    static std::map<std::string, CSLoader::NodeFactory> r;
    return r;
}
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

// Typed field access that never throws: a field of the wrong kind logs and yields the default.
struct Reader {
    // Path of the layout being read; used only in log lines.
    std::string file;

    // Logs and returns nothing; callers write "return bad(...), false" to log and fail in one
    // statement. The name lookup is guarded because the entry may have no name, or one that is not
    // a string.
    void bad(const json& e, const char* key, const char* want) const {
        std::string name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : "";
        ENG_LOGW(kTag, "%s: node \"%s\": field \"%s\" should be %s; ignored", file.c_str(), name.c_str(), key,
                 want);
    }
    // An explicit null counts as absent, so the typed readers below return false for it without
    // logging. The is_object test comes first because indexing a const value that is not an object
    // by key is not allowed.
    bool has(const json& e, const char* key) const {
        return e.is_object() && e.contains(key) && !e[key].is_null();
    }
    bool num(const json& e, const char* key, float& out) const {
        if (!has(e, key)) return false;
        if (!json_numbers::toFloat(e[key], out)) return bad(e, key, "a number"), false;
        return true;
    }
    bool integer(const json& e, const char* key, int& out) const {
        if (!has(e, key)) return false;
        if (!json_numbers::toInt(e[key], out)) return bad(e, key, "a whole number"), false;
        return true;
    }
    // On false, out is left as it was. Callers rely on this: they reuse one local for several
    // fields and act on it only when the reader returns true.
    bool boolean(const json& e, const char* key, bool& out) const {
        if (!has(e, key)) return false;
        if (!e[key].is_boolean()) return bad(e, key, "true or false"), false;
        out = e[key].get<bool>();
        return true;
    }
    bool str(const json& e, const char* key, std::string& out) const {
        if (!has(e, key)) return false;
        if (!e[key].is_string()) return bad(e, key, "a text"), false;
        out = e[key].get<std::string>();
        return true;
    }
    // An array of n..m numbers.
    bool numbers(const json& e, const char* key, size_t n, size_t m, float* out) const {
        if (!has(e, key)) return false;
        const json& v = e[key];
        bool ok = v.is_array() && v.size() >= n && v.size() <= m;
        float got[4] = {0, 0, 0, 0};
        for (size_t i = 0; ok && i < v.size(); ++i) ok = i < 4 && json_numbers::toFloat(v[i], got[i]);
        if (!ok) return bad(e, key, n == m ? "a list of numbers" : "a list of 3 or 4 numbers"), false;
        // A shorter list leaves the tail of out as the caller set it. For color4, [255, 0, 0]
        // writes three values and the alpha stays at the preset 255.
        std::copy(got, got + v.size(), out);
        return true;
    }
    bool vec2(const json& e, const char* key, Vec2& out) const {
        float v[2];
        if (!numbers(e, key, 2, 2, v)) return false;
        out = Vec2(v[0], v[1]);
        return true;
    }
    bool size(const json& e, const char* key, Size& out) const {
        float v[2];
        if (!numbers(e, key, 2, 2, v)) return false;
        out = Size(v[0], v[1]);
        return true;
    }
    bool rect(const json& e, const char* key, Rect& out) const {
        float v[4];
        if (!numbers(e, key, 4, 4, v)) return false;
        out = Rect(v[0], v[1], v[2], v[3]);
        return true;
    }
    // Clamps before the cast, since converting an out-of-range float to uint8_t is undefined. 300
    // gives 255, -5 gives 0, and fractions are cut off: 127.9 gives 127.
    static uint8_t byte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.f, 255.f)); }
    // Accepts a fourth number so that colours written with alpha can be used here too; the alpha
    // is dropped.
    bool color3(const json& e, const char* key, Color3B& out) const {
        float v[4] = {255, 255, 255, 255};
        if (!numbers(e, key, 3, 4, v)) return false;
        out = Color3B(byte(v[0]), byte(v[1]), byte(v[2]));
        return true;
    }
    bool color4(const json& e, const char* key, Color4B& out) const {
        float v[4] = {255, 255, 255, 255};
        if (!numbers(e, key, 3, 4, v)) return false;
        out = Color4B(byte(v[0]), byte(v[1]), byte(v[2]), byte(v[3]));
        return true;
    }
};

// Reads and parses a layout file; null (and one log line) when it cannot be used.
std::unique_ptr<json> readLayout(const std::string& path, const char* what) {
    bool ok = false;
    std::string why = "not found";
    std::string text =
        path.empty() ? std::string() : FileUtils::getInstance()->getStringFromFile(path, &ok, &why);
    if (!ok) {
        ENG_LOGW(kTag, "%s: layout file %s; %s", path.c_str(), why.c_str(), what);
        return nullptr;
    }
    if (text.empty()) {
        ENG_LOGW(kTag, "%s: layout file is empty; %s", path.c_str(), what);
        return nullptr;
    }
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw, so it
    // has to be tested before the document is used.
    auto doc = std::make_unique<json>(json::parse(text, nullptr, false));
    if (doc->is_discarded()) {
        ENG_LOGW(kTag, "%s: layout file is not valid JSON; %s", path.c_str(), what);
        return nullptr;
    }
    if (!doc->is_object()) {
        ENG_LOGW(kTag, "%s: layout file is not a JSON object; %s", path.c_str(), what);
        return nullptr;
    }
    return doc;
}

// The layouts read during one load (a createNode or createTimeline call and the loads nested in
// it), by path: a layout that includes one file several times, or itself up to the nesting limit,
// with or without its timeline, reads and parses that file once. Only files that load are kept;
// a file that does not is tried (and logged) each time, as before. Per thread: nothing is shared.
class LoadScope {
public:
    // Scopes nest on one thread: loadTree and createTimeline each open one, and only the end of
    // the outermost clears the cache and the nested count. A createNode followed by a separate
    // createTimeline for the same file therefore reads it twice, unless an enclosing scope is
    // still open.
    LoadScope() { ++state().depth; }
    ~LoadScope() {
        if (--state().depth == 0) {
            state().docs.clear();
            state().nested = 0;
        }
    }
    // A copy would run the destructor once more than the constructor, and the depth would reach
    // zero too early.
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

    // Counts one nested layout of the load; false (logged once a load) past kMaxNestedLoads.
    static bool takeNested(const std::string& in, const std::string& file) {
        State& st = state();
        // The count goes up even when the answer is false, which is how the message appears once:
        // call 256 is still accepted, call 257 logs and is refused, and call 258 onwards is
        // refused silently until the outermost scope ends.
        if (++st.nested <= kMaxNestedLoads) return true;
        if (st.nested == kMaxNestedLoads + 1)
            ENG_LOGW(kTag,
                     "%s: more than %d layouts nested in one load, at \"%s\" (a file that includes "
                     "itself more than once?); placeholders used for the rest",
                     in.c_str(), kMaxNestedLoads, file.c_str());
        return false;
    }

    // The caller holds its own shared_ptr while it walks the document. Nested loads add entries to
    // the map meanwhile, so references into the JSON must depend on that pointer and not on a
    // place in the map.
    static std::shared_ptr<const json> read(const std::string& path, const char* what) {
        auto& docs = state().docs;
        if (auto it = docs.find(path); it != docs.end()) return it->second;
        std::shared_ptr<const json> doc = readLayout(path, what);
        if (doc) docs.emplace(path, doc);
        return doc;
    }

private:
    struct State {
        // Open LoadScope objects on this thread.
        int depth = 0;
        // Layouts asked for through ProjectNode entries since the outermost scope opened, over all
        // branches of the tree, whereas TreeBuilder's depth_ follows a single branch.
        int nested = 0;
        std::unordered_map<std::string, std::shared_ptr<const json>> docs;
    };
    static State& state() {
        thread_local State s;
        return s;
    }
};

// The node tree may sit under "root", beside "timeline", or the document may itself be the root
// node. The result refers into doc, which must outlive it.
const json& rootEntry(const json& doc) {
    return doc.contains("root") ? doc["root"] : doc;
}

// Builds the nodes of one file. Each nested file gets a builder of its own, with its own path for
// log lines and a depth one higher.
class TreeBuilder {
public:
    TreeBuilder(std::string file, int depth) : r_{std::move(file)}, depth_(depth) {}

    // Never gives up on a tree: a bad entry yields a placeholder and its siblings are still built.
    // The type's own fields are applied in create, before the common ones, so for instance an
    // explicit "size" is set after the picture is loaded.
    Node* build(const json& e) {
        if (!e.is_object()) {
            ENG_LOGW(kTag, "%s: a node entry is not a JSON object; placeholder used", r_.file.c_str());
            return PlaceholderNode::create(r_.file);
        }
        std::string type = "Node";
        if (!r_.str(e, "type", type)) {
            if (r_.has(e, "type")) type = "Node";
        }
        Node* node = create(type, e);
        applyCommon(node, e);
        if (r_.has(e, "children")) {
            if (!e["children"].is_array()) {
                r_.bad(e, "children", "a list");
            } else {
                for (const json& c : e["children"]) {
                    Node* child = build(c);
                    // The child is complete by now, including its "zOrder" from applyCommon, so
                    // that order is handed on to addChild.
                    node->addChild(child, child->getLocalZOrder());
                }
            }
        }
        return node;
    }

private:
    // Built-in names are tested first, so a factory registered under one of them, such as
    // "Sprite", is not reached from here.
    Node* create(const std::string& type, const json& e) {
        if (type == "Node") return Node::create();
        if (type == "Sprite") return sprite(e);
        if (type == "ImageView") return imageView(e);
        if (type == "Text") return text(e);
        if (type == "Button") return button(e);
        if (type == "LoadingBar") return loadingBar(e);
        if (type == "Slider") return slider(e);
        if (type == "Panel" || type == "Layout") {
            Layout* l = Layout::create();
            panel(l, e);
            return l;
        }
        if (type == "ScrollView") return scrollView(ScrollView::create(), e);
        if (type == "ListView") return listView(e);
        if (type == "ProjectNode") return projectNode(e);
        // The factory is copied under the lock and called after it is released. A factory may
        // itself load a layout or register a type, and either would deadlock if this non-recursive
        // mutex were still held.
        CSLoader::NodeFactory factory;
        {
            std::lock_guard<std::mutex> lock(registryMutex());
            auto it = registry().find(type);
            if (it != registry().end()) factory = it->second;
        }
        if (factory) {
            if (Node* n = factory(e, r_.file)) return n;
            // A factory that returns null still gives a plain node, so the entry's common fields
            // and children are kept.
            return Node::create();
        }
        std::string name;
        r_.str(e, "name", name);
        ENG_LOGW(kTag, "%s: node \"%s\" has unknown type \"%s\"; loaded as a plain node", r_.file.c_str(),
                 name.c_str(), type.c_str());
        return Node::create();
    }

    // Sets only the fields the entry has; the rest keep what the type or its reader gave them. For
    // a ProjectNode, n is the root of the nested layout, so fields written on the entry override
    // that root's own name, position, scale and so on.
    void applyCommon(Node* n, const json& e) {
        std::string s;
        int i = 0;
        float f = 0;
        bool b = false;
        Vec2 v;
        Size sz;
        Color3B c;
        if (r_.str(e, "name", s)) n->setName(s);
        if (r_.integer(e, "tag", i)) n->setTag(i);
        if (r_.vec2(e, "anchor", v)) n->setAnchorPoint(v);
        if (r_.size(e, "size", sz)) {
            // For a Text, "size" is the area the text is laid out in, not the content size.
            if (auto* t = dynamic_cast<Text*>(n))
                t->setTextAreaSize(sz);
            else
                n->setContentSize(sz);
        }
        if (r_.vec2(e, "position", v)) n->setPosition(v);
        if (r_.has(e, "scale")) {
            float xy[2];
            // A plain number is tried first and scales both axes; otherwise a list of two is
            // expected, and its reader logs anything else.
            if (float k = 0; json_numbers::toFloat(e["scale"], k)) {
                n->setScale(k);
            } else if (r_.numbers(e, "scale", 2, 2, xy)) {
                n->setScale(xy[0], xy[1]);
            }
        }
        // Read after "scale", so a single axis can override it: "scale": 2 with "scaleX": 3 gives
        // 3 by 2.
        if (r_.num(e, "scaleX", f)) n->setScaleX(f);
        if (r_.num(e, "scaleY", f)) n->setScaleY(f);
        if (r_.num(e, "rotation", f)) n->setRotation(f);
        if (r_.num(e, "opacity", f)) n->setOpacity(Reader::byte(f));
        if (r_.color3(e, "color", c)) n->setColor(c);
        if (r_.boolean(e, "visible", b)) n->setVisible(b);
        if (r_.integer(e, "zOrder", i)) n->setLocalZOrder(i);
        if (r_.boolean(e, "cascadeOpacity", b)) n->setCascadeOpacityEnabled(b);
        if (auto* w = dynamic_cast<Widget*>(n)) {
            if (r_.boolean(e, "touchEnabled", b)) w->setTouchEnabled(b);
            if (r_.boolean(e, "swallowTouches", b)) w->setSwallowTouches(b);
            if (r_.boolean(e, "enabled", b)) w->setEnabled(b);
            if (r_.boolean(e, "bright", b)) w->setBright(b);
        }
    }

    Node* sprite(const json& e) {
        Sprite* s = Sprite::create();
        std::string pic;
        Rect rc;
        bool b = false;
        if (r_.str(e, "picture", pic)) s->setTexture(pic);
        if (r_.rect(e, "frame", rc)) s->setTextureRect(rc);
        if (r_.boolean(e, "flipX", b)) s->setFlippedX(b);
        if (r_.boolean(e, "flipY", b)) s->setFlippedY(b);
        if (r_.boolean(e, "additive", b)) s->setAdditiveBlend(b);
        return s;
    }

    Node* imageView(const json& e) {
        ImageView* v = ImageView::create();
        std::string pic;
        Rect rc;
        bool b = false;
        if (r_.str(e, "picture", pic)) v->loadTexture(pic);
        if (r_.boolean(e, "scale9", b)) v->setScale9Enabled(b);
        if (r_.rect(e, "capInsets", rc)) v->setCapInsets(rc);
        return v;
    }

    // Returns false, leaving out unchanged, both when the field is absent and when the word is
    // unknown; only the latter is logged.
    bool align(const json& e, TextHAlignment& out) {
        std::string a;
        if (!r_.str(e, "align", a)) return false;
        if (a == "left")
            out = TextHAlignment::Left;
        else if (a == "center")
            out = TextHAlignment::Center;
        else if (a == "right")
            out = TextHAlignment::Right;
        else
            return r_.bad(e, "align", "\"left\", \"center\" or \"right\""), false;
        return true;
    }

    Node* text(const json& e) {
        Text* t = Text::create();
        std::string s;
        float f = 0;
        bool b = false;
        Color4B c;
        TextHAlignment a{};
        if (r_.str(e, "font", s)) t->setFontName(s);
        if (r_.num(e, "fontSize", f)) t->setFontSize(f);
        if (r_.boolean(e, "bold", b)) t->setBold(b);
        if (align(e, a)) t->setTextHorizontalAlignment(a);
        if (r_.color4(e, "textColor", c)) t->setTextColor(c);
        if (r_.has(e, "outline")) {
            const json& o = e["outline"];
            // These defaults make an empty object meaningful: "outline": {} turns on an opaque
            // black outline of size 1. A bad colour or size inside the object is logged and its
            // default used.
            Color4B oc(0, 0, 0, 255);
            float size = 1;
            if (!o.is_object()) {
                r_.bad(e, "outline", "an object");
            } else {
                r_.color4(o, "color", oc);
                r_.num(o, "size", size);
                // Clamped before the cast to int, which also drops fractions: 2.7 becomes 2 and
                // 100 becomes 64.
                t->enableOutline(oc, static_cast<int>(std::clamp(size, 0.f, 64.f)));
            }
        }
        if (r_.has(e, "shadow")) {
            const json& o = e["shadow"];
            // As with the outline, an empty object is enough: it gives a half-transparent black
            // shadow at offset (2, -2).
            Color4B sc(0, 0, 0, 128);
            Vec2 off(2, -2);
            if (!o.is_object()) {
                r_.bad(e, "shadow", "an object");
            } else {
                r_.color4(o, "color", sc);
                r_.vec2(o, "offset", off);
                t->enableShadow(sc, off);
            }
        }
        if (r_.str(e, "text", s)) t->setString(s);
        return t;
    }

    Node* button(const json& e) {
        Button* btn = Button::create();
        std::string s;
        float f = 0;
        bool b = false;
        Rect rc;
        Color3B c;
        if (r_.str(e, "normal", s)) btn->loadTextureNormal(s);
        if (r_.str(e, "pressed", s)) btn->loadTexturePressed(s);
        if (r_.str(e, "disabled", s)) btn->loadTextureDisabled(s);
        if (r_.boolean(e, "scale9", b)) btn->setScale9Enabled(b);
        if (r_.rect(e, "capInsets", rc)) btn->setCapInsets(rc);
        if (r_.str(e, "titleFont", s)) btn->setTitleFontName(s);
        if (r_.num(e, "titleFontSize", f)) btn->setTitleFontSize(f);
        if (r_.color3(e, "titleColor", c)) btn->setTitleColor(c);
        if (r_.str(e, "title", s)) btn->setTitleText(s);
        // Takes two forms. A number turns the zoom on and sets its amount, so 0.2 draws the
        // pressed button at 120 %; true or false only switches it and keeps the button's own zoom
        // scale of 0.1.
        if (r_.has(e, "pressedZoom")) {
            if (float zoom = 0; json_numbers::toFloat(e["pressedZoom"], zoom)) {
                btn->setPressedActionEnabled(true);
                btn->setZoomScale(zoom);
            } else if (r_.boolean(e, "pressedZoom", b)) {
                btn->setPressedActionEnabled(b);
            }
        }
        return btn;
    }

    Node* loadingBar(const json& e) {
        LoadingBar* bar = LoadingBar::create();
        std::string s;
        float f = 0;
        if (r_.str(e, "picture", s)) bar->loadTexture(s);
        if (r_.num(e, "percent", f)) bar->setPercent(f);
        if (r_.str(e, "direction", s)) {
            if (s == "left")
                bar->setDirection(LoadingBar::Direction::LEFT);
            else if (s == "right")
                bar->setDirection(LoadingBar::Direction::RIGHT);
            else
                r_.bad(e, "direction", "\"left\" or \"right\"");
        }
        return bar;
    }

    Node* slider(const json& e) {
        Slider* sl = Slider::create();
        std::string s, pressed, disabled;
        int i = 0;
        if (r_.str(e, "bar", s)) sl->loadBarTexture(s);
        if (r_.str(e, "progress", s)) sl->loadProgressBarTexture(s);
        // The pressed and disabled pictures are read first because they are passed on together
        // with "ball"; without "ball" they have no effect.
        r_.str(e, "ballPressed", pressed);
        r_.str(e, "ballDisabled", disabled);
        if (r_.str(e, "ball", s)) sl->loadSlidBallTextures(s, pressed, disabled);
        // The maximum goes in before the percent, so that setPercent runs with the range from the
        // file already in place.
        if (r_.integer(e, "maxPercent", i)) sl->setMaxPercent(i);
        if (r_.integer(e, "percent", i)) sl->setPercent(i);
        return sl;
    }

    // Also used for ScrollView and ListView, which are Layouts too and take the same background
    // and clipping fields.
    void panel(Layout* l, const json& e) {
        Color3B c;
        float f = 0;
        std::string s;
        bool b = false;
        // A colour also switches the background to a solid fill. "backgroundOpacity" alone does
        // not, it only sets the opacity.
        if (r_.color3(e, "backgroundColor", c)) {
            l->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
            l->setBackGroundColor(c);
        }
        if (r_.num(e, "backgroundOpacity", f)) l->setBackGroundColorOpacity(Reader::byte(f));
        if (r_.str(e, "backgroundPicture", s)) l->setBackGroundImage(s);
        if (r_.boolean(e, "backgroundScale9", b)) l->setBackGroundImageScale9Enabled(b);
        if (r_.boolean(e, "clipping", b)) l->setClippingEnabled(b);
    }

    ScrollView* scrollView(ScrollView* sv, const json& e) {
        panel(sv, e);
        std::string s;
        Size sz;
        if (r_.str(e, "direction", s)) {
            if (s == "vertical")
                sv->setDirection(ScrollView::Direction::VERTICAL);
            else if (s == "horizontal")
                sv->setDirection(ScrollView::Direction::HORIZONTAL);
            else if (s == "both")
                sv->setDirection(ScrollView::Direction::BOTH);
            else if (s == "none")
                sv->setDirection(ScrollView::Direction::NONE);
            else
                r_.bad(e, "direction", "\"vertical\", \"horizontal\", \"both\" or \"none\"");
        }
        // The view's own size first, so the inner container is never smaller than it.
        if (r_.size(e, "size", sz)) sv->setContentSize(sz);
        if (r_.size(e, "innerSize", sz)) sv->setInnerContainerSize(sz);
        return sv;
    }

    Node* listView(const json& e) {
        ListView* lv = ListView::create();
        // Must come before the gravity: "center" is resolved from the list's direction, which this
        // call sets.
        scrollView(lv, e);
        float f = 0;
        std::string s;
        if (r_.num(e, "itemMargin", f)) lv->setItemsMargin(f);
        if (r_.str(e, "gravity", s)) {
            // Gravity acts across the scrolling axis, so a vertical list centres its items
            // horizontally and a horizontal one vertically. "both" and "none" are treated like
            // vertical.
            bool vertical = lv->getDirection() != ScrollView::Direction::HORIZONTAL;
            if (s == "center")
                lv->setGravity(vertical ? ListView::Gravity::CENTER_HORIZONTAL
                                        : ListView::Gravity::CENTER_VERTICAL);
            else if (s == "left")
                lv->setGravity(ListView::Gravity::LEFT);
            else if (s == "right")
                lv->setGravity(ListView::Gravity::RIGHT);
            else if (s == "top")
                lv->setGravity(ListView::Gravity::TOP);
            else if (s == "bottom")
                lv->setGravity(ListView::Gravity::BOTTOM);
            else
                r_.bad(e, "gravity", "\"left\", \"right\", \"top\", \"bottom\" or \"center\"");
        }
        return lv;
    }

    Node* projectNode(const json& e) {
        std::string file;
        if (!r_.str(e, "file", file) || file.empty()) {
            ENG_LOGW(kTag, "%s: a ProjectNode names no \"file\"; placeholder used", r_.file.c_str());
            return PlaceholderNode::create(file);
        }
        // The file given to createNode has depth 0, so nested files get depths 1 to 16. A file
        // that includes itself once is thus built 17 times, and the ProjectNode in the last copy
        // becomes a placeholder. This is tested before takeNested, so an entry refused here does
        // not use up the load's total.
        if (depth_ >= kMaxNesting) {
            ENG_LOGW(kTag,
                     "%s: layouts nested more than %d deep at \"%s\" (a file that includes itself?); "
                     "placeholder used",
                     r_.file.c_str(), kMaxNesting, file.c_str());
            return PlaceholderNode::create(file);
        }
        if (!LoadScope::takeNested(r_.file, file)) return PlaceholderNode::create(file);
        Node* nested = loadTree(file, depth_ + 1);
        bool play = false;
        if (r_.boolean(e, "playTimeline", play) && play) {
            // Still inside the enclosing load's scope, so a file that loaded comes from the cache
            // and is not parsed again. createTimeline gives an empty timeline when the file has
            // none, so the result can be run unchecked.
            ActionTimeline* tl = CSLoader::createTimeline(file);
            // Run on the nested root, because tracks find their nodes by name under the node the
            // timeline runs on.
            nested->runAction(tl);
            tl->gotoFrameAndPlay(0, true);
        }
        return nested;
    }

public:
    // Static, so that createNode can start a tree and projectNode can continue one with a deeper
    // level. The scope opened here is the outermost for createNode and an inner one for nested
    // files.
    static Node* loadTree(const std::string& path, int depth) {
        LoadScope scope;
        auto doc = LoadScope::read(path, "placeholder used");
        if (!doc) return PlaceholderNode::create(path);
        TreeBuilder b(path, depth);
        return b.build(rootEntry(*doc));
    }

private:
    Reader r_;
    int depth_;
};

// Returns false when the whole track is to be skipped. A bad keyframe is only left out, so a track
// can be accepted with fewer frames than the file lists, or with none.
bool readTrack(const Reader& r, const json& t, ActionTimeline::Track& out) {
    if (!t.is_object()) {
        ENG_LOGW(kTag, "%s: a timeline track is not a JSON object; skipped", r.file.c_str());
        return false;
    }
    std::string prop;
    // An absent "node" leaves the name empty, which makes the track drive the root itself.
    r.str(t, "node", out.node);
    if (!r.str(t, "property", prop)) {
        ENG_LOGW(kTag, "%s: timeline track for \"%s\" names no property; skipped", r.file.c_str(),
                 out.node.c_str());
        return false;
    }
    using P = ActionTimeline::Property;
    static const std::map<std::string, P> props = {{"position", P::Position}, {"scale", P::Scale},
                                                   {"rotation", P::Rotation}, {"opacity", P::Opacity},
                                                   {"color", P::Color},       {"visible", P::Visible},
                                                   {"picture", P::Picture}};
    auto it = props.find(prop);
    if (it == props.end()) {
        ENG_LOGW(kTag, "%s: timeline track for \"%s\" has unknown property \"%s\"; skipped", r.file.c_str(),
                 out.node.c_str(), prop.c_str());
        return false;
    }
    out.property = it->second;
    if (!t.contains("frames") || !t["frames"].is_array()) {
        ENG_LOGW(kTag, "%s: timeline track \"%s\" of \"%s\" has no list of frames; skipped", r.file.c_str(),
                 prop.c_str(), out.node.c_str());
        return false;
    }
    for (const json& f : t["frames"]) {
        ActionTimeline::Keyframe k;
        // Four values, not three, because a colour may come with an alpha and numbers() writes all
        // it read.
        float v[4] = {0, 0, 0, 0};
        int frame = 0;
        bool ok = f.is_object() && f.contains("frame") && json_numbers::toInt(f["frame"], frame) &&
                  f.contains("value");
        if (ok) {
            // Negative frame numbers are moved to 0. Frames may be listed in any order here, as
            // addTrack sorts them.
            k.frame = std::max(0, frame);
            const json& val = f["value"];
            switch (out.property) {
                case P::Position:
                    ok = r.numbers(f, "value", 2, 2, v);
                    k.v[0] = v[0], k.v[1] = v[1];
                    break;
                case P::Scale:
                    // As in a node's "scale", one number serves both axes: 1.5 is stored as 1.5,
                    // 1.5.
                    if (float one = 0; json_numbers::toFloat(val, one)) {
                        k.v[0] = k.v[1] = one;
                    } else {
                        ok = r.numbers(f, "value", 2, 2, v);
                        k.v[0] = v[0], k.v[1] = v[1];
                    }
                    break;
                case P::Rotation:
                case P::Opacity:
                    ok = json_numbers::toFloat(val, k.v[0]);
                    break;
                case P::Color:
                    ok = r.numbers(f, "value", 3, 4, v);
                    // The alpha is dropped: [255, 128, 0, 64] is stored as 255, 128, 0. Opacity
                    // has a track property of its own.
                    k.v[0] = v[0], k.v[1] = v[1], k.v[2] = v[2];
                    break;
                case P::Visible:
                    ok = val.is_boolean();
                    if (ok) k.flag = val.get<bool>();
                    break;
                case P::Picture:
                    ok = val.is_string();
                    if (ok) k.text = val.get<std::string>();
                    break;
            }
        }
        if (!ok) {
            ENG_LOGW(kTag, "%s: bad keyframe in track \"%s\" of \"%s\"; skipped", r.file.c_str(),
                     prop.c_str(), out.node.c_str());
            continue;
        }
        out.frames.push_back(std::move(k));
    }
    return true;
}

}  // namespace

Node* CSLoader::createNode(const std::string& path) {
    return TreeBuilder::loadTree(path, 0);
}

ActionTimeline* CSLoader::createTimeline(const std::string& path) {
    // Created before anything can fail, so each early return hands back a timeline without tracks
    // instead of null.
    ActionTimeline* tl = ActionTimeline::create();
    LoadScope scope;
    auto doc = LoadScope::read(path, "empty timeline used");
    if (!doc || !doc->contains("timeline")) return tl;
    Reader r{path};
    const json& t = (*doc)["timeline"];
    if (!t.is_object()) {
        ENG_LOGW(kTag, "%s: \"timeline\" is not a JSON object; empty timeline used", path.c_str());
        return tl;
    }
    if (r.has(t, "tracks")) {
        if (!t["tracks"].is_array()) {
            ENG_LOGW(kTag, "%s: timeline \"tracks\" is not a list; no tracks loaded", path.c_str());
        } else {
            for (const json& tr : t["tracks"]) {
                ActionTimeline::Track track;
                if (readTrack(r, tr, track)) tl->addTrack(std::move(track));
            }
        }
    }
    int duration = 0;
    // addTrack has already grown the duration to the last keyframe, so this value can lengthen the
    // timeline but not cut keyframes off. With a last keyframe at 90, a "duration" of 60 leaves 90
    // and one of 120 gives 120 frames, or 2 seconds at 60 frames per second.
    if (r.integer(t, "duration", duration)) tl->setDurationInFrames(std::max(duration, tl->getDuration()));
    return tl;
}

// Registering a type again replaces its factory for entries built from then on. An empty factory
// is stored too, but create treats it as an unknown type.
void CSLoader::registerNodeType(const std::string& type, NodeFactory factory) {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry()[type] = std::move(factory);
}

// Looks only at registered factories, so a built-in type such as "Button" gives false unless it
// was registered as well.
bool CSLoader::isNodeTypeRegistered(const std::string& type) {
    std::lock_guard<std::mutex> lock(registryMutex());
    return registry().count(type) > 0;
}

}  // namespace eng
