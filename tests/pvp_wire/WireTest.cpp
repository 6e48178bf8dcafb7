/*
 * Pins down the byte-level side of the client: the message schemas, the framing of the TCP stream
 * with its checksum, the buffer pool, the text helpers and the log. Client frames have a 10-byte
 * header, the body and a 2-byte checksum; server frames have a 14-byte header that also carries an
 * error code, and no checksum. One reader class cuts both kinds, chosen by its first constructor
 * argument, and hands each whole frame to a callback. The pool and the logger are process-wide, so
 * their cases give back buffers and reset the log context.
 */
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PVPClient.pb.h"
#include "PVPHelpers.h"
#include "PVPLogger.h"
#include "PVPProtobuf.pb.h"
#include "PVPProtobuf_Token.pb.h"
#include "PVPWire.h"
#include "RCBytesPoolManager.h"
#include "TempDir.h"
#include "base/UserDefault.h"

using namespace PVPSdk::PVP;

namespace {
// The checksum the long way: the digest as 32 hex characters, read four at a time.
uint16_t checksumByText(const std::string& bytes, const std::string& key) {
    const std::string text = bytes + key;
    const std::string hex = md5Hex(text.data(), text.size());
    uint32_t sum = 0;
    // Eight 16-bit words are added, then the carry is folded into the low half. For empty input
    // the digest's words add up to 0x4C488, which folds to 0x4 + 0xC488 = 0xC48C.
    for (int i = 0; i < 32; i += 4) sum += static_cast<uint32_t>(std::stoul(hex.substr(i, 4), nullptr, 16));
    while (sum > 0xFFFF) sum = (sum >> 16) + (sum & 0xFFFF);
    return static_cast<uint16_t>(sum);
}

// Holds a copy of a frame, so the checks can run after feed has returned without relying on the
// reader's memory.
struct Seen {
    FrameHeader h;
    std::string body;
};
}  // namespace

TEST(PvpSchemas, DeclaredDefaultsApplyToUnsetFields) {
    PVPProtobuf::Room_NewMessage_Request msg;
    EXPECT_EQ(msg.target_type(), 1);
    EXPECT_EQ(PVPProtobuf::Room_SendRoomCacheMessage_Request().message_id(), 1);
    EXPECT_EQ(PVPProtobuf::Leaderboard_SubmitScore_Request().type(), 1);
    EXPECT_EQ(PVPProtobuf_Token::Leaderboard_SubmitScore_Request().type(), 1);
    PVPProtobuf::Lobby_MatchOpponent_Request match;
    // These defaults are declared in the schema. Without them an unset field would read as 0,
    // which could not be told from a real 0.
    EXPECT_EQ(match.range(), -1);
    EXPECT_EQ(match.rangeup(), -1);
    EXPECT_EQ(match.rangedown(), -1);
    PVPProtobuf::AppPlayer_UpdateInfo_Response info;
    EXPECT_EQ(info.level(), -1);
    EXPECT_EQ(info.score(), -1);
    EXPECT_EQ(info.win_times(), -1);
    EXPECT_EQ(info.lose_times(), -1);
    EXPECT_EQ(PVPProtobuf::AppPlayer_UpdateInfo_Request().lose_times(), -1);
    EXPECT_EQ(PVPProtobuf_Token::Leaderboard_GetList_Response().league_id(), -1);
    // Decoding an empty message still yields the defaults.
    PVPProtobuf::Lobby_MatchOpponent_Request parsed;
    // The partial parse does not fail over missing required fields, so the empty input tests the
    // defaults alone.
    ASSERT_TRUE(parsed.ParsePartialFromString(std::string()));
    EXPECT_EQ(parsed.range(), -1);
}

