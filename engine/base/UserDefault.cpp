/*
 * A key-value store of texts in one SQLite table, mirrored whole in memory: reads are answered
 * from the mirror, and a setter writes to the file before it returns. Public methods take the
 * mutex and call the ...Locked ones, which expect it to be held. The file opens on first use; a
 * damaged one is moved aside, one held by another process stays closed, and one that is otherwise
 * unusable is replaced by a database in memory. Values the disk refuses wait in unsaved_ and go
 * out with the next change, and a listener hears when the state of writing changes.
 */
#include "base/UserDefault.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <thread>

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
    // The low byte is the primary result code; extended codes add detail above it.
    // SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, SQLITE_IOERR.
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

bool isBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// ---- The crash test hook: a VFS over the default one that counts the file writes.
std::atomic<int> gCrashAt{0};
std::atomic<int> gWrites{0};
// Read when a database is opened, to choose the VFS. A store that was already open when a hook was
// set goes on uncounted until it is opened again.
std::atomic<bool> gCounting{false};
std::atomic<int> gFault{0};  // a WriteProblem the counting VFS stands in for
sqlite3_vfs* gRealVfs = nullptr;
constexpr const char* kCountingVfs = "golf-counting";

// Called before the operation is carried out, so with a threshold of 3 two writes reach the file
// and the process ends instead of making the third. _exit runs no destructors or exit handlers, so
// nothing is closed or rolled back on the way out, as in a real crash.
void countWrite() {
    const int n = ++gWrites;
    const int at = gCrashAt.load();
    if (at > 0 && n >= at) _exit(UserDefault::kCrashExitCode);
}

struct CountingFile {
    // Must stay the first member: SQLite passes a sqlite3_file*, and realOf() casts that same
    // address back to CountingFile.
    sqlite3_file base;
    sqlite3_file* real;  // lives right after this struct
};
sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<CountingFile*>(f)->real;
}
int cfClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int cfRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
// Gives the code the simulated fault returns, or SQLITE_OK when the operation should go through.
// The caller passes its own I/O code, so that a failed write and a failed truncate stay distinct.
int faultRc(int ioerr) {
    switch (static_cast<WriteProblem>(gFault.load())) {
        case WriteProblem::DiskFull:
            return SQLITE_FULL;
        case WriteProblem::IoError:
            return ioerr;
        case WriteProblem::ReadOnly:  // a file made read-only while open
            return SQLITE_READONLY;
        default:
            return SQLITE_OK;
    }
}
int cfWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // Counted before the fault is looked at, so writes that a simulated fault refuses count as
    // well.
    countWrite();
    if (const int rc = faultRc(SQLITE_IOERR_WRITE)) return rc;
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int cfTruncate(sqlite3_file* f, sqlite3_int64 size) {
    countWrite();
    if (const int rc = faultRc(SQLITE_IOERR_TRUNCATE)) return rc;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int cfSync(sqlite3_file* f, int flags) {
    countWrite();
    // Of the simulated faults only an I/O error fails a sync; a full or read-only disk shows up in
    // the writes and truncates instead.
    if (gFault.load() == static_cast<int>(WriteProblem::IoError)) return SQLITE_IOERR_FSYNC;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int cfFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int cfLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int cfUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int cfCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int cfFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int cfSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int cfDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
// Version 1 of the method table: SQLite does not use the shared-memory and memory-mapping slots,
// which are null here.
const sqlite3_io_methods kCountingIo = {1,
                                        cfClose,
                                        cfRead,
                                        cfWrite,
                                        cfTruncate,
                                        cfSync,
                                        cfFileSize,
                                        cfLock,
                                        cfUnlock,
                                        cfCheckReservedLock,
                                        cfFileControl,
                                        cfSectorSize,
                                        cfDeviceCharacteristics,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};

int cvOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* cf = reinterpret_cast<CountingFile*>(f);
    // SQLite allocates szOsFile bytes for each file. The first part is our struct and the rest,
    // starting at cf + 1, belongs to the real VFS.
    cf->real = reinterpret_cast<sqlite3_file*>(cf + 1);
    cf->real->pMethods = nullptr;
    if (gFault.load() == static_cast<int>(WriteProblem::ReadOnly) && (flags & SQLITE_OPEN_MAIN_DB)) {
        // As the system opens a file the process may not write: read-only.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = gRealVfs->xOpen(gRealVfs, name, cf->real, flags, outFlags);
    // Null methods tell SQLite that there is nothing to close after a failed open. When the real
    // VFS did set its methods, ours must be set too, so that xClose reaches it.
    f->pMethods = cf->real->pMethods ? &kCountingIo : nullptr;
    return rc;
}
int cvDelete(sqlite3_vfs*, const char* name, int syncDir) {
    countWrite();
    return gRealVfs->xDelete(gRealVfs, name, syncDir);
}
int cvAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return gRealVfs->xAccess(gRealVfs, name, flags, out);
}
int cvFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gRealVfs->xFullPathname(gRealVfs, name, n, out);
}
int cvRandomness(sqlite3_vfs*, int n, char* out) {
    return gRealVfs->xRandomness(gRealVfs, n, out);
}
int cvSleep(sqlite3_vfs*, int us) {
    return gRealVfs->xSleep(gRealVfs, us);
}
int cvCurrentTime(sqlite3_vfs*, double* out) {
    return gRealVfs->xCurrentTime(gRealVfs, out);
}
int cvGetLastError(sqlite3_vfs*, int n, char* out) {
    return gRealVfs->xGetLastError ? gRealVfs->xGetLastError(gRealVfs, n, out) : 0;
}

