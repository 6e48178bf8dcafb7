#pragma once
// The three requests of the start screen's sign-in, each carried by a short-lived request node
// (named "NetTime") that the caller adds to its screen at z-order 10000 and removes in its
// callbacks. Exactly one of a request's two callbacks runs, on the main thread, and none once the
// node is gone.
//
//   server time: GET <time_service_url>/time.php; the reply's leading digits are the seconds
//                since 1970.
//   picture:     GET of the picture address; a non-empty reply is written to "faceBookHead.png"
//                in the writable folder.
//   cloud query: the player's saved progress on the cloud-save service. Not connected yet: the
//                query logs "cloud query not connected yet" and fails, so the sign-in ends as
//                after a failed query (the home screen then reports the failed synchronisation).
#include <functional>
#include <string>

#include "scene/Node.h"

class StartRequest : public eng::Node {
public:
    static constexpr int kZOrder = 10000;
    static constexpr int kTimeoutSeconds = 5;
    static constexpr const char* kPictureFile = "faceBookHead.png";

    static StartRequest* requestNetTime(std::function<void(long seconds)> success,
                                        std::function<void()> failure);
    static StartRequest* requestFaceBookImg(const std::string& url, std::function<void()> success,
                                            std::function<void()> failure);
    static StartRequest* requestQueryGameInfo(const std::string& facebookId, std::function<void()> success,
                                              std::function<void()> failure);
    ~StartRequest() override;
    std::string getTypeName() const override { return "NetTime"; }

    // The seconds a time reply carries: its leading decimal digits; 0 when it starts with none.
    static long parseTime(const std::string& body);

private:
    StartRequest();
    void send(const std::string& url, std::function<void(bool ok, const std::string& body)> done);
    std::shared_ptr<bool> alive_;
};
