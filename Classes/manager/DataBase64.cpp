/*
 * Packs three bytes into a 24-bit number and cuts it into four 6-bit values, each a character of
 * the alphabet; decoding does the reverse. The shared object holds no state, so calls are
 * independent.
 */
#include "manager/DataBase64.h"

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1.
int sextet(unsigned char c) {
    // The offsets mirror the order of kAlphabet, so the two have to change together.
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

DataBase64* DataBase64::share() {
    static DataBase64 instance;
    return &instance;
}

std::string DataBase64::saveData(const unsigned char* bytes, size_t length) const {
    std::string out;
    if (bytes == nullptr) return out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    // The sum stays on the left because length - 3 would wrap around for fewer than three bytes.
    for (; i + 3 <= length; i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = length - i;
    if (rest == 1) {
        // Eight bits fill one character and part of a second, whose low four bits stay 0: the byte
        // 65 gives QQ==.
        const unsigned v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        // Sixteen bits take three characters, the last with two zero bits: AB gives QUI=.
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string DataBase64::saveData(const std::string& bytes) const {
    return saveData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string DataBase64::parseData(const std::string& text) const {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned acc = 0;
    int held = 0;  // sextets in acc
    for (unsigned char c : text) {
        const int v = sextet(c);
        if (v < 0) break;  // "=" or any other character ends the data
        acc = (acc << 6) | static_cast<unsigned>(v);
        if (++held == 4) {
            out += static_cast<char>((acc >> 16) & 0xFF);
            out += static_cast<char>((acc >> 8) & 0xFF);
            out += static_cast<char>(acc & 0xFF);
            acc = 0;
            held = 0;
        }
    }
    // Two sextets are 12 bits, of which the low four are filler: QQ gives 1040, and 1040 >> 4 is
    // 65. Three sextets are 18 bits with two filler bits. A single sextet is too short for a byte.
    if (held == 2) {
        out += static_cast<char>((acc >> 4) & 0xFF);
    } else if (held == 3) {
        out += static_cast<char>((acc >> 10) & 0xFF);
        out += static_cast<char>((acc >> 2) & 0xFF);
    }
    return out;
}