void registerCountingVfs() {
    // Static because SQLite keeps the pointer to a registered VFS for as long as it is registered.
    static sqlite3_vfs vfs{};
    static bool done = false;
    if (done) return;
    done = true;
    // The default VFS is there to be found only after SQLite has been initialised.
    sqlite3_initialize();
    gRealVfs = sqlite3_vfs_find(nullptr);
    vfs.iVersion = 1;
    vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + gRealVfs->szOsFile;
    vfs.mxPathname = gRealVfs->mxPathname;
    vfs.zName = kCountingVfs;
    vfs.xOpen = cvOpen;
    vfs.xDelete = cvDelete;
    vfs.xAccess = cvAccess;
    vfs.xFullPathname = cvFullPathname;
    vfs.xRandomness = cvRandomness;
    vfs.xSleep = cvSleep;
    vfs.xCurrentTime = cvCurrentTime;
    vfs.xGetLastError = cvGetLastError;
    // The 0 leaves the system's VFS as the default; a database goes through this one only when it
    // is opened with its name.
    sqlite3_vfs_register(&vfs, 0);
}

// Waits for a store another process holds: logs once, then gives up after `ms` in total.
struct BusyWait {
    std::string path;
    int ms = 0;
    bool logged = false;
};
// SQLite calls this while a lock is held elsewhere; 0 gives up and lets the call fail as busy, 1
// tries again. With ms = 100 it sleeps on tries 0 to 4, five times 20 ms, and gives up on try 5.
// With ms = 0 it gives up at once and logs nothing.
int busyHandler(void* arg, int tries) {
    auto* wait = static_cast<BusyWait*>(arg);
    constexpr int kStepMs = 20;
    if (tries * kStepMs >= wait->ms) return 0;
    if (!wait->logged) {
        wait->logged = true;
        ENG_LOGW(kTag, "store %s is in use by another process; waiting up to %d s", wait->path.c_str(),
                 (wait->ms + 999) / 1000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    return 1;
}

// Separates failures of the disk from all others. A value refused by the disk is kept aside and
// retried, while after a failure that maps to None, such as a busy store, the previous value
// stays. SQLITE_CANTOPEN belongs to the disk group because SQLite may have to create a journal
// file in the middle of a write.
WriteProblem problemOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return WriteProblem::DiskFull;
        case SQLITE_READONLY:
            return WriteProblem::ReadOnly;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            return WriteProblem::IoError;
        default:
            return WriteProblem::None;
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
    // Two moves within one second share a stamp; the second gets "-2", the next "-3", so an
    // earlier copy is not overwritten.
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        ENG_LOGE(kTag, "cannot move damaged store %s aside: %s", path.c_str(), ec.message().c_str());
        return {};
    }
    // The companions follow under the new name. A journal left at the old name would be taken by
    // SQLite as belonging to the fresh database created there.
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        std::string from = path + companion;
        if (fs::exists(from, ec)) fs::rename(from, target + companion, ec);
    }
    return target;
}

// Accepts the text only when all of it is one number: "12abc" fails, and so does a value out of
// double's range. On failure *out is left untouched.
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

