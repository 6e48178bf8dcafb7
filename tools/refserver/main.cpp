// refserver: the game's online services on one loopback port, for tests and for playing on a fresh
// machine. Its data lives in one SQLite file.
//
//   GET  /time.php             the time in seconds since 1970, as decimal text
//   POST /saveGameInfo.php     cloud save of one account: {"facebook_id":"'ID'","app_id":"'APP'",
//                              "columns": "cur_level,data1,...","values":"3,5000,...,'2130...','33'"}
//   POST /queryGameInfo.php    that account's columns: errCode 0 with "data", 1005 when it has none
//   GET  /?game_name=...       one statistics record per request (its query parameters)
//   GET  /picture/NAME.png     a small profile picture
//   POST /collect              analytics events, one JSON object a line
//
// Options: --port N (0: a free port), --data FILE (default: in memory), --app-id ID (refuse
// other application ids), --time SECONDS (a fixed time reply), --fault MODE.
// It prints "port N" on standard output once it listens. Commands on standard input, one a line,
// each answered by "ok" or "error: ...": "fault none|down|slow [SECONDS]|500|garbage|truncated|trickle",
// "quit". A word starting with "/" limits the fault to that path ("fault refuse /saveGameInfo.php").
// Faults apply to every service path otherwise: down closes the port (connections are refused),
// slow waits before answering (8 s by default, beyond the game's 5 s read time-out), 500 answers
// with that status, garbage answers 200 with an error page, truncated announces the whole body
// and closes the connection halfway through it, refuse answers the cloud's refusal (errCode 1003),
// trickle sends the reply one byte every 0.5 s (a link that never stalls but never finishes in time).
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Columns whose values are whole numbers; the query writes them unquoted.
const std::set<std::string> kNumberColumns = {"cur_level", "data1", "data2", "data3", "data4", "data5"};

// Down works on the port itself, Truncated and Trickle on the finished body in send(), and the
// others in faulted() before the request is handled.
enum class Fault { None, Down, Slow, Status500, Garbage, Truncated, Refuse, Trickle };

// An empty appId accepts all application ids, and an unset fixedTime means the system clock.
struct Options {
    int port = 0;
    std::string data = ":memory:";
    std::string appId;
    std::optional<long long> fixedTime;
    Fault fault = Fault::None;
};

