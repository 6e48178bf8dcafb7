/*
 * Keeps the player's possessions in memory and mirrors them to the key-value store under guest or
 * signed-in keys. init fills the fields: each value is first read as its type, with a fallback,
 * and then clamped to its range. The setters update the field and the store together, and the add
 * methods go through them, so the bounds hold there too. Both currencies pass through Base64 on
 * the way in and out. Since keyFor reads the sign-in flag, a change of that flag has to be
 * followed by init.
 */
#include "manager/ProfileManager.h"

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "manager/DataBase64.h"
#include "manager/ValueBounds.h"
#include "platform/GameAnalytics.h"

namespace {
const char* const kTag = "profile";
const char* const kStarsKey = "strgTotalStars";
const char* const kCupsKey = "strgTotalCups";
const char* const kMainCoursesKey = "strgTotalMainCourses";
const char* const kUndoKey = "strgTotalUndoNum";
const char* const kGoldKey = "strgGoldNum";
const char* const kGoldIronKey = "strgGoldIronNum";
// The refusal messages of obtainIron and removeIron spell out "2 to 9", so they have to change
// along with these two limits.
constexpr int kFirstIron = 2;
constexpr int kLastIron = 9;
constexpr int kGoldPerStar = 500;

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

std::string ironKey(int n) {
    return "strgIron" + std::to_string(n);
}

// True when the text is exactly the decimal form of an int ("-5", "10000"), as setGold writes it.
bool isCanonicalInt(const std::string& text) {
    return !text.empty() && std::to_string(ProfileManager::currencyToInt(text)) == text;
}
// Logs a stored value that does not read as its type, once per key and text.
void reportGarbage(const std::string& key, const char* what, const std::string& fallback) {
    // Lives as long as the process and is not emptied by reset. The text is part of the entry, so
    // a key whose bad text changes is logged again.
    static std::set<std::pair<std::string, std::string>> reported;
    const std::string text = store()->getStringForKey(key);
    if (!reported.insert({key, text}).second) return;
    ENG_LOGW(kTag, "stored %s under \"%s\" is not %s (\"%.40s\"); reading it as %s", what, key.c_str(),
             fallback == "true" || fallback == "false" ? "true or false" : "a number", text.c_str(),
             fallback.c_str());
}
}  // namespace

// Tells a real number from a missing or unreadable one by asking with two different defaults. A
// stored 7 returns at once; a stored INT_MIN looks like the first default, but the second call
// returns it again instead of INT_MAX, which proves it is stored.
int ProfileManager::readStoredInt(const std::string& key, int fallback, const char* what) {
    const int a = store()->getIntegerForKey(key, INT_MIN);
    if (a != INT_MIN || store()->getIntegerForKey(key, INT_MAX) == INT_MIN) return a;
    if (store()->hasKey(key)) reportGarbage(key, what, std::to_string(fallback));
    return fallback;
}

bool ProfileManager::readStoredBool(const std::string& key, bool fallback, const char* what) {
    // A readable value gives the same answer whatever the default is; a missing or unreadable one
    // echoes false and then true, so the answers differ.
    const bool a = store()->getBoolForKey(key, false);
    if (a == store()->getBoolForKey(key, true)) return a;
    if (store()->hasKey(key)) reportGarbage(key, what, fallback ? "true" : "false");
    return fallback;
}

ProfileManager* ProfileManager::share() {
    static ProfileManager* instance = [] {
        auto* p = new ProfileManager();
        // init runs while the static is still being initialised, so nothing it calls may call
        // share() again: re-entering the initialisation is undefined behaviour.
        p->init();
        eng::Services::registerReset("ProfileManager", [p] { p->reset(); });
        return p;
    }();
    return instance;
}

std::string ProfileManager::keyFor(const std::string& guestKey) const {
    return isLoginFaceBook_ ? guestKey + "FaceBook" : guestKey;
}

