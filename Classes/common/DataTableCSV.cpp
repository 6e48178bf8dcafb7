#include "common/DataTableCSV.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <numeric>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "common/DataSourceCSV.h"

namespace {

constexpr const char* kTag = "csv";
// Float cells are read from at most this many characters.
constexpr size_t kMaxFloatChars = 127;

// Splits a text into lines. A line ends at LF, at CR (a CR LF pair counts as one end) or at the
// end of the text.
class LineReader {
public:
    explicit LineReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}
    bool next(std::string_view& line) {
        if (p_ >= end_) return false;
        const char* start = p_;
        const char* lf = static_cast<const char*>(std::memchr(p_, '\n', static_cast<size_t>(end_ - p_)));
        const char* stop = lf != nullptr ? lf : end_;
        const char* cr = static_cast<const char*>(std::memchr(p_, '\r', static_cast<size_t>(stop - p_)));
        if (cr != nullptr) {
            line = std::string_view(start, static_cast<size_t>(cr - start));
            p_ = cr + 1 < end_ && cr[1] == '\n' ? cr + 2 : cr + 1;
        } else {
            line = std::string_view(start, static_cast<size_t>(stop - start));
            p_ = lf != nullptr ? lf + 1 : end_;
        }
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

// Calls fn(cell, index) for the cells of a line, at most maxCells of them. A cell that starts
// with '"' runs to the next '"' (commas included; no escapes) and whatever follows the closing
// quote up to the next comma is ignored; a quote that never closes runs to the end of the line.
template <class Fn>
void forEachCell(std::string_view line, size_t maxCells, Fn&& fn) {
    const char* p = line.data();
    const char* const end = p + line.size();
    for (size_t index = 0; index < maxCells; ++index) {
        const char* start;
        const char* stop;
        if (p < end && *p == '"') {
            start = p + 1;
            stop = start;
            while (stop < end && *stop != '"') ++stop;
            p = stop < end ? stop + 1 : end;
            while (p < end && *p != ',') ++p;
        } else {
            start = p;
            while (p < end && *p != ',') ++p;
            stop = p;
        }
        fn(std::string_view(start, static_cast<size_t>(stop - start)), index);
        if (p >= end) return;
        ++p;  // the comma
    }
}

std::vector<std::string> cellTexts(std::string_view line) {
    std::vector<std::string> out;
    forEachCell(line, std::numeric_limits<size_t>::max(),
                [&](std::string_view cell, size_t) { out.emplace_back(cell); });
    return out;
}

bool startsLike(std::string_view word, std::string_view full, size_t limit) {
    size_t n = std::min(word.size(), limit);
    return word.substr(0, n) == full.substr(0, n);
}

// A type word is int when its first min(length, 3) characters begin "int" (so "", "i" and
// "integer" are int), else float when its first min(length, 5) characters begin "float", else
// string.
CSVType typeOfWord(std::string_view word) {
    if (startsLike(word, "int", 3)) return CSVType::Int;
    if (startsLike(word, "float", 5)) return CSVType::Float;
    return CSVType::String;
}

// Optional '-', then decimal digits up to the first non-digit; anything else reads as 0. Values
// outside the 32-bit range are clamped (and counted in *clamped).
int32_t parseInt(std::string_view s, size_t* clamped) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    constexpr int64_t kLimit = int64_t{1} << 31;
    int64_t v = 0;
    bool over = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > kLimit) {
            v = kLimit;
            over = true;
        }
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) {
        v = std::numeric_limits<int32_t>::max();
        over = true;
    }
    if (over) ++*clamped;
    return static_cast<int32_t>(v);
}

// The leading decimal number of the cell (leading blanks and a '+' allowed), or 0.
double parseFloat(std::string_view s, size_t* bad) {
    s = s.substr(0, std::min(s.size(), kMaxFloatChars));
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && s[i] == '+') ++i;
    if (i >= s.size()) return 0.0;

    // Plain decimals of up to 15 digits are exact as an integer over a power of ten, and one
    // division of two exact doubles rounds correctly; everything else goes the general way.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t j = i;
    bool negative = false;
    if (j < s.size() && s[j] == '-') {
        negative = true;
        ++j;
    }
    int64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool dot = false;
    for (; j < s.size(); ++j) {
        char ch = s[j];
        if (ch >= '0' && ch <= '9') {
            mantissa = mantissa * 10 + (ch - '0');
            ++digits;
            if (dot) ++fraction;
            if (digits > 15) break;
        } else if (ch == '.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    bool exponent = j < s.size() && (s[j] == 'e' || s[j] == 'E');
    if (digits > 0 && digits <= 15 && !exponent && !(j < s.size() && s[j] >= '0' && s[j] <= '9')) {
        double v = static_cast<double>(mantissa) / kPowersOfTen[fraction];
        return negative ? -v : v;
    }

    double v = 0.0;
    auto result = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        ++*bad;
        return 0.0;
    }
    return result.ec == std::errc() ? v : 0.0;
}