TEST(PvpSchemas, FieldNumbersTypesAndTwinsDiffer) {
    // Field 2 of the match broadcast does not exist: it survives as an unknown field.
    PVPProtobuf::PlayerMiniInfo mini;
    mini.set_player_id(1);
    mini.set_name("a");
    mini.set_avatar("b");
    mini.set_level(3);
    std::string wire;
    // A protobuf tag is the field number shifted left by three, plus the wire type: (2 << 3) | 0 =
    // 16. With the value 7 the message is two bytes long.
    wire += static_cast<char>((2 << 3) | 0);  // field 2, varint
    wire += static_cast<char>(7);
    PVPProtobuf::Lobby_MatchOpponent_Broadcast b;
    ASSERT_TRUE(b.ParseFromString(wire));
    EXPECT_FALSE(b.has_opponent_mini_info());
    // The unknown field is written out again unchanged, so passing a message through this schema
    // does not lose it.
    EXPECT_EQ(b.SerializeAsString(), wire);
    const auto* d = PVPProtobuf::Lobby_MatchOpponent_Broadcast::descriptor();
    EXPECT_EQ(d->FindFieldByName("leave_player_id")->number(), 3);
    // The twins: country code optional over TCP, required over HTTP.
    EXPECT_TRUE(PVPProtobuf::AppPlayerInfo::descriptor()->FindFieldByNumber(11)->is_optional());
    // The two packages declare messages of the same name with different rules, so neither can
    // stand in for the other.
    EXPECT_TRUE(PVPProtobuf_Token::AppPlayerInfo::descriptor()->FindFieldByNumber(11)->is_required());
    EXPECT_EQ(PVPProtobuf_Token::Social_Friend::descriptor()->field_count(), 5);
    EXPECT_EQ(PVPProtobuf::Social_Friend::descriptor()->field_count(), 12);
    EXPECT_EQ(PVPProtobuf::RoomInfo::descriptor()->FindFieldByName("random_sequence")->type(),
              google::protobuf::FieldDescriptor::TYPE_UINT64);
    // Read from the descriptor, so a change of this option in the schema file shows up here.
    EXPECT_EQ(PVPProtobuf::Socket_CheckToken_Request::descriptor()->file()->options().optimize_for(),
              google::protobuf::FileOptions::CODE_SIZE);
}

TEST(PvpSchemas, SignInRecordKeepsWholeIds) {
    PVPClient::AutoLoginInfo rec;
    EXPECT_FALSE(rec.auto_login());
    EXPECT_EQ(rec.login_type(), 0);
    // This id needs 61 bits, so a field or variable of 32 bits anywhere on the way would cut it.
    rec.set_guest_player_id(0x1234567890ABCDEFull);
    PVPClient::AutoLoginInfo back;
    ASSERT_TRUE(back.ParseFromString(rec.SerializeAsString()));
    EXPECT_EQ(back.guest_player_id(), 0x1234567890ABCDEFull);
}

TEST(PvpFrames, ClientFrameLayoutAndChecksum) {
    const std::string body = "hello body";
    const std::string key = "secret-key";
    const std::string frame = makeClientFrame(0xBEEF, 133, body, key);
    // The 12 extra bytes are a 2-byte request id, a 4-byte message type, a 4-byte body length and
    // the 2-byte checksum. With this 10-byte body the frame has 22 bytes and the checksum starts
    // at 20.
    ASSERT_EQ(frame.size(), body.size() + 12);
    const auto* p = reinterpret_cast<const uint8_t*>(frame.data());
    EXPECT_EQ(getU16(p), 0xBEEF);
    EXPECT_EQ(getI32(p + 2), 133);
    EXPECT_EQ(getI32(p + 6), static_cast<int32_t>(body.size()));
    EXPECT_EQ(frame.substr(10, body.size()), body);
    // The checksum covers header and body followed by the key. The key itself is not sent, so both
    // ends must already hold it.
    EXPECT_EQ(getU16(p + frame.size() - 2), checksumByText(frame.substr(0, frame.size() - 2), key));
}

TEST(PvpFrames, ChecksumCases) {
    // Heartbeats carry a checksum over their 10 header bytes and the key; keys and bodies of many
    // sizes fold their digest sums (always above 0xFFFF for eight 16-bit words of a real digest).
    for (const std::string key : {"", "k", "0123456789abcdef0123456789abcdef"}) {
        // The sizes lie around MD5's 64-byte block. The digest also takes in 10 header bytes and
        // the key, so a 55-byte body with a one-byte key makes 66 bytes.
        for (size_t n : {0u, 1u, 55u, 56u, 64u, 1000u}) {
            std::string body(n, '\0');
            // Since 37 is odd, the pattern runs through all 256 byte values in the longest body,
            // zero and values above 127 included.
            for (size_t i = 0; i < n; ++i) body[i] = static_cast<char>(i * 37 + 11);
            const std::string frame = makeClientFrame(0, n == 0 ? 3 : 107, body, key);
            const auto* p = reinterpret_cast<const uint8_t*>(frame.data());
            EXPECT_EQ(getU16(p + frame.size() - 2), checksumByText(frame.substr(0, frame.size() - 2), key))
                << "key " << key.size() << " body " << n;
        }
    }
}

