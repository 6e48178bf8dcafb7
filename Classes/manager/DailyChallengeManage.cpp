/*
 * Keeps the daily challenge: its date, the courses drawn for it, the stars won on each level and a
 * count of three-star wins. All of these live in the user defaults, with the date, courses and
 * count also held in memory. loadCoursesOf() is where a date becomes current: it reads back the
 * stored courses if the date is unchanged, and otherwise saves the new date and draws new ones.
 * Results are stored under a key built from date, level and login state, and
 * getDailyChallengeDefaultData() walks back from today to find a day not yet completed.
 */
#include "manager/DailyChallengeManage.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "platform/STTimeManager.h"

namespace {
const char* const kTag = "daily";
const char* const kYearKey = "last_challenge_year";
const char* const kMonthKey = "last_challenge_month";
const char* const kDayKey = "last_challenge_day";
const char* const kWinNumKey = "totay_win_num";
const char* const kTagKeys[3] = {"level_tag_one", "level_tag_two", "level_tag_three"};
constexpr int kDefaultYear = 2016;
constexpr int kDefaultMonth = 5;
constexpr int kDefaultDay = 1;
// A stored slot with no course (fewer than three passed courses when it was drawn).
constexpr int kNoCourse = -1;

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

// The month is checked before the day because getTotalDayOfMonth() answers 31 for a month outside
// 1 to 12.
bool isDate(int year, int month, int day) {
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DailyChallengeManage::getTotalDayOfMonth(year, month);
}

// Gives 0 to n - 1. n must be above zero, as the remainder by zero is undefined; randTodayLevel()
// returns early in that case. The numbers come from the random source that GameApp seeds at
// launch.
int drawBelow(int n) {
    return static_cast<int>(lrand48() % n);
}
}  // namespace

DailyChallengeManage* DailyChallengeManage::share() {
    // The instance is made on the first call and never deleted, so the pointer captured by the
    // reset callback stays valid.
    static DailyChallengeManage* instance = [] {
        auto* m = new DailyChallengeManage();
        m->init();
        eng::Services::registerReset("DailyChallengeManage", [m] { m->reset(); });
        return m;
    }();
    return instance;
}

void DailyChallengeManage::init() {
    const int y = store()->getIntegerForKey(kYearKey, kDefaultYear);
    const int m = store()->getIntegerForKey(kMonthKey, kDefaultMonth);
    const int d = store()->getIntegerForKey(kDayKey, kDefaultDay);
    // The three parts are accepted or replaced together, so a valid year is never combined with a
    // default day. The replacement is made in memory; the store keeps its values until
    // setChallengeData() writes.
    if (isDate(y, m, d)) {
        year_ = y;
        month_ = m;
        day_ = d;
    } else {
        ENG_LOGW(kTag, "stored challenge date %d-%d-%d is not a date; using %d-%d-%d", y, m, d, kDefaultYear,
                 kDefaultMonth, kDefaultDay);
        year_ = kDefaultYear;
        month_ = kDefaultMonth;
        day_ = kDefaultDay;
    }
    todayWinNum_ = store()->getIntegerForKey(kWinNumKey, 0);
    if (todayWinNum_ < 0) {
        ENG_LOGW(kTag, "stored daily win count %d is negative; using 0", todayWinNum_);
        todayWinNum_ = 0;
    }
    playLevel_ = 0;
    justNowSuccess_ = false;
    // The stored courses are not read here. The list stays empty until loadCoursesOf() fills it
    // for a date.
    levelTags_.clear();
    initDailyLevelGold();
}

void DailyChallengeManage::initDailyLevelGold() {
    dailyGold_ = {1000, 1500, 2000};
}

// Memory and store change together, without checking the date. The drawn courses are left alone,
// so loadCoursesOf() follows this with a new draw.
void DailyChallengeManage::setChallengeData(int year, int month, int day) {
    year_ = year;
    month_ = month;
    day_ = day;
    store()->setIntegerForKey(kYearKey, year);
    store()->setIntegerForKey(kMonthKey, month);
    store()->setIntegerForKey(kDayKey, day);
}

// Rebuilds the list from the three stored slots. Empty or out-of-range slots are left out, so the
// list can hold fewer than three courses.
void DailyChallengeManage::pushLevelTag() {
    levelTags_.clear();
    const int courses = static_cast<int>(LevelManager::getCourseHoleCounts().size());
    for (const char* key : kTagKeys) {
        const int tag = store()->getIntegerForKey(key, 0);
        if (tag == kNoCourse) continue;
        if (tag < 0 || tag >= courses) {
            ENG_LOGW(kTag, "stored daily course %s = %d is not a course (%d exist); dropped", key, tag,
                     courses);
            continue;
        }
        levelTags_.push_back(tag);
    }
}

