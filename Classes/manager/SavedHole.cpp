/*
 * Turns a hole in progress into one JSON text and back, and computes the 64-bit marks that tie a
 * save to its table data. encodeSavedHole writes the struct out unchecked; decodeSavedHole
 * rebuilds it step by step, mostly through a Reader that checks type and bounds and keeps the
 * first fault. The order of reading matters, since the level is needed to check the run, and the
 * moves to check the bag changes. Fnv does the hashing for textMark and tablesMarkOf; comparing
 * marks and replaying moves is left to the callers.
 */
#include "manager/SavedHole.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "common/DataTableCSV.h"
#include "rules/HoleDeal.h"

using nlohmann::json;

// holeIndex counts from 0, so courseId 12 with holeIndex 2 reads "Course 12, Hole 3". A daily run
// shows dailyLevel instead of courseId.
std::string SavedHole::label() const {
    const int course = run.daily ? run.dailyLevel : run.courseId;
    return std::string(run.daily ? "Daily " : "Course ") + std::to_string(course) + ", Hole " +
           std::to_string(run.holeIndex + 1);
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

json bagJson(const SavedBag& bag) {
    json irons = json::array();
    for (int n = 2; n <= 9; ++n)
        if (bag.iron[static_cast<size_t>(n)]) irons.push_back(n);
    return {{"irons", irons}, {"golden", bag.golden}};
}

// Sixteen digits and the terminator fill buf exactly. The zero padding and lower case belong to
// the format, as the decoder demands 16 characters of 0-9 and a-f: 255 gives "00000000000000ff".
std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

// Key names, the order inside the unnamed arrays and the numbers of MoveKind must agree with
// decodeSavedHole, so change both sides together. Values outside the decoder's bounds are still
// written, but the text is then refused on reading.
std::string encodeSavedHole(const SavedHole& h) {
    json moves = json::array();
    for (const rules::HoleMove& m : h.moves) moves.push_back({static_cast<int>(m.kind), m.value});
    json changes = json::array();
    for (const SavedHole::BagChange& b : h.bagChanges) changes.push_back({b.before, bagJson(b.bag)});
    const SavedRun& r = h.run;
    const SavedCheck& c = h.check;
    json out = {
        {"version", SavedHole::kVersion},
        {"level", h.levelId},
        {"deal", h.dealNumber},
        {"tables", hex(h.tablesMark)},
        {"run",
         {{"course", r.course},
          {"courseId", r.courseId},
          {"holeCount", r.holeCount},
          {"levels", r.levelIds},
          {"pars", r.pars},
          {"cardsLeft", r.cardsLeft},
          {"hole", r.holeIndex},
          {"guided", r.guided},
          {"star2", r.star2},
          {"star3", r.star3},
          {"daily", r.daily},
          {"dailyLevel", r.dailyLevel}}},
        {"startBag", bagJson(h.startBag)},
        {"moves", moves},
        {"bagChanges", changes},
        {"bag", bagJson(h.bag)},
        {"check",
         {{"undoSteps", c.undoSteps},
          {"shot", {c.shootCount, c.shootStage, c.shootTotal, c.rewardNum}},
          {"addCards", c.addCardTimes},
          {"freeUndo", c.hasFreeUndo},
          {"remaining", c.remaining},
          {"table", hex(c.table)}}},
    };
    return out.dump();
}

// ---------------------------------------------------------------------------------------------
// Reading: every field is looked up and checked; the first fault names itself.

namespace {

// A whole number of the text as a long long (numbers beyond it read as LLONG_MAX).
long long wholeNumber(const json& v) {
    if (v.is_number_unsigned()) {
        // The parser holds non-negative numbers as unsigned. Converted directly,
        // 18446744073709551615 would wrap to -1, which the "shot" list allows; clamped to
        // LLONG_MAX it fails that list's upper bound of 1000.
        const auto u = v.get<unsigned long long>();
        return u > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(u);
    }
    return v.get<long long>();
}

// Checked reads that share one fault text. The readers return false on a fault, so decodeSavedHole
// can chain them with || and stop at the first bad field; fail keeps the earliest reason if it is
// called again.
struct Reader {
    std::string fault;

    bool fail(const std::string& what) {
        if (fault.empty()) fault = what;
        return false;
    }
    const json* field(const json& obj, const char* name) {
        if (!obj.is_object()) {
            fail(std::string("\"") + name + "\" is not in an object");
            return nullptr;
        }
        auto it = obj.find(name);
        if (it == obj.end()) {
            fail(std::string("\"") + name + "\" is missing");
            return nullptr;
        }
        return &*it;
    }
    bool integer(const json& obj, const char* name, long long lo, long long hi, long long& out) {
        const json* v = field(obj, name);
        if (!v) return false;
        if (!v->is_number_integer()) return fail(std::string("\"") + name + "\" is not a whole number");
        const long long x = wholeNumber(*v);
        if (x < lo || x > hi) return fail(std::string("\"") + name + "\" is out of range");
        out = x;
        return true;
    }
    // The type of out picks this overload. The range is tested in long long before the cast, so
    // 2147483648 is refused rather than narrowed.
    bool integer(const json& obj, const char* name, int lo, int hi, int& out) {
        long long x = 0;
        if (!integer(obj, name, static_cast<long long>(lo), static_cast<long long>(hi), x)) return false;
        out = static_cast<int>(x);
        return true;
    }
    bool boolean(const json& obj, const char* name, bool& out) {
        const json* v = field(obj, name);
        if (!v) return false;
        if (!v->is_boolean()) return fail(std::string("\"") + name + "\" is not true or false");
        out = v->get<bool>();
        return true;
    }
    // maxSize is only an upper limit and an empty list passes, so a caller that needs an exact
    // length tests it itself. After a fault, out may hold the elements read so far.
    bool intList(const json& obj, const char* name, size_t maxSize, int lo, int hi, std::vector<int>& out) {
        const json* v = field(obj, name);
        if (!v) return false;
        if (!v->is_array() || v->size() > maxSize)
            return fail(std::string("\"") + name + "\" is not a list of at most " + std::to_string(maxSize));
        out.clear();
        for (const json& e : *v) {
            if (!e.is_number_integer()) return fail(std::string("\"") + name + "\" holds a non-number");
            const long long x = wholeNumber(e);
            if (x < lo || x > hi) return fail(std::string("\"") + name + "\" holds a value out of range");
            out.push_back(static_cast<int>(x));
        }
        return true;
    }
    // Eight is the number of irons from 2 to 9. out is reset first, so only listed irons are set,
    // and [3,7,3] is refused at the second 3.
    bool bag(const json& obj, const char* name, SavedBag& out) {
        const json* v = field(obj, name);
        if (!v) return false;
        std::vector<int> irons;
        if (!intList(*v, "irons", 8, 2, 9, irons)) return false;
        out = SavedBag();
        for (int n : irons) {
            if (out.iron[static_cast<size_t>(n)]) return fail("an iron is listed twice");
            out.iron[static_cast<size_t>(n)] = true;
        }
        return integer(*v, "golden", 0, INT_MAX, out.golden);
    }
};

// Checks the value against the kind without knowing the table, so a move that passes may still be
// impossible in the replay. Draw, AddCards and Undo carry no value and must hold 0.
bool validMove(const rules::HoleMove& m) {
    switch (m.kind) {
        case rules::MoveKind::Tap:
            return m.value > 0;
        case rules::MoveKind::Club:
            return m.value == 0 || (m.value >= 2 && m.value <= 9);
        case rules::MoveKind::Draw:
        case rules::MoveKind::AddCards:
        case rules::MoveKind::Undo:
            return m.value == 0;
    }
    return false;
}

}  // namespace

std::optional<SavedHole> decodeSavedHole(std::string_view text, std::string* why) {
    auto refuse = [why](const std::string& what) -> std::optional<SavedHole> {
        if (why) *why = what;
        return std::nullopt;
    };
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and becomes an ordinary refusal.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return refuse("not JSON");
    if (!doc.is_object()) return refuse("not a JSON object");
    Reader rd;
    SavedHole h;
    int version = 0;
    // Read over the full int range and tested before the other fields, so a text of another
    // version is refused for its version and not for some field that differs.
    if (!rd.integer(doc, "version", INT_MIN, INT_MAX, version)) return refuse(rd.fault);
    if (version != SavedHole::kVersion) return refuse("version " + std::to_string(version) + " is not known");
    long long deal = 0;
    const json* tables = rd.field(doc, "tables");
    auto hexMark = [](const json& v, uint64_t& out) {
        if (!v.is_string()) return false;
        const std::string& t = v.get_ref<const std::string&>();
        if (t.size() != 16 || t.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
        out = std::strtoull(t.c_str(), nullptr, 16);
        return true;
    };
    // The limits of long are used for the deal because its width differs between platforms; the
    // cast to dealNumber then keeps the value.
    if (!rd.integer(doc, "level", 1, INT_MAX, h.levelId) ||
        !rd.integer(doc, "deal", LONG_MIN, LONG_MAX, deal) || !tables)
        return refuse(rd.fault);
    h.dealNumber = static_cast<long>(deal);
    if (!hexMark(*tables, h.tablesMark)) return refuse("\"tables\" is not a mark of 16 hex digits");

    const json* run = rd.field(doc, "run");
    if (!run) return refuse(rd.fault);
    SavedRun& r = h.run;
    const size_t maxHoles = SavedHole::kMaxRunHoles;
    if (!rd.integer(*run, "course", 0, 100000, r.course) ||
        !rd.integer(*run, "courseId", 0, 100000, r.courseId) ||
        !rd.integer(*run, "holeCount", 0, static_cast<int>(maxHoles), r.holeCount) ||
        !rd.intList(*run, "levels", maxHoles, 1, INT_MAX, r.levelIds) ||
        !rd.intList(*run, "pars", maxHoles, 0, 1000, r.pars) ||
        !rd.intList(*run, "cardsLeft", maxHoles, 0, 1000, r.cardsLeft) ||
        !rd.integer(*run, "hole", 0, static_cast<int>(maxHoles) - 1, r.holeIndex) ||
        !rd.boolean(*run, "guided", r.guided) || !rd.integer(*run, "star2", -1000, 1000, r.star2) ||
        !rd.integer(*run, "star3", -1000, 1000, r.star3) || !rd.boolean(*run, "daily", r.daily) ||
        !rd.integer(*run, "dailyLevel", 0, 100000, r.dailyLevel))
        return refuse(rd.fault);
    // The hole in progress is the run's next hole, after those finished.
    if (r.levelIds.size() != r.pars.size()) return refuse("the run's holes and pars differ in number");
    // The size test stands first because the last test indexes levelIds. With levels [11,12,13]
    // and hole 1, cardsLeft must hold one entry, for the finished level 11, and the document's own
    // level must be 12.
    if (static_cast<size_t>(r.holeIndex) >= r.levelIds.size() ||
        r.cardsLeft.size() != static_cast<size_t>(r.holeIndex) ||
        r.levelIds[static_cast<size_t>(r.holeIndex)] != h.levelId)
        return refuse("the hole is not the run's next hole");

    if (!rd.bag(doc, "startBag", h.startBag) || !rd.bag(doc, "bag", h.bag)) return refuse(rd.fault);

    const json* moves = rd.field(doc, "moves");
    if (!moves) return refuse(rd.fault);
    if (!moves->is_array() || moves->size() > SavedHole::kMaxMoves)
        return refuse("\"moves\" is not a list of moves");
    h.moves.reserve(moves->size());
    for (const json& m : *moves) {
        if (!m.is_array() || m.size() != 2 || !m[0].is_number_integer() || !m[1].is_number_integer())
            return refuse("a move is not [kind, value]");
        const long long kind = wholeNumber(m[0]);
        const long long value = wholeNumber(m[1]);
        // Both numbers are bounded while still long long, so the casts below keep their value;
        // validMove then judges the pair.
        if (kind < 1 || kind > 5 || value < INT32_MIN || value > INT32_MAX)
            return refuse("a move is not known");
        const rules::HoleMove move{static_cast<rules::MoveKind>(kind), static_cast<int32_t>(value)};
        if (!validMove(move)) return refuse("a move is not known");
        h.moves.push_back(move);
    }

    const json* changes = rd.field(doc, "bagChanges");
    if (!changes) return refuse(rd.fault);
    if (!changes->is_array() || changes->size() > h.moves.size())
        return refuse("\"bagChanges\" is not a list of bag changes");
    for (const json& b : *changes) {
        if (!b.is_array() || b.size() != 2 || !b[0].is_number_integer())
            return refuse("a bag change is not [move, bag]");
        const long long before = wholeNumber(b[0]);
        // Positions must rise strictly, and -1 lets the first change stand before move 0. With
        // five moves, changes at 0 and 3 pass, while 3 followed by 3, or a change at 5, is
        // refused.
        const long long last =
            h.bagChanges.empty() ? -1LL : static_cast<long long>(h.bagChanges.back().before);
        if (before <= last || before >= static_cast<long long>(h.moves.size()))
            return refuse("a bag change is not before a later move");
        SavedHole::BagChange change;
        change.before = static_cast<uint32_t>(before);
        // Reader::bag looks a bag up by name, so the bare array element is wrapped in a small
        // object to reuse its checks.
        const json holder = {{"bag", b[1]}};
        if (!rd.bag(holder, "bag", change.bag)) return refuse(rd.fault);
        h.bagChanges.push_back(change);
    }

    const json* check = rd.field(doc, "check");
    if (!check) return refuse(rd.fault);
    SavedCheck& c = h.check;
    std::vector<int> shot;
    if (!rd.integer(*check, "undoSteps", 0, static_cast<int>(SavedHole::kMaxMoves), c.undoSteps) ||
        !rd.intList(*check, "shot", 4, -1, 1000, shot) ||
        !rd.integer(*check, "addCards", 0, static_cast<int>(SavedHole::kMaxMoves), c.addCardTimes) ||
        !rd.boolean(*check, "freeUndo", c.hasFreeUndo) ||
        !rd.integer(*check, "remaining", 0, 1000, c.remaining))
        return refuse(rd.fault);
    // intList only caps the length at four, so a shorter list must be caught here, before shot[0]
    // to shot[3] are read.
    if (shot.size() != 4) return refuse("\"shot\" does not hold four counters");
    const json* table = rd.field(*check, "table");
    if (!table) return refuse(rd.fault);
    if (!hexMark(*table, c.table)) return refuse("\"table\" is not a mark of 16 hex digits");
    c.shootCount = shot[0];
    c.shootStage = shot[1];
    c.shootTotal = shot[2];
    c.rewardNum = shot[3];
    return h;
}

// ---------------------------------------------------------------------------------------------
// The tables' mark: FNV-1a over every cell the deal and the run read, with its type.

namespace {

// h carries the hash from call to call, so the order of calls is part of the result. Marks are
// kept in saves: changing the constants, the byte layout or the order makes unchanged data
// disagree with the stored marks.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // The cell count, types and string lengths go in with the data to keep neighbouring cells
    // apart: "ab","c" and "a","bc" have the same letters but different lengths, and an int 1
    // differs from a string "1" by its type byte.
    void row(const CSVRow& cells) {
        const uint32_t count = static_cast<uint32_t>(cells.size());
        bytes(&count, sizeof count);
        for (const CSVValue& v : cells) {
            const auto type = static_cast<uint8_t>(v.getType());
            bytes(&type, 1);
            switch (v.getType()) {
                case CSVType::Int: {
                    const int32_t i = v.asInt();
                    bytes(&i, sizeof i);
                    break;
                }
                case CSVType::Float: {
                    const double f = v.asFloat();
                    bytes(&f, sizeof f);
                    break;
                }
                case CSVType::String: {
                    const std::string_view s = v.asString();
                    const uint32_t n = static_cast<uint32_t>(s.size());
                    bytes(&n, sizeof n);
                    bytes(s.data(), s.size());
                    break;
                }
            }
        }
    }
};

}  // namespace

uint64_t textMark(std::string_view text) {
    Fnv f;
    f.bytes(text.data(), text.size());
    return f.h;
}

uint64_t tablesMarkOf(const DataTableCSV& levels, const DataTableCSV& cards, const DataTableCSV& chapters,
                      int levelId, int course) {
    Fnv f;
    f.row(levels.getDataRow(static_cast<uint64_t>(static_cast<int64_t>(levelId))));
    // Card rows are numbered from 1 and end at the first empty one. The loop goes one past
    // kDeckSize, so a row added directly after a full deck also changes the mark.
    for (int32_t n = 1; n <= rules::kDeckSize + 1; ++n) {
        const CSVRow& row = cards.getDataRow(rules::cardRowKey(levelId, n));
        if (row.empty()) break;
        f.row(row);
    }
    // Course 0 reads row 10001 and course 4 row 10005. An empty row is hashed too, adding just its
    // cell count of 0.
    f.row(chapters.getDataRow(static_cast<uint64_t>(int64_t{10001} + course)));
    return f.h;
}