TEST(PvpFrames, ReaderCutsAnySplitOfAStream) {
    // With 14-byte headers the four frames take 14 + 17 + 3014 + 14 = 3059 bytes. Empty bodies at
    // both ends show that a frame is delivered even when nothing follows its header.
    std::vector<std::string> frames = {makeServerFrame(1, 0, 2, ""), makeServerFrame(7, 201, 139, "abc"),
                                       makeServerFrame(65535, -5, 108, std::string(3000, 'x')),
                                       makeServerFrame(3, 0, 11, "")};
    std::string stream;
    for (const auto& f : frames) stream += f;
    // Every chunk size from a byte at a time to the whole stream at once, and pieces larger than
    // the buffer's free room.
    for (size_t chunk : {size_t{1}, size_t{13}, size_t{14}, size_t{1024}, size_t{9000}, stream.size()}) {
        FrameReader reader(true, 4096);
        std::vector<Seen> seen;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            // The last piece is whatever remains: chunks of 1024 give 1024, 1024 and 1011.
            const size_t n = std::min(chunk, stream.size() - at);
            ASSERT_EQ(reader.feed(reinterpret_cast<const uint8_t*>(stream.data()) + at, n,
                                  [&](const FrameHeader& h, const uint8_t* b) {
                                      seen.push_back({h, std::string(reinterpret_cast<const char*>(b),
                                                                     static_cast<size_t>(h.bodyLength))});
                                  }),
                      FrameReader::Status::Ok);
        }
        ASSERT_EQ(seen.size(), 4u) << "chunk " << chunk;
        EXPECT_EQ(seen[0].h.messageTypeId, 2);
        EXPECT_EQ(seen[0].body, "");
        EXPECT_EQ(seen[1].h.errorCode, 201);
        EXPECT_EQ(seen[1].body, "abc");
        EXPECT_EQ(seen[2].h.requestId, 65535);
        EXPECT_EQ(seen[2].h.errorCode, -5);
        EXPECT_EQ(seen[2].body, std::string(3000, 'x'));
        EXPECT_EQ(seen[3].h.messageTypeId, 11);
        // Nothing may stay behind once the last frame is out, or it would be taken for the start
        // of the next header.
        EXPECT_EQ(reader.buffered(), 0u);
    }
}

TEST(PvpFrames, PartialHeaderWaitsAndBodyArrivesOnce) {
    FrameReader reader;
    const std::string f = makeServerFrame(9, 0, 5, "12345678");
    int calls = 0;
    auto count = [&](const FrameHeader&, const uint8_t*) { ++calls; };
    // One byte short of the header, so the length is not known yet and the bytes are only kept.
    reader.feed(reinterpret_cast<const uint8_t*>(f.data()), 13, count);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(reader.buffered(), 13u);
    // Now 17 bytes are in: the header and three of the eight body bytes. The callback has to wait
    // for the remaining five.
    reader.feed(reinterpret_cast<const uint8_t*>(f.data()) + 13, 4, count);
    EXPECT_EQ(calls, 0);
    reader.feed(reinterpret_cast<const uint8_t*>(f.data()) + 17, f.size() - 17, count);
    EXPECT_EQ(calls, 1);
}

