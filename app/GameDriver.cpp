/*
 * Extends the script driver with this game's own commands and state dumps, and picks the first
 * scene from the start options. The dump sections turn live objects (the hole on screen, the
 * profile, the recorded platform and analytics calls, the online state) into JSON when they are
 * asked for. The commands open boards, tap cards, set platform answers or run frames until
 * something has happened. The waiting commands must keep advancing frames themselves, since the
 * game moves on only while they do so, and they sleep between frames so that real time passes too.
 */
#include "GameDriver.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "GameOptions.h"
#include "PVPManager.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "driver/ScriptDriver.h"
#include "event/NotificationCenter.h"
#include "game/CardSprite.h"
#include "game/GameLayer.h"
#include "launch/GameApp.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "platform/DesktopPlatform.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "platform/PlatformValues.h"
#include "platform/STTimeManager.h"
#include "platform/StandInAnswers.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/ScoreLayer.h"
#include "ui/StartLayer.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"

namespace {
// show-score after|board COURSE CARDS...: opens the scorecard of course COURSE, as the result
// after its holes finished with those cards left, or as the board over the running scene with the
// last number as the cards still on the table of the hole in progress.
std::string showScore(const std::vector<std::string>& args) {
    // At least one card count is required. In board mode the last count belongs to the hole in
    // progress, so a single count there means that no hole is finished yet.
    if (args.size() < 3 || (args[0] != "after" && args[0] != "board"))
        return "usage: show-score after|board COURSE CARDS...";
    const bool afterHole = args[0] == "after";
    if (!LevelManager::share()->startCourseFromMap(std::atoi(args[1].c_str())))
        return "no such course: " + args[1];
    auto* game = GameManager::share();
    // With "after 3 5 0" both counts are finished holes: 5 and 0 are pushed and the current index
    // becomes 1, the last finished hole. With "board 3 5 0 4" the holes with 5 and 0 are finished,
    // 4 is the temporary count, and the index becomes 2, the hole being played.
    const size_t finished = afterHole ? args.size() - 2 : args.size() - 3;
    for (size_t i = 0; i < finished; ++i) game->pushLevelRemainCard(std::atoi(args[2 + i].c_str()));
    // Cleared in both modes, so a count left by an earlier hole does not show up on the card.
    game->clearLevelTempRemainCard();
    if (!afterHole) game->pushLevelTempRemainCard(std::atoi(args.back().c_str()));
    const int current = afterHole ? static_cast<int>(finished) - 1 : static_cast<int>(finished);
    game->setLevelWinNum(current < 0 ? 0 : current);
    CHOOSE_LEVEL_ID = game->getCurLevelId();
    auto* director = eng::Director::getInstance();
    if (afterHole) {
        director->replaceScene(ScoreLayer::createScene());
    } else if (auto* layer = ScoreLayer::create(false)) {
        if (!director->getRunningScene()) return "no running scene";
        director->getRunningScene()->addChild(layer, 100);
    }
    return "";
}

// Type and area are written as the numbers of their enums, so reordering either enum changes the
// dumps that scripts compare.
nlohmann::json cardJson(const rules::CardView& c) {
    return {{"id", c.id},
            {"code", c.code},
            {"rank", c.rank},
            {"suit", c.suit},
            {"type", static_cast<int>(c.type)},
            {"area", static_cast<int>(c.area)},
            {"faceUp", c.faceUp},
            {"touchable", c.touchable}};
}

// Keeps the order of the pile and drops everything but the code, for piles where the other fields
// are not needed.
nlohmann::json codes(const std::vector<rules::CardView>& cards) {
    nlohmann::json out = nlohmann::json::array();
    for (const rules::CardView& c : cards) out.push_back(c.code);
    return out;
}

nlohmann::json holeJson() {
    const GameLayer* hole = GameLayer::current();
    // Without a hole the whole section is JSON null, which a script can tell from a hole with
    // empty piles.
    if (!hole) return nullptr;
    // The rule values below come from this one snapshot, so they agree with each other.
    const rules::HoleSnapshot snap = hole->snapshot();
    nlohmann::json tableau = nlohmann::json::array();
    for (const rules::CardView& card : snap.tableau) {
        nlohmann::json c = cardJson(card);
        c["covers"] = card.covers;
        c["position"] = {card.x, card.y};
        c["depth"] = card.depth;
        tableau.push_back(c);
    }
    nlohmann::json texts = nlohmann::json::object();
    for (const char* name :
         {"cur_score", "total_score", "card_num", "undo_num", "add_card_price", "gold_num"}) {
        // The texts are read from the widgets and not from the snapshot, so a dump can reveal a
        // label that differs from the rules' state. A missing widget, or one that is not a text,
        // gives null and not an empty string.
        auto* t = dynamic_cast<eng::Text*>(hole->widget(name));
        texts[name] = t ? nlohmann::json(t->getString()) : nlohmann::json(nullptr);
    }
    return {{"levelId", snap.levelId},
            {"dealNumber", hole->dealNumber()},
            {"practice", hole->isPractice()},
            {"par", snap.par},
            {"remaining", snap.remaining()},
            {"canTouch", snap.canTouch},
            {"lastAction", snap.lastAction},
            {"shootCount", snap.shootCount},
            {"shootStage", snap.shootStage},
            {"shootTotal", snap.shootTotal},
            {"rewardNum", snap.rewardNum},
            {"isWin", snap.isWin},
            {"isCollecting", snap.isCollecting},
            {"addCardTimes", snap.addCardTimes},
            {"hasFreeUndo", snap.hasFreeUndo},
            {"undoSteps", snap.undoSteps},
            {"texts", texts},
            {"openCard", snap.open ? cardJson(*snap.open) : nlohmann::json(nullptr)},
            {"heap", codes(snap.heap)},
            {"collect", codes(snap.collect)},
            {"tableau", tableau}};
}

nlohmann::json profileJson() {
    auto* p = ProfileManager::share();
    nlohmann::json irons = nlohmann::json::array();
    // Irons are numbered 2 to 9, and the list holds the numbers owned: a player with the 3 and the
    // 7 gives [3, 7].
    for (int n = 2; n <= 9; ++n)
        if (p->hasIron(n)) irons.push_back(n);
    return {{"gold", p->getGoldNum()}, {"goldenClubs", p->getGoldIronNum()},
            {"undo", p->getUndoNum()}, {"irons", irons},
            {"stars", p->getStars()},  {"cups", p->getCups()}};
}

}  // namespace

