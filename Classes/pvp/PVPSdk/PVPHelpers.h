#pragma once
// Text helpers of the SDK: Base64 (standard alphabet, "=" padding, no line breaks), the form
// encoding of HTTP posts, hexadecimal digits, MD5 digests and splitting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PVPSdk::PVP {

std::string base64_encode(const unsigned char* data, size_t length);
inline std::string base64_encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
// Decodes standard Base64; false (and `out` untouched) for a text that is not Base64.
bool base64_decode(const std::string& text, std::string& out);

// Form encoding of one value: ASCII letters, digits and "-._~" pass, every other byte becomes
// "%XX" with upper-case digits (a space is "%20"; the game's own STHelper::UrlEncode writes "+").
std::string UrlEncode(const std::string& text);
// A nibble 0-15 as '0'-'9', 'A'-'F'.
char ToHex(unsigned char v);
// The decimal digits of `value`, most significant first, NUL-terminated; `out` holds at least 6.
// Returns the number of digits written.
int UnsignedShortToCharArray(uint16_t value, char* out);
// The text cut at every occurrence of `separator` (empty pieces kept).
std::vector<std::string> split(const std::string& text, const std::string& separator);

// MD5 (RFC 1321) of the bytes as 32 lower-case hexadecimal characters; the raw 16 bytes.
std::string md5Hex(const void* data, size_t length);
void md5Raw(const void* data, size_t length, unsigned char out[16]);

}  // namespace PVPSdk::PVP
