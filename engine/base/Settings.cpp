/*
 * Turns layered configuration into one map of text values and answers typed lookups from it.
 * load() gathers everything in a local map: the defaults file decides which keys exist and which
 * are secret, and the later layers can only replace the values of those keys. It then hands the
 * secret values to Log and swaps the map in under mutex_, the same lock the getters take. Until
 * load() has run, getString() and getInt() answer with their fallback.
 */
#include "base/Settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Paths.h"

namespace eng {
namespace {
constexpr const char* kTag = "settings";
using nlohmann::json;

// The text of a plain value; false for objects, arrays and null.
bool valueText(const json& v, std::string* out) {
    // A string is copied without its JSON quotes, while a number goes through dump(), so 8080
    // becomes "8080". getInt() later parses that text again.
    if (v.is_string()) {
        *out = v.get<std::string>();
    } else if (v.is_boolean()) {
        *out = v.get<bool>() ? "true" : "false";
    } else if (v.is_number()) {
        *out = v.dump();
    } else {
        return false;
    }
    return true;
}

// Parses a settings file. The parser's own message is not logged: it quotes the text near the
// fault, which may be a secret.
bool parseFile(const std::string& text, const std::string& name, json* out) {
    // The last argument turns exceptions off, so malformed JSON comes back as a discarded value
    // that the next check catches.
    json doc = json::parse(text, nullptr, false);
    // Valid JSON such as [1, 2] is refused too, because load() walks key and value pairs.
    if (doc.is_discarded() || !doc.is_object()) {
        ENG_LOGE(kTag, "%s is not a valid settings file (a JSON object is expected); it is ignored",
                 name.c_str());
        return false;
    }
    *out = std::move(doc);
    return true;
}

// An entry's value: a plain value or {"value": ...}.
bool entryValue(const json& entry, std::string* out, bool* secret) {
    *secret = false;
    if (entry.is_object()) {
        auto it = entry.find("value");
        // An object without "value" is unusable, even if it has other members.
        if (it == entry.end()) return false;
        // Only the JSON boolean true marks a secret; the string "true" leaves the entry public.
        auto s = entry.find("secret");
        *secret = s != entry.end() && s->is_boolean() && s->get<bool>();
        return valueText(*it, out);
    }
    return valueText(entry, out);
}

// JSON has no comment syntax, so a key that begins with '_' serves as a note, and load() skips it
// in both files.
bool isComment(const std::string& key) {
    return !key.empty() && key[0] == '_';
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}
}  // namespace

// The object is created on first use and not deleted, so it stays usable while other static
// objects are being destroyed at exit.
Settings* Settings::getInstance() {
    static Settings* instance = new Settings();
    return instance;
}

// Characters other than letters and digits become '_', so "a.b" and "a_b" would share the variable
// GOLF_SETTING_A_B.
std::string Settings::envName(const std::string& key) {
    std::string name = "GOLF_SETTING_";
    for (char c : key) {
        // The casts to unsigned char are needed because isalnum() and toupper() are undefined for
        // negative char values.
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                    : '_';
    }
    return name;
}

// Works on a local map without holding mutex_, so readers keep the earlier settings until the swap
// at the end. A failed load swaps as well and leaves the map empty.
bool Settings::load(const std::string& defaultsPath) {
    std::map<std::string, Entry> entries;
    auto* fu = FileUtils::getInstance();
    std::string defaultsFile = fu->fullPathForFilename(defaultsPath);
    bool ok = false;
    // Stays as the logged reason when the path cannot be resolved and no read is tried.
    std::string why = "not found";
    std::string text = defaultsFile.empty() ? std::string() : fu->getStringFromFile(defaultsFile, &ok, &why);
    json doc;
    if (!ok) {
        ENG_LOGE(kTag, "settings defaults %s %s; every setting uses its fallback",
                 defaultsFile.empty() ? defaultsPath.c_str() : defaultsFile.c_str(), why.c_str());
    } else if (parseFile(text, defaultsFile, &doc)) {
        for (const auto& [key, entry] : doc.items()) {
            if (isComment(key)) continue;
            Entry e;
            if (!entryValue(entry, &e.value, &e.secret)) {
                ENG_LOGW(kTag, "%s: setting \"%s\" has no usable value; skipped", defaultsFile.c_str(),
                         key.c_str());
                continue;
            }
            entries[key] = e;
        }
    } else {
        ok = false;
    }

    // Overrides from the config folder: the whole file is ignored when it does not parse.
    std::string overrideFile = Paths::configDir() + "/settings.json";
    std::error_code ec;
    // Without defaults every key in this file would be unknown, so it is not even read. The
    // error_code form of exists() answers false on trouble instead of throwing.
    if (ok && std::filesystem::exists(overrideFile, ec)) {
        bool readOk = false;
        std::string readWhy;
        std::string overrideText = fu->getStringFromFile(overrideFile, &readOk, &readWhy);
        json over;
        if (!readOk) {
            ENG_LOGE(kTag, "settings file %s %s; it is ignored", overrideFile.c_str(), readWhy.c_str());
        } else if (overrideText.empty()) {
            ENG_LOGW(kTag, "settings file %s is empty; it is ignored", overrideFile.c_str());
        } else if (parseFile(overrideText, overrideFile, &over)) {
            // Collects names only, so that the log line below cannot show a secret value.
            std::vector<std::string> applied;
            for (const auto& [key, entry] : over.items()) {
                if (isComment(key)) continue;
                auto it = entries.find(key);
                std::string value;
                bool ignoredSecret = false;
                if (it == entries.end()) {
                    ENG_LOGW(kTag, "%s: unknown setting \"%s\" ignored", overrideFile.c_str(), key.c_str());
                } else if (!entryValue(entry, &value, &ignoredSecret)) {
                    ENG_LOGW(kTag, "%s: setting \"%s\" has no usable value; default kept",
                             overrideFile.c_str(), key.c_str());
                } else {
                    // Only the text is replaced. The secret flag stays as the defaults set it, and
                    // the one read from this file is dropped.
                    it->second.value = value;
                    applied.push_back(key);
                }
            }
            if (!applied.empty())
                ENG_LOGI(kTag, "from %s: %s", overrideFile.c_str(), joined(applied).c_str());
        }
    }

    // Walks the known keys, not the environment, so a variable for an unknown key has no effect. A
    // variable set to empty text still counts, since getenv() then returns a non-null pointer, and
    // the value becomes "".
    std::vector<std::string> fromEnv;
    for (auto& [key, e] : entries) {
        if (const char* v = std::getenv(envName(key).c_str())) {
            e.value = v;
            fromEnv.push_back(envName(key));
        }
    }
    if (!fromEnv.empty()) ENG_LOGI(kTag, "from the environment: %s", joined(fromEnv).c_str());
    if (ok) ENG_LOGI(kTag, "%zu settings loaded from %s", entries.size(), defaultsFile.c_str());

    // Secrets are masked in every log line from now on, wherever they appear.
    Log::clearSecrets();
    // Runs after all layers are applied, so the values registered for masking are the ones in
    // force, not defaults that were replaced.
    for (const auto& [key, e] : entries)
        if (e.secret) Log::addSecret(e.value);

    std::lock_guard<std::mutex> lock(mutex_);
    entries_ = std::move(entries);
    return ok;
}

bool Settings::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.count(key) != 0;
}

