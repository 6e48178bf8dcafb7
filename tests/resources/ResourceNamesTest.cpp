// Every resource name that the code and the layout files use, and every name the game is known
// to use, must resolve through the game's search paths to a file in the resource roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// Both ends are included, and the result is empty when from is above to. The numbers are plain
// decimals; expand() adds any padding that the pattern asks for.
std::vector<std::string> range(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(std::to_string(i));
    return v;
}

// Takes the first list by value, so the caller's copy stays as it is. join(range(2, 9), range(12,
// 19)) gives 16 values and leaves out 10 and 11.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Makes value lists for a %s that stands for a whole file name: "card_bg_%02d.png" from 1 to 12
// gives "card_bg_01.png" to "card_bg_12.png". The format must hold exactly one int conversion, and
// results of 128 characters or more would be cut.
std::vector<std::string> formatted(const char* fmt, int from, int to) {
    std::vector<std::string> v;
    char buf[128];
    for (int i = from; i <= to; ++i) {
        std::snprintf(buf, sizeof buf, fmt, i);
        v.push_back(buf);
    }
    return v;
}

// The values each printf-style name takes, one list per conversion in order of appearance.
const std::map<std::string, std::vector<std::vector<std::string>>>& patternValues() {
    // A row is found by the exact text of the name, so two spellings of one folder ("Pic/UI" and
    // "Pic/Ui") would need a row each. The lists multiply: the first row stands for 5 * 52 = 260
    // files. A list may have gaps, as the texture row has no set 4.
    static const std::map<std::string, std::vector<std::vector<std::string>>> table = {
        {"Pic/Card/Card%d/set01_card%04d.png", {range(1, 5), range(1, 52)}},
        {"Pic/Card/Card%d/set01_clbcrd%02d-ipad.png", {range(1, 5), join(range(2, 9), range(12, 19))}},
        {"Pic/Card/card_bg/card_bg_%02d.png", {range(1, 12)}},
        {"Pic/Card/Back/Card-Back-BG-%02d.png", {range(1, 12)}},
        {"Card/Front/Front%d/Card-BG-Default.png", {range(1, 5)}},
        {"Pic/Card/Front/Front%d/Card-Red-Num-%02d.png", {range(1, 5), range(1, 13)}},
        {"Pic/Card/Front/Front%d/Card-Black-Num-%02d.png", {range(1, 5), range(1, 13)}},
        {"Pic/Card/Front/Front%d/Card-Color-%s.png",
         {range(1, 5), {"Spades", "Hearts", "Clubs", "Diamonds"}}},
        {"Pic/Card/Front/Front%d/Card-Texture-%s%s.png",
         {{"1", "2", "3", "5"}, {"Jack", "Queen", "King"}, {"Spades", "Hearts", "Clubs", "Diamonds"}}},
        {"Pic/Card/cardface/%s", {formatted("card_%d.png", 1, 5)}},
        {"Pic/Card/card_bg/%s", {formatted("card_bg_%02d.png", 1, 12)}},
        {"Pic/Ui/Temp/bg/%s", {formatted("bg_%02d.jpg", 1, 9)}},
        {"Pic/Ui/Temp/bg/bg_%02d.jpg", {range(1, 9)}},
    };
    return table;
}

// Literals that look like resource names but are not files of the resource roots: pictures the
// game writes at run time, and pieces that the code joins into a full name (the full names are in
// knownNames()).
const std::set<std::string>& notResources() {
    // Compared with the whole literal before any expansion. "Card-Color-Spades.png" alone is
    // skipped, while the same ending inside a full path is still checked.
    static const std::set<std::string> names = {
        "faceBookHead.png",     // downloaded into the writable folder
        "ScreenShot%ld%d.png",  // saved into the writable folder
        "%02d.png",             // rank picture suffix
        "Card-Color-Spades.png",
        "Card-Color-Hearts.png",
        "Card-Color-Clubs.png",
        "Card-Color-Diamonds.png",
        "card_%d.png",  // chooser list entries, joined to their folders
        "card_bg_%02d.png",
        "bg_%02d.jpg",
    };
    return names;
}

