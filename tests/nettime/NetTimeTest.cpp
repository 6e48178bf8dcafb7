// The time request, the picture download and the request bodies, against the reference server.
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "OnlineFixture.h"
#include "TestHttpServer.h"
#include "ui/ScoreLayer.h"

namespace {

class NetTimeTest : public OnlineFixture {
protected:
    // Sends one time request and waits for its answer. Both callbacks go to r, so r has to outlive
    // the wait. If the wait fails, the ASSERT ends askTime but not the test that called it.
    void askTime(Requester& r) {
        NetTime* node = NetTime::create();
        node->requestNetTime(&r, NETTIME_HANDLER(Requester::onSuccess),
                             NETTIME_HANDLER(Requester::onFailure));
        ASSERT_TRUE(waitFor(r));
    }
};

TEST_F(NetTimeTest, TimeReplyIsBrokenDownInLocalTime) {
    Requester r;
    askTime(r);
    EXPECT_EQ(r.successes, 1);
    // 1700000000 is 2023-11-14 22:13:20 in UTC, so the expected parts hold only when the process
    // has UTC as its local time. The month counts from 1 and the year is written in full, unlike
    // in struct tm.
    EXPECT_EQ(r.time, 1700000000L);
    EXPECT_EQ(std::vector<int>({r.year, r.month, r.day, r.hour, r.minute, r.second}),
              std::vector<int>({2023, 11, 14, 22, 13, 20}));
}

TEST_F(NetTimeTest, TheOnlineServerAddressReplacesTheTimeService) {
    // The time service is pointed at a port where nothing listens. The first request therefore
    // fails, and the later success can only come from the address in the online settings.
    pointSettingsAt(server.url(), "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()));
    auto* desktop = platform::DesktopPlatform::active();
    ASSERT_TRUE(desktop);
    Requester refused;
    askTime(refused);
    EXPECT_EQ(refused.failures, 1);

    // The setting is a row of {key=value} groups; server_addr has to be found behind another
    // group.
    desktop->answers().onlineConfig["in_app_opts"] =
        "{server_time=1}{server_addr=" + server.url("/time.php") + "}";
    Requester r;
    askTime(r);
    EXPECT_EQ(r.successes, 1);
    EXPECT_EQ(r.time, 1700000000L);

    // A value without "http" is not an address.
    desktop->answers().onlineConfig["in_app_opts"] = "{server_addr=127.0.0.1}";
    Requester plain;
    askTime(plain);
    EXPECT_EQ(plain.failures, 1);
}

TEST_F(NetTimeTest, ATimeRequestThatGetsNoTimeFails) {
    // A new Requester for each fault keeps the counts apart: one failure and no success means that
    // exactly one callback came.
    for (const char* fault : {"garbage", "500", "truncated", "down"}) {
        ASSERT_TRUE(server.fault(fault));
        Requester r;
        askTime(r);
        EXPECT_EQ(r.failures, 1) << fault;
        EXPECT_EQ(r.successes, 0) << fault;
    }
}

TEST_F(NetTimeTest, ThePictureReplacesTheOldFile) {
    writeFile("faceBookHead.png", "old picture, much longer than the new one");
    Requester r;
    NetTime* node = NetTime::create();
    node->requestFaceBookImg(&r, NETTIME_HANDLER(Requester::onSuccess), NETTIME_HANDLER(Requester::onFailure),
                             server.url("/picture/777.png"));
    ASSERT_TRUE(waitFor(r));
    EXPECT_EQ(r.successes, 1);
    std::ifstream in(tmp.file("faceBookHead.png"), std::ios::binary);
    const std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG file has "PNG" in bytes 1 to 3. Had the download been appended to the old file, these
    // would be "ld " from its text.
    EXPECT_EQ(picture.substr(1, 3), "PNG");
    EXPECT_LT(picture.size(), 100u);
    EXPECT_TRUE(logHas("facebook head dowload success"));

    Requester missing;
    NetTime* other = NetTime::create();
    other->requestFaceBookImg(&missing, NETTIME_HANDLER(Requester::onSuccess),
                              NETTIME_HANDLER(Requester::onFailure), server.url("/picture/none"));
    ASSERT_TRUE(waitFor(missing));
    EXPECT_EQ(missing.failures, 1);
}

TEST_F(NetTimeTest, TheStatisticsRecordOfAHoleIsStoredByTheService) {
    ASSERT_TRUE(NetTime::sendTheLevelInfo(ScoreLayer::levelInfoUrl(server.url(), 12, 3, 4, 7)));
    // The record has no reply handling: wait for it to land in the service's data.
    auto stored = [&] {
        // Opens a new read-only connection on each call, so it sees rows committed since the last
        // one. A database that can't be opened, a missing table or a missing row all give an empty
        // string, which the wait below takes as "not yet".
        std::string params;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(tmp.file("ref.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT params FROM statistics", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                params = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // The column text belongs to the statement, so it had to be copied into params before
            // this call. Finalizing a null statement does nothing.
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return params;
    };
    ASSERT_TRUE(pumpUntil([&] { return !stored().empty(); }));
    // Of the arguments 12, 3, 4 and 7, the first, second and last are stored as passed, while
    // i_param3 comes out as 1.
    EXPECT_EQ(stored(),
              "{\"game_name\":\"tarnwick\",\"i_param1\":\"12\",\"i_param2\":\"3\",\"i_param3\":\"1\","
              "\"i_param4\":\"7\",\"stcs_type\":\"1\",\"str_param7\":\"1.12.3122\",\"str_param8\":\"3028\"}");
}

TEST_F(NetTimeTest, PictureAddressComesOutOfTheSignInDescription) {
    // The slashes arrive escaped as "\/" in the JSON text and must come out plain. A description
    // without a url gives an empty string.
    EXPECT_EQ(
        NetTime::pictureUrl(
            "{\"data\":{\"height\":50,\"url\":\"https:\\/\\/pics.example\\/p\\/1.png?a=1\",\"width\":50}}"),
        "https://pics.example/p/1.png?a=1");
    EXPECT_EQ(NetTime::pictureUrl("{\"nothing\":1}"), "");
}

TEST_F(NetTimeTest, RequestBodiesAreExactlyWhatTheServiceReads) {
    EXPECT_EQ(NetTime::queryBody("777"),
              "{\"facebook_id\":\"'777'\",\"app_id\":\"'app000000000000000000001'\",\"columns\": "
              "\"cur_level,data1,data2,data3,data6,data11,update_time\"}");
    profile()->setGold(5000);
    profile()->setGoldIron(2);
    profile()->setUndoNum(4);
    // Leaves only the 2-iron owned, so the irons text below starts with "21" and the other seven
    // pairs end in 0.
    for (int club = 2; club <= 9; ++club)
        club == 2 ? profile()->obtainIron(club) : profile()->removeIron(club);
    // The values must stand in the order of the columns in the save body: cur_level, data1, data2,
    // data3, data6, data11. Gold 5000 is thus second, and the two texts carry single quotes.
    EXPECT_EQ(NetTime::saveValues(), "0,5000,2,4,'2130405060708090','0'");
    // The values go into the body as given, without being matched against the six columns. Unlike
    // the query, a save doesn't list update_time.
    EXPECT_EQ(NetTime::saveBody("777", "1,2"),
              "{\"facebook_id\":\"'777'\",\"app_id\":\"'app000000000000000000001'\",\"columns\": "
              "\"cur_level,data1,data2,data3,data6,data11\",\"values\":\"1,2\"}");
    // An id cannot break out of its JSON text.
    EXPECT_EQ(NetTime::queryBody("7\"}").rfind("{\"facebook_id\":\"'7\\\"}'\",", 0), 0u);
}

}  // namespace
