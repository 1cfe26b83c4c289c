// The ranking packets: the request layouts byte for byte, replies read back as written, and the
// bounded views on replies whose counts lie about what they hold.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/ranking_packets.h"
#include "protocol/reply_header.h"

namespace yilan::protocol {
namespace {

// Record i gets a distinct code and values; the turnover has its top bit set, so a signed read of
// the unsigned field would show, and only bid level 2 is set, so a wrong level offset shows.
RankingRecord MakeRecord(int i) {
  RankingRecord r;
  r.code = SecurityCode::Make(0x11, std::to_string(600000 + i));
  r.last_volume = 100 * i;
  r.quote.last = 10000 + i;
  r.quote.volume = 5000 * i;
  r.quote.turnover = 0xFFFFFF00u;
  r.quote.bid[2] = {9990, 7};
  r.quote.volume_unit = 100;
  return r;
}

TEST(RankingPackets, RequestsAreLaidOutByteForByte) {
  RankingRequest r;
  r.type = request_type::kRanking9;
  r.sequence = 0x42;
  r.category = 0x23;
  r.first = 0x0114;
  r.rows = 20;
  EXPECT_EQ(BuildRankingRequest(r),
            (std::vector<uint8_t>{0x09, 0x08, 0x42, 0, 1, 0, 0x23, 0x14, 0x01, 20, 0, 0, 0}));
  const auto back = ParseRankingRequest(BuildRankingRequest(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type, r.type);
  EXPECT_EQ(back->first, r.first);
  EXPECT_EQ(back->rows, r.rows);
  EXPECT_EQ(back->category, r.category);

  BoxRequest b;
  b.sequence = 7;
  b.category = 0x12;
  // The box request is 16 bytes; sequence and category sit at 2 and 6 as in the ranking request,
  // and parsing it back gives every box.
  EXPECT_EQ(BuildBoxRequest(b), (std::vector<uint8_t>{0x0A, 0x08, 7, 0, 0xF7, 0xFF, 0x12, 0, 6, 0,
                                                      0, 0, 0xFF, 0x01, 0, 0}));
  ASSERT_TRUE(ParseBoxRequest(BuildBoxRequest(b)));
  EXPECT_EQ(ParseBoxRequest(BuildBoxRequest(b))->boxes, kAllRankingBoxes);

  // Short packets and other types are no ranking requests.
  std::vector<uint8_t> shortened = BuildRankingRequest(r);
  // One byte short of 13 is refused, and each parser refuses the other's type.
  shortened.pop_back();
  EXPECT_FALSE(ParseRankingRequest(shortened));
  EXPECT_FALSE(ParseRankingRequest(BuildBoxRequest(b)));
  EXPECT_FALSE(ParseBoxRequest(BuildRankingRequest(r)));
}

TEST(RankingPackets, RankingRepliesReadBackAndStayInsideTheirBytes) {
  std::vector<RankingRecord> records;
  for (int i = 0; i < 3; ++i) records.push_back(MakeRecord(i));
  ReplyHeader h;
  h.type = request_type::kRanking1;
  h.sequence = 9;
  const std::vector<uint8_t> reply = BuildRankingReply(h, 117, records);
  // Records follow the fixed head directly, with nothing after the last.
  ASSERT_EQ(reply.size(), kRankingRecordsOffset + 3 * RankingRecord::kSize);
  const auto view = RankingReplyView::Of(reply);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->minute(), 117);
  ASSERT_EQ(view->size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*view)[i], records[i]);

  struct Case {
    const char* what;
    size_t keep;    // bytes kept of the reply
    int16_t count;  // count field written over the real one
    std::optional<size_t> records;
  };
  // A view exists whenever the head up to the records fits; the count is then bounded by the whole
  // records in the bytes, and a negative count reads none.
  const Case cases[] = {
      {"shorter than the counts", kRankingRecordsOffset - 1, 3, std::nullopt},
      {"count larger than the bytes", reply.size(), 1000, 3},
      {"last record cut", reply.size() - 1, 3, 2},
      {"negative count", reply.size(), -5, 0},
      {"count below the records", reply.size(), 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(reply.begin(), reply.begin() + static_cast<long>(c.keep));
    if (bytes.size() >= kRankingRecordsOffset) {
      bytes[kRankingCountOffset] = static_cast<uint8_t>(c.count);
      // The 16-bit count is written low byte first, so the negative cases are stored as two's
      // complement.
      bytes[kRankingCountOffset + 1] = static_cast<uint8_t>(static_cast<uint16_t>(c.count) >> 8);
    }
    const auto v = RankingReplyView::Of(bytes);
    ASSERT_EQ(v.has_value(), c.records.has_value()) << c.what;
    if (v) {
      EXPECT_EQ(v->size(), *c.records) << c.what;
    }
  }
}

TEST(RankingPackets, BoxRepliesCarryTheirBitAndRecords) {
  std::vector<BoxRecord> records = {{SecurityCode::Make(0x21, "000001"), 12340, -250},
                                    {SecurityCode::Make(0x21, "000002"), 8000, 1999}};
  ReplyHeader h;
  h.type = request_type::kRankingCombined;
  const std::vector<uint8_t> reply = BuildBoxReply(h, kBoxVolumeRatio, records);
  ASSERT_EQ(reply.size(), kBoxRecordsOffset + 2 * BoxRecord::kSize);
  const auto view = BoxReplyView::Of(reply);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->box(), kBoxVolumeRatio);
  ASSERT_EQ(view->size(), 2u);
  EXPECT_EQ((*view)[1], records[1]);
  // Cut inside the second record: only the first is read.
  const std::vector<uint8_t> cut(reply.begin(), reply.end() - 3);
  // Three bytes off leaves the second record incomplete, so it is not read.
  EXPECT_EQ(BoxReplyView::Of(cut)->size(), 1u);
  // One byte short of the record offset gives no view at all.
  EXPECT_FALSE(BoxReplyView::Of(std::span(reply).first(kBoxRecordsOffset - 1)));
}

}  // namespace
}  // namespace yilan::protocol