// Names the game is known to use (the code that names them may not be written yet).
const std::vector<std::string>& knownNames() {
    // A pattern added here needs a row in patternValues() too; without one it is reported as
    // unresolved.
    static const std::vector<std::string> names = {
        "Pic/Card/Card%d/set01_card%04d.png",
        "Pic/Card/Card%d/set01_clbcrd%02d-ipad.png",
        "Pic/Card/Card1/set01_clbcrd10-ipad.png",
        "Pic/Card/Card1/set01_clbcrd20-ipad.png",
        "Pic/Card/card_bg/card_bg_%02d.png",
        "Pic/Card/card_bg/card_bg_golden.png",
        "Pic/Card/Shared/WedgeCard.png",
        "Pic/Card/Back/Card-Back-BG-%02d.png",
        "Card/Front/Front%d/Card-BG-Default.png",
        "Pic/Card/Front/Front%d/Card-Red-Num-%02d.png",
        "Pic/Card/Front/Front%d/Card-Black-Num-%02d.png",
        "Pic/Card/Front/Front%d/Card-Color-%s.png",
        "Pic/Card/Front/Front%d/Card-Texture-%s%s.png",
        "Pic/Card/cardface/%s",
        "Pic/Card/card_bg/%s",
        "Pic/Ui/Temp/bg/%s",
        "Pic/Ui/img_arrow_01.png",
        "Pic/Ui/img_card_shine.png",
        "Pic/Ui/img_start_yellow_fill.png",
        "Pic/Ui/Temp/game/icon_menu1.png",
        "Pic/Ui/Temp/game/icon_menu1_press.png",
        "Pic/Ui/Temp/game/img_golf_yellow.png",
        "Pic/Ui/Temp/clubs/img_clubs_big.png",
        "Pic/Ui/Temp/clubs/img_clubs_press_big.png",
        "Pic/Ui/Temp/clubs/img_clubs_big_universal.png",
        "Pic/Ui/Temp/shop/btn_shop_selected_green.png",
        "Pic/Ui/Temp/shop/btn_shop_green.png",
        "Pic/Ui/Temp/options/img_cards_selected.png",
        "sound/place_card-wav.mp3",
        "sound/card_error-wav.mp3",
        "sound/draw_card1-wav.mp3",
        "sound/victory-wav.mp3",
        "sound/main_menu_slide_in-wav.wav",
        "effect/01.plist",
        "effect/11.plist",
        "effect/99.plist",
    };
    return names;
}

// String literals of C++ source text; comments are skipped, and so are raw strings (their text
// is data, not a name).
std::vector<std::string> cppLiterals(const std::string& src) {
    // A single pass in which each branch moves i past the whole construct it recognised. That way
    // a quote inside a comment or a character literal cannot open a string. A construct that is
    // not closed ends the scan, and the literals found so far are returned.
    std::vector<std::string> out;
    size_t i = 0, n = src.size();
    while (i < n) {
        char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            // Stops on the newline itself, which the last branch then steps over.
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
            // The condition above wants no letter, digit or underscore before the R, so that an
            // identifier ending in R is not taken for a raw string.
            size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            // Builds the closing mark from the delimiter between the quote and the bracket: R"x(
            // is closed by )x". Only that exact text ends the string, so plain quotes inside it
            // are passed over.
            std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            i = src.find(close, open);
            if (i == std::string::npos) break;
            i += close.size();
        } else if (c == '\'') {  // character literal (or a digit separator, which is harmless)
            ++i;
            while (i < n && src[i] != '\'' && src[i] != '\n') i += (src[i] == '\\') ? 2 : 1;
            // Steps over the closing apostrophe, or over the newline that stopped the search. In
            // 1'000'000 the two separators pair up like the ends of one literal.
            ++i;
        } else if (c == '"') {
            std::string lit;
            ++i;
            // An ordinary string cannot span lines, so stopping at the newline keeps a stray quote
            // from swallowing the rest of the source.
            while (i < n && src[i] != '"' && src[i] != '\n') {
                if (src[i] == '\\' && i + 1 < n) {
                    // Drops the backslash and keeps the next character as it is: \" becomes a
                    // quote, but \n becomes the letter n. This is enough for names, and an escaped
                    // quote does not end the literal.
                    lit += src[i + 1];
                    i += 2;
                } else {
                    lit += src[i++];
                }
            }
            ++i;
            out.push_back(lit);
        } else {
            ++i;
        }
    }
    return out;
}

