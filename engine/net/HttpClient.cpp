/*
 * Runs HTTP transfers one at a time on a background thread and hands the results to the main
 * thread. send() puts a request in a mutex-guarded queue, run() takes it out, perform() drives a
 * blocking libcurl transfer, and the reply travels through MainThreadQueue to the callback. During
 * a transfer, onData and onProgress share a Transfer record with perform(), which turns the flags
 * they set into error text. shutdown() stops both the waiting worker, through stopping_, and a
 * running transfer, through cancelled_.
 */
#include "net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Settings.h"

namespace eng {
namespace {
constexpr const char* kTag = "http";

struct Transfer {
    std::string body;
    size_t maxBody = HttpClient::kMaxBodyBytes;
    bool tooLarge = false;
    // Must be set before the transfer starts, since onProgress reads through it without a null
    // check.
    const std::atomic<bool>* cancelled = nullptr;
    // No byte moving either way for this long ends the transfer (0: no limit). curl's own
    // low-speed check misses a POST whose reply stalls once the body is sent.
    int idleLimitSeconds = 0;
    bool stalled = false;
    curl_off_t lastDown = 0, lastUp = 0;
    std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
};

// Collects the reply in Transfer::body. A chunk that would pass maxBody is refused whole: with a
// limit of 10 and 8 bytes held, 2 more fit but 3 abort. Returning a count other than the one
// offered makes curl fail the transfer.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// curl calls this repeatedly during a transfer, even when no bytes move, which is what lets a
// silent connection notice cancellation or the idle limit. A change in either byte count restarts
// the idle clock.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancelled->load()) return 1;  // non-zero aborts
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != t->lastDown || ulnow != t->lastUp) {
        t->lastDown = dlnow;
        t->lastUp = ulnow;
        t->lastActivity = now;
    } else if (t->idleLimitSeconds > 0 && now - t->lastActivity > std::chrono::seconds(t->idleLimitSeconds)) {
        t->stalled = true;
        return 1;
    }
    return 0;
}
}  // namespace

int HttpClient::defaultDeadlineSeconds() {
    const int s = Settings::getInstance()->getInt("http_request_deadline_seconds", kDefaultDeadlineSeconds);
    // A setting of 0 or below falls back to the default, so the deadline is always positive; curl
    // would read 0 as no limit.
    return s > 0 ? s : kDefaultDeadlineSeconds;
}

HttpClient* HttpClient::getInstance() {
    // Not deleted here, so no destructor runs on worker_ at exit; destroying a std::thread that is
    // still joinable ends the program.
    static HttpClient* instance = new HttpClient();
    return instance;
}

bool HttpClient::send(HttpRequest request) {
    if (request.url.empty()) {
        ENG_LOGW(kTag, "request with an empty URL refused (tag %s)", request.tag.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
        ENG_LOGW(kTag, "request to %s refused: the client is shut down", request.url.c_str());
        return false;
    }
    // The first accepted request starts curl and the worker. Holding the lock makes this happen
    // once, with the global setup done before any transfer handle exists.
    if (!started_) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        started_ = true;
        worker_ = std::thread([this] { run(); });
    }
    queue_.push_back(std::move(request));
    ++outstanding_;
    wake_.notify_one();
    return true;
}

// Only the first call does the work; later ones return at the stopping_ check.
void HttpClient::shutdown() {
    std::deque<HttpRequest> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        cancelled_ = true;
        // Swapping the queue out lets the dropped requests, with whatever their callbacks
        // captured, be destroyed after the lock is released.
        dropped.swap(queue_);
        outstanding_ = 0;
        wake_.notify_all();
    }
    // Joined without the lock, because run() needs the mutex to wake and see stopping_; holding it
    // here would deadlock.
    if (worker_.joinable()) worker_.join();
    if (!dropped.empty()) ENG_LOGI(kTag, "%zu queued requests cancelled at shutdown", dropped.size());
    bool wasStarted = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wasStarted = started_;
    }
    if (wasStarted) curl_global_cleanup();
}

void HttpClient::run() {
    for (;;) {
        HttpRequest request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is tested before sleeping and after each wake, so an earlier notify or
            // a spurious wake does no harm.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        HttpResponse response = perform(request);
        if (cancelled_) return;  // aborted by shutdown: no callback
        if (!request.callback) {
            --outstanding_;
            continue;
        }
        // The count drops only when the main thread runs this, so a reply waiting in the queue is
        // still outstanding. cancelled_ is tested again there because shutdown() may come between
        // posting and delivery.
        MainThreadQueue::instance().post(
            [this, cb = std::move(request.callback), response = std::move(response)] {
                --outstanding_;
                if (!cancelled_) cb(response);
            });
    }
}

HttpResponse HttpClient::perform(const HttpRequest& request) {
    HttpResponse response;
    response.tag = request.tag;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.errorText = "cannot create a transfer";
        ENG_LOGE(kTag, "%s: %s", request.url.c_str(), response.errorText.c_str());
        return response;
    }
    Transfer transfer;
    transfer.cancelled = &cancelled_;
    // A request can lower the limit but not raise it: asking for 64 MiB still gives 32 MiB.
    transfer.maxBody = std::min(request.maxBodyBytes, kMaxBodyBytes);
    const int deadline = request.deadlineSeconds > 0 ? request.deadlineSeconds : defaultDeadlineSeconds();
    transfer.idleLimitSeconds = std::max(0, request.readTimeoutSeconds);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for timeouts, which is unsuitable off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(std::max(0, request.connectTimeoutSeconds)));
    // No byte for readTimeoutSeconds (below one byte per second over that span) ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(std::max(0, request.readTimeoutSeconds)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(deadline) * 1000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // curl skips the progress callback unless this is 0, and both cancellation and the idle limit
    // depend on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == HttpRequest::Method::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes. curl does not copy POSTFIELDS data,
        // so request.body must stay unchanged until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    }

    CURLcode rc = curl_easy_perform(curl);
    // Filled in even after a failure: an oversized 200 reply keeps status 200 and its partial
    // body, with succeeded false.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    response.body = std::move(transfer.body);
    if (rc != CURLE_OK) {
        // Our own flags come first, since curl reports these aborts only as a generic write or
        // callback error.
        if (transfer.tooLarge) {
            response.errorText = "response larger than " + std::to_string(transfer.maxBody) + " bytes";
        } else if (transfer.stalled) {
            response.errorText = "timed out: no data for " + std::to_string(transfer.idleLimitSeconds) + " s";
        } else if (rc == CURLE_OPERATION_TIMEDOUT) {
            response.errorText = "timed out: not done within " + std::to_string(deadline) + " s (" +
                                 (errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)) + ")";
        } else {
            response.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
        }
    } else if (response.statusCode >= 200 && response.statusCode < 300) {
        response.succeeded = true;
    } else {
        response.errorText = "HTTP " + std::to_string(response.statusCode);
    }
    if (!response.succeeded && !cancelled_) {
        ENG_LOGW(kTag, "%s (tag %s) failed: %s", request.url.c_str(), request.tag.c_str(),
                 response.errorText.c_str());
    }
    // curl keeps only a pointer to the header list, so it is freed after the transfer; a null list
    // is accepted.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace eng