// Tries a whole number first, then a decimal one cut towards zero: "42" gives 42, "3.75" gives 3
// and "1e3" gives 1000. "3000000000" is refused because it does not fit an int. On failure *out is
// left untouched.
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
    // Checked before the cast, since converting a double outside int's range is undefined
    // behaviour.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    *out = static_cast<int>(d);
    return true;
}

// `digits` counts significant digits. The setters pass 9 for float and 17 for double, enough for
// the same value to come back: 0.1f is stored as "0.100000001".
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

// WriteProblem::None lifts the fault again, while stores opened later still go through the
// counting VFS.
void UserDefault::simulateDiskFault(WriteProblem problem) {
    registerCountingVfs();
    gCounting = true;
    gFault = static_cast<int>(problem);
}

// With n = 0 the writes are counted and the process is left running, which tells how many crash
// points a run has. The count is zeroed before the new threshold is set, so an old count cannot
// trigger it.
void UserDefault::crashAtWrite(int n) {
    registerCountingVfs();
    gCounting = true;
    gWrites = 0;
    gCrashAt = n;
}

int UserDefault::writesCounted() {
    return gWrites.load();
}

std::string UserDefault::openError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return openError_;
}

bool UserDefault::openWasBusy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return openBusy_;
}

void UserDefault::setBusyWaitMs(int ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    busyWaitMs_ = std::max(0, ms);
}

// Returns true only when the file itself is in use. False covers two states: a store in memory
// that still takes values, or, when another process holds the file, no database at all.
bool UserDefault::openLocked(const std::string& filePath) {
    closeLocked();
    openError_.clear();
    openBusy_ = false;
    std::string why;
    std::error_code ec;
    if (fs::path parent = fs::path(filePath).parent_path(); !parent.empty()) {
        FileUtils::createDirectories(parent.string());
    }
    OpenResult r = tryOpen(filePath, &why) ? OpenResult::Ok : OpenResult::Failed;
    // tryOpen() reports the kind of failure as a prefix of `why`, and rfind(..., 0) == 0 tests for
    // it at the start. If the file cannot be moved it stays where it is, and the code goes on to
    // the store in memory instead of overwriting it.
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
    if (why.rfind("busy:", 0) == 0) {
        // Another process holds the store: running on without it would lose what it holds.
        openBusy_ = true;
        openError_ = "store " + filePath + " is in use by another process (" + why.substr(5) + ")";
        ENG_LOGE(kTag, "%s; not opened", openError_.c_str());
        return false;
    }
    openError_ = "cannot use store " + filePath + " (" + why + ")";
    // Whether anything runs on without the file is the caller's choice (the game stops), so this
    // line claims nothing of it; writes to the store in memory say so one by one.
    ENG_LOGE(kTag, "cannot use store %s (%s)", filePath.c_str(), why.c_str());
    std::string ignored;
    if (!tryOpen(":memory:", &ignored)) ENG_LOGE(kTag, "in-memory store failed too: %s", ignored.c_str());
    // Set after tryOpen(), because a failure in there runs closeLocked(), which clears the flag.
    inMemory_ = true;
    path_.clear();
    return false;
}

