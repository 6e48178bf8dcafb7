#pragma once
// Event reports, level tracking and online configuration through the platform's "UMeng" class.
// Reached through the ClientCtrl singleton (ClientCtrl::share()->reportEvent("Game_end")).
#include <string>

class UMengSDKCtrl {
public:
    virtual ~UMengSDKCtrl() = default;

    void reportEvent(const std::string& name);
    // A null value sends the name as the value.
    void reportEventParam(const std::string& name, const char* value);
    void reportEventParam(const std::string& name, const std::string& value);
    void startLevel(const std::string& level);
    void finishLevel(const std::string& level);
    void failLevel(const std::string& level);

    // The configuration text the platform holds for a top-level key ("" when it has none).
    std::string getUMengOnlineConfig(const std::string& key);
    // The value of the first entry of `text` named `name`, or "". A text is a run of entries
    // "{name=value}"; spaces, tabs and line feeds are dropped wherever they are, a second "="
    // is dropped too, and a character outside braces ends the entry being read without a match.
    static std::string parseUMengOnlineConfig(const std::string& text, const std::string& name);
};
