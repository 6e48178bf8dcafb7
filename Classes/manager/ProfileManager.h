#pragma once
// What the player owns and has achieved: gold, golden clubs, the irons in the club bag, undos,
// total stars, cups and opened main courses.
//
// Loaded from the key-value store on first use and written back at the moment a value changes.
// The store keeps a guest set of keys and a signed-in set (the guest name followed by
// "FaceBook"); the sign-in flag picks the set at every access. The two currencies are kept as
// decimal text and stored as Base64 of that text.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <string>

class ProfileManager {
public:
    static ProfileManager* share();

    // Loads every field from the set the sign-in flag selects (defaults for missing keys) and sets
    // the add-gold amount to 0.
    void init();
    void initIron();

    // The currencies as decimal text. A stored text that does not decode to a number reads as
    // "0"; a number beyond the int range reads as the nearest int.
    std::string getGold() const { return gold_; }
    std::string getGoldIron() const { return goldIron_; }
    // The same as integers.
    int getGoldNum() const { return currencyToInt(gold_); }
    int getGoldIronNum() const { return currencyToInt(goldIron_); }
    // Hold the value and store it (Base64 of its decimal text) under the key of the current set.
    // A value above its bound (ValueBounds.h) is held and stored as the bound, with a log line;
    // golden clubs below 0 as 0. (Gold below 0 is kept: the home screen repairs it.)
    void setGold(int gold);
    void setGoldIron(int goldIron);
    // Gold, golden clubs and undos changed by `delta` (a credit or, after the caller checked the
    // balance, a spend); the sum saturates within 0 and the value's bound, so it never overflows.
    void addGold(int64_t delta);
    void addGoldIron(int64_t delta);
    void addUndoNum(int64_t delta);

    int getStars() const { return stars_; }
    int getCups() const { return cups_; }
    int getMainCourses() const { return mainCourses_; }
    int getUndoNum() const { return undoNum_; }
    void setStars(int stars);
    void setCups(int cups);
    void setMainCourses(int mainCourses);
    void setUndoNum(int undoNum);

    // Iron clubs 2 to 9. hasIron of a number never loaded answers false (and remembers it so).
    bool hasIron(int n);
    // Put the iron into the bag / take it out, and store it. Numbers outside 2..9 are refused with
    // a log line.
    void obtainIron(int n);
    void removeIron(int n);

    // The most recent gold credit, for the "+%d" animations; never stored.
    void setAddGoldNum(int n) { addGoldNum_ = n; }
    int getAddGoldNum() const { return addGoldNum_; }

    bool getIsLoginFaceBook() const { return isLoginFaceBook_; }
    // Switches the key set and reloads every field from it.
    void setIsLoginFaceBook(bool signedIn);

    // The course-end reward: 500 gold per newly earned star, with its analytics resource event.
    void passLevelGetGoldWithStarNum(int stars);

    // The key of the current set for a guest key name.
    std::string keyFor(const std::string& guestKey) const;

    // Decimal text to int the way callers read the currencies: optional blanks and sign, then
    // digits up to the first other character; no digits gives 0; beyond the int range gives
    // INT_MIN or INT_MAX.
    static int currencyToInt(const std::string& text);

    // A stored integer / boolean under `key`; `fallback` when the key is missing, and also (with
    // one log line naming the key, once per key and text) when its text is not of that type.
    // `what` names the value in that line.
    static int readStoredInt(const std::string& key, int fallback, const char* what);
    static bool readStoredBool(const std::string& key, bool fallback, const char* what);

    // Back to a fresh guest profile read from the store, as at start-up (tests, after the store
    // was reopened).
    void reset();

private:
    ProfileManager() = default;
    std::string loadCurrency(const std::string& guestKey, int defaultValue, const char* what) const;
    void storeCurrency(const std::string& guestKey, int value, std::string* held);

    int stars_ = 0;
    int cups_ = 0;
    int mainCourses_ = 0;
    int undoNum_ = 0;
    std::string gold_;
    std::map<int, bool> irons_;
    std::string goldIron_;
    int addGoldNum_ = 0;
    bool isLoginFaceBook_ = false;
};
