#pragma once
// Base64 (standard alphabet, "=" padding) for the currency values kept in the store, so that they
// are not stored as plain digits.
#include <cstddef>
#include <string>

class DataBase64 {
public:
    static DataBase64* share();

    // The Base64 text of `length` bytes, padded with "=" to a multiple of four characters.
    std::string saveData(const unsigned char* bytes, size_t length) const;
    std::string saveData(const std::string& bytes) const;
    // The bytes of a Base64 text. Decoding stops at the first "=" or at the first character that is
    // not a letter, a digit, "+" or "/"; a trailing group of 2 or 3 characters gives 1 or 2 bytes,
    // a lone trailing character gives nothing.
    std::string parseData(const std::string& text) const;

private:
    DataBase64() = default;
};
