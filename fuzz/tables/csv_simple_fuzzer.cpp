// Key/value tables from arbitrary bytes: no crash, and every pair is found under its key.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/Log.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"

// Loads arbitrary bytes as a simple table and looks each stored pair up again by its key, through
// both the string and the C-string getter.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setEchoToStderr(false);
    eng::Log::setLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataSourceCSV source;
    DataTableCSV table;
    table.setIsSimple(true);
    table.loadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size), &source);
    // Simple mode fills only the pairs, so the typed row count must stay zero.
    if (table.getRowCount() != 0) __builtin_trap();
    for (const auto& [key, value] : table.getSimplePairs()) {
        if (key.size() > size || value.size() > size) __builtin_trap();
        if (table.getStringForForKey(key) != value) __builtin_trap();
        // strcmp stops at the first zero byte, so a value holding one is compared only up to
        // there.
        if (std::strcmp(table.getCStringForForKey(key), value.c_str()) != 0) __builtin_trap();
    }
    return 0;
}