// Opens, checks and loads one database. On failure `why` starts with "damaged:" when the file
// itself is at fault, and everything opened is closed again.
bool UserDefault::tryOpen(const std::string& filePath, std::string* why) {
    // Builds the message before closing, since sqlite3_errmsg() needs the connection. SQLite may
    // hand back a connection even when the open fails, and that one must be closed too.
    auto fail = [&](int rc, const char* step) {
        *why = std::string(isDamage(rc) ? "damaged:" : (isBusy(rc) ? "busy:" : "")) + step + ": " +
               (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        closeLocked();
        return false;
    };
    const bool counting = gCounting.load() && filePath != ":memory:";
    int rc = sqlite3_open_v2(filePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             counting ? kCountingVfs : nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    // The handler gets the address of this local. It must not outlive the function: the failing
    // paths close the connection, and the successful one replaces the handler at the end.
    BusyWait wait{filePath, busyWaitMs_, false};
    sqlite3_busy_handler(db_, busyHandler, &wait);
    // The check reads every page of the file, which also tells a foreign file from a store.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "check");
    rc = sqlite3_step(check);
    // A sound database yields the single row "ok", otherwise the first row describes a problem.
    // The text is copied because it dies with the statement in sqlite3_finalize().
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
    // FULL makes SQLite sync at each commit, so a stored value outlasts a power cut.
    rc = sqlite3_exec(db_,
                      "PRAGMA synchronous=FULL;"
                      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "create");
    // Preparing also tests the layout: if a table kv exists without these columns, this fails with
    // SQLITE_ERROR, which counts as damage and gets the file moved aside.
    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &upsert_,
                            nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
    rc = sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
    if (!loadAllLocked(why)) {
        closeLocked();
        return false;
    }
    if (filePath != ":memory:" && !probeWriteLocked(why)) {
        closeLocked();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);  // `wait` ends here; later writes wait a little on their own
    return true;
}

// A write inside a transaction that is rolled back: a store that cannot be written fails here,
// before any play, instead of at the first save.
bool UserDefault::probeWriteLocked(std::string* why) {
    // SQLite opens a write-protected file read-only even when asked for read and write, so a
    // successful open does not prove that the file can be written.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        *why = "write probe: the store file is read-only";
        return false;
    }
    // IMMEDIATE takes the write lock now, so a store that another process is writing is reported
    // as busy here. Failures of this probe carry no "damaged:" prefix, so a file that can be read
    // but not written is not moved aside.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES('', 'write probe')", nullptr,
                          nullptr, nullptr);
    // Copied now, because the ROLLBACK below replaces the connection's message.
    const std::string message = rc == SQLITE_OK ? "" : sqlite3_errmsg(db_);
    // After some errors SQLite has already rolled back by itself; autocommit being on again shows
    // that no transaction is left to end.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    *why = std::string(isBusy(rc) ? "busy:" : "") + "write probe: " + message;
    return false;
}

