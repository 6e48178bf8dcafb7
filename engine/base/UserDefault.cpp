#include "base/UserDefault.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Paths.h"

namespace fs = std::filesystem;

namespace eng {
namespace {
constexpr const char* kTag = "store";

enum class OpenResult { Ok, Damaged, Failed };

// Errors that mean the file is not (or no longer) a store of ours, as opposed to a busy, locked
// or unwritable one, which is left alone.
bool isDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a database with some other layout
            return true;
        default:
            return false;
    }
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tmv);
    return buf;
}

// Renames the file and its journal companions to "<file>.broken-<stamp>[-n]"; "" when it could not.
std::string moveAside(const std::string& path) {
    std::error_code ec;
    std::string base = path + ".broken-" + timestamp();
    std::string target = base;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        ENG_LOGE(kTag, "cannot move damaged store %s aside: %s", path.c_str(), ec.message().c_str());
        return {};
    }
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        std::string from = path + companion;
        if (fs::exists(from, ec)) fs::rename(from, target + companion, ec);
    }
    return target;
}

bool parseDouble(const std::string& text, double* out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || errno == ERANGE) return false;
    *out = v;
    return true;
}

bool parseInt(const std::string& text, int* out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, 10);
    if (end != begin && *end == '\0' && errno == 0) {
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        *out = static_cast<int>(v);
        return true;
    }
    double d = 0;  // a number written as "3.000000" still reads as an integer
    if (!parseDouble(text, &d) || !std::isfinite(d)) return false;
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    *out = static_cast<int>(d);
    return true;
}

std::string formatDouble(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault* instance = new UserDefault();
    return instance;
}

bool UserDefault::open(const std::string& filePath) {
    std::lock_guard<std::mutex> lock(mutex_);
    return openLocked(filePath);
}

bool UserDefault::openLocked(const std::string& filePath) {
    closeLocked();
    std::string why;
    std::error_code ec;
    if (fs::path parent = fs::path(filePath).parent_path(); !parent.empty()) {
        FileUtils::createDirectories(parent.string());
    }
    OpenResult r = tryOpen(filePath, &why) ? OpenResult::Ok : OpenResult::Failed;
    if (r == OpenResult::Failed && fs::exists(filePath, ec) && why.rfind("damaged:", 0) == 0) {
        std::string aside = moveAside(filePath);
        if (!aside.empty()) {
            ENG_LOGE(kTag, "store %s is damaged (%s); moved to %s, starting a fresh store", filePath.c_str(),
                     why.c_str() + 8, aside.c_str());
            r = tryOpen(filePath, &why) ? OpenResult::Ok : OpenResult::Failed;
        }
    }
    if (r == OpenResult::Ok) {
        path_ = filePath;
        ENG_LOGI(kTag, "opened %s (%zu keys)", filePath.c_str(), cache_.size());
        return true;
    }
    ENG_LOGE(kTag, "cannot use store %s (%s); keeping values in memory for this run", filePath.c_str(),
             why.c_str());
    std::string ignored;
    if (!tryOpen(":memory:", &ignored)) ENG_LOGE(kTag, "in-memory store failed too: %s", ignored.c_str());
    inMemory_ = true;
    path_.clear();
    return false;
}

