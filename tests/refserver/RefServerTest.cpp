// The reference server as a real process: its services, its data across a restart, and each
// fault switch as a client sees it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

#include "RefServerProcess.h"
#include "TempDir.h"

namespace {

// The ids carry apostrophes inside the JSON strings, and the values pair with the columns by
// position: cur_level 3, data1 5000, up to data11 '3312'. The refusal test edits this text by
// substring, so pieces such as "3,5000" and ",'3312'" must stay in it.
const char* kSaveBody =
    "{\"facebook_id\":\"'777'\",\"app_id\":\"'app000000000000000000001'\",\"columns\": "
    "\"cur_level,data1,data2,data3,data6,data11\",\"values\":\"3,5000,2,4,'2130405060708090','3312'\"}";
// Asks for the saved columns plus update_time, which the save does not send. It comes last so that
// the restart test can match everything before its changing value.
const char* kQueryBody =
    "{\"facebook_id\":\"'777'\",\"app_id\":\"'app000000000000000000001'\",\"columns\": "
    "\"cur_level,data1,data2,data3,data6,data11,update_time\"}";

struct Reply {
    int status = 0;  // 0: no reply
    std::string body;
};

// Each call uses a new client, so no connection is carried over a restart or a fault change. A
// failed request becomes the default Reply with status 0, which no HTTP answer has.
Reply get(const RefServerProcess& s, const std::string& path) {
    httplib::Client c("127.0.0.1", s.port());
    c.set_read_timeout(3, 0);
    auto r = c.Get(path.c_str());
    return r ? Reply{r->status, r->body} : Reply{};
}

Reply post(const RefServerProcess& s, const std::string& path, const std::string& body) {
    httplib::Client c("127.0.0.1", s.port());
    c.set_read_timeout(3, 0);
    auto r = c.Post(path.c_str(), body, "application/json");
    return r ? Reply{r->status, r->body} : Reply{};
}

// Counts through the database file itself, opened read-only so that the check cannot create or
// change it. The result is -1 when the file does not open or the query fails, which keeps a
// missing table apart from an empty one, 0. The table name is joined into the SQL, so pass
// literals only.
int rows(const std::string& file, const char* table) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
    sqlite3_stmt* stmt = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, (std::string("SELECT COUNT(*) FROM ") + table).c_str(), -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int(stmt, 0);
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Finalizing null after a failed prepare does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

TEST(RefServer, ServesTimeStatisticsPictureAndCollector) {
    TempDir tmp;
    RefServerProcess server;
    ASSERT_TRUE(server.start({tmp.file("ref.sqlite"), "", 1700000000LL, ""}));

    EXPECT_EQ(get(server, "/time.php").body, "1700000000");
    EXPECT_EQ(get(server, "/?game_name=tarnwick&stcs_type=1&i_param1=4").body, "ok");
    EXPECT_EQ(get(server, "/?no_game=1").status, 400);
    // One row after two requests: the one without game_name got 400 and left nothing behind.
    EXPECT_EQ(rows(tmp.file("ref.sqlite"), "statistics"), 1);

    Reply picture = get(server, "/picture/777.png");
    EXPECT_EQ(picture.status, 200);
    // A PNG file starts with byte 0x89 and then the letters P, N, G, hence the substring from 1.
    EXPECT_EQ(picture.body.substr(1, 3), "PNG");

    EXPECT_EQ(post(server, "/collect", "{\"name\":\"a\"}\n{\"name\":\"b\"}\n").body, "{\"accepted\":2}");
    // A batch with one bad line is refused whole.
    EXPECT_EQ(post(server, "/collect", "{\"name\":\"c\"}\nnot json\n").status, 400);
    // Still 2, not 3: the good line "c" ahead of the bad one was not kept either.
    EXPECT_EQ(rows(tmp.file("ref.sqlite"), "analytics"), 2);
}

TEST(RefServer, KeepsOneCloudCopyPerAccountAcrossARestart) {
    TempDir tmp;
    RefServerProcess server;
    ASSERT_TRUE(server.start({tmp.file("ref.sqlite"), "app000000000000000000001", std::nullopt, ""}));

    // The comma after 1005 ends the number, so a longer code such as 10050 would not match.
    EXPECT_NE(post(server, "/queryGameInfo.php", kQueryBody).body.find("\"errCode\":1005,"),
              std::string::npos);
    EXPECT_EQ(post(server, "/saveGameInfo.php", kSaveBody).body, "{\"errCode\":0,\"errMsg\":\"success\"}");

    // The second start gets the same database file, so the saved values can only come from disk.
    server.stop();
    ASSERT_TRUE(server.start({tmp.file("ref.sqlite"), "app000000000000000000001", std::nullopt, ""}));
    const std::string reply = post(server, "/queryGameInfo.php", kQueryBody).body;
    // rfind with position 0 tests for a prefix. The match stops at the opening quote of
    // update_time, whose value differs between runs. Number columns come back bare (5000), and
    // text columns come back as strings without their apostrophes ("3312").
    EXPECT_EQ(reply.rfind("{\"errCode\":0,\"errMsg\":\"success\",\"data\":{\"cur_level\":3,\"data1\":5000,"
                          "\"data2\":2,\"data3\":4,\"data6\":\"2130405060708090\",\"data11\":\"3312\","
                          "\"update_time\":\"",
                          0),
              0u)
        << reply;

    // Another account has nothing yet.
    std::string other = kQueryBody;
    other.replace(other.find("777"), 3, "778");
    EXPECT_NE(post(server, "/queryGameInfo.php", other).body.find("\"errCode\":1005,"), std::string::npos);
}

TEST(RefServer, RefusesSavesOutsideTheServiceFormatAndStoresNothing) {
    TempDir tmp;
    RefServerProcess server;
    ASSERT_TRUE(server.start({tmp.file("ref.sqlite"), "app000000000000000000001", std::nullopt, ""}));
    // Changes the first occurrence in a copy of the text. The searched text must be present:
    // otherwise find gives npos and replace throws.
    auto with = [](std::string from, const std::string& what, const std::string& by) {
        from.replace(from.find(what), what.size(), by);
        return from;
    };
    // The codes fall in two groups: 1001 when the body or one of its ids is unacceptable, 1002
    // when the values do not fit their columns.
    const struct {
        std::string body;
        int code;
    } cases[] = {
        {"not json", 1001},
        {with(kSaveBody, "'777'", "777"), 1001},                          // id not in apostrophes
        {with(kSaveBody, "app000000000000000000001", "otherapp"), 1001},  // another application
        {with(kSaveBody, "3,5000", "3,50x0"), 1002},                      // a number column
        {with(kSaveBody, ",'3312'", ""), 1002},                           // one value short
        {with(kSaveBody, "'3312'", "3312"), 1002},                        // text not in apostrophes
        {with(kSaveBody, "777", "7'; DROP TABLE saves; --"), 1001},
    };
    for (const auto& c : cases) {
        const std::string reply = post(server, "/saveGameInfo.php", c.body).body;
        EXPECT_NE(reply.find("\"errCode\":" + std::to_string(c.code) + ","), std::string::npos)
            << c.body << " -> " << reply;
    }
    // Exactly 0, not -1: the tables exist, and a refused save does not leave an account row
    // either.
    EXPECT_EQ(rows(tmp.file("ref.sqlite"), "saves"), 0);
    EXPECT_EQ(rows(tmp.file("ref.sqlite"), "accounts"), 0);
}

TEST(RefServer, FaultSwitchesChangeWhatClientsSeeUntilSwitchedOff) {
    RefServerProcess server;
    ASSERT_TRUE(server.start({"", "", 1700000000LL, ""}));

    ASSERT_TRUE(server.fault("down"));
    EXPECT_EQ(get(server, "/time.php").status, 0);  // refused

    // A new fault replaces the one before it: after "down" the server answers again, now with 500.
    ASSERT_TRUE(server.fault("500"));
    EXPECT_EQ(get(server, "/time.php").status, 500);

    ASSERT_TRUE(server.fault("garbage"));
    Reply garbage = get(server, "/time.php");
    // The status is a normal 200, so a client notices this fault only by looking at the body.
    EXPECT_EQ(garbage.status, 200);
    EXPECT_NE(garbage.body.find("<html>"), std::string::npos);

    ASSERT_TRUE(server.fault("truncated"));
    EXPECT_EQ(get(server, "/time.php").status, 0);  // the connection closes mid-body

    ASSERT_TRUE(server.fault("slow 1"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(get(server, "/time.php").body, "1700000000");
    // The right answer, only late. The bound is 900 ms, a little under the full second, to allow
    // for timer differences. The delay must stay below the 3 s read timeout in get(), or the reply
    // would be empty.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));

    // A fault limited to one path leaves the others alone.
    ASSERT_TRUE(server.fault("refuse /saveGameInfo.php"));
    EXPECT_EQ(get(server, "/time.php").body, "1700000000");
    EXPECT_EQ(post(server, "/saveGameInfo.php", kSaveBody).body, "{\"errCode\":1003,\"errMsg\":\"refused\"}");

    // An unknown fault name is refused, and so is "down" with a path, though "refuse" takes one.
    EXPECT_FALSE(server.fault("sideways"));
    EXPECT_FALSE(server.fault("down /time.php"));
    ASSERT_TRUE(server.fault("none"));
    EXPECT_EQ(get(server, "/time.php").body, "1700000000");
}

}  // namespace
