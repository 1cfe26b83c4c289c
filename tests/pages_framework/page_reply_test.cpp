/*
 * Checks how AcceptReply picks a reply out of a receive notification by type, by type group and by
 * sequence against a list of rules. `Reply` builds a 28-byte header, with the type and sequence
 * little-endian in its first four bytes, followed by a zero body. `Notice` wraps that buffer in a
 * notification that reports every byte as received. The first test removes one condition at a time
 * and also follows the sequence as it wraps. The second shows that the first rule whose types
 * cover the reply decides the outcome.
 */
#include "pages/framework/page_reply.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/request_sequence.h"

namespace yilan::pages {
namespace {

// Type 0x0300 gives p[0] = 0x00 and p[1] = 0x03, and every byte after the header stays zero.
std::vector<uint8_t> Reply(uint16_t type, int16_t sequence, size_t body = 2) {
  std::vector<uint8_t> p(28 + body, 0);
  p[0] = static_cast<uint8_t>(type);
  p[1] = static_cast<uint8_t>(type >> 8);
  p[2] = static_cast<uint8_t>(sequence);
  // The cast to uint16_t before the shift keeps a negative sequence from sign-extending, so 0x0107
  // gives the bytes 0x07, 0x01.
  p[3] = static_cast<uint8_t>(static_cast<uint16_t>(sequence) >> 8);
  return p;
}

// The notification points at payload.data() and does not hold its own copy, so `payload` must
// outlive it; the default status 4 is the one the "complete" case accepts.
kernel::ClxNotification Notice(const std::vector<uint8_t>& payload, int status = 4) {
  kernel::ClxNotification n;
  n.size = 32;
  n.event = kernel::kClxReceive;
  n.word12 = status;
  n.total = static_cast<int32_t>(payload.size());
  n.received = n.total;
  n.buffer = payload.data();
  return n;
}

TEST(PageReplyTest, AcceptanceRules) {
  protocol::RequestSequence seq;
  // AcceptReply later receives seq.Current(), which is this same value, so `good` answers the
  // latest request.
  const uint8_t current = seq.Next();
  const auto good = Reply(0x0300, current);
  const auto wrong_type = Reply(0x0301, current);
  const auto old = Reply(0x0300, static_cast<uint8_t>(current - 1));
  // Same low byte, a high byte that the word comparison sees.
  const auto high_byte = Reply(0x0300, static_cast<int16_t>(0x100 | current));
  // 27 bytes is one byte short of the 28-byte header.
  const auto short_reply = std::vector<uint8_t>(good.begin(), good.begin() + 27);

  struct Case {
    const char* name;
    kernel::ClxNotification n;
    SequenceCheck check;
    bool accepted;
  };
  // Each of these three notices starts from `good` and breaks exactly one condition: the buffer,
  // the event or the received count.
  kernel::ClxNotification no_buffer = Notice(good);
  no_buffer.buffer = nullptr;
  kernel::ClxNotification other_event = Notice(good);
  other_event.event = kernel::kClxSend;
  kernel::ClxNotification truncated = Notice(good);
  truncated.received = 20;  // the buffer holds less than a header
  const Case cases[] = {
      {"complete", Notice(good), SequenceCheck::kWord, true},
      {"begun", Notice(good, kernel::kRecvBegun), SequenceCheck::kWord, false},
      {"more", Notice(good, kernel::kRecvMore), SequenceCheck::kWord, false},
      {"abandoned", Notice(good, kernel::kRecvAbandoned), SequenceCheck::kWord, false},
      {"no buffer", no_buffer, SequenceCheck::kWord, false},
      {"send event", other_event, SequenceCheck::kWord, false},
      {"short", Notice(short_reply), SequenceCheck::kNone, false},
      {"truncated", truncated, SequenceCheck::kNone, false},
      {"wrong type", Notice(wrong_type), SequenceCheck::kWord, false},
      {"old sequence", Notice(old), SequenceCheck::kWord, false},
      {"old sequence unchecked", Notice(old), SequenceCheck::kNone, true},
      {"high byte word", Notice(high_byte), SequenceCheck::kWord, false},
      {"high byte low-byte check", Notice(high_byte), SequenceCheck::kLowByte, true},
  };
  // Each case gets a single Type rule for 0x0300 that uses the case's own sequence check.
  for (const Case& c : cases) {
    const ReplyRule rules[] = {ReplyRule::Type(0x0300, c.check)};
    EXPECT_EQ(AcceptReply(c.n, rules, seq.Current()).has_value(), c.accepted) << c.name;
  }
  // The group rule matches on the high byte of the type, so 0x0301 passes and 0x0500 does not.
  const ReplyRule group[] = {ReplyRule::Group(0x03)};
  auto r = AcceptReply(Notice(wrong_type), group, seq.Current());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->header.type, 0x0301);
  EXPECT_EQ(r->group(), 0x03);
  // The payload holds the entire reply, header included: 28 + 2 = 30 bytes.
  EXPECT_EQ(r->payload.size(), wrong_type.size());
  EXPECT_FALSE(AcceptReply(Notice(Reply(0x0500, current)), group, seq.Current()));
  // No rules: nothing is taken.
  EXPECT_FALSE(AcceptReply(Notice(good), {}, seq.Current()));
  // Wrapping: 255 -> 0, and a reply to 255 no longer matches.
  while (seq.Current() != 255) seq.Next();
  // Group rules still compare the sequence: after Next wraps 255 to 0, the same reply is refused.
  const auto at255 = Reply(0x0300, 255);
  EXPECT_TRUE(AcceptReply(Notice(at255), group, seq.Current()));
  EXPECT_EQ(seq.Next(), 0);
  EXPECT_FALSE(AcceptReply(Notice(at255), group, seq.Current()));
}

// The first rule whose types include the reply decides: a page that takes one type of a group
// under its own sequence rule lists it before the group.
TEST(PageReplyTest, FirstMatchingRuleDecides) {
  const uint8_t current = 7;
  // The sequence word 0x0107 has the low byte 7 and the high byte 1.
  const auto lead_high_byte = Reply(0x0700, static_cast<int16_t>(0x100 | current));
  const auto other_high_byte = Reply(0x0701, static_cast<int16_t>(0x100 | current));
  const ReplyRule rules[] = {
      ReplyRule::Type(0x0700, SequenceCheck::kLowByte),
      ReplyRule::Group(0x07, SequenceCheck::kWord),
  };
  // 0x0700 meets the low-byte Type rule first; 0x0701 skips that rule, and the group rule's word
  // check refuses 0x0107 against 7.
  EXPECT_TRUE(AcceptReply(Notice(lead_high_byte), rules, current));
  EXPECT_FALSE(AcceptReply(Notice(other_high_byte), rules, current));
  EXPECT_TRUE(AcceptReply(Notice(Reply(0x0701, current)), rules, current));
  // A rule that refuses the sequence ends the search: a later rule does not take the reply.
  const ReplyRule strict_first[] = {
      ReplyRule::Type(0x0700, SequenceCheck::kWord),
      ReplyRule::Group(0x07, SequenceCheck::kNone),
  };
  EXPECT_FALSE(AcceptReply(Notice(lead_high_byte), strict_first, current));
}

}  // namespace
}  // namespace yilan::pages