// Fills the mirror with the whole table. From then on reads do not touch SQLite, so changes made
// to the file by anyone else stay unseen until it is opened again.
bool UserDefault::loadAllLocked(std::string* why) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &all, nullptr);
    if (rc != SQLITE_OK) {
        *why = std::string(isDamage(rc) ? "damaged:" : (isBusy(rc) ? "busy:" : "")) +
               "read: " + sqlite3_errmsg(db_);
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
    // SQLITE_DONE is the one proper end of the rows. Anything else leaves a partial mirror, which
    // is emptied so that no read can take missing keys for unset ones.
    if (rc != SQLITE_DONE) {
        *why = std::string(isDamage(rc) ? "damaged:" : (isBusy(rc) ? "busy:" : "")) +
               "read: " + sqlite3_errmsg(db_);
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
    if (txDepth_ > 0) {
        ENG_LOGW(kTag, "store closed inside the change \"%s\"; it is undone", txWhat_.c_str());
        txFailed_ = true;
        // Depth 1 makes the single commit below end the change whatever its nesting, and the
        // failed flag turns it into a rollback. Values of a change that the disk had already
        // failed move to unsaved_, which the retry below tries once more.
        txDepth_ = 1;
        commitTransactionLocked();
    }
    if (!unsaved_.empty() && db_ && !inMemory_ && !retryUnsavedLocked()) {
        ENG_LOGE(kTag, "what could not be stored is lost with the closing store (keys: %zu)",
                 unsaved_.size());
    }
    noticePending_ = false;  // nobody is told of a store that is gone
    // Statements go before the connection: sqlite3_close() refuses to close while one is still
    // alive. The retry above needs them, so it has to come earlier.
    if (upsert_) sqlite3_finalize(upsert_);
    if (erase_) sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    path_.clear();
    inMemory_ = false;
    cache_.clear();
    unsaved_.clear();
    problem_ = WriteProblem::None;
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
    // After close(), the next read or write opens the default file, even if open() had chosen
    // another. While openBusy_ is set nothing is opened, so reads give their defaults and writes
    // fail until open() is called again.
    if (!db_ && !openBusy_) openLocked(Paths::dataDir() + "/store.sqlite");
}

// The pointer leads into cache_; use it while the mutex is held and before the next change.
const std::string* UserDefault::findLocked(const std::string& key) {
    ensureOpenLocked();
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

// One SQLite write of a value (nullopt: its deletion); SQLITE_OK or the failure's code.
int UserDefault::stepLocked(const std::string& key, const std::optional<std::string>& value) {
    // Deleting a key that is not there also ends in SQLITE_DONE and so counts as success.
    sqlite3_stmt* st = value ? upsert_ : erase_;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) sqlite3_bind_text(st, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    // The statement is shared by all writes, so it is reset after a failure as well; otherwise it
    // would stay active and could not take the next values.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void UserDefault::applyLocked(const std::string& key, const std::optional<std::string>& value) {
    if (value)
        cache_[key] = *value;
    else
        cache_.erase(key);
}

// Takes one of three ways: inside a change, together with values waiting aside, or alone. Say the
// disk is full and coins = 5 fails: it goes to unsaved_ and reads give 5. A later level = 2 joins
// it, and both are written in one transaction. True means that SQLite accepted the write and a
// file backs the store; inside a change the commit still decides.
bool UserDefault::putLocked(const std::string& key, const std::optional<std::string>& value) {
    ensureOpenLocked();
    const char* verb = value ? "stored" : "deleted";
    if (value && key.empty()) {
        ENG_LOGW(kTag, "refusing to store a value under an empty key");
        return false;
    }
    if (!upsert_ || !erase_) return false;
    if (txDepth_ > 0) {
        // Reads inside the change see it at once; a failed change is undone or kept aside whole.
        rememberLocked(key);
        // Recorded even when the change has already failed, so that after a disk failure the whole
        // change, including its later values, can be kept aside.
        txValues_[key] = value;
        applyLocked(key, value);
        if (txFailed_) {
            ENG_LOGE(kTag, "key \"%s\" not %s: the change \"%s\" already failed", key.c_str(), verb,
                     txWhat_.c_str());
            return false;
        }
        if (const int rc = stepLocked(key, value); rc != SQLITE_OK) {
            ENG_LOGE(kTag, "cannot %s key \"%s\": %s", value ? "store" : "delete", key.c_str(),
                     sqlite3_errstr(rc));
            txFailed_ = true;
            txFailRc_ = rc;
            return false;
        }
    } else if (!unsaved_.empty()) {
        // What waits aside from earlier failures goes first, with this value, in one transaction:
        // nothing lands before what came earlier, and no failed change lands in part.
        unsaved_[key] = value;
        applyLocked(key, value);
        if (!retryUnsavedLocked()) return false;
    } else if (const int rc = stepLocked(key, value); rc != SQLITE_OK) {
        // Not the disk's doing, such as a lock held too long: neither the mirror nor unsaved_ is
        // touched, so the caller has to try again.
        if (problemOf(rc) == WriteProblem::None) {
            ENG_LOGE(kTag, "cannot %s key \"%s\": %s; the previous value is kept", value ? "store" : "delete",
                     key.c_str(), sqlite3_errstr(rc));
            return false;
        }
        // The disk failed it: reads see the value, and the next change writes it.
        ENG_LOGE(kTag, "cannot %s key \"%s\": %s; it waits for the next change", value ? "store" : "delete",
                 key.c_str(), sqlite3_errstr(rc));
        unsaved_[key] = value;
        applyLocked(key, value);
        noteWriteLocked(rc);
        return false;
    } else {
        applyLocked(key, value);
        noteWriteLocked(SQLITE_OK);
    }
    if (inMemory_ && value) {
        ENG_LOGW(kTag, "key \"%s\" kept in memory only: the store file is unavailable", key.c_str());
    }
    return !inMemory_;
}

// Raises a notice only when the state changes: two DiskFull failures in a row give one notice, and
// the next success gives a second one with None. Failures that are not the disk's leave the state
// as it is.
void UserDefault::noteWriteLocked(int rc) {
    const WriteProblem now =
        rc == SQLITE_OK ? (unsaved_.empty() ? WriteProblem::None : problem_) : problemOf(rc);
    if (rc != SQLITE_OK && now == WriteProblem::None) return;
    if (now == problem_) return;
    problem_ = now;
    noticePending_ = true;
}

// Writes the values kept aside after a failure, in one transaction; true when none is left.
bool UserDefault::retryUnsavedLocked() {
    // Inside a change there is nothing to do here: transactions do not nest in SQLite, and the
    // outermost begin writes the waiting values itself.
    if (unsaved_.empty() || txDepth_ > 0 || !db_) return unsaved_.empty();
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Stops at the first failure. Nothing leaves unsaved_ before COMMIT succeeds, so a rollback
    // loses none of the values.
    for (auto it = unsaved_.begin(); rc == SQLITE_OK && it != unsaved_.end(); ++it)
        rc = stepLocked(it->first, it->second);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string why;
        if (!sqlite3_get_autocommit(db_)) execLocked("ROLLBACK", &why);
        ENG_LOGE(kTag, "the values waiting aside cannot be stored yet (%s); they wait for the next change",
                 sqlite3_errstr(rc));
        noteWriteLocked(rc);
        return false;
    }
    ENG_LOGI(kTag, "what could not be stored before is stored now (keys: %zu)", unsaved_.size());
    unsaved_.clear();
    noteWriteLocked(SQLITE_OK);
    return true;
}

// Runs `f` under the mutex, then calls the listener with the mutex released, on the same thread.
// Called under the lock, a listener that reads or writes the store would block on a mutex its own
// thread holds. The listener and the problem are copied out while the lock still protects them.
template <class F>
bool UserDefault::withNotice(F&& f) {
    bool result = false;
    WriteHealthListener listener;
    WriteProblem problem = WriteProblem::None;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result = f();
        if (noticePending_) {
            noticePending_ = false;
            listener = healthListener_;
            problem = problem_;
        }
    }
    if (listener) listener(problem);
    return result;
}

