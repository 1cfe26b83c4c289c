/*
 * Checks the shared request and reply framing against bytes written by hand. Requests open with a
 * little-endian 16-bit type, a sequence byte, a zero byte and a 16-bit item count, followed by
 * 7-byte security codes (a type byte and six characters). Replies open with the 28-byte header of
 * type, sequence word and six snapshot figures that HandBytes::Header writes. Each writer is
 * compared byte for byte with a hand packet and its reader is run on the result. Readers are also
 * fed packets that are cut short, over-counted or of another type, and station information is
 * followed through HandleStationInfo to what it shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_packets.h"
#include "protocol/init_request.h"
#include "protocol/reply_header.h"
#include "protocol/reply_writer.h"
#include "protocol/request_header.h"
#include "protocol/request_sequence.h"
#include "protocol/request_type.h"
#include "protocol/station_info.h"
#include "protocol/text_reply.h"

namespace yilan::protocol {
namespace {

using testing::Gbk;
using testing::HandBytes;
using Bytes = std::vector<uint8_t>;

// The counter holds one byte: 255 steps forward to 0, not 256.
TEST(RequestSequence, StartsAtZeroAndWrapsFrom255To0) {
  RequestSequence sequence;
  EXPECT_EQ(sequence.Current(), 0);
  EXPECT_EQ(sequence.Next(), 1);
  EXPECT_EQ(sequence.Current(), 1);
  for (int i = 2; i <= 255; ++i) sequence.Next();
  EXPECT_EQ(sequence.Current(), 255);
  EXPECT_EQ(sequence.Next(), 0);
  EXPECT_EQ(sequence.Current(), 0);
  EXPECT_EQ(sequence.Next(), 1);
}

TEST(RequestBuilder, WritesHeaderAndItems) {
  EXPECT_EQ(BuildCodeRequest(request_type::kIndexTrend, 7, SecurityCode::Make(0x10, "000001")),
            (Bytes{0x00, 0x06, 7, 0, 1, 0, 0x10, '0', '0', '0', '0', '0', '1'}));

  // "12345" is padded with a space to six characters, and Build(24) pads the 6 + 2 × 7 = 20 bytes
  // with zeros to 24.
  Bytes two = RequestBuilder(request_type::kMultiQuote, 200)
                  .AddCode(SecurityCode::Make(0x11, "600000"))
                  .AddCode(SecurityCode::Make(0x21, "12345"))
                  .Build(24);
  EXPECT_EQ(two, (Bytes{0x00, 0x0D, 200, 0,   2,   0,   0x11, '6', '0', '0', '0', '0',
                        '0',  0x21, '1', '2', '3', '4', '5',  ' ', 0,   0,   0,   0}));
  std::optional<RequestHeader> header = RequestHeader::Parse(two);
  ASSERT_TRUE(header);
  EXPECT_EQ(*header, (RequestHeader{0x0D00, 200, 2}));
  std::vector<SecurityCode> codes = ReadRequestCodes(two);
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[1], SecurityCode::Make(0x21, "12345"));

  const uint8_t raw[] = {1, 2, 3};
  // SetCount replaces the count of items added, so the header claims 9 while only three item bytes
  // follow.
  Bytes counted = RequestBuilder(0x0300, 1).AddItemBytes(raw, 3).SetCount(9).Build();
  EXPECT_EQ(counted, (Bytes{0x00, 0x03, 1, 0, 9, 0, 1, 2, 3}));

  // A request announcing more codes than it holds yields those it holds.
  EXPECT_EQ(ReadRequestCodes(counted, 6).size(), 0u);
  // Three bytes are less than one 7-byte code, so nothing comes back despite the count of 9; in
  // the same way, a count forced to 5 over one code yields one.
  Bytes short_packet = BuildCodeRequest(0x0300, 1, SecurityCode::Make(0x11, "600000"));
  short_packet[4] = 5;
  EXPECT_EQ(ReadRequestCodes(short_packet).size(), 1u);
  // Five bytes are one short of the six-byte request header.
  EXPECT_FALSE(RequestHeader::Parse(Bytes{1, 2, 3, 4, 5}));
}

TEST(InitializationRequest, DateRule) {
  MarketInfo day1;
  day1.date = 20240315;
  MarketInfo day2;
  day2.date = 20240318;
  MarketInfo absent;
  MarketInfo negative;
  // With the top bit set, even two equal dates give 0.
  negative.date = 0x80000000u;
  MarketInfo negative_twin = negative;
  struct Case {
    bool full_reload;
    const MarketInfo* shanghai;
    const MarketInfo* shenzhen;
    uint32_t expected;
  };
  const Case cases[] = {
      {false, &day1, &day1, 20240315}, {true, &day1, &day1, 0},
      {false, &day1, &day2, 0},        {false, &absent, &absent, 0},
      {false, &day1, &absent, 0},      {false, &negative, &negative_twin, 0},
  };
  // A date goes out only when no full reload is asked for and both markets hold the same usable
  // date, otherwise 0; the flag is taken by reference and is false after every call.
  for (const Case& c : cases) {
    bool full_reload = c.full_reload;
    EXPECT_EQ(InitializationDate(full_reload, *c.shanghai, *c.shenzhen), c.expected);
    EXPECT_FALSE(full_reload);
  }
}

TEST(InitializationRequest, Bytes) {
  // 20240315 is 0x0134D7BB, written low byte first; with three zero bytes the date fills one
  // 7-byte item, hence count 1, and an extra code becomes the second item.
  EXPECT_EQ(BuildInitializationRequest(42, 20240315),
            (Bytes{0x01, 0x01, 42, 0, 1, 0, 0xBB, 0xD7, 0x34, 0x01, 0, 0, 0}));
  const SecurityCode extra[] = {SecurityCode::Make(0x11, "600000")};
  Bytes with_code = BuildInitializationRequest(0, 0, extra);
  EXPECT_EQ(with_code, (Bytes{0x01, 0x01, 0, 0,    2,   0,   0,   0,   0,   0,
                              0,    0,    0, 0x11, '6', '0', '0', '0', '0', '0'}));
}

TEST(ReplyHeader, ParsesTypeSequenceAndSnapshot) {
  HandBytes hand;
  // Shenzhen comes first: 1, -2 and 3 fill its value, fourth and turnover, and 4 and -6 fill
  // Shanghai's value and turnover; the trailing 9 is body, which Write leaves out of its 28 bytes.
  hand.Header(0x0300, 0x00FF, {1, -2, 3, 4, 5, -6}).U8(9);
  std::optional<ReplyHeader> header = ReplyHeader::Parse(hand.bytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->type, 0x0300);
  EXPECT_EQ(header->sequence, 255);
  EXPECT_TRUE(header->Answers(255));
  EXPECT_FALSE(header->Answers(254));
  EXPECT_EQ(header->snapshot.shenzhen.value, 1);
  EXPECT_EQ(header->snapshot.shenzhen.fourth, -2);
  EXPECT_EQ(header->snapshot.shenzhen.turnover, 3);
  EXPECT_EQ(header->snapshot.shanghai.value, 4);
  EXPECT_EQ(header->snapshot.shanghai.turnover, -6);

  ByteWriter writer;
  header->Write(writer);
  EXPECT_EQ(writer.bytes(), Bytes(hand.bytes.begin(), hand.bytes.begin() + 28));

  HandBytes negative;
  negative.Header(0x0300, 0xFFFF);
  // The sequence word is signed, so 0xFFFF reads as -1; 27 bytes are one short of the header.
  EXPECT_EQ(ReplyHeader::Parse(negative.bytes)->sequence, -1);
  EXPECT_FALSE(ReplyHeader::Parse(Bytes(27, 0)));
  // Peeking needs only the two type bytes, read low byte first.
  EXPECT_EQ(PeekReplyType(Bytes{0xC0, 0x0C}), std::optional<RequestType>(0x0CC0));
  EXPECT_FALSE(PeekReplyType(Bytes{0xC0}));
}

TEST(PasswordChangeResult, WordDecides) {
  struct Case {
    uint16_t type;
    uint16_t word;
    std::optional<bool> expected;
  };
  // Any nonzero 16-bit word in the sequence position means success, 0x0100 included, so the whole
  // word counts and not just its low byte; another type gives no answer.
  const Case cases[] = {
      {0x0CD0, 1, true}, {0x0CD0, 0x0100, true}, {0x0CD0, 0, false}, {0x0C00, 1, std::nullopt}};
  for (const Case& c : cases) {
    HandBytes hand;
    hand.Header(c.type, c.word);
    EXPECT_EQ(ParsePasswordChangeResult(hand.bytes), c.expected);
  }
  EXPECT_FALSE(ParsePasswordChangeResult(Bytes{0xD0, 0x0C, 1}));
  EXPECT_EQ(ParsePasswordChangeResult(BuildPasswordChangeReply({}, true)), true);
  EXPECT_EQ(ParsePasswordChangeResult(BuildPasswordChangeReply({}, false)), false);
}

// Reply header, a 32-bit length L, then the text bytes as given; L counts the closing NUL, and the
// bytes that follow need not match it.
Bytes HandTextReply(uint16_t type, int32_t length, const std::string& text) {
  HandBytes hand;
  hand.Header(type).U32(static_cast<uint32_t>(length));
  for (char c : text) hand.U8(static_cast<uint8_t>(c));
  return hand.bytes;
}

TEST(TextReply, LengthRule) {
  const std::string text999(998, 'a');
  struct Case {
    const char* what;
    Bytes payload;
    std::optional<std::string> expected;
  };
  // Text shows only for 0x0C00 and 0x0C01 with 1 ≤ L ≤ 999 and at least L bytes after the length;
  // it ends at the first NUL within L, or else drops the L-th byte, so "abcd" with L = 4 gives
  // "abc".
  const Case cases[] = {
      {"L = 999 is shown", HandTextReply(0x0C00, 999, text999 + '\0'), text999},
      {"L = 1000 is ignored", HandTextReply(0x0C00, 1000, std::string(999, 'a') + '\0'),
       std::nullopt},
      {"L = 0 is ignored", HandTextReply(0x0C00, 0, std::string(4, '\0')), std::nullopt},
      {"negative L is ignored", HandTextReply(0x0C01, -1, "abc"), std::nullopt},
      {"status line", HandTextReply(0x0C01, 4, std::string("abc\0", 4)), "abc"},
      {"GBK bytes are returned as they are", HandTextReply(0x0C00, 5, Gbk("公告") + '\0'),
       Gbk("公告")},
      {"text ends at its first NUL", HandTextReply(0x0C00, 8, std::string("abc\0def\0", 8)), "abc"},
      {"terminator position overrides the last byte", HandTextReply(0x0C00, 4, "abcd"), "abc"},
      {"L beyond the payload", HandTextReply(0x0C00, 10, "abcdefghi"), std::nullopt},
      {"L far beyond the payload", HandTextReply(0x0C00, 999, "abc"), std::nullopt},
      {"length field cut", Bytes{0x00, 0x0C, 0, 0}, std::nullopt},
      {"chat lines are not shown", HandTextReply(0x0CE1, 4, std::string("abc\0", 4)), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTextReply(c.payload), c.expected) << c.what;
  }
}

TEST(TextReply, WriterMatchesParser) {
  ReplyHeader header;
  header.sequence = 3;
  Bytes reply = BuildTextReply(header, request_type::kServerMessage, Gbk("今日休市"));
  // Eight GBK bytes plus the NUL make L = 9; byte 2 is the sequence's low byte.
  Bytes hand = HandTextReply(0x0C00, 9, Gbk("今日休市") + '\0');
  hand[2] = 3;
  EXPECT_EQ(reply, hand);
  EXPECT_EQ(ParseTextReply(reply), Gbk("今日休市"));
  // An empty text still has L = 1: shown as an empty message.
  EXPECT_EQ(ParseTextReply(BuildTextReply({}, request_type::kStatusMessage, "")), "");
}

Bytes HandStationReply(const std::string& name, const std::string& web, int32_t total,
                       int32_t today, int32_t now, uint32_t flags) {
  // Header, the name in 32 NUL-padded bytes, the web text in 10, then total, today, connections
  // and flags as 32-bit values: 28 + 42 + 16 = 86 bytes.
  HandBytes hand;
  hand.Header(0x0CC0);
  hand.Text(name, 32, '\0').Text(web, 10, '\0');
  hand.U32(static_cast<uint32_t>(total)).U32(static_cast<uint32_t>(today));
  hand.U32(static_cast<uint32_t>(now)).U32(flags);
  return hand.bytes;
}

TEST(StationInfo, ParsesFields) {
  std::optional<StationInfo> info =
      StationInfo::Parse(HandStationReply(Gbk("弈澜一号"), "a.cn;b.cn", 1234, 56, 7, 6));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, Gbk("弈澜一号"));
  EXPECT_EQ(info->web_text, "a.cn;b.cn");
  EXPECT_EQ(info->total_visitors, 1234);
  EXPECT_EQ(info->visitors_today, 56);
  EXPECT_EQ(info->connections, 7);
  EXPECT_EQ(info->flags, 6u);

  // Fields filled to their width without a NUL stay inside their width.
  info =
      StationInfo::Parse(HandStationReply(std::string(32, 'N'), std::string(10, 'w'), 0, 0, 0, 0));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, std::string(32, 'N'));
  EXPECT_EQ(info->web_text, std::string(10, 'w'));

  Bytes short_reply = HandStationReply("x", "", 0, 0, 0, 0);
  short_reply.pop_back();
  EXPECT_FALSE(StationInfo::Parse(short_reply));
  Bytes wrong_type = HandStationReply("x", "", 0, 0, 0, 0);
  // Zeroing byte 0 turns 0x0CC0 into 0x0C00, which the station reader refuses.
  wrong_type[0] = 0;
  EXPECT_FALSE(StationInfo::Parse(wrong_type));

  StationInfo original{Gbk("弈澜一号"), "a;b", -1, 2, 3, 5};
  // Writer and reader round-trip, a negative total included, and the writer matches the hand
  // layout.
  EXPECT_EQ(StationInfo::Parse(BuildStationInfoReply({}, original)), original);
  EXPECT_EQ(BuildStationInfoReply({}, original),
            HandStationReply(Gbk("弈澜一号"), "a;b", -1, 2, 3, 5));
}

TEST(StationInfo, Handling) {
  const std::string notice = Gbk("今日有紧急公告！ 请查阅。\r\n");
  const std::string visitors = Gbk("您是总第 1234 位访问者。\r\n今日第 56 位。\r\n同时连接 7 位");
  struct Case {
    const char* what;
    std::string name;
    std::string web;
    uint32_t flags;
    StationContext context;
    std::string message;
    std::string title;
    std::string first;
    std::string second;
  };
  // Flag 1 adds the notice, 2 shows the first ';'-separated address and 4 the second, and with 4
  // alone the second slot takes the first token. The context's first field puts the fixed title in
  // place of any name, an empty name falls back to a title picked by the second field, and the
  // third field appends the visitor counts.
  const Case cases[] = {
      {"named station, nothing flagged",
       Gbk("一号站"),
       "a.cn;b.cn",
       0,
       {false, true, false},
       "",
       Gbk("一号站"),
       "",
       ""},
      {"empty name without channel", "", "", 0, {false, false, false}, "", Gbk("本地"), "", ""},
      {"empty name with channel", "", "", 0, {false, true, false}, "", Gbk("塔维克弈澜"), "", ""},
      {"local user hides the name",
       Gbk("一号站"),
       "",
       0,
       {true, true, false},
       "",
       Gbk("塔维克弈澜"),
       "",
       ""},
      {"emergency notice", "S", "", 1, {false, true, false}, notice, "S", "", ""},
      {"visitors appended", "S", "", 1, {false, true, true}, notice + visitors, "S", "", ""},
      {"visitors only", "S", "", 0, {false, true, true}, visitors, "S", "", ""},
      {"both addresses", "S", "a.cn;b.cn", 6, {}, "", "S", "a.cn", "b.cn"},
      {"first only", "S", "a.cn;b.cn", 2, {}, "", "S", "a.cn", ""},
      {"second only takes the first token", "S", "a.cn;b.cn", 4, {}, "", "S", "", "a.cn"},
      {"second flagged but missing", "S", "a.cn", 6, {}, "", "S", "a.cn", ""},
      {"empty first token", "S", ";b.cn", 6, {}, "", "S", "", "b.cn"},
      {"no text at all", "S", "", 6, {}, "", "S", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<StationInfo> info =
        StationInfo::Parse(HandStationReply(c.name, c.web, 1234, 56, 7, c.flags));
    ASSERT_TRUE(info);
    StationOutcome outcome = HandleStationInfo(*info, c.context);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.name, c.title);
    EXPECT_EQ(outcome.first_web_address, c.first);
    EXPECT_EQ(outcome.second_web_address, c.second);
    EXPECT_EQ(outcome.total_visitors, 1234);
    EXPECT_EQ(outcome.visitors_today, 56);
    EXPECT_EQ(outcome.connections, 7);
  }
}

TEST(RequestTypes, KLineTypesAndTable) {
  // The type is 0x09, then the period digit, then the variant, except that the day's variant 0 is
  // 0x0920 rather than 0x0910.
  EXPECT_EQ(KLineRequestType(KLinePeriod::kDay, 0), 0x0920);
  EXPECT_EQ(KLineRequestType(KLinePeriod::kDay, 1), 0x0911);
  EXPECT_EQ(KLineRequestType(KLinePeriod::kDay, 2), 0x0912);
  EXPECT_EQ(KLineRequestType(KLinePeriod::kMinute5, 0), 0x0933);
  EXPECT_EQ(KLineRequestType(KLinePeriod::kMinute60, 1), 0x0961);
  EXPECT_EQ(KLineRequestType(KLinePeriod::kMonth, 2), 0x0992);
  EXPECT_EQ(GroupOf(0x0CC0), 0x0C);
  EXPECT_EQ(VariantOf(0x0CC0), 0xC0);
  // Membership is exact: 0x0101 is known while 0x0100 is not, and 0x0983 is known while 0x0973 is
  // not.
  for (RequestType type :
       {0x0101, 0x0102, 0x0500, 0x080A, 0x0983, 0x0B08, 0x0CE1, 0x1400, 0xDFFF}) {
    EXPECT_TRUE(IsKnownPacketType(type)) << type;
  }
  for (RequestType type : {0x0000, 0x0100, 0x0805, 0x0934, 0x0973, 0x0C02, 0x8000}) {
    EXPECT_FALSE(IsKnownPacketType(type)) << type;
  }
}

}  // namespace
}  // namespace yilan::protocol
