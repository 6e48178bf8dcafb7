// An HTTP answer body of any bytes through every request kind's answer handling: the envelope's
// error code and the response message parsed behind it, or the code of a body that is no envelope.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "HttpProtocol.h"
#include "PVPProtobuf_Token.pb.h"

using namespace PVPSdk::PVP;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    int32_t err = 0;
    std::string payload;
    const bool ok = decodeAnswerEnvelope(body, err, payload);
    if (ok != (size >= 4) || (ok && payload.size() != size - 4)) std::abort();
    if (ok && encodeAnswerEnvelope(err, payload) != body) std::abort();

    PVPProtobuf_Token::User_UpdateInfo_Request anyRequest;
    std::unique_ptr<AbstractHttpProtocol> requests[] = {
        std::make_unique<UserLoginOrRegister>(anyRequest, 1),
        std::make_unique<UserAutoLogin>(anyRequest, 2),
        std::make_unique<UserUpdateInfo>(anyRequest, 3),
        std::make_unique<LeaderboardGetList>(anyRequest, 4),
        std::make_unique<LeaderboardSubmitScoreHttp>(anyRequest, 5),
        std::make_unique<SocialSearchStranger>(anyRequest, 6),
        std::make_unique<SocialGetAppInfo>(anyRequest, 7)};
    for (auto& r : requests) {
        r->SetResMsg(body.data(), body.size());
        if (r->errorCode != (ok && isAnswerEnvelope(body) ? err : kErrorNotAnEnvelope)) std::abort();
        std::unique_ptr<google::protobuf::Message> m(r->GetResMsg());
        if (m && !m->IsInitialized()) std::abort();
        r->token.reset();
    }
    return 0;
}
