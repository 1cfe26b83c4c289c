// The information request and reply, against bytes written by hand.
#include "protocol/info_packets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yilan::protocol {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Zeros(size_t n) {
  return Bytes(n, 0);
}

TEST(InfoPackets, RequestLayouts) {
  SecurityCode code;
  code.type = 0x11;
  for (size_t i = 0; i < 6; ++i) code.chars[i] = "600001"[i];
  struct Case {
    const char* name;
    int category;
    std::string address;
    Bytes expected;
  };
  Bytes home = Zeros(41);
  home[0] = 0x01;
  home[1] = 0x0B;
  home[2] = 7;
  home[4] = 5;
  Bytes address = home;
  address[0] = 0x06;
  address[6] = '@';
  for (size_t i = 0; i < 5; ++i) address[7 + i] = "n.htm"[i];
  Bytes security = home;
  security[0] = 0x05;
  security[6] = 0x11;
  for (size_t i = 0; i < 6; ++i) security[7 + i] = "600001"[i];
  Bytes security_address = security;
  security_address[13] = '@';
  // 30 bytes of address are cut at 26, which end at byte 39.
  for (size_t i = 0; i < 26; ++i) security_address[14 + i] = static_cast<uint8_t>('a' + i);
  const Case cases[] = {
      {"HOME sends no address", 1, "HOME", home},
      {"an address after the at sign", 6, "n.htm", address},
      {"the security's code for category 5", 5, "HOME", security},
      {"a long address is cut", 5, "abcdefghijklmnopqrstuvwxyz0123", security_address},
  };
  for (const Case& c : cases) {
    const Bytes packet = BuildInfoRequest(c.category, 7, code, c.address);
    EXPECT_EQ(packet, c.expected) << c.name;
    const std::optional<InfoRequest> read = ParseInfoRequest(packet);
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(read->category, c.category) << c.name;
    EXPECT_EQ(read->sequence, 7) << c.name;
    EXPECT_EQ(read->address, c.address.substr(0, 26)) << c.name;
    if (c.category == 5) {
      EXPECT_EQ(read->code, code) << c.name;
    }
  }
}

TEST(InfoPackets, RequestsTheStationRefuses) {
  Bytes packet = BuildInfoRequest(5, 1, SecurityCode{}, "x");
  EXPECT_FALSE(ParseInfoRequest(Bytes(packet.begin(), packet.begin() + 10)));  // code cut short
  packet[0] = 0x09;                                                            // no such category
  EXPECT_FALSE(ParseInfoRequest(packet));
  packet[0] = 0x01;
  packet[1] = 0x03;  // another group
  EXPECT_FALSE(ParseInfoRequest(packet));
  // A short packet without the at sign still names HOME; an address without its NUL stops at
  // the packet's end.
  Bytes header_only = {0x02, 0x0B, 3, 0, 5, 0};
  EXPECT_EQ(ParseInfoRequest(header_only)->address, "HOME");
  Bytes open_ended = {0x02, 0x0B, 3, 0, 5, 0, '@', 'a', 'b'};
  EXPECT_EQ(ParseInfoRequest(open_ended)->address, "ab");
}

TEST(InfoPackets, ReplyTextIsBoundByTheBytesAtHand) {
  ReplyHeader header;
  header.sequence = 4;
  header.type = 0x0B03;
  const Bytes reply = BuildInfoReply(header, "<p>abc");
  ASSERT_EQ(reply.size(), 32u + 6);
  EXPECT_EQ(reply[28], 6);
  EXPECT_EQ(reply[29], 0);
  const std::optional<InfoReplyText> whole = ReadInfoReply(reply);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->header.type, 0x0B03);
  EXPECT_EQ(whole->header.sequence, 4);
  EXPECT_EQ(std::string(whole->text.begin(), whole->text.end()), "<p>abc");

  // The first piece of a longer reply: the length says 6, the bytes hold 2.
  const std::optional<InfoReplyText> part = ReadInfoReply(std::span(reply).first(34));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->text.size(), 2u);
  // A length that claims far more than arrived.
  Bytes lying = reply;
  lying[31] = 0xFF;
  EXPECT_EQ(ReadInfoReply(lying)->text.size(), 6u);

  EXPECT_FALSE(ReadInfoReply(std::span(reply).first(32)));  // no text yet
  EXPECT_FALSE(ReadInfoReply(std::span(reply).first(31)));
  Bytes empty = BuildInfoReply(header, "");
  EXPECT_FALSE(ReadInfoReply(empty));
  Bytes other = reply;
  other[1] = 0x0C;
  EXPECT_FALSE(ReadInfoReply(other));
}

}  // namespace
}  // namespace yilan::protocol
