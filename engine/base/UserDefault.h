#pragma once
// The persistent key-value store, kept in one SQLite file (table kv: key TEXT PRIMARY KEY, value TEXT).
//
// Values are stored as text: booleans as "true"/"false", numbers in decimal (doubles with enough
// digits to read back exactly). A getter returns its default when the key is missing or its text does
// not read as the asked type. Every setter writes through at once with synchronous commits: once it
// returns true the value survives a crash. A setter that cannot write (disk full, read-only folder)
// logs the failure, returns false and leaves the old value in place, in memory and on disk.
//
// open() moves a store file that cannot be opened or is damaged aside, renamed
// "<file>.broken-YYYYMMDD-HHMMSS", logs it and starts a fresh store. When not even a fresh file can
// be made, the store lives in memory for this run (logged). Any use before open() opens
// "<data folder>/store.sqlite". Main-thread use is expected; calls are nevertheless serialised.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class UserDefault {
public:
    static UserDefault* getInstance();

    // Opens (or creates) the store at filePath, closing any store open before. False when the
    // file could not be used and the store fell back to memory.
    bool open(const std::string& filePath);
    void close();
    bool isOpen() const;
    // The file in use ("" while closed or in memory).
    std::string filePath() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setStringForKey(const std::string& key, const std::string& value);

    bool deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key);

    // Every setter already commits durably, so there is nothing left to write; true while the
    // store is backed by its file.
    bool flush();

    // Caps the store file at maxPages database pages (0 lifts the cap) for this connection. Used
    // to stand in for a full disk.
    void setPageLimit(int64_t maxPages);

private:
    UserDefault() = default;
    bool openLocked(const std::string& filePath);
    bool tryOpen(const std::string& filePath, std::string* why);
    void closeLocked();
    void ensureOpenLocked();
    bool loadAllLocked(std::string* why);
    bool writeLocked(const std::string& key, const std::string& value);
    const std::string* findLocked(const std::string& key);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::string path_;
    bool inMemory_ = false;
    std::unordered_map<std::string, std::string> cache_;
};

}  // namespace eng