void DailyChallengeManage::randTodayLevel() {
    levelTags_.clear();
    const int n = LevelManager::share()->getCurPassLevel();
    if (n <= 0) {
        ENG_LOGW(kTag, "no passed course to draw the daily courses from");
        // Clears all three slots in the store too; otherwise the courses of an earlier date would
        // be read back as belonging to this one.
        for (const char* key : kTagKeys) store()->setIntegerForKey(key, kNoCourse);
        return;
    }
    // Each slot draws until it differs from the slots before it; with fewer passed courses than
    // slots the remaining slots stay empty instead of drawing for ever.
    for (int slot = 0; slot < 3; ++slot) {
        // With n = 2, slots 0 and 1 receive courses 0 and 1 in some order and slot 2 is stored as
        // -1.
        if (slot >= n) {
            store()->setIntegerForKey(kTagKeys[slot], kNoCourse);
            continue;
        }
        int pick = drawBelow(n);
        // The redraw loop can end because slot is below n here: at most slot values are taken,
        // which leaves at least one of the n free.
        auto taken = [&](int v) {
            for (int t : levelTags_)
                if (t == v) return true;
            return false;
        };
        while (taken(pick)) pick = drawBelow(n);
        levelTags_.push_back(pick);
        store()->setIntegerForKey(kTagKeys[slot], pick);
    }
    ENG_LOGI(kTag, "daily courses of %d-%d-%d drawn from %d passed: %zu", year_, month_, day_, n,
             levelTags_.size());
}

void DailyChallengeManage::loadCoursesOf(const ChallengeDate& date) {
    if (getChallengeDate() == date) {
        pushLevelTag();
        return;
    }
    // The date is set before the draw, whose log line prints the current date. Asking for this
    // date again then takes the branch above and gives the same courses.
    setChallengeData(date.year, date.month, date.day);
    randTodayLevel();
}

// The suffix keeps results made while logged in apart from those made while logged out, so the
// same day can have two sets of stars.
std::string DailyChallengeManage::resultKey(int year, int month, int day, int level) {
    char key[96];
    std::snprintf(key, sizeof key, "Is_Challenge_Success_%d_%d_%d_%d%s", year, month, day, level,
                  ProfileManager::share()->getIsLoginFaceBook() ? "_fb" : "");
    return key;
}

int DailyChallengeManage::getChallengeLevelStar(int year, int month, int day, int level) {
    // A level with no stored result reads as 0 stars. Values outside 0 to 3 are limited for the
    // caller, and the stored value is left unchanged.
    const int stars = store()->getIntegerForKey(resultKey(year, month, day, level).c_str(), 0);
    if (stars < 0 || stars > 3) {
        ENG_LOGW(kTag, "stored daily stars %d of %d-%d-%d level %d are out of 0..3; read as %d", stars, year,
                 month, day, level, stars < 0 ? 0 : 3);
        return stars < 0 ? 0 : 3;
    }
    return stars;
}

bool DailyChallengeManage::judgeChallengeSuccess(int year, int month, int day) {
    // Levels count from 1 here and in the result keys, while the course slots count from 0. One
    // star on each of the three levels is enough.
    for (int level = 1; level <= 3; ++level)
        if (getChallengeLevelStar(year, month, day, level) < 1) return false;
    return true;
}

void DailyChallengeManage::success(int year, int month, int day, int stars) {
    // The level comes from playLevel_, not from an argument, so it must be set to the level played
    // before this call; init() leaves it at 0.
    store()->setIntegerForKey(resultKey(year, month, day, playLevel_).c_str(), stars);
    if (stars > 2) {
        ++todayWinNum_;
        store()->setIntegerForKey(kWinNumKey, todayWinNum_);
    }
}

// Wins count from 1: n = 1, 2 and 3 give 1000, 1500 and 2000. Any other n, such as 0 or 4, gives
// the first amount, 1000.
int DailyChallengeManage::getDailyLevelGoldWithWinNum(int n) const {
    if (dailyGold_.empty()) return 0;
    if (n >= 1 && n <= static_cast<int>(dailyGold_.size())) return dailyGold_[static_cast<size_t>(n - 1)];
    return dailyGold_[0];
}

int DailyChallengeManage::getTotalDayOfMonth(int year, int month) {
    switch (month) {
        case 2: {
            // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            return leap ? 29 : 28;
        }
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

ChallengeDate DailyChallengeManage::today() {
    // The time comes from STTimeManager and is split in the device's time zone, so the challenge
    // day changes at local midnight. tm_year counts from 1900 and tm_mon from 0, hence the
    // additions.
    const std::time_t t = static_cast<std::time_t>(STTimeManager::share()->getCurrentTime());
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

ChallengeDate DailyChallengeManage::getDailyChallengeDefaultData() {
    const ChallengeDate now = today();
    ChallengeDate d = now;
    bool crossed = false;
    // Goes back one day at a time and returns the latest day not completed. From 2 March 2024 it
    // tries 2 and 1 March, then 29 February down to the 1st, and falls back to today if all are
    // done.
    for (;;) {
        if (!isChallengeSuccess(d.year, d.month, d.day)) return d;
        if (d.day > 1) {
            --d.day;
            continue;
        }
        if (crossed) return now;  // the walk covers this month and the previous one only
        crossed = true;
        // The month changes before the day is set, because the last day depends on the new month
        // and year. January steps back to December of the year before.
        if (--d.month < 1) {
            d.month = 12;
            --d.year;
        }
        d.day = getTotalDayOfMonth(d.year, d.month);
    }
}

void DailyChallengeManage::reset() {
    init();
}
