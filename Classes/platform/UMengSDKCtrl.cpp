/*
 * Forwards reports, level tracking and configuration queries to ClientAndroid without keeping any
 * state. Parsing is separate: it works on text the caller already has and calls nothing on the
 * platform.
 */
#include "platform/UMengSDKCtrl.h"

#include "platform/ClientAndroid.h"

void UMengSDKCtrl::reportEvent(const std::string& name) {
    ClientAndroid::onEvent(name);
}

void UMengSDKCtrl::reportEventParam(const std::string& name, const char* value) {
    ClientAndroid::onEvent(name, value ? std::string(value) : name);
}

void UMengSDKCtrl::reportEventParam(const std::string& name, const std::string& value) {
    ClientAndroid::onEvent(name, value);
}

void UMengSDKCtrl::startLevel(const std::string& level) {
    ClientAndroid::startLevel(level);
}
void UMengSDKCtrl::finishLevel(const std::string& level) {
    ClientAndroid::finishLevel(level);
}
void UMengSDKCtrl::failLevel(const std::string& level) {
    ClientAndroid::failLevel(level);
}

std::string UMengSDKCtrl::getUMengOnlineConfig(const std::string& key) {
    return ClientAndroid::getUMengOnlineConfig(key);
}

// One pass with three states. For "{ads=1}{rate = 5}" and the name "rate", the first "}" finds
// "ads" and clears both buffers, and the second returns "5". Blanks are dropped from the text but
// not from the name, so a name containing a space finds nothing.
std::string UMengSDKCtrl::parseUMengOnlineConfig(const std::string& text, const std::string& name) {
    enum class Reading { Nothing, Name, Value };
    Reading reading = Reading::Nothing;
    std::string readName, readValue;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t') continue;
        if (c == '{') {
            // A "{" inside an open entry discards what was read and starts over.
            readName.clear();
            readValue.clear();
            reading = Reading::Name;
        } else if (c == '=' && reading != Reading::Nothing) {
            reading = Reading::Value;
        } else if (c == '}') {
            // Entries match only here, so one left unclosed at the end of the text is not found.
            if (reading != Reading::Nothing && readName == name) return readValue;
            readName.clear();
            readValue.clear();
            reading = Reading::Nothing;
        } else if (reading == Reading::Name) {
            readName += c;
        } else if (reading == Reading::Value) {
            readValue += c;
        } else {
            readName.clear();
            readValue.clear();
        }
    }
    return "";
}
