/*
 * Claims a folder for one process through a lock tied to an open descriptor. acquire stores the
 * descriptor in fd_ only once the lock is taken, and release, also run by the destructor, gives
 * both up.
 */
#include "base/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/FileUtils.h"

namespace eng {

InstanceLock::~InstanceLock() {
    release();
}

bool InstanceLock::acquire(const std::string& folder, std::string* why) {
    // flock belongs to the open file, not the process: a second acquire on the same folder would
    // otherwise be refused by this object's own earlier lock.
    release();
    FileUtils::createDirectories(folder);
    const std::string path = folder + "/golf.lock";
    // Opened without truncating, since the file may hold the id of a running holder.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before pread and close can change errno.
        const int err = errno;
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        if (err == EWOULDBLOCK) {
            std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            *why = "the data folder " + folder + " is in use by another copy of the game" +
                   (pid.empty() ? "" : " (process " + pid + ")");
        } else {
            *why = "cannot lock " + path + ": " + std::strerror(err);
        }
        return false;
    }
    // Truncated before writing, so a shorter id leaves no tail: "77" over "12345" would otherwise
    // keep the last digits.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without the id the lock still holds; only the message of a second copy is poorer.
    const bool written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
    (void)written;
    fd_ = fd;
    return true;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace eng
