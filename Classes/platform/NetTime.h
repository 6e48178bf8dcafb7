#pragma once
// Network time, the Facebook picture, the cloud copy of the progress and the statistics record.
//
// A NetTime is a short-lived request node: the requester creates one, adds it to its scene (z-order
// 10000), starts one request with itself as the target and a success and a failure handler, and
// removes the node in those handlers. Requests go through the engine's HTTP client (5 s to
// connect, 5 s to read, 10 s in all unless a setting says otherwise, a reply-size cap fitted to each
// kind of request, tag "WebTime"); every reply is handled on the main thread. Handlers run
// only when a target and that handler are set, and not once the node has left a scene it was in
// (the requester is gone); the stored effects of a reply (clock, counters, merged progress) happen
// either way.
//
// Saving progress. Every change of progress that goes to the cloud first requests the cloud save
// (on a new node of its own) and then records the local save: saveGameProgress() does both.
//
// Stored keys: "localUT<id, or 0>" (time of the last local save), "localSaveNum" and
// "serverSaveNum" (save counters, "%f" text), "isLoginFacebook<id>" (that account synchronised on
// this device), "isLoginFacebook" (some account took cloud data here) and "cloudSaveOwner" (the
// account whose cloud copy the device's progress and counters were last synchronised with).
#include <functional>
#include <string>

#include "scene/Node.h"

class NetTime;

// A handler of the requester: target->*handler(node).
using NetTimeHandler = void (eng::Ref::*)(NetTime*);
// (No parentheses around `fn`: &(Class::member) would not name a pointer to member.)
#define NETTIME_HANDLER(fn) static_cast<NetTimeHandler>(&fn)  // NOLINT(bugprone-macro-parentheses)

// Stamps the local save: "localUT<Facebook id, or 0>" := the current game time as
// "%d%02d%02d%02d%02d%02d" (year, month, day, hour, minute, second, local time), and
// "localSaveNum" := its stored number + 1, written with "%f". A stored count that is not a
// non-negative number counts as 0 (with a log line).
void saveLocalGameInfo();

// The key of the local save time for the current player ("localUT0" for a guest).
std::string localSaveTimeKey();

// Requests the cloud save, then stamps the local save.
void saveGameProgress();

class NetTime : public eng::Node {
public:
    static NetTime* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual int getDay() const { return day_; }
    virtual void setDay(int v) { day_ = v; }
    virtual int getMonth() const { return month_; }
    virtual void setMonth(int v) { month_ = v; }
    virtual int getYear() const { return year_; }
    virtual void setYear(int v) { year_ = v; }
    virtual int getHour() const { return hour_; }
    virtual void setHour(int v) { hour_ = v; }
    virtual int getSecond() const { return second_; }
    virtual void setSecond(int v) { second_ = v; }
    virtual int getMinute() const { return minute_; }
    virtual void setMinute(int v) { minute_ = v; }
    virtual long getTime() const { return time_; }
    virtual void setTime(long v) { time_ = v; }

    // GET <time_service_url>/time.php, or the whole URL of the online value "server_addr" of
    // "in_app_opts" when it contains "http". Success: the reply's leading digits are the seconds
    // since 1970, broken down in local time into the members. A reply without leading digits (an
    // error page) is a failed request.
    void requestNetTime(eng::Ref* target, NetTimeHandler success, NetTimeHandler failure);
    // GET of the picture; a non-empty body replaces "faceBookHead.png" in the writable folder.
    void requestFaceBookImg(eng::Ref* target, NetTimeHandler success, NetTimeHandler failure,
                            const std::string& url);
    // POST <cloud_save_url>/queryGameInfo.php with `body` (queryBody()). Code 0: the merge
    // (updateGameInfo); 1005: the first upload of this account; either way the handlers run when
    // the exchange is complete. A reply outside what the service sends changes nothing stored.
    void requestQueryGameInfo(eng::Ref* target, NetTimeHandler success, NetTimeHandler failure,
                              const std::string& body);
    // The cloud save on a new node of its own, with no handlers: sent only for a player whose
    // account has synchronised on this device ("isLoginFacebook<id>") once this run's cloud
    // query has succeeded; otherwise the log gets the id and "facebook didnt login, save fail".
    static void requestSaveGameInfo(bool save = true);
    // One statistics record: GET of `url`, reply unused. False when it could not be queued.
    static bool sendTheLevelInfo(const std::string& url);

    // The merge of a query reply (code 0) into the device's progress.
    void updateGameInfo(const std::string& reply);

    // Request bodies, exactly as the service reads them.
    static std::string queryBody(const std::string& facebookId);
    static std::string saveBody(const std::string& facebookId, const std::string& values);
    // The six values of the cloud copy: passed courses, gold, golden clubs, undos, 'irons', 'stars'.
    static std::string saveValues();
    // The picture address in a sign-in picture description: the text six characters after "url"
    // up to the next quote, without backslashes ("" when there is none).
    static std::string pictureUrl(const std::string& pictureDescription);

    const std::string& getResponseText() const { return responseText_; }
    bool getUseLocalData() const { return useLocalData_; }
    bool getQueryDone() const { return queryDone_; }
    void setQueryDone(bool v) { queryDone_ = v; }

    // Requests made so far, and those that passed the sign-in check (tests and diagnostics).
    static int cloudSaveRequestCount();
    static int cloudSaveSendCount();
    static void resetCloudSaveCounts();
    // Requests on their way (not yet answered).
    static int requestsInFlight();
    // The last time read from the time service in this run (0 when none was).
    static long lastServerTime();

private:
    enum class Kind { Time, Picture, Query, Save, Statistics };

    // The longest reply each kind of request can legitimately get.
    static size_t replyCap(Kind kind);
    void start(Kind kind, const std::string& url, bool post, const std::string& body);
    void handle(Kind kind, bool succeeded, long status, const std::string& body, const std::string& error);
    void handleTime(const std::string& body);
    void handlePicture(const std::string& body);
    void handleQuery(const std::string& body);
    void handleSave(const std::string& body);
    // The cloud save carried by this node (ordinary, merge upload or first upload).
    void sendSave();
    void setHandlers(eng::Ref* target, NetTimeHandler success, NetTimeHandler failure);
    void succeed();
    void fail();

    int day_ = 0, month_ = 0, year_ = 0, hour_ = 0, second_ = 0, minute_ = 0;
    long time_ = 0;
    NetTimeHandler success_ = nullptr;
    NetTimeHandler failure_ = nullptr;
    eng::Ref* target_ = nullptr;
    std::string responseText_;
    bool useLocalData_ = false;
    bool queryDone_ = false;
    bool firstUpload_ = false;  // the save after a 1005 query
    bool entered_ = false;      // has been in a scene
    bool left_ = false;         // has left it since
};
