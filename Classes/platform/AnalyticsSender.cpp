/*
 * Turns each analytics call into a numbered JSON line, holds the lines in memory and posts them
 * together. Both a full batch in deliver and the timer set up by the constructor lead to flush,
 * which sends nothing while an earlier post is unanswered. The reply touches only the shared
 * counters, and clearing inFlight there is what lets the next batch go.
 */
#include "platform/AnalyticsSender.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "net/HttpClient.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace gameanalytics {

namespace {
constexpr const char* kTag = "analytics";
constexpr size_t kMaxWaiting = 1000;
}  // namespace

AnalyticsSender::AnalyticsSender(std::string url, size_t batchSize, float flushSeconds)
    : url_(std::move(url)), batchSize_(batchSize ? batchSize : 1) {
    ENG_LOGI(kTag, "analytics events go to %s", url_.c_str());
    eng::Director::getInstance()->getScheduler()->schedule([this](float) { flush(); }, this, flushSeconds,
                                                           false, "analytics_sender_flush");
}

AnalyticsSender::~AnalyticsSender() {
    eng::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void AnalyticsSender::deliver(const AnalyticsCall& call) {
    nlohmann::json line = {{"seq", ++seq_},
                           {"time", static_cast<long long>(std::time(nullptr))},
                           {"name", call.name},
                           {"args", call.args}};
    // Without the replace handler, dump throws on text that is not valid UTF-8. Indent -1 keeps
    // the object on one line, which the newline-separated body relies on.
    lines_.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Lines pile up while a post is unanswered; at 1001 waiting, extra is 1 and the oldest line
    // goes.
    if (lines_.size() > kMaxWaiting) {
        const size_t extra = lines_.size() - kMaxWaiting;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(extra));
        counts_->dropped += static_cast<int>(extra);
    }
    if (lines_.size() >= batchSize_) flush();
}

void AnalyticsSender::flush() {
    if (lines_.empty() || counts_->inFlight) return;
    eng::HttpRequest request;
    request.url = url_;
    request.method = eng::HttpRequest::Method::Post;
    for (const auto& l : lines_) request.body += l + "\n";
    request.headers.push_back("Content-Type: application/x-ndjson");
    request.connectTimeoutSeconds = 5;
    request.readTimeoutSeconds = 5;
    request.maxBodyBytes = size_t{4} * 1024;  // the reply is not read: an acknowledgement at most
    request.tag = "Analytics";
    const size_t n = lines_.size();
    // The batch size is captured by value because lines_ is emptied before the reply comes.
    request.callback = [counts = counts_, n](const eng::HttpResponse& response) {
        counts->inFlight = false;
        if (response.succeeded) {
            ++counts->sent;
        } else {
            ++counts->failed;
            ENG_LOGW(kTag, "analytics batch of %zu events not delivered: %s", n, response.errorText.c_str());
        }
    };
    lines_.clear();
    // Set before send, so a reply delivered during that call would not have its reset overwritten.
    counts_->inFlight = true;
    if (!eng::HttpClient::getInstance()->send(std::move(request))) {
        counts_->inFlight = false;
        ++counts_->failed;
    }
}

}  // namespace gameanalytics
