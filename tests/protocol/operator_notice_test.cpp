// The operator notice request (0x0C00) as the notice dialog writes it and the station reads it:
// bytes written by hand, the writer's limits, the reader's refusals, and the two against each
// other.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hand_packets.h"
#include "protocol/operator_notice.h"

namespace yilan::protocol {
namespace {

using testing::Gbk;
using testing::HandBytes;
using Bytes = std::vector<uint8_t>;

// Type, sequence and the zero byte, the length L, then the text and its NUL, written by hand.
Bytes HandNotice(uint32_t length, std::string_view text, uint32_t sequence = 0) {
  // A six-byte header (type 0x0C00 low byte first, sequence, zero byte, 16-bit L), the text copied
  // byte for byte, then a NUL: 7 + text size bytes, whatever L says, so a mismatched L can be
  // built on purpose.
  HandBytes hand;
  hand.U16(0x0C00).U8(sequence).U8(0).U16(length);
  hand.Text(text, text.size(), 0).U8(0);
  return hand.bytes;
}

TEST(OperatorNotice, WrittenAsHandWorkedBytes) {
  EXPECT_EQ(BuildOperatorNotice("hello"),
            (Bytes{0x00, 0x0C, 0, 0, 5, 0, 'h', 'e', 'l', 'l', 'o', 0}));
  // 通知 in GBK: CD A8 D6 AA, four bytes.
  EXPECT_EQ(BuildOperatorNotice(Gbk("通知")),
            (Bytes{0x00, 0x0C, 0, 0, 4, 0, 0xCD, 0xA8, 0xD6, 0xAA, 0}));
  // L counts only the bytes before the first NUL, so "ab\0cd" sends L = 2 and stops after "ab" and
  // its terminator.
  EXPECT_EQ(BuildOperatorNotice(std::string("ab\0cd", 5)),
            (Bytes{0x00, 0x0C, 0, 0, 2, 0, 'a', 'b', 0}))
      << "the text ends at its first NUL";

  EXPECT_FALSE(BuildOperatorNotice("")) << "an empty text sends nothing";
  EXPECT_FALSE(BuildOperatorNotice(std::string("\0abc", 4))) << "nor one that starts with NUL";
  // 0xFFFF bytes is the longest text: both length bytes become 0xFF and the packet is 6 + 0xFFFF +
  // 1 bytes; one byte more no longer fits the 16-bit length, and nothing is built.
  const std::optional<Bytes> longest = BuildOperatorNotice(std::string(0xFFFF, 'a'));
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->size(), 0xFFFFu + 7u);
  EXPECT_EQ((*longest)[4], 0xFF);
  EXPECT_EQ((*longest)[5], 0xFF);
  EXPECT_EQ(longest->back(), 0);
  EXPECT_FALSE(BuildOperatorNotice(std::string(0x10000, 'a'))) << "the length has 16 bits";
}

TEST(OperatorNotice, WriterAndReaderAgree) {
  for (const std::string& text :
       {std::string("a"), Gbk("今日休市，明日照常开盘。"), std::string(300, 'x'),
        std::string(0xFFFF, 'z'), std::string("\x01\xFF\x80 ;\"\\\n", 8)}) {
    SCOPED_TRACE(text.size());
    const std::optional<Bytes> packet = BuildOperatorNotice(text);
    ASSERT_TRUE(packet);
    // Each text must match the hand bytes and also come back unchanged, GBK, control, quote and
    // backslash bytes included.
    EXPECT_EQ(*packet, HandNotice(static_cast<uint32_t>(text.size()), text));
    EXPECT_EQ(ParseOperatorNotice(*packet), text);
  }
}

TEST(OperatorNotice, ReaderRefusesWhatTheWriterNeverSends) {
  const Bytes good = HandNotice(4, "abcd");
  Bytes trailing = good;
  trailing.push_back(0);
  const Bytes unterminated = {0x00, 0x0C, 0, 0, 4, 0, 'a', 'b', 'c', 'd', 'e'};
  Bytes other_type = good;
  other_type[0] = 0x01;
  Bytes reply_group = good;
  reply_group[1] = 0x0D;
  struct Case {
    const char* what;
    Bytes packet;
    std::optional<std::string> expected;
  };
  // The reader takes only type 0x0C00 with L > 0, exactly L text bytes with no NUL among them, and
  // one closing NUL as the last byte; the sequence byte plays no part.
  const Case cases[] = {
      {"the writer's own form", good, "abcd"},
      {"a sequence byte is not the reader's business", HandNotice(4, "abcd", 7), "abcd"},
      {"another type", other_type, std::nullopt},
      {"another group", reply_group, std::nullopt},
      {"empty", Bytes{}, std::nullopt},
      {"type only", Bytes{0x00, 0x0C}, std::nullopt},
      {"header cut before the length", Bytes{0x00, 0x0C, 0, 0, 4}, std::nullopt},
      {"header only, L = 4", Bytes{0x00, 0x0C, 0, 0, 4, 0}, std::nullopt},
      {"L = 0", HandNotice(0, ""), std::nullopt},
      {"L beyond the packet", HandNotice(5, "abcd"), std::nullopt},
      {"L far beyond the packet", HandNotice(0xFFFF, "abcd"), std::nullopt},
      {"L short of the text", HandNotice(3, "abcd"), std::nullopt},
      {"bytes after the NUL", trailing, std::nullopt},
      {"no NUL after the text", unterminated, std::nullopt},
      {"a NUL inside the text", HandNotice(4, std::string("ab\0d", 4)), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseOperatorNotice(c.packet), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace yilan::protocol
