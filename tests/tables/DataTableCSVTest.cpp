/*
 * Checks how CSV text becomes a typed table or a plain map from key to value. A typed table takes
 * its first three lines as column names, column types and notes, and the lines after them as rows,
 * each filed under a 64-bit key made from its cells. The fixture parses one text after another
 * into the same table, so a reference from an earlier parse shows the latest contents. String
 * cells point to text held by the data source, which therefore has to outlive their use.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"

namespace {

// A table parsed into a private data source.
class TableTest : public ::testing::Test {
protected:
    // The mode is set before loading because it decides how the lines are read. The result refers
    // to table_ itself, so take what is needed from it before the next parse().
    const DataTableCSV& parse(std::string_view text, bool simple = false) {
        table_.setIsSimple(simple);
        table_.loadFromMemory(text, &source_);
        return table_;
    }
    // Declared before table_ and so destroyed after it, since the table's string cells point into
    // this source's pool.
    DataSourceCSV source_;
    DataTableCSV table_;
};

// Every row of every key carries one cell per column, of the column's type.
void expectRowsComplete(const DataTableCSV& t) {
    for (uint64_t key : t.getKeys()) {
        const CSVRow& row = t.getDataRow(key);
        ASSERT_EQ(row.size(), t.getColumnTypes().size()) << "key " << key;
        for (size_t c = 0; c < row.size(); ++c) EXPECT_EQ(row[c].getType(), t.getColumnTypes()[c]);
    }
}

// The bytes of a literal, NULs included.
template <size_t N>
std::string bytes(const char (&s)[N]) {
    // N counts the closing NUL of the literal, so N - 1 keeps just the written bytes. Building the
    // string from a plain pointer would stop at the first NUL.
    return std::string(s, N - 1);
}

// Everything a reader can see of a typed table, as text, to compare two parses.
std::string dump(const DataTableCSV& t) {
    std::string out;
    for (const auto& n : t.getColumnNames()) out += n + "|";
    out += "\n";
    for (CSVType ty : t.getColumnTypes()) out += std::to_string(static_cast<int>(ty));
    out += " key " + std::to_string(t.getKeyColumn()) + "\n";
    for (const auto& n : t.getColumnNotes()) out += n + "|";
    out += "\n";
    for (uint64_t key : t.getKeys()) {
        out += std::to_string(key) + ":";
        for (const CSVValue& v : t.getDataRow(key)) {
            // Each cell is read as all three types: the two wrong ones give 0 or empty text, so a
            // changed column type shows as well. Floats are written with six decimals, so smaller
            // differences do not show.
            out += std::to_string(v.asInt()) + "/" + std::to_string(v.asFloat()) + "/" +
                   std::string(v.asString()) + ";";
        }
        out += "\n";
    }
    return out;
}

TEST_F(TableTest, ByteOrderMarkAndLineEndsReadTheSame) {
    const std::vector<std::string> lines = {"id,x,name", "int+,float,string", "Id,X,Name", "1,2.5,one",
                                            "2,-1,two"};
    auto join = [&](const std::string& bom, const std::string& end, bool finalEnd) {
        std::string s = bom;
        for (size_t i = 0; i < lines.size(); ++i)
            s += lines[i] + (i + 1 < lines.size() || finalEnd ? end : "");
        return s;
    };
    const std::string reference = dump(parse(join("", "\n", true)));
    // Two empty tables would also dump alike, so this makes sure there is something to compare.
    ASSERT_EQ(table_.getRowCount(), 2u);
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"LF, no final end", join("", "\n", false)},
        {"CRLF", join("", "\r\n", true)},
        {"CR", join("", "\r", true)},
        {"CR, no final end", join("", "\r", false)},
        {"BOM and LF", join("\xEF\xBB\xBF", "\n", true)},
        {"BOM and CRLF", join("\xEF\xBB\xBF", "\r\n", false)},
    };
    for (const auto& c : cases) EXPECT_EQ(dump(parse(c.text)), reference) << c.what;
}

TEST_F(TableTest, TypeWordsAndKeyMark) {
    // An empty word, "i", "in" and words starting with "int" are int; "f", "fl", "flo" and words
    // starting with "float" are float; the rest are string. Case matters, so "INT" is string, and
    // "i+" is no int word either.
    struct Case {
        const char* word;
        CSVType type;
    } cases[] = {
        {"", CSVType::Int},          {"i", CSVType::Int},          {"in", CSVType::Int},
        {"int", CSVType::Int},       {"integer", CSVType::Int},    {"intx", CSVType::Int},
        {"f", CSVType::Float},       {"fl", CSVType::Float},       {"flo", CSVType::Float},
        {"float", CSVType::Float},   {"floating", CSVType::Float}, {"s", CSVType::String},
        {"string", CSVType::String}, {"text", CSVType::String},    {"INT", CSVType::String},
        {"ix", CSVType::String},     {"fx", CSVType::String},      {"i+", CSVType::String},
        {"float+", CSVType::Float},
    };
    std::string names, words, cells;
    for (const auto& c : cases) {
        names += "c,";
        words += std::string(c.word) + ",";
        cells += "1,";
    }
    const auto& t = parse(names + "\n" + words + "\n" + names + "\n" + cells + "\n");
    ASSERT_EQ(t.getColumnTypes().size(), std::size(cases) + 1);  // the final comma adds an empty word
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(t.getColumnTypes()[i], cases[i].type) << cases[i].word;
    EXPECT_EQ(t.getKeyColumn(), -1) << "'+' marks only int columns";
    expectRowsComplete(t);

    // The last '+' mark wins; "integer+" is an int word.
    EXPECT_EQ(parse("a,b,c\nint+,integer+,f+\n,,\n1,2,3\n").getKeyColumn(), 1);
}

TEST_F(TableTest, KeyColumnGivesHighWordFirstCellLowWord) {
    const auto& t = parse("id,part,name\nint,int+,string\n,,\n7,3,seven\n-2,1,neg\n5,-1,high\n");
    EXPECT_EQ(t.getKeyColumn(), 1);
    // The key column goes into the high 32 bits and the first cell into the low 32. Row
    // "7,3,seven" is filed under 3 * 2^32 + 7, so rows may share a first cell when their key
    // columns differ.
    const CSVRow& row = t.getDataRow((uint64_t{3} << 32) + 7);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[2].asString(), "seven");
    EXPECT_TRUE(t.getDataRow(7).empty());
    // Each half is the 32-bit pattern of its cell; the low half is not sign-extended.
    EXPECT_EQ(t.getDataRow((uint64_t{1} << 32) | 0xFFFFFFFEu).at(2).asString(), "neg");
    EXPECT_EQ(t.getDataRow(0xFFFFFFFF00000005u).at(2).asString(), "high");
}

TEST_F(TableTest, KeyWithoutKeyColumnIsFirstCellSignExtended) {
    const auto& t = parse("id,v\nint,string\n,\n-5,minus five\n12,twelve\n");
    EXPECT_EQ(t.getDataRow(static_cast<uint64_t>(int64_t{-5})).at(1).asString(), "minus five");
    // An int argument widens with its sign to 0xFFFFFFFFFFFFFFFB, the key the row was filed under,
    // so plain ids can be passed. The unsigned 0xFFFFFFFB below widens with zeros and misses.
    int id = -5;
    EXPECT_EQ(t.getDataRow(id).at(1).asString(), "minus five");
    EXPECT_TRUE(t.getDataRow(0xFFFFFFFBu).empty());
    EXPECT_EQ(t.getDataRow(12).at(1).asString(), "twelve");

    // A first column that is not int keys every row 0, so only the first row is kept.
    const auto& s = parse("name,v\nstring,int\n,\nfirst,1\nsecond,2\n");
    ASSERT_EQ(s.getRowCount(), 1u);
    EXPECT_EQ(s.getDataRow(0).at(0).asString(), "first");
}

TEST_F(TableTest, FirstRowOfADuplicateKeyWins) {
    const auto& t = parse("id,v\nint,string\n,\n5,a\n3,b\n5,c\n3,d\n9,e\n3,f\n");
    EXPECT_EQ(t.getRowCount(), 3u);
    // Keys come back in ascending order, not in the file's order 5, 3, 9.
    EXPECT_EQ(t.getKeys(), (std::vector<uint64_t>{3, 5, 9}));
    EXPECT_EQ(t.getDataRow(5).at(1).asString(), "a");
    EXPECT_EQ(t.getDataRow(3).at(1).asString(), "b");
    EXPECT_EQ(t.getDataRow(9).at(1).asString(), "e");
}

TEST_F(TableTest, MissingKeyGivesTheSharedEmptyRow) {
    const auto& t = parse("id\nint\n\n1\n2\n");
    const CSVRow& a = t.getDataRow(3);
    EXPECT_EQ(a.size(), 0u);
    // Addresses are compared: the row for a missing key is one object, shared even by a table that
    // has loaded nothing. It has no cells, so callers must check for that before indexing.
    EXPECT_EQ(&a, &t.getDataRow(0));
    DataTableCSV other;
    EXPECT_EQ(&a, &other.getDataRow(1));
}

TEST_F(TableTest, CellConversions) {
    // 1, then 126 zeros, then 5 makes 128 characters. Dropping the last leaves 1e126, while
    // reading all of them would give about 1e127.
    const std::string longFloat = "1" + std::string(126, '0') + "5";  // only 127 characters are read
    // Ints and floats follow different rules: a leading space or plus makes an int cell 0, while "
    // 2.5" and "+4" are read as floats. Both stop at the first character that does not fit, so
    // "12abc" is 12. Ints out of range stop at INT_MAX or INT_MIN, but the float "1e999" becomes
    // 0, not infinity.
    struct Case {
        std::string intCell;
        int32_t intValue;
        std::string floatCell;
        double floatValue;
    } cases[] = {
        {"42", 42, "1.5", 1.5},
        {"-7", -7, "-2.25", -2.25},
        {"", 0, "", 0.0},
        {"abc", 0, "x", 0.0},
        {"12abc", 12, "3abc", 3.0},
        {"-", 0, "1e3", 1000.0},
        {"--3", 0, " 2.5", 2.5},
        {" 5", 0, "+4", 4.0},
        {"+5", 0, ".5", 0.5},
        {"2147483647", INT_MAX, "1e999", 0.0},
        {"2147483648", INT_MAX, longFloat, 1e126},
        {"-2147483648", INT_MIN, "-0", 0.0},
        {"99999999999999999999", INT_MAX, "7", 7.0},
        {"-99999999999999999999", INT_MIN, "7", 7.0},
    };
    std::string text = "id,i,f,s\nint,int,float,string\n,,,\n";
    for (size_t n = 0; n < std::size(cases); ++n)
        text += std::to_string(n) + "," + cases[n].intCell + "," + cases[n].floatCell + ",s\n";
    const auto& t = parse(text);
    ASSERT_EQ(t.getRowCount(), std::size(cases));
    for (size_t n = 0; n < std::size(cases); ++n) {
        const CSVRow& row = t.getDataRow(n);
        ASSERT_EQ(row.size(), 4u);
        EXPECT_EQ(row[1].asInt(), cases[n].intValue) << "int cell '" << cases[n].intCell << "'";
        EXPECT_DOUBLE_EQ(row[2].asFloat(), cases[n].floatValue)
            << "float cell '" << cases[n].floatCell << "'";
        // A cell read as another type reads as 0 or the empty text.
        EXPECT_EQ(row[1].asFloat(), 0.0);
        EXPECT_STREQ(row[1].asCString(), "");
        EXPECT_EQ(row[2].asInt(), 0);
        EXPECT_EQ(row[3].asInt(), 0);
        EXPECT_EQ(row[3].asFloat(), 0.0);
    }
}

TEST_F(TableTest, QuotedCells) {
    // A quote counts when it opens the cell. Text between the closing quote and the next comma is
    // dropped, so "junk" is lost; without a closing quote the cell takes the rest of the line,
    // comma included. A quote in the middle, as in a"b, is an ordinary character. The quoted "6"
    // still reads as the int key 6.
    const auto& t = parse(
        "id,a,b\nint,string,string\n,,\n"
        "1,\"a,b\",x\n"
        "2,\"quoted\"junk,next\n"
        "3,\"never closes,still\n"
        "4,\"\",z\n"
        "5,a\"b,c\n"
        "\"6\",\"q\"\n");
    struct Case {
        uint64_t key;
        const char* a;
        const char* b;
    } cases[] = {{1, "a,b", "x"}, {2, "quoted", "next"}, {3, "never closes,still", ""},
                 {4, "", "z"},    {5, "a\"b", "c"},      {6, "q", ""}};
    ASSERT_EQ(t.getRowCount(), std::size(cases));
    for (const auto& c : cases) {
        const CSVRow& row = t.getDataRow(c.key);
        ASSERT_EQ(row.size(), 3u) << c.key;
        EXPECT_EQ(row[1].asString(), c.a) << c.key;
        EXPECT_EQ(row[2].asString(), c.b) << c.key;
    }
}

TEST_F(TableTest, RowsCarryEveryColumnOfTheTypeLine) {
    // Rows 1 and 2 are short and are filled up with 0 and empty text. Row 3 is too long, and its
    // last two cells are dropped.
    const auto& t = parse("id,f,s,i\nint,float,string,int\n,,,\n1\n2,1.5\n3,1,x,4,extra,more\n");
    expectRowsComplete(t);
    const CSVRow& one = t.getDataRow(1);
    EXPECT_EQ(one[1].asFloat(), 0.0);
    EXPECT_STREQ(one[2].asCString(), "");
    EXPECT_EQ(one[3].asInt(), 0);
    EXPECT_EQ(t.getDataRow(2)[1].asFloat(), 1.5);
    EXPECT_EQ(t.getDataRow(3)[3].asInt(), 4);

    // A type line longer than any row, and a names line shorter than the type line.
    std::string types;
    for (int i = 0; i < 13; ++i) types += i % 3 == 0 ? "int," : i % 3 == 1 ? "float," : "string,";
    // The trailing comma would otherwise count as one more, empty type word and give 14 columns.
    types.pop_back();
    const auto& wide = parse("id\n" + types + "\n\n9\n10,2\n");
    ASSERT_EQ(wide.getColumnTypes().size(), 13u);
    EXPECT_EQ(wide.getColumnNames().size(), 1u);
    expectRowsComplete(wide);
    EXPECT_EQ(wide.getDataRow(10).size(), 13u);
}

TEST_F(TableTest, EmptyTextsAndBlankLines) {
    // The three header lines are counted even when blank, while blank lines after them are skipped
    // and give no row. Names without a type line give no columns at all.
    struct Case {
        const char* what;
        std::string text;
        size_t columns;
        size_t rows;
    } cases[] = {
        {"empty", "", 0, 0},
        {"only a byte-order mark", "\xEF\xBB\xBF", 0, 0},
        {"names only", "a,b", 0, 0},
        {"names and types", "a,b\nint,int", 2, 0},
        {"header only", "a,b\nint,int\nA,B\n", 2, 0},
        {"blank lines between rows", "a\nint\nA\n\n1\n\n\n2\n\n", 1, 2},
        {"blank CRLF lines", "a\r\nint\r\nA\r\n\r\n1\r\n\r\n", 1, 1},
        {"empty type line is one int column", "a\n\n\n4\n", 1, 1},
    };
    for (const auto& c : cases) {
        const auto& t = parse(c.text);
        EXPECT_EQ(t.getColumnTypes().size(), c.columns) << c.what;
        EXPECT_EQ(t.getRowCount(), c.rows) << c.what;
        expectRowsComplete(t);
    }
}

TEST_F(TableTest, LoadingAgainReplacesEverything) {
    // Sets key column 0, so the -1 below shows that the second load resets it.
    parse("id,v\nint+,string\n,\n1,a\n");
    const auto& t = parse("x\nfloat\n\n2.5\n");
    EXPECT_EQ(t.getKeyColumn(), -1);
    EXPECT_EQ(t.getColumnNames(), std::vector<std::string>{"x"});
    EXPECT_EQ(t.getRowCount(), 1u);
    EXPECT_EQ(t.getDataRow(0).at(0).asFloat(), 2.5) << "a float first column keys the row 0";
    EXPECT_TRUE(parse("").getKeys().empty());
}

TEST_F(TableTest, StringCellsAreInterned) {
    const auto& t = parse("id,a,b\nint,string,string\n,,\n1,abc,\n2,abc,x\n");
    // EXPECT_EQ on two const char* compares addresses, so equal text stored twice would fail here.
    EXPECT_EQ(t.getDataRow(1)[1].asCString(), t.getDataRow(2)[1].asCString());
    EXPECT_EQ(t.getDataRow(1)[1].asCString(), source_.cacheString("abc", 3));
    EXPECT_EQ(t.getDataRow(1)[2].asCString(), source_.cacheString("", 0));
    DataTableCSV second;
    second.loadFromMemory("id,a\nint,string\n,\n1,abc\n", &source_);
    EXPECT_EQ(second.getDataRow(1)[1].asCString(), t.getDataRow(1)[1].asCString());
}

// Inputs a broken or hostile file may hold: read without a crash and without touching memory
// outside the text (the sanitizers watch), every row complete.
TEST_F(TableTest, HostileInputsAreReadSafely) {
    const std::string huge(200000, 'z');
    const std::vector<std::string> inputs = {
        bytes("a,b\nint,string\n\n1,x\0y\n2,\xff\xfe\xc3\n"),
        "\"",
        "\"\n\"\n\"",
        "a\nint\nA\n\"12",
        "\r",
        "\r\r\r\n\n\r",
        ",,,,\n,,,,\n,,,,\n,,,,",
        "a\nstring\n\n\"" + huge,
        "a,b\nint,float\n\n1," + huge + "\n",
        "a,b\nint,int\n\n" + huge + "," + huge,
        "\xEF\xBB",
        "\xEF\xBB\xBF\xEF\xBB\xBF",
        "a\nint+,int+,int+,int+,int+,int+,int+,int+\n\n1\n",
        bytes("\0\0\0\n\0\n\0\n\0"),
    };
    for (const auto& in : inputs) {
        const auto& t = parse(in);
        expectRowsComplete(t);
        // -1, for no key column, passes; another value must name an existing column, even with
        // eight '+' marks over a one-cell row.
        EXPECT_LT(t.getKeyColumn(), static_cast<int>(t.getColumnTypes().size()));
        parse(in, true);
    }
    // Index 7 is the unclosed quote before the long text, so that input must keep its place in the
    // list. All 200000 characters arrive, as the 127-character limit is for float cells. The
    // string first column gives the row key 0.
    const auto& t = parse(inputs[7]);
    ASSERT_EQ(t.getRowCount(), 1u);
    EXPECT_EQ(t.getDataRow(0)[0].asString().size(), huge.size());
}

TEST_F(TableTest, SimpleTableMapsFirstCellToLastCell) {
    // There is no header here: each line maps its first cell to its last, so "b,x,2" gives 2 and
    // "solo" gives itself. The first "a" wins over the later one, and the blank line adds nothing,
    // which leaves 5 pairs. A missing key reads as empty text, just like the key "empty".
    const auto& t = parse(
        "\xEF\xBB\xBF"
        "a,1\r\nb,x,2\r\na,3\r\n\"k,q\",v\r\nsolo\r\n\r\nempty,\r\n",
        true);
    EXPECT_TRUE(t.getIsSimple());
    EXPECT_EQ(t.getRowCount(), 0u);
    EXPECT_EQ(t.getSimplePairs().size(), 5u);
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {{"a", "1"}, {"b", "2"}, {"k,q", "v"}, {"solo", "solo"}, {"empty", ""}, {"missing", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.getStringForForKey(c.key), c.value) << c.key;
        EXPECT_STREQ(t.getCStringForForKey(c.key), c.value) << c.key;
    }
}

}  // namespace