TEST(PvpFrames, OversizedAndNegativeFramesAreErrors) {
    // The middle row is one byte more than fits beside the header. In the last row, adding the
    // header size in 32-bit arithmetic would overflow.
    struct Case {
        int32_t length;
        FrameReader::Status expect;
    } cases[] = {{-1, FrameReader::Status::NegativeLength},
                 {static_cast<int32_t>(kReceiveBufferSize - 14 + 1), FrameReader::Status::TooLarge},
                 {0x7FFFFFFF, FrameReader::Status::TooLarge}};
    for (const auto& c : cases) {
        // A server header made by hand, with the message type at 6 and the body length at 10. Only
        // the header is fed, so the error has to come from the declared length without waiting for
        // a body.
        uint8_t header[14] = {};
        putI32(header + 6, 108);
        putI32(header + 10, c.length);
        FrameReader reader;
        int calls = 0;
        EXPECT_EQ(reader.feed(header, sizeof header, [&](const FrameHeader&, const uint8_t*) { ++calls; }),
                  c.expect);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(reader.badHeader().bodyLength, c.length);
        // Nothing more is taken until the reader is reset.
        const std::string ok = makeServerFrame(1, 0, 11, "");
        EXPECT_EQ(reader.feed(reinterpret_cast<const uint8_t*>(ok.data()), ok.size(),
                              [&](const FrameHeader&, const uint8_t*) { ++calls; }),
                  c.expect);
        // After an error the reader has lost its place in the stream, so only a reset makes it
        // accept frames again. The one call counted below comes from the feed after it.
        reader.reset();
        reader.feed(reinterpret_cast<const uint8_t*>(ok.data()), ok.size(),
                    [&](const FrameHeader&, const uint8_t*) { ++calls; });
        EXPECT_EQ(calls, 1);
    }
    // The largest frame that fits the buffer is received whole.
    FrameReader reader;
    const std::string big = makeServerFrame(1, 0, 108, std::string(kReceiveBufferSize - 14, 'z'));
    int calls = 0;
    for (size_t at = 0; at < big.size(); at += 1024)
        reader.feed(reinterpret_cast<const uint8_t*>(big.data()) + at,
                    std::min<size_t>(1024, big.size() - at), [&](const FrameHeader& h, const uint8_t*) {
                        // Adds one only when the length is right, so a total of 1 proves both a
                        // single delivery and the full size.
                        calls += h.bodyLength == int(kReceiveBufferSize - 14);
                    });
    EXPECT_EQ(calls, 1);
}

TEST(PvpFrames, ClientFramesCarryTheirChecksumForTheServer) {
    const std::string key = "k2";
    const std::string f = makeClientFrame(4, 301, "body", key) + makeClientFrame(0, 3, "", key);
    // False selects the client layout, in which the reader must also wait for the two checksum
    // bytes after the body.
    FrameReader reader(false);
    std::vector<bool> valid;
    reader.feed(reinterpret_cast<const uint8_t*>(f.data()), f.size(),
                [&](const FrameHeader& h, const uint8_t* body) {
                    // Header, body and checksum lie next to each other in memory during the
                    // callback, so the frame's start is found by stepping back from the body. The
                    // checksum is then computed over everything before its own two bytes.
                    const uint8_t* start = body - kClientHeaderSize;
                    valid.push_back(frameChecksum(start, kClientHeaderSize + h.bodyLength, key) ==
                                    getU16(body + h.bodyLength));
                });
    EXPECT_EQ(valid, (std::vector<bool>{true, true}));
}

TEST(PvpPool, SizeClassesRecycleBuffers) {
    auto* pools = RCBytesPoolManager::GetInstance();
    // A request is rounded up to a power of two, from 2^5 = 32 up to 2^13 = 8192. So 33 takes a
    // 64-byte buffer, and 256 still fits its class while 257 moves to 512.
    struct Case {
        size_t size;
        int exponent;
    } cases[] = {{1, 5}, {32, 5}, {33, 6}, {256, 8}, {257, 9}, {8192, 13}};
    for (const auto& c : cases) {
        RCBytes* b = pools->GetOne(c.size);
        EXPECT_EQ(b->exponent, c.exponent) << c.size;
        EXPECT_EQ(b->capacity, 1 << c.exponent);
        // Counted while the buffer is out, so giving it back must raise the number by exactly one.
        const size_t before = pools->pool(c.exponent).freeCount();
        pools->GiveBack(b);
        EXPECT_EQ(pools->pool(c.exponent).freeCount(), before + 1);
        EXPECT_EQ(pools->GetOne(c.size), b) << "last in, first out";
        pools->GiveBack(b);
    }
    // Above the largest class a buffer belongs to no pool, marked by the exponent -1, but it is
    // given back through the same call.
    RCBytes* big = pools->GetOne(8193);
    EXPECT_EQ(big->exponent, -1);
    EXPECT_GE(big->capacity, 8193);
    pools->GiveBack(big);
}