int ProfileManager::currencyToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that INT_MIN itself fits; stop counting once past range.
    int64_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // The check keeps the 64-bit value from overflowing on long digit strings while the rest
        // of the digits are still consumed. "2147483648" accumulates to -2147483648, turns
        // positive below and is returned as INT_MAX; with a leading minus it is returned as
        // INT_MIN.
        if (value > -(int64_t{INT_MAX} + 2)) value = value * 10 - (text[i] - '0');
    }
    if (!any) return 0;
    if (!negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string ProfileManager::loadCurrency(const std::string& guestKey, int defaultValue,
                                         const char* what) const {
    const std::string key = keyFor(guestKey);
    // The default is encoded as well, so a missing key takes the same decoding path as a stored
    // value.
    const std::string fallback = DataBase64::share()->saveData(std::to_string(defaultValue));
    std::string decoded = DataBase64::share()->parseData(store()->getStringForKey(key, fallback));
    // Text such as "007" or "+5" converts to a number but is not in the form the setters write, so
    // it goes on to be logged and returned as "7" or "5".
    if (isCanonicalInt(decoded)) return decoded;
    // Tampered or damaged: keep what a plain conversion of the text gives, as a clean number.
    std::string value = std::to_string(currencyToInt(decoded));
    ENG_LOGW(kTag, "stored %s under \"%s\" is not a plain number (%zu bytes decoded); reading it as %s", what,
             key.c_str(), decoded.size(), value.c_str());
    return value;
}

namespace {
// A value read at start, kept within [lo, hi] (one log line when it was not).
int bounded(int value, int lo, int hi, const char* what) {
    const int kept = bounds::clamp(value, lo, hi);
    if (kept != value)
        ENG_LOGW(kTag, "stored %s %d is outside %d to %d; reading it as %d", what, value, lo, hi, kept);
    return kept;
}
std::string boundedText(const std::string& text, int lo, int hi, const char* what) {
    return std::to_string(bounded(ProfileManager::currencyToInt(text), lo, hi, what));
}
}  // namespace

// Clamping here changes only the fields: a stored cup count of -3 is held as 0, while the store
// keeps -3 until a setter writes that key.
void ProfileManager::init() {
    using namespace bounds;
    stars_ = bounded(readStoredInt(keyFor(kStarsKey), 0, "total stars"), 0, kMaxCourses * kMaxStarsPerCourse,
                     "total stars");
    cups_ = bounded(readStoredInt(keyFor(kCupsKey), 0, "cups"), 0, kMaxCourses, "cups");
    mainCourses_ = bounded(readStoredInt(keyFor(kMainCoursesKey), 1, "main courses"), 1, kMaxCourses + 1,
                           "main courses");
    undoNum_ = bounded(readStoredInt(keyFor(kUndoKey), 10, "undo count"), 0, kMaxUndos, "undo count");
    // Gold below 0 stays as stored: the home screen repairs it.
    gold_ = boundedText(loadCurrency(kGoldKey, 10000, "gold"), INT32_MIN, kMaxGold, "gold");
    goldIron_ =
        boundedText(loadCurrency(kGoldIronKey, 10, "golden clubs"), 0, kMaxGoldenClubs, "golden clubs");
    // SaveTransaction reads this amount before it calls init after a failed save and sets it again
    // afterwards, because it would be lost here.
    addGoldNum_ = 0;
    initIron();
}

void ProfileManager::initIron() {
    for (int n = kFirstIron; n <= kLastIron; ++n)
        irons_[n] = readStoredBool(keyFor(ironKey(n)), true, "iron");
}

// `held` points at the member for this currency, so the field and the stored text come from the
// same number. The flush follows each currency write, unlike the plain counters below.
void ProfileManager::storeCurrency(const std::string& guestKey, int value, std::string* held) {
    *held = std::to_string(value);
    store()->setStringForKey(keyFor(guestKey), DataBase64::share()->saveData(*held));
    store()->flush();
}

namespace {
// Does for values being set what bounded does for values being read; only the log wording differs.
int capped(int value, int lo, int hi, const char* what) {
    const int kept = bounds::clamp(value, lo, hi);
    if (kept != value) ENG_LOGW(kTag, "%s %d kept within %d to %d", what, value, lo, hi);
    return kept;
}
}  // namespace

void ProfileManager::setGold(int gold) {
    storeCurrency(kGoldKey, capped(gold, INT32_MIN, bounds::kMaxGold, "gold"), &gold_);
}
void ProfileManager::setGoldIron(int goldIron) {
    storeCurrency(kGoldIronKey, capped(goldIron, 0, bounds::kMaxGoldenClubs, "golden clubs"), &goldIron_);
}

// The delta is 64 bits wide and the sum is saturated before it reaches setGold, so a large credit
// cannot wrap around. With 10000 held, a delta of -500 stores 9500.
void ProfileManager::addGold(int64_t delta) {
    setGold(bounds::saturatingAdd(getGoldNum(), delta, bounds::kMaxGold));
}
void ProfileManager::addGoldIron(int64_t delta) {
    setGoldIron(bounds::saturatingAdd(getGoldIronNum(), delta, bounds::kMaxGoldenClubs));
}
void ProfileManager::addUndoNum(int64_t delta) {
    setUndoNum(bounds::saturatingAdd(undoNum_, delta, bounds::kMaxUndos));
}

void ProfileManager::setStars(int stars) {
    stars_ = stars;
    store()->setIntegerForKey(keyFor(kStarsKey), stars);
}

void ProfileManager::setCups(int cups) {
    cups_ = cups;
    store()->setIntegerForKey(keyFor(kCupsKey), cups);
}

void ProfileManager::setMainCourses(int mainCourses) {
    mainCourses_ = mainCourses;
    store()->setIntegerForKey(keyFor(kMainCoursesKey), mainCourses);
}

void ProfileManager::setUndoNum(int undoNum) {
    undoNum = capped(undoNum, 0, bounds::kMaxUndos, "undo count");
    undoNum_ = undoNum;
    store()->setIntegerForKey(keyFor(kUndoKey), undoNum);
}

bool ProfileManager::hasIron(int n) {
    // The map's operator[] inserts a false entry for an unknown number, which is why this method
    // is not const.
    return irons_[n];
}

void ProfileManager::obtainIron(int n) {
    // Without this check, obtainIron(10) would write a key that initIron, which reads 2 to 9, does
    // not load again.
    if (n < kFirstIron || n > kLastIron) {
        ENG_LOGW(kTag, "obtainIron(%d): there is no such iron (2 to 9); nothing changed", n);
        return;
    }
    store()->setBoolForKey(keyFor(ironKey(n)), true);
    irons_[n] = true;
}

void ProfileManager::removeIron(int n) {
    if (n < kFirstIron || n > kLastIron) {
        ENG_LOGW(kTag, "removeIron(%d): there is no such iron (2 to 9); nothing changed", n);
        return;
    }
    store()->setBoolForKey(keyFor(ironKey(n)), false);
    irons_[n] = false;
}

void ProfileManager::setIsLoginFaceBook(bool signedIn) {
    // The flag has to change before init, which builds its keys from it. Nothing is copied between
    // the two sets: the fields simply take the values of the other one.
    isLoginFaceBook_ = signedIn;
    init();
}

void ProfileManager::passLevelGetGoldWithStarNum(int stars) {
    if (stars < 0) {
        ENG_LOGW(kTag, "course reward for %d stars refused: a star count is never negative", stars);
        return;
    }
    // Widened before multiplying, since an int product would overflow from 4294968 stars up. Two
    // stars give 1000 gold; zero stars add nothing but still send the event.
    const int64_t reward = int64_t{stars} * kGoldPerStar;
    addGold(reward);
    gameanalytics::GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Gold",
                                                   static_cast<float>(reward), "Reward", "LevelEndGold");
}

void ProfileManager::reset() {
    stars_ = cups_ = mainCourses_ = undoNum_ = 0;
    gold_.clear();
    goldIron_.clear();
    // Also drops the false entries that hasIron added for other numbers; initIron refills 2 to 9.
    irons_.clear();
    addGoldNum_ = 0;
    // Cleared before init so that the guest keys are the ones read.
    isLoginFaceBook_ = false;
    init();
}
