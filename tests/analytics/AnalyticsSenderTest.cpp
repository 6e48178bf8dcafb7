// The sender delivers analytics calls as JSON lines to the reference server's collector.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "RefServerProcess.h"
#include "TempDir.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "driver/ScriptDriver.h"
#include "platform/AnalyticsSender.h"
#include "platform/GameAnalytics.h"

namespace {

using gameanalytics::AnalyticsSender;
using gameanalytics::GameAnalytics;

// Sends analytics calls through a real AnalyticsSender to a server process and reads back what the
// server stored. A test installs a sender in GameAnalytics, reports events, waits with settle
// until nothing is in flight, and only then opens the database. The function below reads the
// events in id order, which the checks by index rely on; a database that can't be opened gives an
// empty list.
std::vector<std::string> collected(const std::string& file) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT event FROM analytics ORDER BY id", -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // Finalizing a null statement does nothing, so a failed prepare needs no branch of its own.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Waits up to eight seconds for the running requests and drains the main-thread queue itself, as
// no game loop runs here. With nothing in flight it returns true at once, so call it after a batch
// has started.
bool settle(const AnalyticsSender& s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (s.counts().inFlight) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        eng::MainThreadQueue::instance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class AnalyticsSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        ASSERT_TRUE(server.start({tmp.file("ref.sqlite"), "", std::nullopt, ""}));
    }
    // The sender sits in static state, so it is taken out before the server goes away.
    void TearDown() override { GameAnalytics::setSender(nullptr); }
    TempDir tmp;
    // Declared after tmp and so destroyed before it, while the folder of its database is still
    // there.
    RefServerProcess server;
};

TEST_F(AnalyticsSenderTest, BatchesGoOutAtTheirSizeAndOnTheClock) {
    // Three events fill a batch; a smaller one waits for the five-second clock.
    auto sender = std::make_unique<AnalyticsSender>(server.url("/collect"), 3, 5.f);
    // Ownership moves to GameAnalytics, so this pointer is good only until the sender is replaced.
    AnalyticsSender* s = sender.get();
    GameAnalytics::setSender(std::move(sender));
    GameAnalytics::addDesignEvent("Game:Star");
    GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Sink, "Gold", 200, "GamePlay",
                                    "Undo");
    EXPECT_EQ(s->waiting(), 2u);
    // The initialize call is itself reported, as the third event, and so fills the batch.
    GameAnalytics::initialize("0123456789abcdef0123456789abcdef", "0123456789012345678901234567890123456789");
    ASSERT_TRUE(settle(*s));
    EXPECT_EQ(s->counts().sent, 1);
    auto lines = collected(tmp.file("ref.sqlite"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"args\":[\"Game:Star\"],\"name\":\"addDesignEvent\""), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("[\"Sink\",\"Gold\",\"200\",\"GamePlay\",\"Undo\"]"), std::string::npos)
        << lines[1];
    // The secret key never leaves the game.
    EXPECT_EQ(lines[2].find("0123456789012345678901234567890123456789"), std::string::npos) << lines[2];

    // One more event waits for the clock.
    GameAnalytics::addDesignEvent("Game:Undo");
    // Just past the five seconds, so the single waiting event goes out by time.
    eng::ScriptDriver::advanceSeconds(5.1);
    ASSERT_TRUE(settle(*s));
    EXPECT_EQ(collected(tmp.file("ref.sqlite")).size(), 4u);
}

TEST_F(AnalyticsSenderTest, AFailedBatchIsDroppedAndTheGameGoesOn) {
    ASSERT_TRUE(server.fault("down"));
    // With a batch size of one, each event is sent at once.
    auto sender = std::make_unique<AnalyticsSender>(server.url("/collect"), 1, 5.f);
    AnalyticsSender* s = sender.get();
    GameAnalytics::setSender(std::move(sender));
    GameAnalytics::addDesignEvent("Game:Star");
    ASSERT_TRUE(settle(*s));
    EXPECT_EQ(s->counts().failed, 1);
    // The failed event is not queued again, which is why only Game:Undo is stored at the end.
    EXPECT_EQ(s->waiting(), 0u);
    ASSERT_TRUE(server.fault("none"));
    GameAnalytics::addDesignEvent("Game:Undo");
    ASSERT_TRUE(settle(*s));
    EXPECT_EQ(s->counts().sent, 1);
    auto lines = collected(tmp.file("ref.sqlite"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Game:Undo"), std::string::npos);
}

}  // namespace