namespace {
// The recorder of the Java stand-ins (`--platform jvm`).
constexpr const char* kJavaRecorder = "golfstandin/Recorder";
}  // namespace

// Registers everything at once; the lambdas capture nothing and look their objects up when they
// run, so they stay valid across scene changes. A command answers with an empty string on success
// and with a message otherwise, and platform-answer passes on whatever setStandInAnswer returns.
void registerGameDriverExtensions(eng::ScriptDriver& driver) {
    driver.registerDumpSection("analytics", [] {
        nlohmann::json calls = nlohmann::json::array();
        for (const auto& c : gameanalytics::AnalyticsRecorder::instance().calls()) calls.push_back(c.text());
        return calls;
    });
    driver.registerDumpSection("platform", [] {
        // Both arrays are created up front, so the section has the same shape when nothing was
        // recorded.
        nlohmann::json out = {{"calls", nlohmann::json::array()}, {"umengEvents", nlohmann::json::array()}};
        if (auto* desktop = platform::DesktopPlatform::active()) {
            for (const auto& c : desktop->calls()) out["calls"].push_back(c.text());
            for (const auto& e : desktop->reportedEvents()) out["umengEvents"].push_back(e);
        } else {
            // The Java stand-ins keep the calls themselves.
            std::istringstream lines(platform::PlatformBridge::current().callString(
                kJavaRecorder, "peek", "()Ljava/lang/String;", {}));
            for (std::string line; std::getline(lines, line);) {
                out["calls"].push_back(line);
                const std::string prefix = "UMeng.onEvent(";
                // The prefix is tested first, so back() is never called on an empty line. Lines
                // that are not complete event calls stay in the calls list only.
                if (line.rfind(prefix, 0) != 0 || line.back() != ')') continue;
                // Cuts out what stands between the brackets and turns the first separator into an
                // equals sign: "UMeng.onEvent(Buy_Retry, pack)" becomes "Buy_Retry=pack". Later
                // commas stay as they are, and an event without a parameter is listed by its name
                // alone.
                std::string args = line.substr(prefix.size(), line.size() - prefix.size() - 1);
                if (auto comma = args.find(", "); comma != std::string::npos)
                    args = args.substr(0, comma) + "=" + args.substr(comma + 2);
                out["umengEvents"].push_back(args);
            }
        }
        return out;
    });
    // tip-board TYPE: the message board of that type over the running scene.
    driver.registerCommand("tip-board",
                           [](const std::vector<std::string>& a, const std::string&) -> std::string {
                               char* end = nullptr;
                               long type = a.size() == 1 ? std::strtol(a[0].c_str(), &end, 10) : 0;
                               // The count is tested first because end is still null when no
                               // number was parsed. Trailing characters are refused, so "3x" is an
                               // error and not type 3.
                               if (a.size() != 1 || *end) return "tip-board needs a type number";
                               auto* scene = eng::Director::getInstance()->getRunningScene();
                               // The number is not checked against the enum: an unknown one opens
                               // the board with the layout's own text and buttons.
                               auto* board = TipBoard::create(static_cast<TipType>(type));
                               if (!scene || !board) return "no board over no scene";
                               scene->addChild(board, 100);
                               return {};
                           });
    // platform-answer WHAT VALUE: how the platform side, desktop or Java, answers WHAT from now on
    // (the table in platform/StandInAnswers.cpp).
    driver.registerCommand("platform-answer",
                           [](const std::vector<std::string>& a, const std::string& rest) -> std::string {
                               if (a.size() < 2) return "platform-answer needs WHAT VALUE";
                               // The value is the rest of the line (a name may have spaces).
                               std::string value = rest.substr(rest.find(a[0]) + a[0].size());
                               // Blanks around the value go, while those inside it stay. For a
                               // value of blanks only, the first erase empties the string and the
                               // second has nothing left to remove.
                               value.erase(0, value.find_first_not_of(" \t"));
                               value.erase(value.find_last_not_of(" \t\r") + 1);
                               return platform::setStandInAnswer(a[0], value);
                           });
    // wait-hidden NAME: frames go on until no visible node is so named (a screen waiting for a
    // network reply); at most 10 s of real time and 600 frames.
    driver.registerCommand("wait-hidden",
                           [](const std::vector<std::string>& a, const std::string&) -> std::string {
                               if (a.size() != 1) return "wait-hidden needs a node name";
                               const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                               for (int frame = 0; frame < 600; ++frame) {
                                   // Tested before a frame is run, so a node that is already
                                   // hidden ends the wait without moving the game on.
                                   if (!eng::ScriptDriver::findVisible(a[0])) return {};
                                   if (std::chrono::steady_clock::now() > limit) break;
                                   // The pause gives a reply real time to arrive. With 5 ms a
                                   // frame, the 600 frames last at least 3 s, and the limit of 10
                                   // s matters only when frames are slow.
                                   std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                   eng::ScriptDriver::advanceFrames(1);
                               }
                               // Looks once more, because the last frame of the loop may have
                               // hidden the node.
                               return eng::ScriptDriver::findVisible(a[0]) ? a[0] + " is still visible" : "";
                           });
    // wait-network [SECONDS]: frames at the pace of the real clock until no online request has
    // been on its way for half a second (at most SECONDS, default 15, of real time). Replies and
    // the platform's answers take real time, which `wait` does not give them.
    driver.registerCommand(
        "wait-network", [](const std::vector<std::string>& a, const std::string&) -> std::string {
            double limit = 15;
            if (a.size() == 1) {
                char* end = nullptr;
                limit = std::strtod(a[0].c_str(), &end);
                // Written as !(limit > 0) so that NaN is refused along with zero and negative
                // numbers. Text after the number, as in "5s", is refused as well.
                if (*end || !(limit > 0) || limit > 120) return "wait-network needs seconds";
            } else if (!a.empty()) {
                return "wait-network takes at most one number";
            }
            using clock = std::chrono::steady_clock;
            const auto start = clock::now();
            auto quietSince = start;
            while (clock::now() - start < std::chrono::duration<double>(limit)) {
                // Any request on its way restarts the quiet period. If the last one ends 2 s after
                // the start, the wait ends shortly after 2.5 s; with no request at all it ends
                // after about half a second. The quiet time also covers a reply that sets off a
                // further request a few frames later.
                if (NetTime::requestsInFlight() > 0) quietSince = clock::now();
                if (clock::now() - quietSince > std::chrono::milliseconds(500)) return {};
                eng::ScriptDriver::advanceFrames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            // A limit shorter than the quiet period ends here too, and still counts as success
            // when nothing is on its way at that moment.
            return NetTime::requestsInFlight() > 0 ? "wait-network: requests still on their way"
                                                   : std::string();
        });
    driver.registerCommand("show-score", [](const std::vector<std::string>& args, const std::string&) {
        return showScore(args);
    });
    // wait-event NAME [SECONDS]: frames at the pace of the real clock until the event NAME is
    // posted on the event bus (at most SECONDS, default 15, of real time), for answers that come
    // from other threads and processes, such as the game server's.
    driver.registerCommand(
        "wait-event", [](const std::vector<std::string>& a, const std::string&) -> std::string {
            double limit = 15;
            if (a.empty() || a.size() > 2) return "wait-event needs an event name and at most one number";
            if (a.size() == 2) {
                char* end = nullptr;
                limit = std::strtod(a[1].c_str(), &end);
                if (*end || !(limit > 0) || limit > 120) return "wait-event needs seconds";
            }
            bool posted = false;
            auto* bus = eng::NotificationCenter::getInstance();
            // Only a post made after this point counts; an event that came before the command
            // started is not seen. The address of the local flag serves as the observer's key.
            bus->addObserver(
                &posted, [&posted](eng::Ref*) { posted = true; }, a[0]);
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
            while (!posted && std::chrono::steady_clock::now() < until) {
                eng::ScriptDriver::advanceFrames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            // The callback writes to a local variable, so the observer has to be gone before the
            // function returns, on success and on timeout alike. Any new early return after
            // addObserver must remove it too.
            bus->removeObserver(&posted, a[0]);
            return posted ? std::string() : a[0] + " was not posted";
        });
    // The game server as the game sees it: each "msgGuestConnectGameServerSuc" the SDK posts.
    static int gameServerConnects = 0;
    // The counter is static because the observer and the online dump use it long after this
    // function has returned. Registering again starts the count from zero.
    gameServerConnects = 0;
    eng::NotificationCenter::getInstance()->addObserver(
        &gameServerConnects, [](eng::Ref*) { ++gameServerConnects; }, "msgGuestConnectGameServerSuc");
    // The online side: the time service's answer, the signed-in account, the save counters and the
    // multiplayer SDK's sign-in.
    driver.registerDumpSection("online", [] {
        // The player may be null, so the fields below fall back to not signed in and login type 0.
        const auto& player = PVPSdk::PVPManager::GetInstance()->player;
        auto* store = eng::UserDefault::getInstance();
        // The clock itself is left out (offline it is the device time, which no replay repeats).
        const long serverTime = NetTime::lastServerTime();
        // A server time of 0 stands for no answer yet, so clockFromServer is then false whatever
        // the clock says. The synced flag is stored per account under a key ending in the
        // account's id, and without an id it is false without a lookup. The save counters are kept
        // as strings, with "0" when unset.
        return nlohmann::json{
            {"serverTime", serverTime},
            {"clockFromServer", serverTime != 0 && STTimeManager::share()->getCurrentTime() == serverTime},
            {"facebookId", FaceBookID},
            {"hasData", IS_FACEBOOK_HAS_DATA},
            {"loginFail", IS_FACEBOOK_LOGIN_FAIL},
            {"synced", !FaceBookID.empty() && store->getBoolForKey("isLoginFacebook" + FaceBookID)},
            {"localSaveNum", store->getStringForKey("localSaveNum", "0")},
            {"serverSaveNum", store->getStringForKey("serverSaveNum", "0")},
            {"gameServer",
             {{"signedIn", player && player->signedIn},
              {"loginType", player ? player->loginType : 0},
              {"connects", gameServerConnects}}}};
    });
    driver.registerDumpSection("hole", holeJson);
    driver.registerDumpSection("profile", profileJson);
    driver.registerCommand(
        "tap-card", [](const std::vector<std::string>& args, const std::string&) -> std::string {
            if (args.size() != 1) return "tap-card needs one card id";
            char* end = nullptr;
            long id = std::strtol(args[0].c_str(), &end, 10);
            if (!end || *end != '\0') return "tap-card needs a number, not " + args[0];
            GameLayer* hole = GameLayer::current();
            if (!hole) return "no hole is on screen";
            // The range is checked before narrowing; otherwise, where long has 64 bits, 4294967297
            // would turn into 1 and tap another card.
            const CardSprite* s =
                id >= INT32_MIN && id <= INT32_MAX ? hole->tableSprite(static_cast<int32_t>(id)) : nullptr;
            if (s) {
                // Half the content size is the card's centre in its own coordinates, and the
                // conversion takes the card's place on screen into account. The tap goes to that
                // point as a touch, so success means that it was sent, not that the hole accepted
                // the card.
                const eng::Size& size = s->getContentSize();
                eng::Vec2 centre = s->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
                eng::ScriptDriver::tapAt(centre.x, centre.y);
                return {};
            }
            return "no tableau card with id " + args[0] + " is on the table";
        });
}

void applyGameOptions(const GameOptions& opt) {
    // A level wins when both options are given, and with neither the first scene stays as the app
    // sets it.
    if (opt.level) {
        // The number is copied into the factory, which runs later and must not depend on opt still
        // being alive.
        int level = *opt.level;
        GameApp::setFirstSceneFactory([level] {
            eng::Scene* s = GameLayer::createSingleHoleScene(level);
            // A level for which no scene can be made opens the start screen instead of leaving the
            // app without a scene; a course is treated the same way below.
            return s ? s : StartLayer::createScene();
        });
    } else if (opt.course) {
        int course = *opt.course;
        GameApp::setFirstSceneFactory([course] {
            eng::Scene* s = GameLayer::createCourseScene(course);
            return s ? s : StartLayer::createScene();
        });
    }
}
