/*
 * Turns resource names into full paths, reads whole files into memory, creates folders and writes
 * files. A read passes from getStringFromFile to getDataFromFile to fullPathForFilename, which
 * answers from the cache or else searches the disk through resolve. The roots, search paths and
 * cache are changed under one mutex, and a change of roots or search paths empties the cache
 * because old answers may no longer hold. The write functions are static, take full paths and do
 * no searching.
 */
#include "base/FileUtils.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Log.h"

namespace fs = std::filesystem;

namespace eng {

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

void FileUtils::setResourceRoots(const std::vector<std::string>& roots) {
    std::lock_guard<std::mutex> lock(mutex_);
    roots_ = roots;
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = paths;
    cache_.clear();
}

namespace {
// Finds `rel` under `base`, matching each component without regard to case.
std::string findCaseInsensitive(const fs::path& base, const fs::path& rel) {
    // cur is the part matched so far, in its spelling on disk. A folder is listed only when the
    // exact spelling is missing: for "Pic/Ui/x.png", "Pic" matches directly, "Ui" is found as "UI"
    // by listing "Pic", and the walk goes on inside "Pic/UI".
    fs::path cur = base;
    std::error_code ec;
    for (const auto& part : rel) {
        if (part == "." || part.empty()) continue;
        fs::path exact = cur / part;
        if (fs::exists(exact, ec)) {
            cur = exact;
            continue;
        }
        // Components remain, so cur must be a folder to go deeper; a plain file or a missing base
        // ends the walk here.
        if (!fs::is_directory(cur, ec)) return {};
        bool found = false;
        for (const auto& entry : fs::directory_iterator(cur, ec)) {
            if (strcasecmp(entry.path().filename().c_str(), part.c_str()) == 0) {
                cur = entry.path();
                found = true;
                break;
            }
        }
        if (!found) return {};
    }
    return cur.string();
}
}  // namespace

// Takes no lock itself although it reads roots_ and searchPaths_: the caller must hold mutex_,
// which is not recursive.
std::string FileUtils::resolve(const std::string& name, bool caseInsensitive) const {
    std::error_code ec;
    auto probe = [&](const fs::path& base, const fs::path& rel) -> std::string {
        if (!caseInsensitive) {
            fs::path p = base / rel;
            return fs::exists(p, ec) ? p.string() : std::string();
        }
        return findCaseInsensitive(base, rel);
    };
    fs::path rel(name);
    for (const auto& root : roots_) {
        for (const auto& sp : searchPaths_) {
            // With root "/res", the search path "Pic" gives "/res/Pic", while "/extra" stays
            // "/extra" for every root.
            fs::path base = fs::path(sp).is_absolute() ? fs::path(sp) : fs::path(root) / sp;
            std::string hit = probe(base, rel);
            if (!hit.empty()) return hit;
        }
        std::string hit = probe(fs::path(root), rel);
        if (!hit.empty()) return hit;
    }
    // Absolute search paths also apply when no roots are set.
    if (roots_.empty()) {
        // Without roots the loop above has not run at all. A relative search path is then taken
        // against the current folder, and the current folder itself comes last.
        for (const auto& sp : searchPaths_) {
            std::string hit = probe(fs::path(sp), rel);
            if (!hit.empty()) return hit;
        }
        std::string hit = probe(fs::current_path(ec), rel);
        if (!hit.empty()) return hit;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty()) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(name);
    // A hit is returned without looking at the disk again. After a file is moved or deleted, its
    // name has to be purged to be searched afresh.
    if (it != cache_.end()) return it->second;
    std::string result;
    std::error_code ec;
    if (fs::path(name).is_absolute()) {
        // Absolute names get only the exact check; the case-insensitive pass is for relative
        // names.
        result = fs::exists(name, ec) ? name : std::string();
    } else {
        result = resolve(name, false);
        // The exact pass covers all the places before this one starts, so an exact match in a
        // later root wins over a differently spelled one in an earlier root.
        if (result.empty()) result = resolve(name, true);
    }
    if (!result.empty()) cache_[name] = result;  // misses are not cached: files may appear later
    return result;
}

void FileUtils::purgeCachedEntry(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.erase(name);
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
}

bool FileUtils::isFileExist(const std::string& name) {
    return !fullPathForFilename(name).empty();
}

std::string FileUtils::getStringFromFile(const std::string& name, bool* ok, std::string* why) {
    auto bytes = getDataFromFile(name, ok, why);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name, bool* ok, std::string* why) {
    // Cleared first, so that each early return below reports failure; it becomes true only after
    // the last byte is read.
    if (ok) *ok = false;
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return std::vector<uint8_t>();
    };
    std::string path = fullPathForFilename(name);
    if (path.empty()) return fail("not found");
    // Non-blocking, so that a named pipe in the way is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::string("cannot be opened: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st starts zeroed, so when fstat itself fails this is false and the message is the one
        // for non-regular files.
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(folder ? "is a folder, not a file" : "is not a regular file");
    }
    std::vector<uint8_t> data;
    // The size only saves reallocations. The loop below reads until end of file, so a file that
    // grew in the meantime is still taken whole.
    data.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any byte arrived; the same read is simply tried
            // again.
            if (errno == EINTR) continue;
            // Kept because close may overwrite errno before the message is built.
            const int err = errno;
            ::close(fd);
            return fail(std::string("cannot be read: ") + std::strerror(err));
        }
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    if (ok) *ok = true;
    if (why) why->clear();
    return data;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string d = dir;
    // getWritablePath promises a closing '/', so callers can append a file name directly: "/data"
    // is stored as "/data/".
    if (!d.empty() && d.back() != '/') d += '/';
    createDirectories(d);
    // Locked only for the assignment, so look-ups on other threads do not wait for the folder
    // creation.
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = d;
}

bool FileUtils::createDirectories(const std::string& dir) {
    std::error_code ec;
    // The return value is false also when the folder already exists, so only ec tells a failure.
    fs::create_directories(dir, ec);
    if (ec) {
        ENG_LOGE("file", "cannot create folder %s: %s", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) {
    return writeDataToFile(std::vector<uint8_t>(data.begin(), data.end()), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) {
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        ENG_LOGE("file", "cannot open %s for writing", fullPath.c_str());
        return false;
    }
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // The stream buffers, so an error such as a full disk may show only when the bytes are pushed
    // out; the test below must come after this.
    out.flush();
    if (!out) {
        ENG_LOGE("file", "write to %s failed", fullPath.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
