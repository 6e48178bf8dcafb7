/*
 * Picks values out of a reply by text search, without parsing the JSON as a whole. valueStart
 * finds a field, numberField and textField cut out its value, and toInt checks the digits;
 * readGameInfo runs these field by field and stops at the first that does not fit. errorCode does
 * its own, looser search. readGameInfo does not look at that code, so a caller has to ask for it
 * separately.
 */
#include "platform/CloudReply.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace cloud {

namespace {

// A whole integer within the int range, leading and trailing spaces allowed.
std::optional<int> toInt(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    const std::string t = text.substr(b, e - b + 1);
    // Twelve characters hold any int with its sign ("-2147483648" has eleven) and keep the value
    // far inside long long. A longer text is refused even when it is only padded with zeros.
    if (t.empty() || t.size() > 12) return std::nullopt;
    for (size_t i = (t[0] == '-' ? 1 : 0); i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    // A lone minus passes the digit loop, which starts after the sign.
    if (t == "-") return std::nullopt;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno != 0 || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// Where the value of the field `name` starts: just after its ':'; npos when absent.
size_t valueStart(const std::string& reply, const std::string& name) {
    const std::string key = "\"" + name + "\"";
    // A match with no ':' after it may be a value that equals the name, so the search goes on from
    // the next character.
    for (size_t at = reply.find(key); at != std::string::npos; at = reply.find(key, at + 1)) {
        size_t p = at + key.size();
        while (p < reply.size() && reply[p] == ' ') ++p;
        if (p < reply.size() && reply[p] == ':') return p + 1;
    }
    return std::string::npos;
}

// An unquoted number followed by a comma.
std::optional<int> numberField(const std::string& reply, const std::string& name) {
    const size_t start = valueStart(reply, name);
    if (start == std::string::npos) return std::nullopt;
    // The comma is required: a number that ends the reply, as in "data3":4}, counts as missing.
    const size_t comma = reply.find(',', start);
    if (comma == std::string::npos) return std::nullopt;
    return toInt(reply.substr(start, comma - start));
}

// A quoted text; nullopt when the field is missing or its value is not in quotes.
std::optional<std::string> textField(const std::string& reply, const std::string& name) {
    size_t start = valueStart(reply, name);
    if (start == std::string::npos) return std::nullopt;
    while (start < reply.size() && reply[start] == ' ') ++start;
    if (start >= reply.size() || reply[start] != '"') return std::nullopt;
    const size_t end = reply.find('"', start + 1);
    if (end == std::string::npos) return std::nullopt;
    return reply.substr(start + 1, end - start - 1);
}

}  // namespace

std::optional<int> errorCode(const std::string& reply) {
    const size_t at = reply.find("errCode");
    if (at == std::string::npos) return std::nullopt;
    const size_t colon = reply.find(':', at);
    if (colon == std::string::npos) return std::nullopt;
    size_t end = reply.find(',', colon);
    // For {"errCode":0} there is no comma, so the text is "0}" and the loop below trims it to "0".
    std::string text =
        reply.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
    // A reply ending with the code closes its object right after it.
    while (!text.empty() && (text.back() == '}' || text.back() == ' ')) text.pop_back();
    return toInt(text);
}

std::optional<GameInfo> readGameInfo(const std::string& reply, std::string& error) {
    if (valueStart(reply, "update_time") == std::string::npos) {
        error = "no update_time";
        return std::nullopt;
    }
    GameInfo info;
    const struct {
        const char* name;
        int* to;
    } numbers[] = {{"cur_level", &info.passedCourses},
                   {"data1", &info.gold},
                   {"data2", &info.goldenClubs},
                   {"data3", &info.undos}};
    for (const auto& n : numbers) {
        auto v = numberField(reply, n.name);
        // A negative number is refused with the same error text as a missing one.
        if (!v || *v < 0) {
            error = std::string(n.name) + " is not a count followed by a comma";
            return std::nullopt;
        }
        *n.to = *v;
    }

    auto irons = textField(reply, "data6");
    if (!irons) {
        error = "data6 is not a quoted text";
        return std::nullopt;
    }
    for (int club = 2; club <= 9; ++club) {
        // The text pairs a club digit with a flag: in "2130" the 2 is followed by 1, so irons[0]
        // is true, and the 3 by 0, so irons[1] is false. Each club is searched for, so the pairs
        // may come in any order, and flags of 0 and 1 cannot be mistaken for a club number.
        const size_t at = irons->find(static_cast<char>('0' + club));
        if (at == std::string::npos || at + 1 >= irons->size()) {
            error = "data6 lacks the iron " + std::to_string(club);
            return std::nullopt;
        }
        info.irons[static_cast<size_t>(club - 2)] = (*irons)[at + 1] == '1';
    }

    auto stars = textField(reply, "data11");
    if (!stars || stars->empty()) {
        error = "data11 is not a quoted text of stars";
        return std::nullopt;
    }
    for (char c : *stars) {
        if (c < '0' || c > '3') {
            error = "data11 holds a character that is not 0 to 3 stars";
            return std::nullopt;
        }
        // "3312" becomes 3, 3, 1, 2.
        info.stars.push_back(c - '0');
    }
    return info;
}

}  // namespace cloud
