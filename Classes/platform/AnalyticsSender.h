#pragma once
// Delivers analytics calls to a collector: each call becomes one JSON line
// {"seq":N,"time":SECONDS,"name":"addDesignEvent","args":["Game:Star"]}, and the lines go out in
// batches as one HTTP POST (at `batchSize` lines, or every `flushSeconds` on the frame clock).
// Fire and forget: a batch that fails is dropped with one log line; at most one batch is on its
// way at a time and at most 1000 lines wait (the oldest are dropped beyond that).
#include <memory>
#include <string>
#include <vector>

#include "platform/GameAnalytics.h"

namespace gameanalytics {

class AnalyticsSender : public AnalyticsSink {
public:
    explicit AnalyticsSender(std::string url, size_t batchSize = 20, float flushSeconds = 5.f);
    ~AnalyticsSender() override;

    void deliver(const AnalyticsCall& call) override;
    // Sends the waiting lines now (unless a batch is already on its way).
    void flush();

    size_t waiting() const { return lines_.size(); }
    struct Counts {
        int sent = 0;     // batches the collector accepted
        int failed = 0;   // batches dropped
        int dropped = 0;  // lines dropped because too many waited
        bool inFlight = false;
    };
    const Counts& counts() const { return *counts_; }

private:
    std::string url_;
    size_t batchSize_;
    std::vector<std::string> lines_;
    long seq_ = 0;
    // Shared with the reply, which may arrive after the sender is gone.
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

}  // namespace gameanalytics
