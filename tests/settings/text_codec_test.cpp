/*
 * Checks the text conversions. Chinese, full-width and plain text round-trip through GBK, and GBK
 * bytes that form no character decode to U+FFFD, EF BF BD in UTF-8. Text GBK cannot hold encodes
 * as '?', and UTF-16 uses surrogate pairs and replaces broken input.
 */
#include <gtest/gtest.h>

#include "base/gbk_codec.h"

namespace yilan::base {
namespace {

TEST(GbkCodec, RoundTripsChineseAndFullWidthText) {
  const std::string texts[] = {"上证指数",
                               "成份Ａ股",
                               "浦发银行",
                               "ABC 123",
                               "",
                               "　１．ＭＡＣＤ趋向指标",
                               "今日有紧急公告！ 请查阅。\r\n"};
  for (const std::string& utf8 : texts) {
    std::string gbk = Utf8ToGbk(utf8);
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
  }
  // Known GBK bytes: 上 = C9CF, 证 = D6A4.
  EXPECT_EQ(Utf8ToGbk("上证"), "\xC9\xCF\xD6\xA4");
  EXPECT_EQ(GbkToUtf8("\xC9\xCF\xD6\xA4"), "上证");
}

TEST(GbkCodec, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"A\xFF"
       "B",
       "A\xEF\xBF\xBD"
       "B"},                               // 0xFF is never a GBK lead byte
      {"\xC9", "\xEF\xBF\xBD"},            // truncated double-byte character
      {"\xC9\xCF\xC9", "上\xEF\xBF\xBD"},  // valid, then truncated
      {"x\xA1 y", "x\xEF\xBF\xBD y"},      // lead byte without a trail byte
  };
  for (const Case& c : cases) EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
}

TEST(GbkCodec, UnmappableAndInvalidUtf8BecomeQuestionMarks) {
  // The whole four-byte emoji becomes one '?', not one per byte.
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");
  // A lead byte followed by 'z' gives '?', and the 'z' is kept.
  EXPECT_EQ(Utf8ToGbk("a\xC3z"), "a?z");
}

TEST(Utf16, ConvertsBothWaysAndReplacesInvalidInput) {
  EXPECT_EQ(Utf8ToUtf16("a上😀"), (std::u16string{u'a', u'上', 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', u'上', 0xD83D, 0xDE00}), "a上😀");
  // A cut three-byte sequence gives one U+FFFD per byte.
  EXPECT_EQ(Utf8ToUtf16("\xE4\xB8"), (std::u16string{0xFFFD, 0xFFFD}));
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), (std::u16string{0xFFFD, 0xFFFD}));  // overlong
  // A lone low surrogate becomes U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00, u'x'}), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace yilan::base
