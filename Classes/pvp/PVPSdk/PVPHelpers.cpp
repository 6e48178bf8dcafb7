/*
 * Implements the text conversions with no shared state beyond constant tables, so the functions
 * can be called from several threads at once. Both Base64 directions derive from one alphabet,
 * which keeps them exact inverses. UrlEncode builds its escapes with ToHex, and md5Hex formats the
 * bytes that md5Raw produces.
 */
#include "PVPHelpers.h"

#include <openssl/evp.h>

#include <array>

namespace PVPSdk::PVP {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time by inverting the alphabet: 'A' gives 0 and '/' gives 63. Every other byte
// stays -1, because 0 is a valid value and could not mark a bad character.
constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
    return t;
}
constexpr auto kDecode = makeDecodeTable();
}  // namespace

std::string base64_encode(const unsigned char* data, size_t length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < length; i += 3) {
        const uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One or two bytes are left over. The single byte "M" (0x4D) gives the indexes 19 and 16 and
    // then two pads, "TQ=="; "Ma" gives "TWE=".
    if (i < length) {
        uint32_t n = uint32_t{data[i]} << 16;
        if (i + 1 < length) n |= uint32_t{data[i + 1]} << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < length ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// An empty text is valid and yields an empty result. The bytes are collected in a local string and
// moved out at the end, so a failure halfway leaves no partial output.
bool base64_decode(const std::string& text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    std::string result;
    result.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            // A pad counts only as the third or fourth character of the last group. Once one is
            // seen, a further ordinary character fails below, so "TQ=E" is refused.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0 || kDecode[c] < 0) return false;
            v[k] = kDecode[c];
        }
        // Pads count as zero bits and the bytes they stand for are not written: "TQ==" gives
        // 0x4D0000 with two pads, so only 0x4D is appended.
        const uint32_t n =
            (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        result += static_cast<char>((n >> 16) & 0xFF);
        if (pad < 2) result += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) result += static_cast<char>(n & 0xFF);
    }
    out = std::move(result);
    return true;
}

char ToHex(unsigned char v) {
    v &= 0x0F;
    return static_cast<char>(v < 10 ? '0' + v : 'A' + (v - 10));
}

std::string UrlEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned loop variable matters: a negative char would shift to a negative value for
    // bytes from 0x80 up. The byte 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += ToHex(c >> 4);
            out += ToHex(c & 0x0F);
        }
    }
    return out;
}

int UnsignedShortToCharArray(uint16_t value, char* out) {
    // The largest value, 65535, has five digits. They are produced in reverse, so 507 is stored as
    // 7, 0, 5 and turned round below; the do-while makes 0 come out as "0".
    char digits[6];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    } while (value != 0);
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    return n;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    // An empty separator is found at every position without moving `start`, so the loop below
    // would never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    while (true) {
        // Since the search resumes behind each separator, "a,,b" cut at "," gives "a", "" and "b",
        // and an empty text gives one empty piece.
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

void md5Raw(const void* data, size_t length, unsigned char out[16]) {
    unsigned int size = 0;
    EVP_Digest(data, length, out, &size, EVP_md5(), nullptr);
}

std::string md5Hex(const void* data, size_t length) {
    unsigned char raw[16];
    md5Raw(data, length, raw);
    // A table of its own, because ToHex writes upper-case digits. The high nibble goes first: 0xD4
    // becomes "d4".
    static const char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (size_t i = 0; i < 16; ++i) {
        out[2 * i] = kHex[raw[i] >> 4];
        out[2 * i + 1] = kHex[raw[i] & 0x0F];
    }
    return out;
}

}  // namespace PVPSdk::PVP