// A one-by-one white PNG.
const unsigned char kPicture[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                  0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                  0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
                                  0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xff, 0xff, 0x3f,
                                  0x00, 0x05, 0xfe, 0x02, 0xfe, 0xdc, 0xcc, 0x59, 0xe7, 0x00, 0x00, 0x00,
                                  0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// An unknown word leaves `out` as it was, so the caller can report it and keep the fault in force.
bool parseFault(const std::string& word, Fault& out) {
    static const std::pair<const char*, Fault> names[] = {
        {"none", Fault::None},     {"down", Fault::Down},       {"slow", Fault::Slow},
        {"500", Fault::Status500}, {"garbage", Fault::Garbage}, {"truncated", Fault::Truncated},
        {"refuse", Fault::Refuse}, {"trickle", Fault::Trickle}};
    for (const auto& [name, fault] : names)
        if (word == name) {
            out = fault;
            return true;
        }
    return false;
}

// The SQLite file; every statement is prepared with bound parameters.
class Store {
public:
    // The tables are created only when absent, so a data file from an earlier run is carried on.
    // `saves` holds one row per account and column, so a new column name needs no change of
    // schema. The busy time-out waits up to 2 s for another connection's lock before a statement
    // fails.
    bool open(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return false;
        sqlite3_busy_timeout(db_, 2000);
        return exec(
            "CREATE TABLE IF NOT EXISTS saves (app_id TEXT NOT NULL, facebook_id TEXT NOT NULL, "
            "col TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (app_id, facebook_id, col));"
            "CREATE TABLE IF NOT EXISTS accounts (app_id TEXT NOT NULL, facebook_id TEXT NOT NULL, "
            "update_time TEXT NOT NULL, saves INTEGER NOT NULL, PRIMARY KEY (app_id, facebook_id));"
            "CREATE TABLE IF NOT EXISTS statistics (id INTEGER PRIMARY KEY, received INTEGER, "
            "params TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS analytics (id INTEGER PRIMARY KEY, received INTEGER, "
            "event TEXT NOT NULL);");
    }
    // sqlite3_open can leave a handle even when it fails, and that handle has to be closed too.
    ~Store() {
        if (db_) sqlite3_close(db_);
    }

    // Writes the columns and the account row in one transaction, so a failed statement leaves the
    // earlier save as it was. `values` must be at least as long as `cols`; saveGameInfo checks
    // that they are equal.
    bool save(const std::string& app, const std::string& id, const std::vector<std::string>& cols,
              const std::vector<std::string>& values, const std::string& updateTime) {
        // Requests run on several threads but share one connection, and a transaction belongs to
        // the connection: without the lock, another request's statements would land inside this
        // one.
        std::lock_guard lock(mutex_);
        if (!exec("BEGIN IMMEDIATE")) return false;
        bool ok = true;
        // Columns that are not sent keep their earlier values, and a column named twice ends with
        // its last value.
        for (size_t i = 0; ok && i < cols.size(); ++i)
            ok = run("INSERT OR REPLACE INTO saves VALUES (?, ?, ?, ?)", {app, id, cols[i], values[i]});
        // The first save of an account inserts a count of 1; each later one replaces the time and
        // adds 1, so the third save leaves 3.
        ok = ok && run("INSERT INTO accounts VALUES (?, ?, ?, 1) ON CONFLICT (app_id, facebook_id) DO UPDATE "
                       "SET update_time = excluded.update_time, saves = saves + 1",
                       {app, id, updateTime});
        exec(ok ? "COMMIT" : "ROLLBACK");
        return ok;
    }

    // The account's columns, and its update time; nullopt when it never saved.
    std::optional<std::pair<std::vector<std::pair<std::string, std::string>>, std::string>> load(
        const std::string& app, const std::string& id) {
        // One lock covers both queries, so the time and the columns come from the same save.
        std::lock_guard lock(mutex_);
        std::string updateTime;
        bool found = false;
        query("SELECT update_time FROM accounts WHERE app_id = ? AND facebook_id = ?", {app, id},
              [&](sqlite3_stmt* s) {
                  updateTime = text(s, 0);
                  found = true;
              });
        // The accounts row decides whether the account exists, which lets the caller tell "never
        // saved" from "saved, but without these columns".
        if (!found) return std::nullopt;
        std::vector<std::pair<std::string, std::string>> cols;
        query("SELECT col, value FROM saves WHERE app_id = ? AND facebook_id = ?", {app, id},
              [&](sqlite3_stmt* s) { cols.emplace_back(text(s, 0), text(s, 1)); });
        return std::make_pair(cols, updateTime);
    }

    // Adds one record per row in a single transaction. A table name cannot be a bound parameter,
    // so it goes into the SQL text and callers must pass a literal, "statistics" or "analytics";
    // only the row text is bound. An empty list commits nothing and still succeeds.
    bool insert(const char* table, const std::vector<std::string>& rows) {
        std::lock_guard lock(mutex_);
        if (!exec("BEGIN IMMEDIATE")) return false;
        bool ok = true;
        const std::string sql = std::string("INSERT INTO ") + table + " (received, " +
                                (std::string(table) == "statistics" ? "params" : "event") +
                                ") VALUES (strftime('%s','now'), ?)";
        // After the first failure the remaining rows are skipped and the whole batch is rolled
        // back.
        for (const auto& row : rows) ok = ok && run(sql.c_str(), {row});
        exec(ok ? "COMMIT" : "ROLLBACK");
        return ok;
    }

private:
    // SQLite's pointer lasts only until the next step, so the text is copied; a NULL value becomes
    // an empty string, since a std::string cannot be built from a null pointer.
    static std::string text(sqlite3_stmt* s, int col) {
        const unsigned char* t = sqlite3_column_text(s, col);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    // Accepts several statements separated by semicolons, which open() relies on, but takes no
    // parameters and gives no rows back.
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Prepares one statement, binds the texts in order and calls `row` for each result row. It
    // takes no lock itself: save, load and insert hold mutex_ around it. True only when the
    // statement ran to its end, so a constraint or lock error gives false.
    template <typename Row>
    bool query(const char* sql, const std::vector<std::string>& params, Row&& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
        // SQLite numbers its parameters from 1, hence i + 1; SQLITE_TRANSIENT makes it keep its
        // own copy of the text.
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    }
    // For statements that return no rows; success means the same as in query().
    bool run(const char* sql, const std::vector<std::string>& params) {
        return query(sql, params, [](sqlite3_stmt*) {});
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

// getline drops an empty piece after a final separator, so it is added back: "3,5000," gives "3",
// "5000" and "". This matters because saveGameInfo compares the number of columns with the number
// of values. An empty text gives no pieces.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep)) out.push_back(item);
    if (!text.empty() && text.back() == sep) out.emplace_back();
    return out;
}

// "'abc'" -> "abc"; false when the text is not wrapped in apostrophes.
bool unquote(const std::string& text, std::string& out) {
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'') return false;
    out = text.substr(1, text.size() - 2);
    return true;
}

// Allows one leading minus and then digits only: "-12" passes, while "", "-", "+5" and "1.5" do
// not. Values that pass are later written into JSON without quotes.
bool isWholeNumber(const std::string& s) {
    if (s.empty()) return false;
    for (size_t i = (s[0] == '-' ? 1 : 0); i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return s != "-";
}

// Refuses the characters that would break the hand-built JSON of queryGameInfo or the splitting at
// commas. The bytes are read as unsigned, so UTF-8 letters pass instead of looking like negative
// control codes.
bool plainText(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == '"' || c == '\\' || c == '\'' || c == ',') return false;
    return true;
}

// The message is not escaped, so it must hold no quotes or backslashes; column names put into it
// have passed plainText first. The codes used here are 0 for success, 1001 for a malformed
// request, 1002 for values that do not fit, 1003 for a refusal, 1005 for no data and 1500 for
// storage trouble.
std::string reply(int code, const std::string& message) {
    return "{\"errCode\":" + std::to_string(code) + ",\"errMsg\":\"" + message + "\"}";
}

// UTC, always 19 characters long. It reads the system clock even under --time, which changes only
// the /time.php reply. gmtime_r fills a local struct, so requests on different threads do not
// share a buffer.
std::string nowText() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The main thread reads commands and alone touches server_, thread_ and port_; thread_ runs the
// listener, and the request handlers run on the HTTP library's threads. What both sides use is
// either atomic (fault_, slowSeconds_, stopping_) or guarded by pathMutex_ (faultPath_), and Store
// has its own lock.
class RefServer {
public:
    // opt_ is declared before fault_ and so is initialised first, which is why fault_ can read
    // opt_.fault after the move.
    explicit RefServer(Options opt) : opt_(std::move(opt)), fault_(opt_.fault) {}

    // Under an initial down fault the port is still opened first and then closed: that fixes and
    // prints the port number, so a client knows where to be refused and a later command can reopen
    // the same port.
    bool start() {
        if (!store_.open(opt_.data)) {
            std::fprintf(stderr, "refserver: cannot open the data file %s\n", opt_.data.c_str());
            return false;
        }
        if (!listen(opt_.port)) return false;
        if (opt_.fault == Fault::Down) closePort();
        return true;
    }

    // Stdin commands until "quit" or the end of input.
    void commands() {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::string cmd, arg;
            words >> cmd >> arg;
            if (cmd.empty()) continue;
            if (cmd == "quit") break;
            if (cmd == "fault") {
                Fault f;
                if (!parseFault(arg, f)) {
                    answer("error: unknown fault " + arg);
                    continue;
                }
                // Starts from 8 on each fault command, so a delay given earlier is not carried
                // over; the same holds for the path.
                int seconds = 8;
                std::string path, word;
                // The delay and the path may come in either order: "slow 3 /time.php" and "slow
                // /time.php 3" mean the same. A word that is not a number counts as 0 seconds, and
                // negative numbers are raised to 0.
                while (words >> word) {
                    if (word[0] == '/')
                        path = word;
                    else
                        seconds = std::max(0, std::atoi(word.c_str()));
                }
                // Refused before anything is stored, so the previous fault stays in force.
                if (f == Fault::Down && !path.empty()) {
                    answer("error: down closes the whole port");
                    continue;
                }
                // The delay is stored before the fault is switched, so a request that finds the
                // slow fault also finds its delay. "ok" comes last: a test that waits for it sends
                // its next request under the new settings.
                slowSeconds_ = seconds;
                {
                    std::lock_guard lock(pathMutex_);
                    faultPath_ = path;
                }
                setFault(f);
                answer("ok");
            } else {
                answer("error: unknown command " + cmd);
            }
        }
        // Must be set before the port is closed: closing waits for running handlers, and those
        // sleeping in a slow or trickle fault leave only when they see this flag.
        stopping_ = true;
        closePort();
    }

private:
    // endl flushes, so a program reading through a pipe gets the answer at once.
    static void answer(const std::string& text) { std::cout << text << std::endl; }

    // Down closes the port; another fault, "none" included, reopens it on the same number if it
    // was closed. While the port is open, only the switch changes.
    void setFault(Fault f) {
        fault_ = f;
        if (f == Fault::Down)
            closePort();
        else if (!server_)
            listen(port_);
    }

    // Builds a new server each time, because closePort destroys the old one. Binding happens here
    // and not on the listener thread, so a port in use is reported to the caller. With port 0 the
    // system picks the number and `bound` holds it.
    bool listen(int port) {
        auto server = std::make_unique<httplib::Server>();
        // The routes are registered before the listener thread starts, so no request can meet a
        // half-filled table.
        routes(*server);
        server->set_read_timeout(10, 0);
        server->set_write_timeout(10, 0);
        int bound = port == 0 ? server->bind_to_any_port("127.0.0.1") : port;
        if (port != 0 && !server->bind_to_port("127.0.0.1", port)) bound = -1;
        if (bound <= 0) {
            std::fprintf(stderr, "refserver: cannot listen on 127.0.0.1:%d\n", port);
            return false;
        }
        // port_ is 0 until the first successful bind, so the "port N" line is printed once and not
        // again when a down fault is lifted.
        const bool first = port_ == 0;
        port_ = bound;
        server_ = std::move(server);
        // The thread holds a plain pointer to the server; this works because closePort joins the
        // thread before it destroys the server.
        thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
        // stop() is only heard once the server runs.
        for (int i = 0; i < 500 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (first) answer("port " + std::to_string(port_));
        return true;
    }

    // Stops, joins, then destroys, in that order, since the thread uses the server until it
    // returns. The join also waits for requests still being handled. Calling it on a closed port
    // does nothing, so "quit" after "fault down" is fine.
    void closePort() {
        if (!server_) return;
        server_->stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();
    }

    // Applies the fault switch to a request of `req`'s path; true when the reply is made.
    bool faulted(const httplib::Request& req, httplib::Response& res) {
        if (!faultApplies(req)) return false;
        switch (fault_.load()) {
            // Down needs nothing here: a request that got in before the port closed is answered
            // normally.
            case Fault::None:
            case Fault::Down:
                return false;
            case Fault::Slow:
                // Sleeps in steps of 100 ms, 80 of them for 8 s, so that quitting does not have to
                // wait out the delay. Afterwards the request is handled as usual.
                for (int i = 0; i < slowSeconds_ * 10 && !stopping_; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return false;
            case Fault::Status500:
                res.status = 500;
                res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
                return true;
            case Fault::Garbage:
                res.status = 200;
                res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
                return true;
            // These two need the finished body, so the request goes on and send() spoils the
            // reply.
            case Fault::Truncated:
            case Fault::Trickle:
                return false;
            case Fault::Refuse:
                res.set_content(reply(1003, "refused"), "application/json");
                return true;
        }
        return false;
    }

    bool faultApplies(const httplib::Request& req) {
        // The path is a string that the command thread may replace at the same moment, hence the
        // lock. It must match exactly, without the query part.
        std::lock_guard lock(pathMutex_);
        return faultPath_.empty() || req.path == faultPath_;
    }

    // Sends `body`, or under the truncated fault only its first half before closing.
    void send(const httplib::Request& req, httplib::Response& res, const std::string& body,
              const char* type) {
        // The body is complete by now, so a save has already been stored even when its reply is
        // then cut or trickled.
        if ((fault_ != Fault::Truncated && fault_ != Fault::Trickle) || !faultApplies(req)) {
            res.set_content(body, type);
            return;
        }
        // The provider is called after the handler has returned, when the reference `body` is no
        // longer valid, so it shares ownership of a copy.
        auto shared = std::make_shared<std::string>(body);
        if (fault_ == Fault::Trickle) {
            // The full size is announced, but each call sends one byte after five waits of 100 ms:
            // a reply of 20 bytes takes 10 s. Returning false ends the transfer when the server is
            // stopping.
            res.set_content_provider(shared->size(), type,
                                     [this, shared](size_t offset, size_t, httplib::DataSink& sink) {
                                         for (int i = 0; i < 5 && !stopping_; ++i)
                                             std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                         if (stopping_) return false;
                                         sink.write(shared->data() + offset, 1);
                                         return true;
                                     });
            return;
        }
        // The first call sends half of the announced size, 15 bytes of 31; the next one sees an
        // offset above 0 and aborts, which closes the connection.
        res.set_content_provider(shared->size(), type,
                                 [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) return false;
                                     sink.write(shared->data(), shared->size() / 2);
                                     return true;
                                 });
    }

    // Each handler asks faulted() first, so a request answered with 500, garbage or a refusal
    // never reaches the store.
    void routes(httplib::Server& s) {
        s.Get("/time.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (faulted(req, res)) return;
            long long now = opt_.fixedTime ? *opt_.fixedTime : static_cast<long long>(std::time(nullptr));
            send(req, res, std::to_string(now), "text/plain");
        });
        s.Post("/saveGameInfo.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (faulted(req, res)) return;
            send(req, res, saveGameInfo(req.body), "application/json");
        });
        s.Post("/queryGameInfo.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (faulted(req, res)) return;
            send(req, res, queryGameInfo(req.body), "application/json");
        });
        s.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
            if (faulted(req, res)) return;
            nlohmann::json params = nlohmann::json::object();
            // A parameter given more than once keeps its last value, since the object holds one
            // value per name.
            for (const auto& [k, v] : req.params) params[k] = v;
            // Without game_name the test stops before the insert, so nothing is stored.
            if (!req.has_param("game_name") || !store_.insert("statistics", {params.dump()})) {
                res.status = 400;
                send(req, res, "bad statistics record", "text/plain");
                return;
            }
            send(req, res, "ok", "text/plain");
        });
        // The name is only matched against the pattern, and each matching name gets the same
        // picture.
        s.Get(R"(/picture/([A-Za-z0-9_-]+)\.png)",
              [this](const httplib::Request& req, httplib::Response& res) {
                  if (faulted(req, res)) return;
                  // The length is passed explicitly because the image contains zero bytes, at
                  // which a plain C string would end.
                  send(req, res, std::string(reinterpret_cast<const char*>(kPicture), sizeof kPicture),
                       "image/png");
              });
        s.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            if (faulted(req, res)) return;
            // The lines are gathered and checked before the first is stored, so one bad line
            // refuses the whole batch.
            std::vector<std::string> events;
            for (const auto& line : split(req.body, '\n')) {
                // Covers the empty piece that split() adds after a final line break.
                if (line.empty()) continue;
                // With exceptions off, broken JSON gives a discarded value, which is not an object
                // either, so one test catches both cases.
                auto event = nlohmann::json::parse(line, nullptr, false);
                if (!event.is_object()) {
                    res.status = 400;
                    send(req, res, "{\"accepted\":0,\"error\":\"a line is not a JSON object\"}",
                         "application/json");
                    return;
                }
                events.push_back(event.dump());
            }
            if (!store_.insert("analytics", events)) {
                res.status = 500;
                send(req, res, "{\"accepted\":0}", "application/json");
                return;
            }
            send(req, res, "{\"accepted\":" + std::to_string(events.size()) + "}", "application/json");
        });
    }

    // The account named by a request body: its id and application id without apostrophes.
    bool account(const nlohmann::json& body, std::string& app, std::string& id, std::string& error) {
        // The types are checked first because get<std::string> throws on another type. Text that
        // failed to parse is not an object, so the callers need no check of their own.
        if (!body.is_object() || !body.contains("facebook_id") || !body.contains("app_id") ||
            !body["facebook_id"].is_string() || !body["app_id"].is_string()) {
            error = "facebook_id and app_id are required";
            return false;
        }
        // The apostrophes are removed before the ids are checked and used, so saving and querying
        // look up the same key: "'42'" is stored as 42.
        if (!unquote(body["facebook_id"].get<std::string>(), id) || id.empty() ||
            !unquote(body["app_id"].get<std::string>(), app) || !plainText(id) || !plainText(app)) {
            error = "facebook_id and app_id must be quoted with apostrophes";
            return false;
        }
        if (!opt_.appId.empty() && app != opt_.appId) {
            error = "unknown app_id";
            return false;
        }
        return true;
    }

    // Shared by saving and querying. The names are checked like values because they are echoed in
    // error messages and as JSON member names. An empty list is refused, and so is an empty name,
    // as in "data1,,data2".
    static bool columns(const nlohmann::json& body, std::vector<std::string>& out) {
        if (!body.contains("columns") || !body["columns"].is_string()) return false;
        out = split(body["columns"].get<std::string>(), ',');
        for (const auto& c : out)
            if (c.empty() || !plainText(c)) return false;
        return !out.empty();
    }

    // Checks the whole request before it writes, so an error reply leaves the stored save
    // unchanged. Columns "cur_level,name" with values "3,'abc'" are stored as 3 and abc.
    std::string saveGameInfo(const std::string& text) {
        auto body = nlohmann::json::parse(text, nullptr, false);
        std::string app, id, error;
        if (!account(body, app, id, error)) return reply(1001, error);
        std::vector<std::string> cols;
        if (!columns(body, cols) || !body.contains("values") || !body["values"].is_string())
            return reply(1001, "columns and values are required");
        std::vector<std::string> values = split(body["values"].get<std::string>(), ',');
        // Equal counts are what make indexing both lists with one i valid here and in Store::save.
        // A comma inside a quoted value also splits it, so such a value usually ends up here.
        if (values.size() != cols.size()) return reply(1002, "columns and values differ in number");
        for (size_t i = 0; i < cols.size(); ++i) {
            if (kNumberColumns.count(cols[i])) {
                // Numbers must come without apostrophes and other values with them; unquote strips
                // those in place, so plainText and the store see the bare text.
                if (!isWholeNumber(values[i])) return reply(1002, "value of " + cols[i] + " is not a number");
            } else if (!unquote(values[i], values[i]) || !plainText(values[i])) {
                return reply(1002, "value of " + cols[i] + " must be quoted with apostrophes");
            }
        }
        if (!store_.save(app, id, cols, values, nowText())) return reply(1500, "storage failure");
        return reply(0, "success");
    }

    // The reply is put together as text. The names were checked by columns() and the values when
    // they were saved, so they need no escaping here.
    std::string queryGameInfo(const std::string& text) {
        auto body = nlohmann::json::parse(text, nullptr, false);
        std::string app, id, error;
        if (!account(body, app, id, error)) return reply(1001, error);
        std::vector<std::string> cols;
        if (!columns(body, cols)) return reply(1001, "columns are required");
        auto saved = store_.load(app, id);
        if (!saved) return reply(1005, "no data");
        // The members in the order asked, numbers unquoted, each followed by a comma (the game
        // cuts values up to the next comma), the update time last.
        std::string data;
        for (const auto& c : cols) {
            // Skipped here because it is added at the end in any case; otherwise the member would
            // appear twice.
            if (c == "update_time") continue;
            std::string value;
            bool found = false;
            for (const auto& [name, v] : saved->first)
                if (name == c) {
                    value = v;
                    found = true;
                }
            // A column the account never saved is still answered, as 0 or as an empty string, so
            // the client finds each member it asked for.
            if (!found) value = kNumberColumns.count(c) ? "0" : "";
            data += "\"" + c + "\":" + (kNumberColumns.count(c) ? value : "\"" + value + "\"") + ",";
        }
        // As the last member it carries no comma, which keeps the object valid JSON.
        data += "\"update_time\":\"" + saved->second + "\"";
        return "{\"errCode\":0,\"errMsg\":\"success\",\"data\":{" + data + "}}";
    }

    Options opt_;
    Store store_;
    std::atomic<Fault> fault_;
    std::atomic<int> slowSeconds_{8};
    std::atomic<bool> stopping_{false};
    std::mutex pathMutex_;
    std::string faultPath_;  // the one path the fault applies to; empty: every path
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    // 0 until the first successful bind, then kept while the port is closed so that it can be
    // reopened on the same number.
    int port_ = 0;
};