// Opens, checks and loads one database. On failure `why` starts with "damaged:" when the file
// itself is at fault, and everything opened is closed again.
bool UserDefault::tryOpen(const std::string& filePath, std::string* why) {
    auto fail = [&](int rc, const char* step) {
        *why = std::string(isDamage(rc) ? "damaged:" : "") + step + ": " +
               (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        closeLocked();
        return false;
    };
    int rc = sqlite3_open_v2(filePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // The check reads every page of the file, which also tells a foreign file from a store.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "check");
    rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                              : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc, "check");
    if (verdict != "ok") {
        *why = "damaged:integrity check: " + verdict;
        closeLocked();
        return false;
    }
    rc = sqlite3_exec(db_,
                      "PRAGMA synchronous=FULL;"
                      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "create");
    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &upsert_,
                            nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
    rc = sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
    if (!loadAllLocked(why)) {
        closeLocked();
        return false;
    }
    return true;
}

bool UserDefault::loadAllLocked(std::string* why) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &all, nullptr);
    if (rc != SQLITE_OK) {
        *why = std::string(isDamage(rc) ? "damaged:" : "") + "read: " + sqlite3_errmsg(db_);
        return false;
    }
    cache_.clear();
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(all, 0);
        const unsigned char* v = sqlite3_column_text(all, 1);
        if (!k || !v) continue;
        cache_[reinterpret_cast<const char*>(k)] =
            std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(sqlite3_column_bytes(all, 1)));
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
        *why = std::string(isDamage(rc) ? "damaged:" : "") + "read: " + sqlite3_errmsg(db_);
        cache_.clear();
        return false;
    }
    return true;
}

void UserDefault::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
}

void UserDefault::closeLocked() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (erase_) sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    path_.clear();
    inMemory_ = false;
    cache_.clear();
}

bool UserDefault::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_ != nullptr;
}

std::string UserDefault::filePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void UserDefault::ensureOpenLocked() {
    if (!db_) openLocked(Paths::dataDir() + "/store.sqlite");
}

const std::string* UserDefault::findLocked(const std::string& key) {
    ensureOpenLocked();
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

bool UserDefault::writeLocked(const std::string& key, const std::string& value) {
    ensureOpenLocked();
    if (key.empty()) {
        ENG_LOGW(kTag, "refusing to store a value under an empty key");
        return false;
    }
    if (!upsert_) return false;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        ENG_LOGE(kTag, "cannot store key \"%s\": %s; the previous value is kept", key.c_str(),
                 sqlite3_errstr(rc));
        return false;
    }
    cache_[key] = value;
    if (inMemory_) {
        ENG_LOGW(kTag, "key \"%s\" kept in memory only: the store file is unavailable", key.c_str());
        return false;
    }
    return true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* v = findLocked(key);
    if (!v) return defaultValue;
    if (*v == "true" || *v == "1") return true;
    if (*v == "false" || *v == "0") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* v = findLocked(key);
    int out = 0;
    return v && parseInt(*v, &out) ? out : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* v = findLocked(key);
    double out = 0;
    return v && parseDouble(*v, &out) ? static_cast<float>(out) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* v = findLocked(key);
    double out = 0;
    return v && parseDouble(*v, &out) ? out : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* v = findLocked(key);
    return v ? *v : defaultValue;
}

bool UserDefault::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeLocked(key, value ? "true" : "false");
}

bool UserDefault::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeLocked(key, std::to_string(value));
}

bool UserDefault::setFloatForKey(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeLocked(key, formatDouble(value, 9));
}

bool UserDefault::setDoubleForKey(const std::string& key, double value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeLocked(key, formatDouble(value, 17));
}

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeLocked(key, value);
}

bool UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureOpenLocked();
    if (!erase_) return false;
    sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(erase_);
    sqlite3_reset(erase_);
    sqlite3_clear_bindings(erase_);
    if (rc != SQLITE_DONE) {
        ENG_LOGE(kTag, "cannot delete key \"%s\": %s; the value is kept", key.c_str(), sqlite3_errstr(rc));
        return false;
    }
    cache_.erase(key);
    return !inMemory_;
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return findLocked(key) != nullptr;
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureOpenLocked();
    return db_ != nullptr && !inMemory_;
}

void UserDefault::setPageLimit(int64_t maxPages) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureOpenLocked();
    if (!db_) return;
    // max_page_count cannot go below the current size; a lifted cap is SQLite's own maximum.
    std::string sql = "PRAGMA max_page_count=" + std::to_string(maxPages > 0 ? maxPages : 4294967294LL);
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace eng
