#pragma once
// One CSV file of game content, parsed into typed rows keyed by a 64-bit integer, or (a simple
// table) into key/value texts.
//
// Typed layout: line 1 names the columns, line 2 gives one type word per column (int, float or
// string; an int word ending in '+' marks the key column), line 3 is kept as text, every further
// line is a row. Rows are found by key; a row that exists carries a cell for every column.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/CSVValue.h"

class DataSourceCSV;

class DataTableCSV {
public:
    DataTableCSV() = default;

    // Clears the table and parses the text of the file `name` (resolved through the search
    // paths). Returns false, with a log line, when the file cannot be read; the table is then empty.
    // A file that reads but holds no table of this game (empty, no integer key column, no rows)
    // gives one log line naming it.
    bool load(const std::string& name, DataSourceCSV* source);
    // Clears the table and parses `text`. String cells are interned in `source` (the process data
    // source when null).
    void loadFromMemory(std::string_view text, DataSourceCSV* source);
    void clear();

    void setIsSimple(bool simple) { isSimple_ = simple; }
    bool getIsSimple() const { return isSimple_; }

    // The row stored under `key`, or a shared empty row. An int id converts to the key
    // sign-extended, as the rows store it.
    const CSVRow& getDataRow(uint64_t key) const;
    size_t getRowCount() const { return keys_.size(); }
    // The keys of all rows, ascending.
    const std::vector<uint64_t>& getKeys() const { return keys_; }

    const std::vector<std::string>& getColumnNames() const { return columnNames_; }
    const std::vector<CSVType>& getColumnTypes() const { return columnTypes_; }
    const std::vector<std::string>& getColumnNotes() const { return columnNotes_; }
    // Index of the column marked with '+', or -1.
    int getKeyColumn() const { return keyColumn_; }

    // Simple tables: the first cell of each line is the key, the last one the value.
    const std::unordered_map<std::string, std::string>& getSimplePairs() const { return pairs_; }
    const std::string& getStringForForKey(const std::string& key) const;
    const char* getCStringForForKey(const std::string& key) const;

private:
    void parseTyped(std::string_view text, DataSourceCSV* source);
    void parseSimple(std::string_view text);
    void sortKeepingFirst();
    void buildIndex();

    bool isSimple_ = false;
    std::string label_ = "table in memory";  // names the table in log lines
    std::vector<std::string> columnNames_;
    std::vector<CSVType> columnTypes_;
    std::vector<std::string> columnNotes_;
    int keyColumn_ = -1;
    // Rows sorted by key: keys_[i] is the key of rows_[i].
    std::vector<uint64_t> keys_;
    std::vector<CSVRow> rows_;
    // Open-addressing index over keys_ for look-ups: slot -> row index + 1 (0 = free).
    std::vector<uint32_t> slots_;
    int slotShift_ = 64;
    std::unordered_map<std::string, std::string> pairs_;
};