std::string_view skipByteOrderMark(std::string_view text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        return text.substr(3);
    return text;
}

const CSVRow& emptyRow() {
    static const CSVRow* row = new CSVRow();
    return *row;
}

const std::string& emptyText() {
    static const std::string* text = new std::string();
    return *text;
}

}  // namespace

void DataTableCSV::clear() {
    columnNames_.clear();
    columnTypes_.clear();
    columnNotes_.clear();
    keyColumn_ = -1;
    keys_.clear();
    rows_.clear();
    slots_.clear();
    slotShift_ = 64;
    pairs_.clear();
}

bool DataTableCSV::load(const std::string& name, DataSourceCSV* source) {
    clear();
    bool ok = false;
    std::string why;
    std::string text = eng::FileUtils::getInstance()->getStringFromFile(name, &ok, &why);
    if (!ok) {
        ENG_LOGW(kTag, "table %s %s; the table is empty", name.c_str(), why.c_str());
        return false;
    }
    if (skipByteOrderMark(text).empty()) {
        ENG_LOGW(kTag, "table %s is an empty file; the table is empty", name.c_str());
        return true;
    }
    label_ = "table " + name;
    loadFromMemory(text, source);
    label_ = "table in memory";
    if (isSimple_) {
        if (pairs_.empty()) ENG_LOGW(kTag, "table %s holds no entries", name.c_str());
    } else if (columnTypes_.empty() || columnTypes_[0] != CSVType::Int) {
        ENG_LOGW(kTag,
                 "table %s does not look like a table of this game (its second line gives no integer key "
                 "column); its %zu rows are all under key 0",
                 name.c_str(), rows_.size());
    } else if (rows_.empty()) {
        ENG_LOGW(kTag, "table %s has no data rows (three header lines are expected first)", name.c_str());
    }
    return true;
}

void DataTableCSV::loadFromMemory(std::string_view text, DataSourceCSV* source) {
    clear();
    text = skipByteOrderMark(text);
    if (text.empty()) return;
    if (isSimple_) {
        parseSimple(text);
    } else {
        parseTyped(text, source != nullptr ? source : DataSourceCSV::getInstance());
    }
}

void DataTableCSV::parseTyped(std::string_view text, DataSourceCSV* source) {
    LineReader lines(text);
    std::string_view line;
    if (!lines.next(line)) return;
    columnNames_ = cellTexts(line);
    if (!lines.next(line)) return;
    forEachCell(line, std::numeric_limits<size_t>::max(), [&](std::string_view word, size_t index) {
        CSVType type = typeOfWord(word);
        if (type == CSVType::Int && !word.empty() && word.back() == '+') keyColumn_ = static_cast<int>(index);
        columnTypes_.push_back(type);
    });
    if (!lines.next(line)) return;
    columnNotes_ = cellTexts(line);

    const size_t columns = columnTypes_.size();
    // A row starts as the column defaults, so that cells missing from a short line read as 0,
    // 0.0 or the empty text.
    CSVRow defaults(columns);
    for (size_t c = 0; c < columns; ++c) {
        if (columnTypes_[c] == CSVType::Float) defaults[c] = CSVValue::fromFloat(0.0);
        if (columnTypes_[c] == CSVType::String)
            defaults[c] = CSVValue::fromString(DataSourceCSV::getEmptyString());
    }
    if (columns == 0) return;
    const bool firstIsInt = columnTypes_[0] == CSVType::Int;

    // Texts repeat down a column (type letters, "0" glares): the last one interned per column is
    // reused without a pool look-up.
    std::vector<std::string_view> lastText(columns);
    std::vector<const char*> lastInterned(columns, DataSourceCSV::getEmptyString());
    size_t clamped = 0;
    size_t badFloats = 0;
    const size_t lineEstimate = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    keys_.reserve(lineEstimate);
    rows_.reserve(lineEstimate);
    bool ascending = true;
    size_t lineNumber = 3;
    while (lines.next(line)) {
        ++lineNumber;
        if (line.empty()) continue;  // a blank line carries no row
        CSVRow row = defaults;
        forEachCell(line, columns, [&](std::string_view cell, size_t c) {
            switch (columnTypes_[c]) {
                case CSVType::Int:
                    row[c] = CSVValue::fromInt(parseInt(cell, &clamped));
                    break;
                case CSVType::Float:
                    row[c] = CSVValue::fromFloat(parseFloat(cell, &badFloats));
                    break;
                case CSVType::String:
                    row[c] = CSVValue::fromString(source->cacheString(cell.data(), cell.size()));
                    break;
            }
        });
        uint64_t key;
        if (keyColumn_ < 0) {
            // the first cell, sign-extended
            key = firstIsInt ? static_cast<uint64_t>(static_cast<int64_t>(row[0].asInt())) : 0;
        } else {
            uint32_t high = static_cast<uint32_t>(row[static_cast<size_t>(keyColumn_)].asInt());
            uint32_t low = static_cast<uint32_t>(row[0].asInt());
            key = (static_cast<uint64_t>(high) << 32) | low;
        }
        if (!keys_.empty() && key <= keys_.back()) ascending = false;
        keys_.push_back(key);
        rows_.push_back(std::move(row));
    }
    if (clamped > 0)
        ENG_LOGW(kTag, "%s: %zu integer cells outside the 32-bit range were clamped", label_.c_str(),
                 clamped);
    if (badFloats > 0)
        ENG_LOGW(kTag, "%s: %zu float cells out of range read as 0", label_.c_str(), badFloats);

    if (!ascending) sortKeepingFirst();
    buildIndex();
}