// Returns the exit status for a bad command line, so main can return the call directly.
int usage(const char* error) {
    std::fprintf(stderr,
                 "refserver: %s\nusage: refserver [--port N] [--data FILE] [--app-id ID] [--time SECONDS] "
                 "[--fault none|down|slow|500|garbage|truncated|refuse|trickle]\n",
                 error);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Without this, writing to a client that has gone away could end the whole process instead of
    // failing that one write.
    std::signal(SIGPIPE, SIG_IGN);
    Options opt;
    // Options come in pairs, so i advances twice per turn; a last word without a value is refused
    // before its name is looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
        const std::string v = argv[++i];
        char* end = nullptr;
        if (a == "--port") {
            long p = std::strtol(v.c_str(), &end, 10);
            // A non-zero *end means that characters were left after the number, as in "80x".
            if (*end || p < 0 || p > 65535) return usage("--port needs 0 to 65535");
            opt.port = static_cast<int>(p);
        } else if (a == "--data") {
            opt.data = v;
        } else if (a == "--app-id") {
            opt.appId = v;
        } else if (a == "--time") {
            long long t = std::strtoll(v.c_str(), &end, 10);
            // An empty value is tested separately, because strtoll reads it as 0 with nothing left
            // over.
            if (*end || v.empty()) return usage("--time needs whole seconds");
            opt.fixedTime = t;
        } else if (a == "--fault") {
            if (!parseFault(v, opt.fault)) return usage(("unknown fault " + v).c_str());
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    RefServer server(opt);
    if (!server.start()) return 1;
    // Runs until "quit" or the end of input and then stops and joins the listener thread, which
    // has to happen before `server` is destroyed.
    server.commands();
    return 0;
}
