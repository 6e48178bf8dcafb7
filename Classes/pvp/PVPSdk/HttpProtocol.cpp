/*
 * Turns a request message into a signed form post and its answer into a callback. A protocol
 * object holds the serialized request and the URL path derived from its message name; a handler
 * carries one such object through one post. PostRequest builds the fields, signs them and sends;
 * OnResponse sorts the answer into an outcome, has the protocol object unpack and parse it, then
 * frees the handler and reports. SetResMsg has to run before GetResMsg, which parses the bytes it
 * stored.
 */
#include "HttpProtocol.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>

#include "Config.h"
#include "PVPHelpers.h"
#include "PVPLogger.h"
#include "PVPProtobuf_Token.pb.h"
#include "base/Log.h"
#include "net/HttpClient.h"

namespace PVPSdk::PVP {

// The first two pieces of the name become the URL path: "User_AutoLogin_Request" gives directory
// "User" and name "AutoLogin". A name with fewer than two pieces leaves both empty. Partial
// serialization skips protobuf's check for missing required fields.
AbstractHttpProtocol::AbstractHttpProtocol(const std::string& messageName,
                                           const google::protobuf::Message& request, uint16_t id)
    : requestBytes(request.SerializePartialAsString()), requestId(id) {
    const auto pieces = split(messageName, "_");
    if (pieces.size() >= 2) {
        pathDirectory = pieces[0];
        pathName = pieces[1];
    }
}

// The body is copied with its length, so zero bytes inside the code or payload survive. Bytes 05
// 00 00 00 followed by a message give errorCode 5 and the message bytes; a body of just four bytes
// gives a code and an empty response.
void AbstractHttpProtocol::SetResMsg(const char* data, size_t length) {
    std::string body(data, length);
    int32_t code = -1;
    std::string payload;
    if (isAnswerEnvelope(body) && decodeAnswerEnvelope(body, code, payload)) {
        errorCode = code;
        responseBytes = std::move(payload);
    } else {
        errorCode = kErrorNotAnEnvelope;
        responseBytes.clear();
    }
    responseLength = responseBytes.size();
}

UserLoginOrRegister::UserLoginOrRegister(const google::protobuf::Message& request, uint16_t id)
    : AbstractHttpProtocol("User_LoginOrRegister_Request", request, id) {
    // The literal gives "User", "LoginOrRegister" and "Request", so the check holds as long as the
    // name keeps two underscores.
    if (split("User_LoginOrRegister_Request", "_").size() != 3)
        throw myexception("request message name does not split into three pieces");
}
google::protobuf::Message* UserLoginOrRegister::GetResMsg() {
    return parseAs<PVPProtobuf_Token::User_LoginOrRegister_Response>();
}

// Defines the constructor and GetResMsg of one request class. Name decides the URL path and
// Response the type parsed from the answer, so the two must belong to the same call.
#define PVP_HTTP_PROTOCOL_IMPL(Class, Name, Response)                   \
    Class::Class(const google::protobuf::Message& request, uint16_t id) \
        : AbstractHttpProtocol(Name, request, id) {}                    \
    google::protobuf::Message* Class::GetResMsg() {                     \
        return parseAs<Response>();                                     \
    }
PVP_HTTP_PROTOCOL_IMPL(UserAutoLogin, "User_AutoLogin_Request", PVPProtobuf_Token::User_AutoLogin_Response)
PVP_HTTP_PROTOCOL_IMPL(UserUpdateInfo, "User_UpdateInfo_Request", PVPProtobuf_Token::User_UpdateInfo_Response)
PVP_HTTP_PROTOCOL_IMPL(LeaderboardGetList, "Leaderboard_GetList_Request",
                       PVPProtobuf_Token::Leaderboard_GetList_Response)
PVP_HTTP_PROTOCOL_IMPL(SocialSearchStranger, "Social_SearchStranger_Request",
                       PVPProtobuf_Token::Social_SearchStranger_Response)
PVP_HTTP_PROTOCOL_IMPL(SocialGetAppInfo, "Social_GetAppInfo_Request",
                       PVPProtobuf_Token::Social_GetAppInfo_Response)
#undef PVP_HTTP_PROTOCOL_IMPL

LeaderboardSubmitScoreHttp::LeaderboardSubmitScoreHttp(const google::protobuf::Message& request, uint16_t id)
    : AbstractHttpProtocol("Leaderboard_SubmitScore_Request", request, id) {}
google::protobuf::Message* LeaderboardSubmitScoreHttp::GetResMsg() {
    return nullptr;
}

HttpRequestHandler::HttpRequestHandler()
    : protocolRequestTimeout(Config::protocol_request_timeout), connectTimeout(Config::connect_timeout) {}

// Joins the time in seconds, with six decimals, and a random number from 0 to 99998 without
// padding: 1700000000.25 and 42 give "1700000000.25000042".
std::string HttpRequestHandler::MakeNonce() {
    // The SDK's own random source: the game's dealing generator is left alone.
    static std::mutex mutex;
    static std::mt19937 rng(static_cast<unsigned>(std::random_device{}()));
    unsigned value = 0;
    {
        // The generator is one static object shared by all callers, and drawing from it changes
        // its state, so each draw holds the lock.
        std::lock_guard<std::mutex> lock(mutex);
        value = rng() % 99999u;
    }
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f%u", now, value);
    return buf;
}

// The checksum covers the raw field values; form encoding comes later, in _GetPostString. The
// order of the parts in the signed text is fixed, and the secret key goes at its end but never
// becomes a field itself.
std::map<std::string, std::string> HttpRequestHandler::BuildFields(const AbstractHttpProtocol& request,
                                                                   const std::string& secretKey,
                                                                   const std::string& once) {
    std::map<std::string, std::string> fields;
    // Room for the five digits of 65535 and the terminating NUL.
    char id[8];
    UnsignedShortToCharArray(request.requestId, id);
    fields["appKey"] = Config::appKey;
    fields["protoStr"] = base64_encode(request.requestBytes);
    fields["requestId"] = id;
    fields["version"] = "2";
    fields["token"] = request.token ? request.token->token : "";
    fields["once"] = once;
    const std::string text = "appKey=" + fields["appKey"] + "&once=" + once +
                             "&protoStr=" + fields["protoStr"] + "&requestId=" + fields["requestId"] +
                             "&token" + fields["token"] + "&version=" + fields["version"] + secretKey;
    fields["checkSum"] = md5Hex(text.data(), text.size());
    return fields;
}

// The map yields its keys in sorted order, and every pair ends with "&", the last one too: a = "x
// y" and b = "1" give "a=x%20y&b=1&". Keys are written as they are, so they must need no encoding.
std::string HttpRequestHandler::_GetPostString(const std::map<std::string, std::string>& fields) {
    std::string body;
    for (const auto& [key, value] : fields) body += key + "=" + UrlEncode(value) + "&";
    return body;
}

// The handler must come from new and must not be touched after this call, since a post that cannot
// be sent ends in OnResponse, and so in deletion, before the call returns.
void HttpRequestHandler::PostRequest(AbstractHttpProtocol* request, Callback callback,
                                     const std::string& secretKey, int connectTimeoutSeconds,
                                     int readTimeoutSeconds) {
    request_ = request;
    callback_ = std::move(callback);
    eng::HttpRequest post;
    post.method = eng::HttpRequest::Method::Post;
    // The parts are joined with no slash after HttpUri, so the configured value has to end with
    // its own.
    post.url = Config::HttpUri + request->pathDirectory + "/" + request->pathName;
    PVPLogger::getInstance()->addDebugMessage("HttpRequestHandler::PostRequest, url:" + post.url);
    post.body = _GetPostString(BuildFields(*request, secretKey, MakeNonce()));
    post.connectTimeoutSeconds = connectTimeoutSeconds;
    post.readTimeoutSeconds = readTimeoutSeconds;
    post.maxBodyBytes = kMaxAnswerBytes;
    // Captures the bare this pointer: the handler stays alive until the answer arrives because
    // only OnResponse deletes it.
    post.callback = [this](const eng::HttpResponse& response) { OnResponse(response); };
    if (Config::HttpUri.empty() || !eng::HttpClient::getInstance()->send(std::move(post))) {
        // No server configured, or the client has shut down: one failure, like a refused post.
        eng::HttpResponse none;
        none.errorText = "not sent";
        OnResponse(none);
    }
}

// A 200 answer with an envelope counts as received even when its error code is not zero or its
// message fails to parse, in which case the callback gets null. The listed server statuses give a
// server failure with err -1, and what remains is reported as another failure.
void HttpRequestHandler::OnResponse(const eng::HttpResponse& response) {
    int outcome = NetworkMsgType_OtherFailure;
    int err = -1;
    google::protobuf::Message* message = nullptr;
    const bool ok200 = response.succeeded && response.statusCode == 200;
    if (ok200 && isAnswerEnvelope(response.body)) {
        request_->SetResMsg(response.body.data(), response.body.size());
        message = request_->GetResMsg();
        outcome = NetworkMsgType_Received;
        err = request_->errorCode;
    } else if (ok200) {
        // Empty, too short for its code, or text: the server's front gave no answer of ours.
        outcome = NetworkMsgType_ServerFailure;
        err = kErrorNotAnEnvelope;
        PVPLogger::getInstance()->addDebugMessage(
            "answer is not an envelope: " + eng::Log::bodyText(response.body),
            static_cast<int>(response.body.size()));
    } else if (response.statusCode == 200 || response.statusCode == 403 || response.statusCode == 500 ||
               response.statusCode == 501 || response.statusCode == 503) {
        outcome = NetworkMsgType_ServerFailure;
    }
    // Everything needed later moves into locals before the handler goes: running the callback from
    // the member would destroy it in mid-call. The message is an allocation of its own, so it
    // outlives request_.
    Callback cb = std::move(callback_);
    request_.reset();
    delete this;
    // Ownership of the message passes to the callback; without one it is freed here.
    if (cb)
        cb(outcome, err, message);
    else
        delete message;
}

}  // namespace PVPSdk::PVP
