/*
 * Extracts values from cloud replies by searching the text for field names instead of building a
 * JSON tree. The small helpers find a field, cut out its value and return nullopt when the shape
 * is wrong. readGameInfo runs them in a fixed order and stops at the first problem, so a caller
 * gets either a fully checked GameInfo or an error text. The course count has to be read before
 * the stars, because it decides how many star digits are accepted.
 */
#include "platform/CloudReply.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "manager/ValueBounds.h"

namespace cloud {

namespace {

// A whole integer within the int range, leading and trailing spaces allowed.
std::optional<int> toInt(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    const std::string t = text.substr(b, e - b + 1);
    // The longest int, -2147483648, has 11 characters, so the limit of 12 admits the full range.
    // It also keeps strtoll far from overflowing; a number padded with zeros to 13 characters is
    // refused.
    if (t.empty() || t.size() > 12) return std::nullopt;
    for (size_t i = (t[0] == '-' ? 1 : 0); i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    // The digit loop starts after the sign, so a lone minus passes it without a single check and
    // has to be caught here.
    if (t == "-") return std::nullopt;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    // Twelve characters can still exceed an int: 3000000000 parses as a long long and is refused
    // here.
    if (errno != 0 || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// Where the value of the field `name` starts: just after its ':'; npos when absent.
size_t valueStart(const std::string& reply, const std::string& name) {
    const std::string key = "\"" + name + "\"";
    // A quoted match that is not followed by a colon is a value that happens to equal the name, so
    // the search moves on to the next match.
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
    // The comma is required. In "data3":4} with no comma after it the field counts as unreadable,
    // and with a later comma the cut text holds the brace and toInt refuses it.
    const size_t comma = reply.find(',', start);
    if (comma == std::string::npos) return std::nullopt;
    return toInt(reply.substr(start, comma - start));
}

// A quoted text; nullopt when the field is missing or its value is not in quotes.
std::optional<std::string> textField(const std::string& reply, const std::string& name) {
    size_t start = valueStart(reply, name);
    if (start == std::string::npos) return std::nullopt;
    while (start < reply.size() && reply[start] == ' ') ++start;
    // An unquoted value such as 2130 is refused here, not converted to text.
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
    // For {"errCode":0} there is no comma, so the cut runs to the end and gives "0}", which the
    // loop below trims to "0". For {"errCode":-3,"data":{}} the cut is "-3" at once.
    size_t end = reply.find(',', colon);
    std::string text =
        reply.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
    // A reply ending with the code closes its object right after it.
    while (!text.empty() && (text.back() == '}' || text.back() == ' ')) text.pop_back();
    return toInt(text);
}

std::optional<GameInfo> readGameInfo(const std::string& reply, int maxCourses, std::string& error) {
    // Only the presence of update_time matters; its value is not looked at.
    if (valueStart(reply, "update_time") == std::string::npos) {
        error = "no update_time";
        return std::nullopt;
    }
    GameInfo info;
    // Each row ties a field name to the member it fills and its upper limit, so one loop applies
    // the same checks to the four numbers. A negative maxCourses is raised to 0, which leaves 0 as
    // the one accepted course count.
    const struct {
        const char* name;
        int* to;
        int max;
    } numbers[] = {{"cur_level", &info.passedCourses, std::max(0, maxCourses)},
                   {"data1", &info.gold, bounds::kMaxGold},
                   {"data2", &info.goldenClubs, bounds::kMaxGoldenClubs},
                   {"data3", &info.undos, bounds::kMaxUndos}};
    for (const auto& n : numbers) {
        auto v = numberField(reply, n.name);
        if (!v) {
            error = std::string(n.name) + " is not a count followed by a comma";
            return std::nullopt;
        }
        if (*v < 0 || *v > n.max) {
            error =
                std::string(n.name) + " " + std::to_string(*v) + " is outside 0 to " + std::to_string(n.max);
            return std::nullopt;
        }
        *n.to = *v;
    }

    auto irons = textField(reply, "data6");
    if (!irons) {
        error = "data6 is not a quoted text";
        return std::nullopt;
    }
    // The length check comes first because the loop below indexes up to character 15 without
    // checking again.
    if (irons->size() != 16) {
        error = "data6 is " + std::to_string(irons->size()) + " characters, not the 16 of eight irons";
        return std::nullopt;
    }
    for (int club = 2; club <= 9; ++club) {
        // Club 5 gives at = 6, so characters 6 and 7 must be '5' and its owned flag. In
        // "2130405060708090" they are "50", so the 5-iron is not owned, while the leading "21"
        // marks the 2-iron as owned.
        const size_t at = static_cast<size_t>(club - 2) * 2;
        const char owned = (*irons)[at + 1];
        if ((*irons)[at] != static_cast<char>('0' + club) || (owned != '0' && owned != '1')) {
            error = "data6 lacks the iron " + std::to_string(club) + " followed by 0 or 1";
            return std::nullopt;
        }
        info.irons[static_cast<size_t>(club - 2)] = owned == '1';
    }

    auto stars = textField(reply, "data11");
    if (!stars || stars->empty()) {
        error = "data11 is not a quoted text of stars";
        return std::nullopt;
    }
    // Four passed courses need four digits, so "3312" becomes 3, 3, 1, 2. With none passed the
    // text must be exactly "0", and that digit still goes through the loop below, leaving one
    // entry of 0 in stars.
    const size_t expected = info.passedCourses == 0 ? 1 : static_cast<size_t>(info.passedCourses);
    if (stars->size() != expected || (info.passedCourses == 0 && *stars != "0")) {
        error = "data11 has " + std::to_string(stars->size()) + " characters for " +
                std::to_string(info.passedCourses) + " passed courses";
        return std::nullopt;
    }
    for (char c : *stars) {
        if (c < '0' || c > '0' + bounds::kMaxStarsPerCourse) {
            error = "data11 holds a character that is not 0 to 3 stars";
            return std::nullopt;
        }
        info.stars.push_back(c - '0');
    }
    return info;
}

}  // namespace cloud