// Walks arrays and objects to any depth and collects string values. Iterating an object yields its
// values, so keys are not collected; numbers, booleans and null are passed over.
void jsonStrings(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out.push_back(j.get<std::string>());
    } else if (j.is_structured()) {
        for (const auto& item : j) jsonStrings(item, out);
    }
}

// Compares from the last character backwards, so "A.PNG" ends with ".png". The length check must
// come first, because the comparison reads suffix.size() characters of s.
bool endsWithNoCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// Decides which literals have to resolve. A literal turned away here is not checked at all, so a
// new resource folder or file type has to be added to the lists below.
bool looksLikeResource(const std::string& s) {
    // The leading dot rules out bare extensions such as ".png", which code compares with or
    // appends.
    if (s.empty() || s[0] == '.') return false;
    // Messages that happen to end in an extension contain spaces; resource names must not. The
    // lambda takes unsigned char because isspace is undefined for negative values.
    if (std::any_of(s.begin(), s.end(), [](unsigned char ch) { return std::isspace(ch) != 0; })) return false;
    // A folder prefix is enough without an extension, which lets in patterns such as
    // "Pic/Card/cardface/%s". The prefix is case-sensitive, so "pic/..." passes only by its
    // extension.
    for (const char* prefix : {"Pic/", "sound/", "effect/"})
        if (s.rfind(prefix, 0) == 0) return true;
    for (const char* ext : {".png", ".jpg", ".plist", ".mp3", ".wav"})
        if (endsWithNoCase(s, ext)) return true;
    return false;
}

// The groups are zero flag with width, length modifier, and type: "%04d" gives "04", "" and "d".
// Other conversions, such as %u or %.2f, are not recognised, and a name with only those counts as
// plain.
const std::regex kConversion("%(0?[0-9]*)(l?)([ds])");

bool isPattern(const std::string& s) {
    return std::regex_search(s, kConversion);
}

