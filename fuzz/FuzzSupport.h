#pragma once
// Shared by the fuzz targets: quiet logs and a scratch folder for the files a parser reads.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/Log.h"

namespace fuzz {

inline std::string_view bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Only errors are kept, none echoed: a parser's one line per bad input would flood the run.
inline void quietLogs() {
    eng::Log::setEchoToStderr(false);
    eng::Log::setLevel(eng::LogLevel::Error);
}

// A folder of this process, in memory when the machine has one (the store writes through it).
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto d = base / ("golf_fuzz_" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// The check a property test makes: a failed one stops the run with the input kept.
inline void require(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace fuzz
