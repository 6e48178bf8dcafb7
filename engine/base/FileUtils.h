#pragma once
// Resource look-up through search paths, and the writable folder.
//
// A name is resolved by trying, for each resource root in order, each search path in order
// (relative search paths are joined to the root; absolute ones are used as they are), and
// finally the root itself. Absolute names are used as they are. When no exact match exists,
// the same places are tried again with each path component matched case-insensitively, so
// that "Pic/Ui/x.png" also finds "Pic/UI/x.png". Results are cached per name.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Absolute folders searched in order (the override folder of --resources first).
    void setResourceRoots(const std::vector<std::string>& roots);
    const std::vector<std::string>& getResourceRoots() const { return roots_; }

    // Replaces the list of search paths (relative to every root, or absolute).
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Full path of an existing file or folder, or "" when none is found.
    std::string fullPathForFilename(const std::string& name);
    void purgeCachedEntry(const std::string& name);
    void purgeCachedEntries();

    bool isFileExist(const std::string& name);
    // Contents of the file ("" when it cannot be read; ok tells that from an empty file). Never
    // throws and never logs: on failure `why` says what is wrong ("not found", "is a folder, not a
    // file", "cannot be opened: Permission denied", "cannot be read: ...") for the caller's one
    // line naming the file.
    std::string getStringFromFile(const std::string& name, bool* ok = nullptr, std::string* why = nullptr);
    std::vector<uint8_t> getDataFromFile(const std::string& name, bool* ok = nullptr,
                                         std::string* why = nullptr);

    // The folder the game may write to (created on demand), ends with '/'.
    std::string getWritablePath() const { return writablePath_; }
    void setWritablePath(const std::string& dir);

    // Creates or truncates the file and writes the bytes; false (and a log line) on failure.
    static bool writeStringToFile(const std::string& data, const std::string& fullPath);
    static bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath);
    static bool createDirectories(const std::string& dir);

private:
    FileUtils() = default;
    std::string resolve(const std::string& name, bool caseInsensitive) const;
    std::vector<std::string> roots_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    std::unordered_map<std::string, std::string> cache_;
    mutable std::mutex mutex_;
};

}  // namespace eng