// Expands a printf-style name with its table row; an error text when the name has no row or the
// row does not fit.
std::vector<std::string> expand(const std::string& pattern,
                                const std::map<std::string, std::vector<std::vector<std::string>>>& table,
                                std::string* error) {
    // A plain name expands to itself and needs no row. The error text is left untouched on
    // success, so the caller must pass in an empty one.
    if (!isPattern(pattern)) return {pattern};
    auto row = table.find(pattern);
    if (row == table.end()) {
        *error = "\"" + pattern + "\" has no row in patternValues(): add the values each conversion takes";
        return {};
    }
    std::vector<std::pair<size_t, std::smatch>> convs;
    std::vector<std::string> pieces;  // text between conversions
    std::vector<std::string> specs;
    auto begin = pattern.cbegin();
    // Cuts the name at its conversions: "A%d/b%04d.png" gives the pieces "A", "/b" and ".png" and
    // the specs "d" and "04d". There is one more piece than there are specs, which the use of
    // pieces[k + 1] below relies on.
    for (std::sregex_iterator it(pattern.begin(), pattern.end(), kConversion), end; it != end; ++it) {
        pieces.emplace_back(begin, pattern.cbegin() + it->position());
        // The l modifier is dropped: the values are text already, so only width and type matter.
        specs.push_back((*it)[1].str() + (*it)[3].str());
        begin = pattern.cbegin() + it->position() + it->length();
    }
    pieces.emplace_back(begin, pattern.cend());
    // The loop below indexes the row by conversion number, so the counts must agree. "d%02d.png"
    // with two lists is refused: one conversion, two lists.
    if (specs.size() != row->second.size()) {
        *error = "\"" + pattern + "\" has " + std::to_string(specs.size()) +
                 " conversions but its row gives " + std::to_string(row->second.size()) + " lists";
        return {};
    }
    // Builds every combination from left to right, with the first conversion changing slowest. For
    // "c%s%s.png" with {x} and {y, z}, the list goes from "c" to "cx" and then to "cxy.png" and
    // "cxz.png".
    std::vector<std::string> names = {pieces[0]};
    for (size_t k = 0; k < specs.size(); ++k) {
        std::vector<std::string> next;
        for (const auto& prefix : names) {
            for (const auto& value : row->second[k]) {
                std::string v = value;
                if (specs[k].back() == 'd') {
                    // The width is the spec without its last letter: "04d" gives 4. A bare "d" has
                    // to be handled apart, because stoul throws on an empty string.
                    size_t width =
                        specs[k].size() > 1 ? std::stoul(specs[k].substr(0, specs[k].size() - 1)) : 0;
                    bool zero = specs[k][0] == '0';
                    // Pads as printf does for these non-negative numbers: "7" under %04d becomes
                    // "0007". A value that already fills the width is left whole.
                    if (v.size() < width) v = std::string(width - v.size(), zero ? '0' : ' ') + v;
                }
                next.push_back(prefix + v + pieces[k + 1]);
            }
        }
        names = std::move(next);
    }
    return names;
}

// An unreadable file gives an empty string, which is not valid JSON, so an unreadable layout is
// reported below instead of passing unnoticed.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// FileUtils is one shared instance, so SetUp() sets its roots and search paths again before each
// test. Without that, the test that narrows them could affect those that run after it.
class ResourceNames : public ::testing::Test {
protected:
    void SetUp() override {
        // from the test environment, else the folders the build was set up with
        const char* gen = std::getenv("GOLF_GENERATED_RESOURCES");
        const char* src = std::getenv("GOLF_TEST_RESOURCES");
        if (!gen) gen = GOLF_GENERATED_RESOURCES;
        if (!src) src = GOLF_SOURCE_RESOURCES;
        generated_ = gen;
        auto* fu = eng::FileUtils::getInstance();
        fu->setResourceRoots({gen, src});
        // With "Pic" as a search path, "Card/Front/Front1/Card-BG-Default.png" is found under
        // Pic/Card. The last path does the same for bare file names from the game folder.
        fu->setSearchPaths({"Resources", "", "Pic", "Pic/UI/Temp/game"});
    }

    // Every name that does not resolve, with where it came from.
    std::vector<std::string> unresolved(const std::vector<std::pair<std::string, std::string>>& named) {
        std::vector<std::string> missing;
        for (const auto& [name, where] : named) {
            if (notResources().count(name)) continue;
            // Declared inside the loop because expand() does not clear it; an old text would
            // otherwise be reported again for each later name.
            std::string error;
            auto names = expand(name, patternValues(), &error);
            // A pattern that cannot be expanded counts as unresolved. Its name list is empty, so
            // the loop below adds nothing more for it. Problems are gathered, not thrown, so that
            // one run shows them all.
            if (!error.empty()) missing.push_back(where + ": " + error);
            for (const auto& n : names)
                if (eng::FileUtils::getInstance()->fullPathForFilename(n).empty())
                    missing.push_back(where + ": \"" + n + "\" is not in the resource folders");
        }
        return missing;
    }

    std::string generated_;
};

std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += "  " + l + "\n";
    return s;
}