void UserDefault::setWriteHealthListener(WriteHealthListener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    healthListener_ = std::move(listener);
}

WriteProblem UserDefault::writeProblem() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return problem_;
}

size_t UserDefault::unsavedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unsaved_.size();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* v = findLocked(key);
    if (!v) return defaultValue;
    if (*v == "true" || *v == "1") return true;
    if (*v == "false" || *v == "0") return false;
    // Any other text, such as "yes", counts as not set.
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
    return withNotice([&] { return putLocked(key, std::string(value ? "true" : "false")); });
}

bool UserDefault::setIntegerForKey(const std::string& key, int value) {
    return withNotice([&] { return putLocked(key, std::to_string(value)); });
}

bool UserDefault::setFloatForKey(const std::string& key, float value) {
    return withNotice([&] { return putLocked(key, formatDouble(value, 9)); });
}

bool UserDefault::setDoubleForKey(const std::string& key, double value) {
    return withNotice([&] { return putLocked(key, formatDouble(value, 17)); });
}

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    return withNotice([&] { return putLocked(key, value); });
}

bool UserDefault::deleteValueForKey(const std::string& key) {
    return withNotice([&] { return putLocked(key, std::nullopt); });
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return findLocked(key) != nullptr;
}

// Writes nothing, because setters write as they are called. The answer tells whether a file backs
// the store; values still waiting aside are counted by unsavedCount().
bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureOpenLocked();
    return db_ != nullptr && !inMemory_;
}

std::map<std::string, std::string> UserDefault::values() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureOpenLocked();
    return std::map<std::string, std::string>(cache_.begin(), cache_.end());
}

bool UserDefault::execLocked(const char* sql, std::string* why) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    *why = sqlite3_errmsg(db_);
    return false;
}