TEST(PvpHelpers, Base64UrlHexAndDigits) {
    // The first rows cover both kinds of padding and none. The last one has the 6-bit groups 62,
    // 63, 63, 62, which use the two characters that need percent-encoding in a form.
    struct B64 {
        std::string in, out;
    } b64[] = {{"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xfe", "+//+"}};
    for (const auto& c : b64) {
        EXPECT_EQ(base64_encode(c.in), c.out);
        std::string back;
        ASSERT_TRUE(base64_decode(c.out, back));
        EXPECT_EQ(back, c.in);
    }
    std::string untouched = "keep";
    // Three ways to be invalid: a length that is not a multiple of four, padding before the end,
    // and a character outside the alphabet. A failed decode must leave the output as it was.
    EXPECT_FALSE(base64_decode("abc", untouched));
    EXPECT_FALSE(base64_decode("ab=c", untouched));
    EXPECT_FALSE(base64_decode("a*bc", untouched));
    EXPECT_EQ(untouched, "keep");

    EXPECT_EQ(UrlEncode("aZ09-._~"), "aZ09-._~");
    // A space becomes "%20", not a plus sign, and the hex digits are upper case.
    EXPECT_EQ(UrlEncode("a b&+/="), "a%20b%26%2B%2F%3D");
    EXPECT_EQ(UrlEncode("\xff"), "%FF");
    EXPECT_EQ(ToHex(0), '0');
    EXPECT_EQ(ToHex(9), '9');
    EXPECT_EQ(ToHex(10), 'A');
    EXPECT_EQ(ToHex(15), 'F');
    char buf[8];
    // Returns the number of digits and ends the text with a zero byte, so the buffer needs at
    // least six characters for 65535.
    EXPECT_EQ(UnsignedShortToCharArray(0, buf), 1);
    EXPECT_STREQ(buf, "0");
    EXPECT_EQ(UnsignedShortToCharArray(65535, buf), 5);
    EXPECT_STREQ(buf, "65535");
    EXPECT_EQ(split("User_LoginOrRegister_Request", "_"),
              (std::vector<std::string>{"User", "LoginOrRegister", "Request"}));
    // Two separators in a row give an empty piece, so the positions of later pieces do not shift.
    EXPECT_EQ(split("a__b", "_"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(md5Hex("", 0), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(PvpLog, EntriesCarryContextAndTheBufferStaysBounded) {
    TempDir tmp;  // the log starts from the store's "PVPLog": a store of the test's own
    ASSERT_TRUE(eng::UserDefault::getInstance()->open(tmp.file("store.sqlite")));
    auto* log = PVPSdk::PVPLogger::getInstance();
    // Taking the text also empties the buffer, so this drops whatever was logged before the case's
    // own entries.
    log->takeText();
    log->setContext(0, "");
    log->addDebugMessage("hello", 7);
    const std::string first = log->takeText();
    EXPECT_EQ(first.front(), '|');
    // An unset player and an empty room name both appear as 0, and the number passed with the
    // message follows it after a space.
    EXPECT_NE(first.find(",p0,r0,hello 7"), std::string::npos) << first;
    EXPECT_EQ(log->takeText(), "");
    log->setContext(1234567890123ull, "room9");
    // Enough entries to push out the oldest, while the newest must survive.
    for (int i = 0; i < 20000; ++i) log->addDebugMessage("entry number " + std::to_string(i));
    const std::string text = log->takeText();
    EXPECT_LE(text.size(), PVPSdk::PVPLogger::kMaxText);
    EXPECT_EQ(text.front(), '|') << "only whole entries are dropped";
    EXPECT_NE(text.find(",p1234567890123,rroom9,entry number 19999"), std::string::npos);
    // The bar opens the next entry, so the search matches entry 0 alone and not a longer number
    // that begins with 0.
    EXPECT_EQ(text.find("entry number 0|"), std::string::npos);
    // The logger outlives the case, so the context is cleared again for whatever logs next.
    log->setContext(0, "");
}
