#pragma once
// The one clock value of the run: the server time when it could be fetched, the device time
// otherwise. It does not advance by itself; every date the game derives is taken from it.
class STTimeManager {
public:
    static STTimeManager* share();
    virtual ~STTimeManager() = default;

    // Seconds since 1970 at the moment the time was last set (the device time at creation).
    virtual long getCurrentTime() const { return currentTime_; }
    void setCurrentTime(long seconds) { currentTime_ = seconds; }
    // The device time now, in seconds since 1970.
    static long getLocalTime();

protected:
    STTimeManager();

private:
    long currentTime_ = 0;
};
