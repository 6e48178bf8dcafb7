#pragma once
// HTTP form posts to the game server: one serialized request message of package
// PVPProtobuf_Token, Base64-encoded, with the app key, request id, login token, a nonce and an MD5
// checksum keyed with the secret key of the current login. The answer is an envelope: the error
// code (signed 32 bits, least significant byte first), then the serialized response message.
#include <google/protobuf/message.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "PVPWire.h"
#include "base/Ref.h"

namespace eng {
struct HttpResponse;
}

namespace PVPSdk::PVP {

// Outcomes of a post and the request kinds that route HTTP answers.
enum NetworkMsgType {
    NetworkMsgType_OtherFailure = 1,
    NetworkMsgType_ServerFailure = 2,
    NetworkMsgType_Received = 3,
    NetworkMsgType_LoginOrRegister = 7,
    NetworkMsgType_AutoLogin = 9,
    NetworkMsgType_UserUpdateInfo = 13,
    NetworkMsgType_LeaderboardGetList = 402,
    NetworkMsgType_LeaderboardSubmitScore = 404,
    NetworkMsgType_SocialSearchStranger = 516,
    NetworkMsgType_SocialGetAppInfo = 521,
};

// The error code of a status-200 answer that is not an answer envelope (empty, shorter than its
// code, or text such as an error page): a transport error of its own, passed with
// NetworkMsgType_ServerFailure, never a number read from the text.
constexpr int kErrorNotAnEnvelope = -2;
// The longest answer a post accepts (a leaderboard page or a stranger list is a few kilobytes).
constexpr size_t kMaxAnswerBytes = size_t{1} << 20;

// The login token, shared between the client and its request objects.
class LoginToken : public eng::Ref {
public:
    explicit LoginToken(std::string t) : token(std::move(t)) {}
    const std::string token;
};

class AbstractHttpProtocol : public eng::Ref {
public:
    ~AbstractHttpProtocol() override = default;
    virtual void Create() {}
    // Takes the error code from bytes 0-3 and keeps the rest as the response bytes; a body that is
    // not an answer envelope (isAnswerEnvelope) leaves kErrorNotAnEnvelope and no bytes.
    virtual void SetResMsg(const char* data, size_t length);
    // A new response message parsed from the response bytes (the caller owns it), or null.
    virtual google::protobuf::Message* GetResMsg() { return nullptr; }

    std::string pathDirectory;
    std::string pathName;
    std::string requestBytes;
    uint16_t requestId = 0;
    eng::RefPtr<LoginToken> token;
    int errorCode = -1;
    std::string responseBytes;
    size_t responseLength = 0;

protected:
    AbstractHttpProtocol(const std::string& messageName, const google::protobuf::Message& request,
                         uint16_t id);
    template <typename T>
    google::protobuf::Message* parseAs() {
        auto* m = new T;
        if (!m->ParseFromString(responseBytes)) {
            delete m;
            return nullptr;
        }
        return m;
    }
};

// Thrown for a request message name that does not split into three pieces.
class myexception : public std::exception {
public:
    explicit myexception(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

class UserLoginOrRegister : public AbstractHttpProtocol {
public:
    UserLoginOrRegister(const google::protobuf::Message& request, uint16_t id);
    google::protobuf::Message* GetResMsg() override;
};
class UserAutoLogin : public AbstractHttpProtocol {
public:
    UserAutoLogin(const google::protobuf::Message& request, uint16_t id);
    google::protobuf::Message* GetResMsg() override;
};
class UserUpdateInfo : public AbstractHttpProtocol {
public:
    UserUpdateInfo(const google::protobuf::Message& request, uint16_t id);
    google::protobuf::Message* GetResMsg() override;
};
class LeaderboardGetList : public AbstractHttpProtocol {
public:
    LeaderboardGetList(const google::protobuf::Message& request, uint16_t id);
    google::protobuf::Message* GetResMsg() override;
};
class LeaderboardSubmitScoreHttp : public AbstractHttpProtocol {
public:
    LeaderboardSubmitScoreHttp(const google::protobuf::Message& request, uint16_t id);
    google::protobuf::Message* GetResMsg() override;
};
class SocialSearchStranger : public AbstractHttpProtocol {
public:
    SocialSearchStranger(const google::protobuf::Message& request, uint16_t id);
    google::protobuf::Message* GetResMsg() override;
};
class SocialGetAppInfo : public AbstractHttpProtocol {
public:
    SocialGetAppInfo(const google::protobuf::Message& request, uint16_t id);
    google::protobuf::Message* GetResMsg() override;
};

class HttpRequestHandler {
public:
    // (outcome, error code, response message or null; the callee owns it)
    using Callback = std::function<void(int, int, google::protobuf::Message*)>;

    HttpRequestHandler();
    // Posts the request; the callback runs once, on the main thread. The handler deletes itself.
    void PostRequest(AbstractHttpProtocol* request, Callback callback, const std::string& secretKey,
                     int connectTimeout, int readTimeout);
    void OnResponse(const eng::HttpResponse& response);

    static std::string _GetPostString(  // NOLINT(bugprone-reserved-identifier)
        const std::map<std::string, std::string>& fields);
    // The form fields of a post, the checksum included.
    static std::map<std::string, std::string> BuildFields(const AbstractHttpProtocol& request,
                                                          const std::string& secretKey,
                                                          const std::string& once);
    static std::string MakeNonce();

    int protocolRequestTimeout;
    int connectTimeout;

private:
    eng::RefPtr<AbstractHttpProtocol> request_;
    Callback callback_;
};

}  // namespace PVPSdk::PVP
