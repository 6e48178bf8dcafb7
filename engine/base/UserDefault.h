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
// be made, the store lives in memory for this run (logged). A store held by another process is
// waited for (up to the busy wait) and then refused: open() fails, nothing falls back to memory,
// and openError() says so. Any use before open() opens "<data folder>/store.sqlite". Main-thread
// use is expected; calls are nevertheless serialised.
//
// Transactions group the writes of one logical change (a purchase, a course end): between
// beginTransaction() and commitTransaction() every setter lands in one SQLite transaction, so a
// crash leaves the file with all of them or none. Reads inside see the new values. When any write
// of the transaction fails, the later ones are refused and the commit undoes them all, in memory
// and on disk. Transactions nest; only the outermost one commits.
//
// open() refuses a store it cannot write: it probes a write inside a transaction that it rolls
// back (nothing of the probe stays), and a read-only file fails like any other unusable store.
// A write that fails for want of the disk (full, read-only, an I/O error) during the run keeps the
// old value on disk and is kept aside; reads see it (and a deletion) at once, as if it had been
// written. A failed change is kept aside whole. Every later change writes everything kept aside
// together with itself, in one transaction: nothing lands before what came earlier, no failed
// change lands in part, and nothing is lost once the disk works. close() tries a last time (what
// still fails is lost, logged). The write-health listener hears of the first failure (with its
// kind) and, once, of the first change that succeeds with nothing left aside (WriteProblem::None).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

enum class WriteProblem { None = 0, DiskFull = 1, ReadOnly = 2, IoError = 3 };

class UserDefault {
public:
    static UserDefault* getInstance();

    // Opens (or creates) the store at filePath, closing any store open before. False when the
    // file could not be used: the store then fell back to memory, or (busy) stays closed.
    bool open(const std::string& filePath);
    // Why the last open() failed ("" after a successful one).
    std::string openError() const;
    // True when the last open() failed because another process held the store.
    bool openWasBusy() const;
    // How long open() waits for a store another process holds (default 10 s).
    void setBusyWaitMs(int ms);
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

    // One logical change; `what` names it in log lines. begin is false when the transaction could
    // not start (its writes are then refused). commit is true when every write of the outermost
    // transaction is on disk; false (everything undone) otherwise. rollback undoes them all (an
    // inner rollback dooms the outer transaction).
    bool beginTransaction(const std::string& what);
    bool commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const;

    // A scoped transaction: rolled back when it goes out of scope without commit().
    class Transaction {
    public:
        explicit Transaction(const std::string& what) { UserDefault::getInstance()->beginTransaction(what); }
        ~Transaction() {
            if (!done_) UserDefault::getInstance()->rollbackTransaction();
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool commit() {
            if (done_) return ok_;
            done_ = true;
            ok_ = UserDefault::getInstance()->commitTransaction();
            return ok_;
        }

    private:
        bool done_ = false;
        bool ok_ = false;
    };

    // Called on the thread of the write, after the store's lock is released.
    using WriteHealthListener = std::function<void(WriteProblem)>;
    void setWriteHealthListener(WriteHealthListener listener);
    WriteProblem writeProblem() const;
    // Keys whose write failed and waits for the next change.
    size_t unsavedCount() const;

    // Every stored key with its text.
    std::map<std::string, std::string> values();

    // Test hook: stores opened after this call count their file writes (writes, truncations, syncs
    // and deletions of the store file and its journal), and the process ends at once with
    // kCrashExitCode just before the n-th of them, as a crash at that point would. 0 disarms (the
    // count goes on). Never used by the game.
    static constexpr int kCrashExitCode = 86;
    static void crashAtWrite(int n);
    static int writesCounted();

    // Test hook, standing in for a failing disk: stores opened after a call with ReadOnly open
    // read-only (as a file the process may not write); DiskFull, IoError and ReadOnly make every
    // file write of stores opened after any call of this hook fail so; None ends the failures.
    static void simulateDiskFault(WriteProblem problem);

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
    // A write (nullopt: a deletion) of one key, inside the open transaction or on its own.
    bool putLocked(const std::string& key, const std::optional<std::string>& value);
    int stepLocked(const std::string& key, const std::optional<std::string>& value);
    void applyLocked(const std::string& key, const std::optional<std::string>& value);
    void rememberLocked(const std::string& key);
    void undoTransactionLocked();
    bool commitTransactionLocked();
    bool execLocked(const char* sql, std::string* why);
    bool probeWriteLocked(std::string* why);
    bool beginTransactionLocked(const std::string& what);
    // Records the outcome of a write for the health listener (rc of the failure, or SQLITE_OK).
    void noteWriteLocked(int rc);
    bool retryUnsavedLocked();
    template <class F>
    bool withNotice(F&& f);
    const std::string* findLocked(const std::string& key);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::string path_;
    bool inMemory_ = false;
    std::unordered_map<std::string, std::string> cache_;
    std::string openError_;
    bool openBusy_ = false;
    int busyWaitMs_ = 10000;
    // The open transaction: depth, name, whether a write of it failed, and the values before it.
    int txDepth_ = 0;
    std::string txWhat_;
    bool txFailed_ = false;
    bool txGivenUp_ = false;  // rolled back on purpose (not for a failed write)
    std::unordered_map<std::string, std::optional<std::string>> txBefore_;
    // What the open transaction meant to write (also the writes it refused after a failure).
    std::map<std::string, std::optional<std::string>> txValues_;
    int txFailRc_ = 0;
    // Writes kept aside after a disk failure (nullopt: a deletion), written at the next change.
    std::map<std::string, std::optional<std::string>> unsaved_;
    WriteProblem problem_ = WriteProblem::None;
    bool noticePending_ = false;
    WriteHealthListener healthListener_;
};

}  // namespace eng