// The fallback is for a missing key only; a key with an empty value returns "". The result is a
// copy, so it outlives a later load().
std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(key);
    return it == entries_.end() ? fallback : it->second.value;
}

int Settings::getInt(const std::string& key, int fallback) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    const std::string& text = it->second.value;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll() sets errno on overflow but does not clear it, so an old error would otherwise look
    // like a bad number.
    errno = 0;
    long long v = std::strtoll(begin, &end, 10);
    // Refuses empty text (end == begin), trailing characters as in "12abc", and values outside
    // int: 3000000000 fits long long but not int.
    if (end == begin || *end != '\0' || errno != 0 || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max()) {
        if (it->second.secret) {
            ENG_LOGW(kTag, "setting \"%s\" is not a whole number; using %d", key.c_str(), fallback);
        } else {
            ENG_LOGW(kTag, "setting \"%s\" = \"%s\" is not a whole number; using %d", key.c_str(),
                     text.c_str(), fallback);
        }
        return fallback;
    }
    return static_cast<int>(v);
}

// An unknown key counts as not secret.
bool Settings::isSecret(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.secret;
}

std::string Settings::describe() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    for (const auto& [key, e] : entries_)
        out += key + " = " + (e.secret ? std::string("***") : e.value) + "\n";
    return out;
}

}  // namespace eng
