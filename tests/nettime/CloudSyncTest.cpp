// Signing in with the cloud copy: the query, the merge, the first upload of an account, the
// ordinary saves and their counters, against the reference server; and the failures on the way.
#include "OnlineFixture.h"

namespace {

class CloudSyncTest : public OnlineFixture {
protected:
    // Some progress on the device.
    void playSome() {
        profile()->setGold(1200);
        profile()->setGoldIron(1);
        profile()->setUndoNum(2);
        for (int club = 2; club <= 9; ++club)
            club == 5 ? profile()->obtainIron(club) : profile()->removeIron(club);
        levels()->setCurPassLevel(2);
        levels()->setLevelStarNum(1, 3);
        levels()->setLevelStarNum(2, 1);
    }
    void expectDeviceHoldsPlayedProgress() {
        EXPECT_EQ(profile()->getGold(), "1200");
        EXPECT_EQ(profile()->getGoldIron(), "1");
        EXPECT_EQ(profile()->getUndoNum(), 2);
        EXPECT_TRUE(profile()->hasIron(5));
        EXPECT_EQ(levels()->getCurPassLevel(), 2);
    }
    // An ordinary change of progress while signed in.
    void saveProgress() {
        saveGameProgress();
        ASSERT_TRUE(settle());
    }
};

TEST_F(CloudSyncTest, FirstSignInTakesTheCloudCopyWithoutComparingCounters) {
    seedCloud("777", "4,5000,2,7,'2130405160708091','3312'");
    playSome();
    store()->setStringForKey("localSaveNum", "9.000000");  // many guest saves: not compared
    Requester r;
    signIn("777", r);
    EXPECT_EQ(r.successes, 1);
    EXPECT_TRUE(IS_FACEBOOK_HAS_DATA);
    EXPECT_TRUE(store()->getBoolForKey("isLoginFacebook777"));
    EXPECT_TRUE(store()->getBoolForKey("isLoginFacebook"));
    EXPECT_EQ(profile()->getGold(), "5000");
    EXPECT_EQ(profile()->getGoldIron(), "2");
    EXPECT_EQ(profile()->getUndoNum(), 7);
    EXPECT_EQ(levels()->getCurPassLevel(), 4);
    for (int club = 2; club <= 9; ++club)
        EXPECT_EQ(profile()->hasIron(club), club == 2 || club == 5 || club == 9);
    EXPECT_EQ(levels()->getLevelStarNum(3), 1);
    EXPECT_EQ(profile()->getStars(), 9);
    EXPECT_EQ(profile()->getCups(), 2);
    EXPECT_EQ(profile()->getMainCourses(), 5);

    // Restored values survive a restart.
    restart();
    EXPECT_EQ(profile()->getGold(), "5000");
}

TEST_F(CloudSyncTest, AStarsTextOfZeroLeavesTheMainCourses) {
    seedCloud("777", "0,300,0,1,'2030405060708090','0'");
    profile()->setMainCourses(3);
    Requester r;
    signIn("777", r);
    EXPECT_EQ(r.successes, 1);
    EXPECT_EQ(profile()->getMainCourses(), 3);
    EXPECT_EQ(profile()->getStars(), 0);
    EXPECT_EQ(profile()->getGold(), "300");
}

TEST_F(CloudSyncTest, ANewAccountUploadsTheDevicesCopyAndCountsItSaved) {
    playSome();
    store()->setStringForKey("localSaveNum", "3.000000");
    Requester r;
    signIn("888", r);
    EXPECT_EQ(r.successes, 1);
    EXPECT_TRUE(store()->getBoolForKey("isLoginFacebook888"));
    EXPECT_EQ(counter("serverSaveNum"), "3.000000");
    expectDeviceHoldsPlayedProgress();
    EXPECT_NE(cloudReply("888").find("\"cur_level\":2,\"data1\":1200,\"data2\":1,\"data3\":2,"
                                     "\"data6\":\"2030405160708090\",\"data11\":\"31\","),
              std::string::npos)
        << cloudReply("888");

    // Ordinary saves now go out and are counted when the server confirms them.
    saveProgress();
    EXPECT_EQ(counter("localSaveNum"), "4.000000");
    EXPECT_EQ(counter("serverSaveNum"), "4.000000");
}

TEST_F(CloudSyncTest, ANewerDeviceCopyIsUploadedAndALaterOneTaken) {
    seedCloud("777", "1,100,0,0,'2030405060708090','2'");
    store()->setBoolForKey("isLoginFacebook777", true);
    store()->setStringForKey("localSaveNum", "3.000000");
    store()->setStringForKey("serverSaveNum", "2.000000");
    playSome();
    Requester r;
    signIn("777", r);
    EXPECT_EQ(r.successes, 1);
    EXPECT_TRUE(logHas("use local data"));
    EXPECT_EQ(counter("serverSaveNum"), "3.000000");
    expectDeviceHoldsPlayedProgress();
    EXPECT_NE(cloudReply("777").find("\"data1\":1200,"), std::string::npos);

    // Equal counters: the cloud copy wins.
    seedCloud("777", "1,100,0,0,'2030405060708090','2'");
    Requester again;
    signIn("777", again);
    EXPECT_EQ(again.successes, 1);
    EXPECT_EQ(profile()->getGold(), "100");
}

TEST_F(CloudSyncTest, AnUploadTheServerRefusesIsNotCountedAsSaved) {
    seedCloud("777", "1,100,0,0,'2030405060708090','2'");
    store()->setBoolForKey("isLoginFacebook777", true);
    store()->setStringForKey("localSaveNum", "3.000000");
    store()->setStringForKey("serverSaveNum", "2.000000");
    playSome();
    ASSERT_TRUE(server.fault("refuse /saveGameInfo.php"));
    Requester r;
    signIn("777", r);
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(counter("serverSaveNum"), "2.000000");
    expectDeviceHoldsPlayedProgress();

    // The next sign-in tries the upload again and it goes through.
    ASSERT_TRUE(server.fault("none"));
    Requester next;
    signIn("777", next);
    EXPECT_EQ(next.successes, 1);
    EXPECT_EQ(counter("serverSaveNum"), "3.000000");
    EXPECT_NE(cloudReply("777").find("\"data1\":1200,"), std::string::npos);
}

TEST_F(CloudSyncTest, AnotherAccountsProgressIsNeverUploadedOverThisAccountsCopy) {
    // A synchronises, plays and saves.
    seedCloud("111", "1,100,0,0,'2030405060708090','2'");
    Requester a;
    signIn("111", a);
    ASSERT_EQ(a.successes, 1);
    // B takes its own copy on the same device and plays a lot, with its saves failing.
    seedCloud("222", "3,9000,5,5,'2131415161718191','333'");
    Requester b;
    signIn("222", b);
    ASSERT_EQ(b.successes, 1);
    ASSERT_TRUE(server.fault("down"));
    for (int i = 0; i < 3; ++i) saveProgress();
    ASSERT_TRUE(server.fault("none"));
    // A again: the device's progress is B's, so A's cloud copy is taken, not overwritten.
    Requester back;
    signIn("111", back);
    EXPECT_EQ(back.successes, 1);
    EXPECT_EQ(profile()->getGold(), "100");
    EXPECT_NE(cloudReply("111").find("\"data1\":100,"), std::string::npos);
    EXPECT_NE(cloudReply("222").find("\"data1\":9000,"), std::string::npos);
}

TEST_F(CloudSyncTest, OrdinarySavesWaitForThisRunsQuery) {
    store()->setBoolForKey("isLoginFacebook777", true);
    FaceBookID = "777";
    saveProgress();  // no query yet this run
    EXPECT_TRUE(logHas("facebook didnt login, save fail"));
    EXPECT_NE(cloudReply("777").find("\"errCode\":1005,"), std::string::npos);
    EXPECT_EQ(counter("localSaveNum"), "1.000000");
    EXPECT_EQ(counter("serverSaveNum"), "0");
    // A guest's save stamps the guest key.
    FaceBookID.clear();
    STTimeManager::share()->setCurrentTime(1700000000L);
    saveProgress();
    EXPECT_EQ(store()->getStringForKey("localUT0"), "20231114221320");
    EXPECT_EQ(counter("localSaveNum"), "2.000000");
}

TEST_F(CloudSyncTest, AQueryReplyOutsideTheServiceChangesNothingStored) {
    playSome();
    seedCloud("777", "1,100,0,0,'2030405060708090','2'");
    for (const char* fault : {"garbage", "500", "truncated", "refuse"}) {
        ASSERT_TRUE(server.fault(fault));
        Requester r;
        signIn("777", r);
        EXPECT_EQ(r.failures, 1) << fault;
        EXPECT_FALSE(IS_FACEBOOK_HAS_DATA) << fault;
        EXPECT_FALSE(store()->getBoolForKey("isLoginFacebook777")) << fault;
        expectDeviceHoldsPlayedProgress();
    }
    // A copy whose irons lack a club: rejected with a log line.
    ASSERT_TRUE(server.fault("none"));
    seedCloud("777", "1,100,0,0,'203040','2'");
    eng::Log::clearRecent();
    Requester r;
    signIn("777", r);
    EXPECT_EQ(r.failures, 1);
    EXPECT_TRUE(logHas("cloud reply rejected: data6 is 6 characters"));
    EXPECT_FALSE(IS_FACEBOOK_HAS_DATA);
    expectDeviceHoldsPlayedProgress();
}

// Cloud copies beyond what the game can hold are refused whole, with one log line, and the device
// keeps its progress: a passed count far past the courses (once a hang at the next save), INT_MAX
// gold (once an overflow at the next gift), a star text of 2 MB (once 2 million keys), negative and
// non-numeric cells.
TEST_F(CloudSyncTest, AHostileCloudCopyIsRefusedWhole) {
    writeTables("10001,one,,1,10,7,4,0,101\n10002,two,,1,10,7,4,0,201\n10003,three,,1,10,7,4,0,301\n", "");
    const std::string irons = "'2130405160708091'";
    const struct {
        std::string values;
        const char* why;
    } cases[] = {
        {"2147483647,100,0,0," + irons + ",'33'", "cur_level"},
        {"4,100,0,0," + irons + ",'3333'", "cur_level"},  // one more than the three courses
        {"1,2147483647,0,0," + irons + ",'3'", "data1"},
        {"1,100,2147483647,0," + irons + ",'3'", "data2"},
        {"1,100,0,-1," + irons + ",'3'", "data3"},
        {"1,-100,0,0," + irons + ",'3'", "data1"},
        {"1,100,0,0," + irons + ",'x'", "data11"},
        {"1,100,0,0,'2x3x4x5x6x7x8x9x','3'", "data6"},
        {"1,100,0,0," + irons + ",'3" + std::string(2'000'000, '3') + "'", ""},  // larger than a reply can be
    };
    playSome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.substr(0, 60));
        seedCloud("777", c.values);
        eng::Log::clearRecent();
        Requester r;
        signIn("777", r);
        EXPECT_EQ(r.failures, 1);
        EXPECT_FALSE(IS_FACEBOOK_HAS_DATA);
        EXPECT_FALSE(store()->getBoolForKey("isLoginFacebook777"));
        if (*c.why) {
            EXPECT_TRUE(logHas(std::string("cloud reply rejected: ") + c.why)) << eng::Log::recent(20);
        }
        expectDeviceHoldsPlayedProgress();
        EXPECT_LT(store()->values().size(), 100u);
    }
    // The values a save would send stay as small as the device's progress.
    EXPECT_EQ(NetTime::saveValues(), "2,1200,1,2,'2030405160708090','31'");
}

}  // namespace

