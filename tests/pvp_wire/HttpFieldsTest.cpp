/*
 * Checks how a request becomes an HTTP form and how the answer's bytes become an error code and a
 * message. The request's protobuf is Base64 encoded, joined with the other fields and the key into
 * a text whose MD5 is the checksum, and the fields are then written as a percent-encoded body. An
 * answer is an envelope: four bytes of error code, then the serialized message. Configuration is
 * static state shared by the cases, so each case that depends on it sets it first.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Config.h"
#include "HttpProtocol.h"
#include "PVPHelpers.h"
#include "PVPProtobuf_Token.pb.h"
#include "base/Settings.h"

using namespace PVPSdk::PVP;

namespace {
PVPProtobuf_Token::User_LoginOrRegister_Request loginRequest() {
    PVPProtobuf_Token::User_LoginOrRegister_Request req;
    req.set_app_key("golfsol_abcdefghijklmnopqrstuvwx");
    req.set_proto_version(1);
    req.set_device_type(1);
    req.set_login_type(2);
    req.set_account("~~~>>>");  // Base64 of the request then holds "+" or "/"
    return req;
}
}  // namespace

TEST(PvpHttp, ConfigPicksTheServerByKey) {
    setenv("GOLF_SETTING_GAME_SERVER_HTTP_URL", "http://127.0.0.1:1/", 1);
    setenv("GOLF_SETTING_GAME_SERVER_DEV_HTTP_URL", "http://127.0.0.1:2/", 1);
    eng::Settings::getInstance()->load(std::string(std::getenv("GOLF_TEST_RESOURCES")) + "/settings.json");
    // The development address is chosen only when the key ends in "_qd". "qd" lacks the underscore
    // and "x_qdx" has the mark in the middle, so both get the normal address.
    struct Case {
        const char* key;
        const char* uri;
    } cases[] = {{"golfsol_abc", "http://127.0.0.1:1/"},
                 {"golfsol_qd", "http://127.0.0.1:2/"},
                 {"_qd", "http://127.0.0.1:2/"},
                 {"qd", "http://127.0.0.1:1/"},
                 {"x_qdx", "http://127.0.0.1:1/"}};
    for (const auto& c : cases) {
        Config::Init(c.key);
        EXPECT_EQ(Config::appKey, c.key);
        EXPECT_EQ(Config::HttpUri, c.uri) << c.key;
    }
    EXPECT_EQ(Config::connect_timeout, 30);
    EXPECT_EQ(Config::protocol_request_timeout, 30);
}

TEST(PvpHttp, FieldsChecksumAndBody) {
    Config::appKey = "golfsol_abcdefghijklmnopqrstuvwx";
    UserLoginOrRegister request(loginRequest(), 0);
    EXPECT_EQ(request.pathDirectory, "User");
    EXPECT_EQ(request.pathName, "LoginOrRegister");
    EXPECT_EQ(request.errorCode, -1);

    // The rows cover both ends of the 16-bit id, a request without a token, an empty key, and a
    // token whose plus sign must be encoded.
    struct Case {
        uint16_t id;
        const char* token;
        const char* key;
        const char* idText;
    } cases[] = {{0, "", "", "0"}, {65535, "tok+en", "sek", "65535"}, {42, "t", "", "42"}};
    for (const auto& c : cases) {
        request.requestId = c.id;
        request.token =
            c.token[0] ? eng::RefPtr<LoginToken>(new LoginToken(c.token)) : eng::RefPtr<LoginToken>();
        if (request.token) request.token->release();  // the RefPtr holds the only reference
        const std::string once =
            "1700000000.123456"
            "4321";
        const auto fields = HttpRequestHandler::BuildFields(request, c.key, once);
        const std::string proto = base64_encode(request.requestBytes);
        // Makes sure the sample holds a character that percent-encoding changes; otherwise the
        // body check could pass without encoding.
        ASSERT_NE(proto.find_first_of("+/="), std::string::npos);
        EXPECT_EQ(fields.at("protoStr"), proto);
        EXPECT_EQ(fields.at("requestId"), c.idText);
        EXPECT_EQ(fields.at("version"), "2");
        // Without a token the field is still present and empty, so it takes part in the checksum
        // and the body.
        EXPECT_EQ(fields.at("token"), c.token);
        // The names stand in alphabetical order with unencoded values, and the key follows the
        // version with no separator. In this text the token's name and value are joined without an
        // equals sign, while the body below has one.
        const std::string text = "appKey=" + Config::appKey + "&once=" + once + "&protoStr=" + proto +
                                 "&requestId=" + c.idText + "&token" + c.token + "&version=2" + c.key;
        EXPECT_EQ(fields.at("checkSum"), md5Hex(text.data(), text.size()));
        const std::string body = HttpRequestHandler::_GetPostString(fields);
        const std::string expected = "appKey=" + Config::appKey + "&checkSum=" + fields.at("checkSum") +
                                     "&once=" + UrlEncode(once) + "&protoStr=" + UrlEncode(proto) +
                                     "&requestId=" + c.idText + "&token=" + UrlEncode(c.token) +
                                     "&version=2&";
        EXPECT_EQ(body, expected);
        // A plus sign in a form body is read as a space, which would change the Base64 text on
        // arrival.
        EXPECT_EQ(body.find('+'), std::string::npos) << "Base64 and token are percent-encoded";
    }
}

TEST(PvpHttp, NonceIsTimeThenRandomDigits) {
    const std::string once = HttpRequestHandler::MakeNonce();
    const size_t dot = once.find('.');
    ASSERT_NE(dot, std::string::npos);
    // One dot, six decimals and at least one random digit give dot + 8. For
    // "1700000000.1234564321" the dot is at 10 and the size is 21, which leaves 21 - 10 - 7 = 4
    // random digits.
    ASSERT_GE(once.size(), dot + 8);
    EXPECT_EQ(once.find_first_not_of("0123456789."), std::string::npos);
    EXPECT_LE(once.size() - dot - 7, 5u) << "at most five random digits follow the six decimals";
}

TEST(PvpHttp, AnswerEnvelope) {
    int32_t err = 0;
    std::string payload;
    // Three bytes cannot hold the four-byte error code.
    EXPECT_FALSE(decodeAnswerEnvelope("abc", err, payload));
    ASSERT_TRUE(decodeAnswerEnvelope(encodeAnswerEnvelope(-2, "xyz"), err, payload));
    EXPECT_EQ(err, -2);
    EXPECT_EQ(payload, "xyz");
    // The explicit length keeps the two zero bytes, which would otherwise end the string early. An
    // envelope with nothing after the code is valid and gives an empty payload.
    ASSERT_TRUE(decodeAnswerEnvelope(std::string("\x01\x02\x00\x00", 4), err, payload));
    EXPECT_EQ(err, 0x0201) << "least significant byte first";
    EXPECT_EQ(payload, "");

    // Four bytes alone: an empty message parses only for messages without required fields.
    UserUpdateInfo update(PVPProtobuf_Token::User_UpdateInfo_Request(), 1);
    const std::string four = encodeAnswerEnvelope(7, "");
    update.SetResMsg(four.data(), four.size());
    EXPECT_EQ(update.errorCode, 7);
    // The caller owns the message returned, so it is put into a unique pointer.
    std::unique_ptr<google::protobuf::Message> m(update.GetResMsg());
    EXPECT_NE(m, nullptr);
    UserLoginOrRegister login(loginRequest(), 1);
    login.SetResMsg(four.data(), four.size());
    // The login answer has required fields, so the same empty payload fails to parse and yields
    // null.
    EXPECT_EQ(std::unique_ptr<google::protobuf::Message>(login.GetResMsg()), nullptr);
    PVPProtobuf_Token::Leaderboard_SubmitScore_Request score;
    score.set_id("b");
    score.set_score(5);
    score.set_submit_mark(0);
    LeaderboardSubmitScoreHttp submit(score, 1);
    EXPECT_EQ(submit.pathDirectory + "/" + submit.pathName, "Leaderboard/SubmitScore");
    submit.SetResMsg(four.data(), four.size());
    EXPECT_EQ(submit.GetResMsg(), nullptr);

    // What is not an envelope gets an error code of its own, never one read from text.
    for (const std::string& body :
         {std::string("<html><body>Bad Gateway</body></html>"), std::string("{\"error\":1}"), std::string(),
          std::string("\x01\x02\x00", 3), std::string("OK\r\n\r\n")}) {
        // Length alone does not decide: the last sample starts with "OK\r\n", which read as a
        // number would be 0x0A0D4B4F, or 168643407. The request must report its own constant
        // instead and keep no response bytes.
        EXPECT_FALSE(isAnswerEnvelope(body)) << body;
        update.SetResMsg(body.data(), body.size());
        EXPECT_EQ(update.errorCode, kErrorNotAnEnvelope) << body;
        EXPECT_TRUE(update.responseBytes.empty());
    }
    // Only the code is varied, including negative ones; a payload that looks like HTML does not
    // disqualify an envelope.
    for (int32_t code : {0, 1, 1005, 11003, 90001, -1, -100000})
        EXPECT_TRUE(isAnswerEnvelope(encodeAnswerEnvelope(code, "<html>"))) << code;
}
