#pragma once
// One game per data folder: an advisory lock (flock) on "<folder>/golf.lock", held while the
// object lives. The system drops it when the process ends in any way, so a crash never leaves a
// stale lock. The holder's process id is written into the file for the message of a second copy.
#include <string>

namespace eng {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the folder. False with `why` filled: another process holds
    // it ("... in use by process N"), or the lock file cannot be made.
    bool acquire(const std::string& folder, std::string* why);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace eng
