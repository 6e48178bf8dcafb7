#pragma once
// The analytics kit as the game calls it. On the desktop every call is kept in a recorder (so
// tests and the headless driver can read what was sent) and written to the log; the secret key
// is never logged or kept in the clear.
#include <string>
#include <vector>

namespace gameanalytics {

enum class EGAProgressionStatus { Start = 1, Complete = 2, Fail = 3 };
enum class EGAResourceFlowType { Source = 1, Sink = 2 };

// One recorded call: its name and its arguments as text.
struct AnalyticsCall {
    std::string name;
    std::vector<std::string> args;
    std::string text() const;  // "name(arg1, arg2)"
};

class AnalyticsRecorder {
public:
    static AnalyticsRecorder& instance();
    void record(std::string name, std::vector<std::string> args);
    const std::vector<AnalyticsCall>& calls() const { return calls_; }
    // Calls with that name, in order.
    std::vector<AnalyticsCall> callsNamed(const std::string& name) const;
    void clear() { calls_.clear(); }

private:
    std::vector<AnalyticsCall> calls_;
};

class GameAnalytics {
public:
    static void setEnabledInfoLog(bool flag);
    static void setEnabledVerboseLog(bool flag);
    static void configureBuild(const std::string& build);
    static void configureAvailableResourceCurrencies(const std::vector<std::string>& currencies);
    static void configureAvailableResourceItemTypes(const std::vector<std::string>& itemTypes);
    // The secret key is checked for shape and recorded only as "***".
    static void initialize(const std::string& gameKey, const std::string& secretKey);
    static bool isInitialized();
    static void addProgressionEvent(EGAProgressionStatus status, const std::string& progression01);
    static void addDesignEvent(const std::string& eventId);
    static void addResourceEvent(EGAResourceFlowType flow, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);
    static void addBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                 const std::string& itemId, const std::string& cartType,
                                 const std::string& receipt, const std::string& signature);
};

}  // namespace gameanalytics
