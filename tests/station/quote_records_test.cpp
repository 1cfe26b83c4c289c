// The quote records of the report replies, written by the station and read by the pages.
#include "protocol/quote_records.h"

#include <gtest/gtest.h>

namespace yilan::protocol {
namespace {

// Checks the byte layout of the quote records by writing them with a ByteWriter and reading single
// fields back at fixed offsets. It then round-trips whole snapshot and update replies through
// their Build and Parse functions. Sample derives every price and volume from one base, so a
// misplaced field shows up as a wrong number.
QuoteBlock Sample(int32_t base) {
  QuoteBlock q;
  q.open = base;
  q.high = base + 100;
  q.low = base - 50;
  q.last = base + 10;
  q.volume = 123400;
  // Near the top of the unsigned 32-bit range, so a round trip would show a field written or read
  // as signed or narrower.
  q.turnover = 0xFFFFFFF0u;
  for (int k = 0; k < 3; ++k) {
    q.bid[static_cast<size_t>(k)] = {base - 10 * k, 100 * (k + 1)};
    q.ask[static_cast<size_t>(k)] = {base + 10 * (k + 1), 200 * (k + 1)};
  }
  q.volume_unit = 100;
  return q;
}

TEST(QuoteRecords, SizesAndOffsets) {
  ByteWriter w;
  Sample(1000).Write(w);
  EXPECT_EQ(w.size(), QuoteBlock::kSize);
  ByteWriter r;
  QuoteRow{7, Sample(1000)}.Write(r);
  ASSERT_EQ(r.size(), QuoteRow::kSize);
  EXPECT_EQ(LoadU32(r.bytes().data() + 2), 7u);          // 现手 after two unused bytes
  // A row is two unused bytes, then a 4-byte value, then the block at offset 6. Last lies 12 bytes
  // into the block, and Sample(1000) sets it to 1000 + 10 = 1010.
  EXPECT_EQ(LoadU32(r.bytes().data() + 6 + 12), 1010u);  // last price inside the block
  ByteWriter u;
  QuoteUpdate{3, 121, 500, 6000, 7000, Sample(2000)}.Write(u);
  ASSERT_EQ(u.size(), QuoteUpdate::kSize);
  const uint8_t* p = u.bytes().data();
  EXPECT_EQ(LoadU16(p), 3);
  EXPECT_EQ(LoadU16(p + 2), 121);
  EXPECT_EQ(LoadU32(p + 8), 6000u);
  EXPECT_EQ(LoadU32(p + 12), 7000u);
  // The block is 74 bytes: an 80-byte row minus its 6-byte prefix, or a 90-byte update minus 16.
  // The 2-byte unit at block offset 72 ends it.
  EXPECT_EQ(LoadU16(p + 16 + 72), 100);  // volume unit closes the block
}

TEST(QuoteRecords, RepliesRoundTrip) {
  ReplyHeader h;
  h.type = request_type::kReport;
  h.sequence = 9;
  const std::vector<QuoteRow> rows = {{1, Sample(1000)}, {2, Sample(5000)}};
  const auto snapshot = BuildQuoteSnapshotReply(h, rows);
  EXPECT_EQ(snapshot.size(), 30 + 2 * 80u);
  EXPECT_EQ(ParseQuoteSnapshotReply(snapshot), rows);

  h.type = request_type::kQuoteUpdate;
  const std::vector<QuoteUpdate> updates = {{0, 1, 2, 3, 4, Sample(10)},
                                            {5, 6, 7, 8, 9, Sample(20)}};
  const auto pushed = BuildQuoteUpdateReply(h, updates);
  EXPECT_EQ(pushed.size(), 30 + 2 * 90u);
  EXPECT_EQ(ParseQuoteUpdateReply(pushed), updates);
  EXPECT_EQ(ReplyHeader::Parse(pushed)->sequence, 9);
}

TEST(QuoteRecords, CountsBeyondTheBytesReadOnlyWholeRecords) {
  ReplyHeader h;
  h.type = request_type::kQuoteUpdate;
  auto bytes = BuildQuoteUpdateReply(h, std::vector<QuoteUpdate>{{}, {}});
  struct Case {
    int16_t count;
    size_t cut;  // bytes removed from the end
    size_t expected;
  };
  // Each case rewrites the little-endian count at header bytes 28 and 29. A count of 50 over two
  // records, a one-byte cut (179 bytes left, one whole 90-byte record), a negative or zero count,
  // and all 180 record bytes cut still parse. Each yields only the whole records that both the
  // count and the bytes allow.
  const Case cases[] = {{2, 0, 2}, {50, 0, 2}, {2, 1, 1}, {-1, 0, 0}, {0, 0, 0}, {2, 180, 0}};
  for (const Case& c : cases) {
    auto b = bytes;
    b[28] = static_cast<uint8_t>(c.count);
    b[29] = static_cast<uint8_t>(static_cast<uint16_t>(c.count) >> 8);
    b.resize(b.size() - c.cut);
    const auto parsed = ParseQuoteUpdateReply(b);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->size(), c.expected) << c.count << " " << c.cut;
  }
  // A reply shorter than the 30-byte header does not parse at all.
  EXPECT_FALSE(ParseQuoteSnapshotReply(std::vector<uint8_t>(29)).has_value());
}

}  // namespace
}  // namespace yilan::protocol
