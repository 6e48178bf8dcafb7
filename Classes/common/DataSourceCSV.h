#pragma once
// The game's data tables, loaded once by file name and cached for the life of the process, and
// the pool of interned texts that their string cells point into.
//
// Main thread only; nothing here is locked.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/DataTableCSV.h"

class DataSourceCSV {
public:
    // The process-wide data source the game reads its tables from (never destroyed).
    static DataSourceCSV* getInstance();

    // A private data source (tools and tests); its pool dies with it, and so do its tables.
    DataSourceCSV() = default;
    DataSourceCSV(const DataSourceCSV&) = delete;
    DataSourceCSV& operator=(const DataSourceCSV&) = delete;

    // The cached table of that name, or loadTable(name, simple) when none is cached. A later
    // call with another `simple` flag gets the table as it was first loaded.
    DataTableCSV* selectTable(const std::string& name, bool simple = false);
    // Loads the file `name` into the cache (an unreadable file gives an empty table, cached all
    // the same). A table already cached under `name` is loaded again in place, so pointers to it
    // stay valid.
    DataTableCSV* loadTable(const std::string& name, bool simple = false);
    // Looks the file up again through the search paths and loads it again (creating the table
    // when it is not cached yet).
    DataTableCSV* reloadTable(const std::string& name);
    void reloadTables(const std::vector<std::string>& names);
    // Same as reloadTable, from the given text instead of the file.
    DataTableCSV* reloadTableFromMemory(const std::string& name, std::string_view text);

    // The interned copy of the span: equal texts give the same pointer; the empty text is one
    // shared empty string. The copy lives as long as this data source.
    const char* cacheString(const char* chars, size_t length);
    size_t getStringPoolSize() const { return pool_.size(); }
    // The one empty text that every empty string cell points to.
    static const char* getEmptyString();

private:
    DataTableCSV* tableFor(const std::string& name);

    struct PoolHash {
        using is_transparent = void;
        // FNV-1a: cells are short, and an inline hash beats a library call on them.
        size_t operator()(std::string_view s) const {
            uint64_t h = 14695981039346656037ull;
            for (char ch : s) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    std::unordered_map<std::string, std::unique_ptr<DataTableCSV>> tables_;
    // Nodes of an unordered_set never move, so the texts' addresses are stable.
    std::unordered_set<std::string, PoolHash, std::equal_to<>> pool_;
};
