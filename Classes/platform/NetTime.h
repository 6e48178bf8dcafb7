#pragma once
// Saving progress: the local save bookkeeping and the request for the cloud copy.
//
// Every change of progress that goes to the cloud (purchases, hole and course results, clubs,
// undos, extra cards, gifts) first requests the cloud save and then records the local save:
// saveGameProgress() does both in that order.
//
// The cloud-save exchange itself is not connected yet: a request that would be sent is logged as
// "cloud save not connected yet" and counted, so nothing is lost silently.
#include <string>

// Stamps the local save: "localUT<Facebook id, or 0>" := the current game time as
// "%d%02d%02d%02d%02d%02d" (year, month, day, hour, minute, second, local time), and
// "localSaveNum" := its stored number + 1, written with "%f". A stored count that is not a
// non-negative number counts as 0 (with a log line).
void saveLocalGameInfo();

// The key of the local save time for the current player ("localUT0" for a guest).
std::string localSaveTimeKey();

// Requests the cloud save, then stamps the local save.
void saveGameProgress();

class NetTime {
public:
    // Asks for the cloud copy of the progress to be saved. It is sent only for a player whose
    // Facebook account has synchronised on this device ("isLoginFacebook<id>") once this run's
    // cloud query has succeeded; otherwise the log gets the id and "facebook didnt login, save
    // fail".
    static void requestSaveGameInfo(bool save = true);

    // Requests made so far, and those that passed the sign-in check (tests and diagnostics).
    static int cloudSaveRequestCount();
    static int cloudSaveSendCount();
    static void resetCloudSaveCounts();
};
