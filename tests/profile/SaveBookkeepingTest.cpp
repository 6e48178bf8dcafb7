/*
 * Checks what a save leaves in the store, namely a time stamp for each account and one running
 * save count, and when the cloud save is really sent. The clock and the time zone are fixed so
 * that the stamps can be compared as exact texts.
 */
#include <cstdlib>
#include <ctime>
#include <string>

#include "StoreFixture.h"
#include "platform/STTimeManager.h"

namespace {
class SaveBookkeepingTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // The time zone and the clock belong to the whole process, so both are remembered here and
        // put back in TearDown.
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? tz : "";
        // Tells an unset TZ from an empty one, as savedTz_ is empty in both cases.
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        savedTime_ = STTimeManager::share()->getCurrentTime();
        STTimeManager::share()->setCurrentTime(1700000000);  // 2023-11-14 22:13:20 UTC
    }
    void TearDown() override {
        STTimeManager::share()->setCurrentTime(savedTime_);
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library takes up the restored TZ only after this call.
        tzset();
        FaceBookID.clear();
        IS_FACEBOOK_HAS_DATA = false;
        StoreFixture::TearDown();
    }

private:
    std::string savedTz_;
    bool hadTz_ = false;
    long savedTime_ = 0;
};

TEST_F(SaveBookkeepingTest, AGuestSaveStampsTheTimeUnderIdZeroAndCountsUp) {
    saveLocalGameInfo();
    EXPECT_EQ(store()->getStringForKey("localUT0"), "20231114221320");
    EXPECT_EQ(store()->getStringForKey("localSaveNum"), "1.000000");
    // 50 days and 5 seconds later: 14 November becomes 3 January of the next year, and 22:13:20
    // becomes 22:13:25.
    STTimeManager::share()->setCurrentTime(1700000000 + 86400 * 50 + 5);
    saveLocalGameInfo();
    restart();
    EXPECT_EQ(store()->getStringForKey("localUT0"), "20240103221325");
    EXPECT_EQ(store()->getStringForKey("localSaveNum"), "2.000000");
}

TEST_F(SaveBookkeepingTest, ASignedInSaveStampsTheTimeUnderTheFacebookId) {
    FaceBookID = "10203040";
    // The count is not kept per account: a signed-in save carries on from 3.
    store()->setStringForKey("localSaveNum", "3.000000");
    saveLocalGameInfo();
    EXPECT_EQ(store()->getStringForKey("localUT10203040"), "20231114221320");
    EXPECT_FALSE(store()->hasKey("localUT0"));
    EXPECT_EQ(store()->getStringForKey("localSaveNum"), "4.000000");
}

TEST_F(SaveBookkeepingTest, ADamagedSaveCountStartsAgainFromZero) {
    // "nan", "inf" and "-4" do parse as numbers but cannot be counts, and "12x" is not cut down to
    // 12.
    for (const char* stored : {"abc", "-4", "nan", "inf", "12x"}) {
        store()->setStringForKey("localSaveNum", stored);
        eng::Log::clearRecent();
        saveLocalGameInfo();
        EXPECT_EQ(store()->getStringForKey("localSaveNum"), "1.000000") << stored;
        EXPECT_TRUE(logHas("is not a count")) << stored;
    }
}

TEST_F(SaveBookkeepingTest, TheCloudSaveGoesOutOnlyForASynchronisedAccountAfterThisRunsQuery) {
    // A guest: refused, even though some account synchronised on this device.
    store()->setBoolForKey("isLoginFacebook", true);
    NetTime::requestSaveGameInfo(true);
    EXPECT_TRUE(logHas("facebook didnt login, save fail"));

    FaceBookID = "555";
    store()->setBoolForKey("isLoginFacebook555", true);
    // Taken as a baseline because the fixture does not reset this number.
    const int inFlight = NetTime::requestsInFlight();
    NetTime::requestSaveGameInfo(true);  // this run's query has not succeeded yet
    EXPECT_EQ(NetTime::cloudSaveSendCount(), 0);
    EXPECT_EQ(NetTime::requestsInFlight(), inFlight);

    IS_FACEBOOK_HAS_DATA = true;
    saveGameProgress();
    // Two direct requests and the one made by saveGameProgress are counted, but only the last met
    // all the conditions and was sent.
    EXPECT_EQ(NetTime::cloudSaveRequestCount(), 3);
    EXPECT_EQ(NetTime::cloudSaveSendCount(), 1);
    EXPECT_EQ(NetTime::requestsInFlight(), inFlight + 1);  // the save is on its way
    EXPECT_EQ(store()->getStringForKey("localUT555"), "20231114221320");
    EXPECT_EQ(store()->getStringForKey("localSaveNum"), "1.000000");
}
}  // namespace
