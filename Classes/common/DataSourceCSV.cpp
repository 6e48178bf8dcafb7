/*
 * Keeps one table object per file name and one copy of each distinct text. Loads and reloads
 * refill the object that tableFor hands out, so rows taken from a table before a reload must not
 * be used after it. Typed tables call back into cacheString while parsing; the pool only grows,
 * since reloading removes no text.
 */
#include "common/DataSourceCSV.h"

#include "base/FileUtils.h"

DataSourceCSV* DataSourceCSV::getInstance() {
    static DataSourceCSV* instance = new DataSourceCSV();
    return instance;
}

const char* DataSourceCSV::getEmptyString() {
    static const char empty[1] = {'\0'};
    return empty;
}

DataTableCSV* DataSourceCSV::tableFor(const std::string& name) {
    auto& slot = tables_[name];
    if (!slot) slot = std::make_unique<DataTableCSV>();
    return slot.get();
}

DataTableCSV* DataSourceCSV::selectTable(const std::string& name, bool simple) {
    auto it = tables_.find(name);
    if (it != tables_.end()) return it->second.get();
    return loadTable(name, simple);
}

DataTableCSV* DataSourceCSV::loadTable(const std::string& name, bool simple) {
    DataTableCSV* table = tableFor(name);
    // Must come before load, which picks the simple or the typed parser by this flag.
    table->setIsSimple(simple);
    table->load(name, this);
    return table;
}

DataTableCSV* DataSourceCSV::reloadTable(const std::string& name) {
    eng::FileUtils::getInstance()->purgeCachedEntry(name);
    DataTableCSV* table = tableFor(name);
    // The simple flag stays as it was, so a table first created here is parsed as typed.
    table->load(name, this);
    return table;
}

void DataSourceCSV::reloadTables(const std::vector<std::string>& names) {
    for (const auto& name : names) reloadTable(name);
}

DataTableCSV* DataSourceCSV::reloadTableFromMemory(const std::string& name, std::string_view text) {
    eng::FileUtils::getInstance()->purgeCachedEntry(name);
    DataTableCSV* table = tableFor(name);
    table->loadFromMemory(text, this);
    return table;
}

const char* DataSourceCSV::cacheString(const char* chars, size_t length) {
    if (chars == nullptr || length == 0) return getEmptyString();
    std::string_view text(chars, length);
    // Searching by view builds a std::string only for a text not yet pooled.
    auto it = pool_.find(text);
    if (it == pool_.end()) it = pool_.emplace(text).first;
    return it->c_str();
}