void DataTableCSV::sortKeepingFirst() {
    // Sort by key; among rows of equal key the first in the file wins.
    std::vector<size_t> order(keys_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys_[a] < keys_[b]; });
    std::vector<uint64_t> keys;
    std::vector<CSVRow> rows;
    keys.reserve(order.size());
    rows.reserve(order.size());
    size_t dropped = 0;
    for (size_t i : order) {
        if (!keys.empty() && keys.back() == keys_[i]) {
            ++dropped;
            continue;
        }
        keys.push_back(keys_[i]);
        rows.push_back(std::move(rows_[i]));
    }
    // Without an integer key column every row has key 0; load() names that fault instead.
    const bool keyed = !columnTypes_.empty() && columnTypes_[0] == CSVType::Int;
    if (dropped > 0 && keyed)
        ENG_LOGW(kTag, "%s: %zu rows with a key already used were dropped", label_.c_str(), dropped);
    keys_ = std::move(keys);
    rows_ = std::move(rows);
}

namespace {
size_t slotOf(uint64_t key, int shift) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}
}  // namespace

void DataTableCSV::buildIndex() {
    if (keys_.empty() || keys_.size() >= std::numeric_limits<uint32_t>::max()) return;
    // At most half of the slots are used, so probe runs stay short.
    size_t capacity = 16;
    int bits = 4;
    while (capacity < keys_.size() * 2) {
        capacity *= 2;
        ++bits;
    }
    slotShift_ = 64 - bits;
    slots_.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < keys_.size(); ++i) {
        size_t slot = slotOf(keys_[i], slotShift_);
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = static_cast<uint32_t>(i + 1);
    }
}

void DataTableCSV::parseSimple(std::string_view text) {
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.empty()) continue;
        std::string_view key;
        std::string_view value;
        forEachCell(line, std::numeric_limits<size_t>::max(), [&](std::string_view cell, size_t index) {
            if (index == 0) key = cell;
            value = cell;
        });
        pairs_.try_emplace(std::string(key), value);
    }
}

const CSVRow& DataTableCSV::getDataRow(uint64_t key) const {
    if (slots_.empty()) {
        // no index (an empty table, or one too large to index): search the sorted keys
        auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (it == keys_.end() || *it != key) return emptyRow();
        return rows_[static_cast<size_t>(it - keys_.begin())];
    }
    const size_t mask = slots_.size() - 1;
    for (size_t slot = slotOf(key, slotShift_);; slot = (slot + 1) & mask) {
        uint32_t entry = slots_[slot];
        if (entry == 0) return emptyRow();
        if (keys_[entry - 1] == key) return rows_[entry - 1];
    }
}

const std::string& DataTableCSV::getStringForForKey(const std::string& key) const {
    auto it = pairs_.find(key);
    return it != pairs_.end() ? it->second : emptyText();
}

const char* DataTableCSV::getCStringForForKey(const std::string& key) const {
    return getStringForForKey(key).c_str();
}
