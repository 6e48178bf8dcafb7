#pragma once
// One cell of a data table: an 8-byte value and its type tag.
#include <cstdint>
#include <string_view>
#include <vector>

enum class CSVType : uint8_t { Int = 0, Float = 1, String = 2 };

class CSVValue {
public:
    CSVValue() : type_(CSVType::Int) { value_.i = 0; }
    static CSVValue fromInt(int32_t v) {
        CSVValue c;
        c.type_ = CSVType::Int;
        c.value_.i = v;
        return c;
    }
    static CSVValue fromFloat(double v) {
        CSVValue c;
        c.type_ = CSVType::Float;
        c.value_.f = v;
        return c;
    }
    // `text` must outlive the cell: pass a string interned by DataSourceCSV::cacheString.
    static CSVValue fromString(const char* text) {
        CSVValue c;
        c.type_ = CSVType::String;
        c.value_.s = text != nullptr ? text : "";
        return c;
    }

    CSVType getType() const { return type_; }
    bool isInt() const { return type_ == CSVType::Int; }
    bool isString() const { return type_ == CSVType::String; }

    // A cell read as another type than its own reads as 0, 0.0 or the empty text.
    int32_t asInt() const { return type_ == CSVType::Int ? static_cast<int32_t>(value_.i) : 0; }
    double asFloat() const { return type_ == CSVType::Float ? value_.f : 0.0; }
    const char* asCString() const { return type_ == CSVType::String ? value_.s : ""; }
    std::string_view asString() const { return asCString(); }

private:
    union {
        int64_t i;  // a 32-bit value, widened
        double f;
        const char* s;
    } value_;
    CSVType type_;
};

// A data row: one cell per column of the table's type line, in column order.
using CSVRow = std::vector<CSVValue>;
