/*
 * Checks the shared protocol primitives against fixed bytes and values: the little-endian reader
 * and writer, the nibbles of a security type byte, the seven-byte security code, price scaling to
 * text, code record validity, and the 212-byte market descriptor. A failed read must return zero
 * without moving the reader, and the failure must stay set afterwards, so a run of reads can be
 * checked once at the end. The descriptor tests run an older layout through Parse into the current
 * one, and run the current layout through Parse and Write unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/code_record.h"
#include "protocol/market_info.h"
#include "protocol/price_format.h"
#include "protocol/security_code.h"

namespace yilan::protocol {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteReader, ReadsLittleEndianAndNeverPastTheEnd) {
  const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0x80};
  ByteReader reader(bytes);
  // Low byte first: 01 02 reads as 0x0201; the I16 then takes 04 FF, leaving the position at 5.
  EXPECT_EQ(reader.U16(), 0x0201);
  EXPECT_EQ(reader.U8(), 0x03);
  EXPECT_EQ(reader.I16(), static_cast<int16_t>(0xFF04));
  EXPECT_EQ(reader.remaining(), 2u);
  EXPECT_TRUE(reader.ok());

  // A failed read returns 0 and leaves the position at 5.
  EXPECT_EQ(reader.U32(), 0u);  // only two bytes left
  EXPECT_FALSE(reader.ok());
  EXPECT_EQ(reader.position(), 5u);
  // Two bytes remain, so this read succeeds, yet ok() stays false.
  EXPECT_EQ(reader.U16(), 0x80FF);  // still readable, but the failure sticks
  EXPECT_FALSE(reader.ok());

  ByteReader spans(bytes);
  EXPECT_EQ(spans.Bytes(8).size(), 0u);
  EXPECT_FALSE(spans.ok());
  ByteReader seeks(bytes);
  // Seeking exactly to the end is allowed; one past it is refused.
  EXPECT_TRUE(seeks.Seek(7));
  EXPECT_EQ(seeks.remaining(), 0u);
  EXPECT_FALSE(seeks.Seek(8));
  ByteReader skips(bytes);
  // A refused skip does not move the position.
  EXPECT_FALSE(skips.Skip(8));
  EXPECT_EQ(skips.position(), 0u);
  // Reading from an empty span gives 0.
  EXPECT_EQ(ByteReader(std::span<const uint8_t>()).I32(), 0);
}

TEST(ByteWriter, WritesLittleEndian) {
  ByteWriter writer;
  writer.U16(0x0102);
  writer.I32(-2);
  writer.FixedText("abcdef", 4, ' ');
  writer.FixedText("ab", 4, ' ');
  writer.PadTo(16);
  writer.PutU16At(0, 0xBEEF);
  // Traced: 0x0102 gives 02 01, later overwritten by EF BE; -2 is FE FF FF FF; "abcdef" is cut to
  // four bytes; "ab" is padded with two spaces; PadTo fills bytes 14 and 15 with zero.
  EXPECT_EQ(writer.bytes(), (Bytes{0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd', 'a', 'b',
                                   ' ', ' ', 0, 0}));
}

TEST(SecurityType, Nibbles) {
  struct Case {
    SecurityType type;
    SecurityType market;
    uint8_t category;
    bool index;
  };
  // The high nibble is the market and the low nibble the category; category 0 marks an index, so
  // even type 0x00 counts as one.
  const Case cases[] = {
      {0x10, 0x10, 0, true}, {0x11, 0x10, 1, false}, {0x12, 0x10, 2, false},
      {0x20, 0x20, 0, true}, {0x24, 0x20, 4, false}, {0x00, 0x00, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarketOf(c.type), c.market);
    EXPECT_EQ(CategoryOf(c.type), c.category);
    EXPECT_EQ(IsIndex(c.type), c.index);
  }
  EXPECT_TRUE(IsShanghai(0x13));
  EXPECT_TRUE(IsShenzhen(0x24));
  EXPECT_EQ(MakeSecurityType(kMarketShenzhen, kCategoryGrowthBoard), 0x24);
}

TEST(SecurityCode, SevenBytesComparedWhole) {
  SecurityCode code = SecurityCode::Make(0x11, "60000");
  // Chars keeps the six-byte field with its space padding; Text drops the trailing pad.
  EXPECT_EQ(code.Chars(), "60000 ");
  EXPECT_EQ(code.Text(), "60000");
  // The type byte is part of equality, so the same digits on another market differ.
  EXPECT_NE(code, SecurityCode::Make(0x21, "60000"));
  // Longer input is cut to six characters.
  EXPECT_EQ(SecurityCode::Make(0x11, "6000001234").Chars(), "600000");
}

TEST(PriceDecimals, ThreeForShanghaiBSharesAndCodes42) {
  struct Case {
    SecurityType type;
    const char* code;
    int decimals;
    int32_t raw;
    const char* shown;
  };
  // Raw prices are divided by 1000 and shown with the code's decimals, cut rather than rounded: -4
  // is -0.004, which at two places shows as 0.00 with no sign.
  const Case cases[] = {
      {0x12, "900901", 3, 385, "0.385"},  // a Shanghai B share at 0.385 dollars
      {0x11, "600000", 2, 10500, "10.50"},
      {0x11, "420001", 3, 1234, "1.234"},
      {0x22, "200002", 2, 5120, "5.12"},
      {0x21, "000042", 2, 10509, "10.50"},  // digits beyond the decimals are cut, not rounded
      {0x12, "900901", 3, -385, "-0.385"},
      {0x11, "600000", 2, -10500, "-10.50"},
      {0x11, "600000", 2, -4, "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SecurityCode code = SecurityCode::Make(c.type, c.code);
    EXPECT_EQ(PriceDecimals(code), c.decimals);
    EXPECT_EQ(FormatPrice(c.raw, 1000, PriceDecimals(code)), c.shown);
  }
  EXPECT_EQ(FormatPrice(12345, 100, 2), "123.45");
  // 12345 over 1000 is 12.345, cut to one place as 12.3.
  EXPECT_EQ(FormatPrice(12345, 0, 1), "12.3");  // an unusable divisor counts as 1000
  // The smallest int32 formats without overflow.
  EXPECT_EQ(FormatPrice(-2147483647 - 1, 1000, 3), "-2147483.648");
}

TEST(CodeRecord, ValidityAndTexts) {
  CodeRecord record;
  EXPECT_FALSE(record.IsValid());
  record.code = SecurityCode::Make(0x11, "600000");
  // NameText trims the trailing spaces; a leading space in the name makes the record invalid, and
  // so does a zero type.
  std::memcpy(record.name.data(), "AB  ", 4);
  record.name[4] = '\0';
  EXPECT_TRUE(record.IsValid());
  EXPECT_EQ(record.NameText(), "AB");
  record.name[0] = ' ';
  EXPECT_FALSE(record.IsValid());
  record.name[0] = 'X';
  record.code.type = 0;
  EXPECT_FALSE(record.IsValid());
  record.code.type = 0x20;  // the Shenzhen index type is a space, and valid
  EXPECT_TRUE(record.IsValid());
}

// 212 descriptor bytes with distinct values, tag given.
Bytes DescriptorBytes(uint8_t tag) {
  Bytes bytes(MarketInfo::kSize);
  // Because 7 is odd, i*7 + 1 repeats only every 256 bytes, so all 212 bytes differ and a field
  // read from the wrong offset shows.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  bytes[0] = 0xBB;  // date 20240315 = 0x0134D7BB
  bytes[1] = 0xD7;
  bytes[2] = 0x34;
  bytes[3] = 0x01;
  // Byte 4 holds the layout tag that decides between the older reading and the current one.
  bytes[4] = tag;
  return bytes;
}

TEST(MarketInfo, OlderLayoutIsConverted) {
  Bytes older = DescriptorBytes('0');
  MarketInfo info = MarketInfo::Parse(std::span<const uint8_t, 212>(older.data(), 212));
  // An older descriptor comes out tagged as current, with length, reserved and category count set
  // rather than read.
  EXPECT_EQ(info.layout_tag, 'A');
  EXPECT_EQ(info.length, 212);
  EXPECT_EQ(info.reserved, 0);
  EXPECT_EQ(info.category_count, 4);
  // Category k now holds what stood at 132 + 20k.
  for (int k = 0; k < 4; ++k) {
    // Each older category is a 20-byte slot from offset 132; its count is at bytes 2–3 and its
    // afternoon close at bytes 18–19, little-endian.
    const size_t at = 132 + 20 * k;
    EXPECT_EQ(info.categories[k].count, static_cast<int16_t>(older[at + 2] | older[at + 3] << 8));
    EXPECT_EQ(info.categories[k].afternoon_close,
              static_cast<int16_t>(older[at + 18] | older[at + 19] << 8));
  }
  EXPECT_EQ(info.date, 20240315u);

  // The current layout is read as it is and written back byte for byte.
  Bytes current = DescriptorBytes('A');
  MarketInfo same = MarketInfo::Parse(std::span<const uint8_t, 212>(current.data(), 212));
  // In the current layout the category count is byte 7 as stored.
  EXPECT_EQ(same.category_count, current[7]);
  ByteWriter writer;
  same.Write(writer);
  EXPECT_EQ(writer.bytes(), current);
}

TEST(MarketInfo, ValidityAndCategorySelection) {
  MarketInfo info;
  EXPECT_FALSE(info.IsValid());
  // A date with the top bit set is refused.
  info.date = 0x80000000u;
  EXPECT_FALSE(info.IsValid());
  info.date = 20240315;
  EXPECT_TRUE(info.IsValid());
  info.category_count = 2;
  info.categories[0].trading_minutes = 240;
  info.categories[1].trading_minutes = 120;
  info.categories[2].trading_minutes = 99;
  EXPECT_EQ(info.Category(1).trading_minutes, 120);
  // The 99 in slot 2 is never seen, since the count is 2.
  EXPECT_EQ(info.Category(2).trading_minutes, 240);  // not below n: category 0
  EXPECT_EQ(info.Category(15).trading_minutes, 240);
}

}  // namespace
}  // namespace yilan::protocol