namespace {

// The server fails in the middle of an ordinary save: the game goes on, keeps its progress, and the
// next sign-in (with the server back on the same data) uploads the device's newer copy.
TEST_F(CloudSyncTest, ASaveLostToTheServerIsUploadedAtTheNextSignIn) {
    const char* faults[] = {"killed", "stalled", "garbage", "500", "truncated", "refuse"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        FaceBookID.clear();
        seedCloud("777", "1,100,0,0,'2030405060708090','2'");
        Requester r;
        signIn("777", r);
        ASSERT_EQ(r.successes, 1);
        ASSERT_EQ(profile()->getGold(), "100");
        const std::string confirmed = counter("serverSaveNum");

        playSome();
        const bool stall = std::string(fault) == "killed" || std::string(fault) == "stalled";
        if (stall) {
            ASSERT_TRUE(server.fault("slow 8"));
        } else {
            ASSERT_TRUE(server.fault(fault));
        }
        saveGameProgress();
        if (std::string(fault) == "killed") {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the save is on the wire
            server.kill();
        }
        ASSERT_TRUE(settle());
        EXPECT_EQ(counter("serverSaveNum"), confirmed);
        expectDeviceHoldsPlayedProgress();

        if (!server.running()) {
            ASSERT_TRUE(server.start({tmp.file("ref.sqlite"), kAppId, 1700000000LL, ""}));
        }
        ASSERT_TRUE(server.fault("none"));
        pointSettingsAt(server.url());
        Requester again;
        signIn("777", again);
        EXPECT_EQ(again.successes, 1);
        EXPECT_TRUE(logHas("use local data"));
        EXPECT_EQ(counter("serverSaveNum"), counter("localSaveNum"));
        expectDeviceHoldsPlayedProgress();
        EXPECT_NE(cloudReply("777").find("\"data1\":1200,"), std::string::npos);
    }
}

}  // namespace
