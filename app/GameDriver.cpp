#include "GameDriver.h"

#include "GameOptions.h"
#include "base/Log.h"
#include "driver/ScriptDriver.h"
#include "platform/GameAnalytics.h"

void registerGameDriverExtensions(eng::ScriptDriver& driver) {
    driver.registerDumpSection("analytics", [] {
        nlohmann::json calls = nlohmann::json::array();
        for (const auto& c : gameanalytics::AnalyticsRecorder::instance().calls()) calls.push_back(c.text());
        return calls;
    });
}

void applyGameOptions(const GameOptions& opt) {
    // Opening a course or a hole directly needs the hole scene, which is not part of the game yet.
    if (opt.course || opt.level) ENG_LOGW("app", "--course and --level are not available in this build yet");
}
