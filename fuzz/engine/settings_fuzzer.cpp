// Settings JSON: any bytes as the defaults file and as the config-folder file (the input split at
// its first NUL byte) load or are refused whole; every key then reads, and the description of
// the settings shows every secret as "***".
#include <fstream>

#include "../FuzzSupport.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "base/Settings.h"

namespace {
void write(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    std::filesystem::create_directories(fuzz::scratch() / "resources");
    std::filesystem::create_directories(fuzz::scratch() / "config");
    eng::FileUtils::getInstance()->setResourceRoots({(fuzz::scratch() / "resources").string()});
    eng::Paths::setConfigDir((fuzz::scratch() / "config").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all = fuzz::bytes(data, size);
    const size_t cut = all.find('\0');
    write(fuzz::scratch() / "resources" / "settings.json", all.substr(0, cut));
    write(eng::Paths::configDir() + "/settings.json",
          cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1));
    eng::FileUtils::getInstance()->purgeCachedEntries();
    eng::Log::clearSecrets();
    auto* settings = eng::Settings::getInstance();
    settings->load("settings.json");
    const std::string described = settings->describe();
    size_t at = 0;
    while (at < described.size()) {
        size_t end = described.find('\n', at);
        if (end == std::string::npos) end = described.size();
        const std::string line = described.substr(at, end - at);
        at = end + 1;
        // A value may hold line breaks: only lines that begin with a known key are looked at.
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos || !settings->has(line.substr(0, eq))) continue;
        const std::string key = line.substr(0, eq);
        (void)settings->getString(key);
        (void)settings->getInt(key, 7);
        if (settings->isSecret(key)) fuzz::require(line.substr(eq + 3) == "***");
    }
    return 0;
}
