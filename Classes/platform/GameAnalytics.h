#pragma once
// The analytics kit as the game calls it. On the desktop every call is kept in a recorder (so
// tests and the headless driver can read what was sent) and written to the log, and handed to
// the sender when one is installed (the setting "analytics_collector_url"); the secret key is
// never logged, kept or sent in the clear.
#include <memory>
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

// Where the calls go. The recorder always takes them; a sender (AnalyticsSender.h) may be installed
// as well to deliver them to a collector.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void deliver(const AnalyticsCall& call) = 0;
};

class AnalyticsRecorder : public AnalyticsSink {
public:
    static AnalyticsRecorder& instance();
    void record(std::string name, std::vector<std::string> args);
    void deliver(const AnalyticsCall& call) override { record(call.name, call.args); }
    const std::vector<AnalyticsCall>& calls() const { return calls_; }
    // Calls with that name, in order.
    std::vector<AnalyticsCall> callsNamed(const std::string& name) const;
    void clear() { calls_.clear(); }

private:
    std::vector<AnalyticsCall> calls_;
};

class GameAnalytics {
public:
    // Installs the sink that gets every call after the recorder (null: none, the default).
    static void setSender(std::unique_ptr<AnalyticsSink> sender);
    static AnalyticsSink* sender();
    // While held, every call is dropped unsent and unrecorded: a hole played again from its saved
    // moves reports nothing twice.
    static void setHeld(bool held);
    static bool held();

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