TEST(ResourceNameScan, FindsLiteralsOutsideCommentsAndRawStrings) {
    // Every line holds a trap: commented names, a quote as a character literal, digit separators,
    // a raw string, escaped quotes, an unlisted extension, a bare extension and a name with
    // spaces. Only two literals may survive.
    const std::string src = R"src(
        // "Pic/commented.png"
        /* "sound/block.mp3" */
        auto a = "Pic/Card/x.png";          auto q = '"';
        auto b = "say \"hi\".png";          auto r = R"x("Pic/raw.png")x";
        auto c = "effect/01.plist";         int big = 1'000'000;
        auto d = "data/level.csv";          auto e = ".png";
        auto f = "two words.png";
    )src";
    std::vector<std::string> found;
    for (const auto& lit : cppLiterals(src))
        if (looksLikeResource(lit)) found.push_back(lit);
    // The parentheses around the expected vector keep the macro from splitting it at the commas.
    EXPECT_EQ(found, (std::vector<std::string>{"Pic/Card/x.png", "effect/01.plist"})) << lines(found);
}

TEST(ResourceNameScan, ExpandsPatternsWithTheirTableRow) {
    std::map<std::string, std::vector<std::vector<std::string>>> table = {
        {"A%d/b%04d.png", {{"1", "2"}, {"7", "52"}}},
        {"c%s%s.png", {{"x"}, {"y", "z"}}},
        {"d%02d.png", {{"1"}, {"2"}}},
    };
    std::string error;
    // Fixes both the order of the results and the padding: the first conversion changes slowest,
    // and 7 becomes 0007 while 52 becomes 0052.
    EXPECT_EQ(expand("A%d/b%04d.png", table, &error),
              (std::vector<std::string>{"A1/b0007.png", "A1/b0052.png", "A2/b0007.png", "A2/b0052.png"}));
    EXPECT_EQ(expand("c%s%s.png", table, &error), (std::vector<std::string>{"cxy.png", "cxz.png"}));
    EXPECT_EQ(expand("plain.png", table, &error), (std::vector<std::string>{"plain.png"}));
    // Covers the three good expansions above, and must come before the failing ones, which fill
    // the same string.
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(expand("e%d.png", table, &error).empty());
    EXPECT_NE(error.find("has no row"), std::string::npos) << error;
    // Needed because expand() would leave the old message in place, and the next check must see
    // only the new one.
    error.clear();
    EXPECT_TRUE(expand("d%02d.png", table, &error).empty());
    EXPECT_NE(error.find("conversions"), std::string::npos) << error;
}

TEST_F(ResourceNames, KnownNamesResolve) {
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& n : knownNames()) named.emplace_back(n, "known name");
    auto missing = unresolved(named);
    EXPECT_TRUE(missing.empty()) << lines(missing);
}