void UserDefault::rememberLocked(const std::string& key) {
    // Keeps the value from before the first touch: with a = 1, setting 2 and then 3 in one change
    // still remembers 1. nullopt stands for a key that was absent.
    if (txBefore_.count(key)) return;
    auto it = cache_.find(key);
    txBefore_[key] = it == cache_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// Restores the mirror only; the database is put back by ROLLBACK.
void UserDefault::undoTransactionLocked() {
    for (auto& [key, before] : txBefore_) {
        if (before)
            cache_[key] = *before;
        else
            cache_.erase(key);
    }
}

bool UserDefault::beginTransaction(const std::string& what) {
    return withNotice([&] { return beginTransactionLocked(what); });
}

// Changes nest by counting, and only the outermost one talks to SQLite. The depth is raised even
// when this returns false, so each begin needs its commit or rollback in either case.
bool UserDefault::beginTransactionLocked(const std::string& what) {
    if (txDepth_ > 0) {
        ++txDepth_;
        return !txFailed_;
    }
    ensureOpenLocked();  // before the change counts as begun: opening closes any store first
    txDepth_ = 1;
    txWhat_ = what;
    txFailed_ = false;
    txGivenUp_ = false;
    txFailRc_ = 0;
    txBefore_.clear();
    txValues_.clear();
    std::string why = "the store is not open";
    if (!db_ || !execLocked("BEGIN IMMEDIATE", &why)) {
        ENG_LOGE(kTag, "the change \"%s\" cannot start (%s); none of it is stored", what.c_str(),
                 why.c_str());
        txFailed_ = true;
        // This code later decides whether the values wait aside (a disk failure) or are dropped.
        // Without a database it is 0, which means dropped.
        txFailRc_ = db_ ? sqlite3_extended_errcode(db_) : 0;
        return false;
    }
    // What waits aside from earlier failures is written first, inside this change.
    for (const auto& [key, value] : unsaved_) {
        if (const int rc = stepLocked(key, value); rc != SQLITE_OK) {
            ENG_LOGE(kTag,
                     "the values waiting aside cannot be stored yet (%s); the change \"%s\" waits with them",
                     sqlite3_errstr(rc), what.c_str());
            txFailed_ = true;
            txFailRc_ = rc;
            return false;
        }
    }
    return true;
}

bool UserDefault::commitTransaction() {
    return withNotice([&] { return commitTransactionLocked(); });
}

// Ends one level; only the last one commits. If the disk fails on b in a change that set a and b,
// the file is rolled back, then both values go to unsaved_ and back into the mirror, so the next
// write stores them together. After any other failure both keep their old values.
bool UserDefault::commitTransactionLocked() {
    if (txDepth_ == 0) {
        ENG_LOGW(kTag, "commit without a change in progress ignored");
        return false;
    }
    // An inner level reports only whether the change has failed so far; its values are not
    // committed yet.
    if (--txDepth_ > 0) return !txFailed_;
    std::string why;
    bool ok = !txFailed_ && db_ && execLocked("COMMIT", &why);
    // Read before the ROLLBACK below, which would overwrite the connection's error code.
    if (!ok && !txFailed_ && db_) txFailRc_ = sqlite3_extended_errcode(db_);
    if (!ok) {
        if (db_ && !sqlite3_get_autocommit(db_)) execLocked("ROLLBACK", &why);
        // Done for every failure, so that the mirror first matches the file again; the disk case
        // then lays the new values over it.
        undoTransactionLocked();
        if (problemOf(txFailRc_) != WriteProblem::None) {
            // The disk failed it: reads see the whole change, and the next change writes it whole.
            ENG_LOGE(kTag, "the change \"%s\" is not stored yet%s%s; it waits for the next change",
                     txWhat_.c_str(), why.empty() ? "" : ": ", why.c_str());
            for (const auto& [key, value] : txValues_) {
                unsaved_[key] = value;
                applyLocked(key, value);
            }
            noteWriteLocked(txFailRc_);
        } else if (txGivenUp_ && txFailRc_ == 0) {
            ENG_LOGI(kTag, "the change \"%s\" is given up; every value of it is as before", txWhat_.c_str());
        } else {
            ENG_LOGE(kTag, "the change \"%s\" is not stored%s%s; every value of it is as before",
                     txWhat_.c_str(), why.empty() ? "" : ": ", why.c_str());
        }
    } else {
        if (!unsaved_.empty())
            ENG_LOGI(kTag, "what could not be stored before is stored now (keys: %zu)", unsaved_.size());
        unsaved_.clear();  // written first inside this change
        noteWriteLocked(SQLITE_OK);
    }
    txBefore_.clear();
    txValues_.clear();
    txFailed_ = false;
    txGivenUp_ = false;
    txFailRc_ = 0;
    return ok && !inMemory_;
}

// Inside a nested change this fails the whole of it: the outer commit then returns false and
// nothing is stored. Values that the disk had already refused are not dropped; they go to wait
// aside as after a failed commit.
void UserDefault::rollbackTransaction() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (txDepth_ == 0) return;
    txFailed_ = true;
    if (problemOf(txFailRc_) == WriteProblem::None) txValues_.clear();  // given up, not failed
    txGivenUp_ = true;
    commitTransactionLocked();
}

bool UserDefault::inTransaction() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return txDepth_ > 0;
}

// Writes that would grow the file past the limit fail with SQLITE_FULL and are handled as a full
// disk. SQLite keeps the limit with the connection and not in the file, so opening the store again
// lifts it.
void UserDefault::setPageLimit(int64_t maxPages) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureOpenLocked();
    if (!db_) return;
    // max_page_count cannot go below the current size; a lifted cap is SQLite's own maximum.
    std::string sql = "PRAGMA max_page_count=" + std::to_string(maxPages > 0 ? maxPages : 4294967294LL);
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace eng
