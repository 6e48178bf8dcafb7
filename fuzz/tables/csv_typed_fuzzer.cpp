// Typed tables from arbitrary bytes: no crash, no read outside the text, and every stored row is
// complete and found under the key its own cells give.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/Log.h"
#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setEchoToStderr(false);
    eng::Log::setLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataSourceCSV source;
    DataTableCSV table;
    table.loadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size), &source);

    const auto& types = table.getColumnTypes();
    const int keyColumn = table.getKeyColumn();
    if (keyColumn >= static_cast<int>(types.size())) __builtin_trap();
    const auto& keys = table.getKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i - 1] >= keys[i]) __builtin_trap();  // sorted, one row per key
        const CSVRow& row = table.getDataRow(keys[i]);
        if (row.size() != types.size()) __builtin_trap();
        for (size_t c = 0; c < row.size(); ++c) {
            if (row[c].getType() != types[c]) __builtin_trap();
            if (row[c].isString() && std::strlen(row[c].asCString()) > size) __builtin_trap();
        }
        uint64_t expected;
        if (keyColumn < 0) {
            expected = static_cast<uint64_t>(static_cast<int64_t>(row[0].asInt()));
        } else {
            expected =
                (static_cast<uint64_t>(static_cast<uint32_t>(row[static_cast<size_t>(keyColumn)].asInt()))
                 << 32) |
                static_cast<uint32_t>(row[0].asInt());
        }
        if (expected != keys[i]) __builtin_trap();
    }
    // A key no row has (the probe may wrap around to a stored key) finds nothing.
    const uint64_t probe = keys.empty() ? 0 : keys.back() + 1;
    if (!std::binary_search(keys.begin(), keys.end(), probe) && !table.getDataRow(probe).empty())
        __builtin_trap();
    return 0;
}