TEST_F(ResourceNames, NamesInSourcesAndLayoutsResolve) {
    const fs::path root = GOLF_SOURCE_DIR;
    std::vector<std::pair<std::string, std::string>> named;
    for (const char* dir : {"Classes", "engine", "app"}) {
        // A folder that does not exist is skipped, since the recursive iterator would throw on it.
        if (!fs::exists(root / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            // Repeats are kept on purpose of the report: a missing name used in three sources is
            // listed with each of the three.
            for (const auto& lit : cppLiterals(readFile(e.path())))
                if (looksLikeResource(lit)) named.emplace_back(lit, fs::relative(e.path(), root).string());
        }
    }
    if (fs::exists(root / "Resources")) {
        for (const auto& e : fs::recursive_directory_iterator(root / "Resources")) {
            // The .csb layouts are read as JSON text, and any string value in them may be a
            // resource name.
            if (!e.is_regular_file() || e.path().extension() != ".csb") continue;
            std::string where = fs::relative(e.path(), root).string();
            // The last argument turns exceptions off, so bad text gives a discarded value instead
            // of ending the test.
            auto j = nlohmann::json::parse(readFile(e.path()), nullptr, false);
            if (j.is_discarded()) {
                // Not fatal: the bad layout fails the test, but the remaining ones are still
                // scanned.
                ADD_FAILURE() << where << " is not valid JSON";
                continue;
            }
            std::vector<std::string> strings;
            jsonStrings(j, strings);
            for (const auto& s : strings)
                if (looksLikeResource(s)) named.emplace_back(s, where);
        }
    }
    auto missing = unresolved(named);
    EXPECT_TRUE(missing.empty()) << lines(missing);
}

TEST_F(ResourceNames, UiFolderIsFoundWhateverTheCaseOfItsName) {
    auto* fu = eng::FileUtils::getInstance();
    // Replaces the roots from SetUp() with the generated folder alone, so a match cannot come from
    // the source resources.
    fu->setResourceRoots({generated_});
    fu->setSearchPaths({""});
    for (const char* name :
         {"Pic/Ui/Temp/bg/bg_01.jpg", "Pic/Ui/img_arrow_01.png", "pic/ui/temp/GAME/icon_menu1.png"}) {
        std::string path = fu->fullPathForFilename(name);
        ASSERT_FALSE(path.empty()) << name;
        // The returned path must carry the folder's spelling on disk, Pic/UI, although the names
        // ask for Pic/Ui and pic/ui.
        EXPECT_NE(path.find("/Pic/UI/"), std::string::npos) << path;
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }
}

TEST_F(ResourceNames, ParticleFilesHaveEveryFieldAndTheirTexture) {
    const std::vector<std::string> numbers = {
        "maxParticles", "duration",  "emissionRate", "life",      "lifeVar",      "angle",
        "angleVar",     "speed",     "speedVar",     "startSize", "startSizeVar", "endSize",
        "endSizeVar",   "startSpin", "startSpinVar", "endSpin",   "endSpinVar"};
    // Each array must have exactly this many entries, for example 2 for gravity and 4 for
    // startColor.
    const std::map<std::string, size_t> arrays = {{"gravity", 2},       {"posVar", 2},   {"startColor", 4},
                                                  {"startColorVar", 4}, {"endColor", 4}, {"endColorVar", 4}};
    for (const char* name : {"effect/01.plist", "effect/11.plist", "effect/99.plist"}) {
        bool ok = false;
        auto text = eng::FileUtils::getInstance()->getStringFromFile(name, &ok);
        // Checked before parsing, so that a file that is not found is not reported as bad JSON.
        ASSERT_TRUE(ok) << name;
        auto j = nlohmann::json::parse(text, nullptr, false);
        // Despite the .plist extension the content must be a JSON object. A failed parse gives a
        // discarded value, which is not an object, so this covers it too.
        ASSERT_TRUE(j.is_object()) << name;
        // contains() has to come first: on a missing key, j[key] would insert a null into the
        // object.
        for (const auto& key : numbers)
            EXPECT_TRUE(j.contains(key) && j[key].is_number()) << name << " " << key;
        for (const auto& [key, size] : arrays) {
            // Fatal, because the loops below walk these arrays.
            ASSERT_TRUE(j.contains(key) && j[key].is_array() && j[key].size() == size) << name << " " << key;
            for (const auto& v : j[key]) EXPECT_TRUE(v.is_number()) << name << " " << key;
        }
        // Only the base colours are held to the range 0 to 1; the variance arrays just have to be
        // numbers.
        for (const char* color : {"startColor", "endColor"})
            for (const auto& v : j[color]) EXPECT_TRUE(v.get<double>() >= 0 && v.get<double>() <= 1) << name;
        EXPECT_TRUE(j.contains("additive") && j["additive"].is_boolean()) << name;
        EXPECT_GT(j["maxParticles"].get<int>(), 0) << name;
        // Fatal, because the next line uses the value as a file name. The texture is then looked
        // up through the same search paths as any other resource.
        ASSERT_TRUE(j.contains("texture") && j["texture"].is_string()) << name;
        EXPECT_FALSE(eng::FileUtils::getInstance()->fullPathForFilename(j["texture"]).empty())
            << name << " uses a missing texture " << j["texture"];
    }
}

}  // namespace
