// The ranking rows as plain data: the ranking column of every ranking with its guarded cases,
// and rows that stay aligned with the reply's records when a code is unknown.
#include <gtest/gtest.h>

#include <limits>

#include "pages/quotes/ranking_model.h"
#include "pages_quotes/quote_replies.h"
#include "protocol/ranking_packets.h"
#include "tools/code_table_fixture.h"

namespace yilan::pages {
namespace {

// The text a cell shows when its value cannot be computed; the tests compare it byte for byte.
const std::string kDash = " \xA3\xAD";

// Only the code, previous close and second_value are set; `v5` is the reference the volume ratio
// divides by, and passing 0 turns that cell into the dash.
ReportEntry Entry(int32_t close, int32_t v5 = 500000) {
  ReportEntry e;
  e.record.code = protocol::SecurityCode::Make(0x11, "600000");
  e.record.previous_close = close;
  e.record.second_value = v5;
  return e;
}

// Overrides the volumes of the first three bid and ask levels and pins high 11000, low 9800 and
// turnover 1234567, so the amplitude is (11000 - 9800) / 10000 = 12.00 % and the turnover in
// hundreds is 123.45.
protocol::QuoteBlock Book(int32_t last, std::array<int32_t, 3> bids, std::array<int32_t, 3> asks) {
  protocol::QuoteBlock q = testing::Quote(last, 10000);
  q.high = 11000;
  q.low = 9800;
  q.turnover = 1234567;
  for (int k = 0; k < 3; ++k) {
    q.bid[k].volume = bids[k];
    q.ask[k].volume = asks[k];
  }
  return q;
}

TEST(RankingCells, TheRankingColumnOfEveryRanking) {
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  // Bids total 600 and asks 300, giving (600 - 300) / 900 = 33.33 % for the order ratio.
  const protocol::QuoteBlock q = Book(10500, {100, 200, 300}, {100, 100, 100});
  const protocol::QuoteBlock even = Book(10500, {100, 100, 100}, {100, 100, 100});
  const protocol::QuoteBlock empty_book = Book(10500, {0, 0, 0}, {0, 0, 0});
  // Sums that pass 32 bits, and a difference whose hundredfold does.
  const protocol::QuoteBlock huge_bids = Book(10500, {kMax, 1, 0}, {0, 0, 0});
  // The difference is 40000000 and the sum is 60000000; the hundredfold difference, 4000000000, no
  // longer fits in 32 bits, while the ratio itself is 66.67.
  const protocol::QuoteBlock big_difference = Book(10500, {50000000, 0, 0}, {10000000, 0, 0});
  // The asks sum past 32 bits and there are no bids, so the ratio must come out as exactly
  // -100.00.
  const protocol::QuoteBlock huge_asks = Book(10500, {0, 0, 0}, {kMax, kMax, 7});
  // A last price of 0 means no trade, so the change has nothing to compare.
  protocol::QuoteBlock idle = q;
  idle.last = 0;
  // Each case gives the kind, entry, quote and minute for one call, and the exact text the cell
  // must show.
  struct Case {
    const char* what;
    RankingKind kind;
    ReportEntry entry;
    protocol::QuoteBlock quote;
    int minute;
    std::string text;
  };
  const Case cases[] = {
      {"change", RankingKind::kChange, Entry(10000), q, 119, "+5.00"},
      {"volume ranks show the change", RankingKind::kVolume, Entry(10000), q, 119, "+5.00"},
      {"change without a trade", RankingKind::kChange, Entry(10000), idle, 119, kDash},
      {"change without a previous close", RankingKind::kChange, Entry(0), q, 119, kDash},
      {"amplitude", RankingKind::kAmplitude, Entry(10000), q, 119, "+12.00"},
      {"amplitude without a previous close", RankingKind::kAmplitude, Entry(0), q, 119, kDash},
      // 123400 x 24000 / 500000 / 120 = 49.36, rounded 49: 0.49.
      {"volume ratio", RankingKind::kVolumeRatio, Entry(10000), q, 119, "+0.49"},
      {"volume ratio at minute -1", RankingKind::kVolumeRatio, Entry(10000), q, -1, kDash},
      {"volume ratio at a garbage minute", RankingKind::kVolumeRatio, Entry(10000), q, -30000,
       kDash},
      {"volume ratio without a reference", RankingKind::kVolumeRatio, Entry(10000, 0), q, 119,
       kDash},
      {"turnover in hundreds", RankingKind::kTurnover, Entry(10000), q, 119, "+123.45"},
      // (600 - 300) / 900 in percent.
      {"order ratio", RankingKind::kOrderRatio, Entry(10000), q, 119, "+33.33"},
      {"order ratio of an even book", RankingKind::kOrderRatio, Entry(10000), even, 119, kDash},
      {"order ratio without orders", RankingKind::kOrderRatio, Entry(10000), empty_book, 119,
       kDash},
      {"order ratio past 32 bits, bids", RankingKind::kOrderRatio, Entry(10000), huge_bids, 119,
       "+100.00"},
      {"order ratio past 32 bits, asks", RankingKind::kOrderRatio, Entry(10000), huge_asks, 119,
       "-100.00"},
      {"order ratio whose hundredfold passes 32 bits", RankingKind::kOrderRatio, Entry(10000),
       big_difference, 119, "+66.67"},
  };
  // `what` labels the failing case in the test output.
  for (const Case& c : cases) {
    EXPECT_EQ(RankingCellText(c.kind, c.entry, c.quote, c.minute), c.text) << c.what;
  }
}

// Codes 64 and 66 share a caption but ask with different request types, so the kind, not the
// caption, picks the request.
TEST(RankingCells, CaptionsAndRequestTypes) {
  struct Case {
    int code;
    const char* caption_utf8;
    protocol::RequestType type;
  };
  const Case cases[] = {
      {64, "涨幅", 0x0801}, {65, "震幅", 0x0802}, {66, "涨幅", 0x0804},
      {67, "量比", 0x0803}, {72, "总值", 0x0808}, {73, "委比", 0x0809},
  };
  for (const Case& c : cases) {
    const auto kind = RankingKindOf(c.code);
    ASSERT_TRUE(kind) << c.code;
    EXPECT_EQ(RankingColumnCaption(*kind), base::Utf8ToGbk(c.caption_utf8)) << c.code;
    EXPECT_EQ(RankingRequestType(*kind), c.type) << c.code;
  }
  // These codes must give no kind at all.
  for (int code : {0, 63, 68, 69, 70, 71, 75, 255}) EXPECT_FALSE(RankingKindOf(code)) << code;
}

// The header type is always 0x0801, whatever the ranking; `minute` is written into the reply
// beside the records.
std::vector<uint8_t> RankingReply(std::vector<protocol::RankingRecord> records,
                                  int16_t minute = 0) {
  protocol::ReplyHeader h;
  h.type = 0x0801;
  return protocol::BuildRankingReply(h, minute, records);
}

// The quote carries previous close 10000, but the ranking column uses the code table's close, as
// the 600002 check below shows.
protocol::RankingRecord Record(protocol::SecurityType type, const char* code, int32_t last) {
  protocol::RankingRecord r;
  r.code = protocol::SecurityCode::Make(type, code);
  r.quote = testing::Quote(last, 10000);
  return r;
}

// A code missing from the table must still take a row, so that row `i`, code `i` and pushes to
// position `i` all mean the same record.
TEST(RankingModel, AnUnknownCodeKeepsItsRowSoRowsCodesAndPushesStayAligned) {
  const protocol::CodeTable table = testing::MakeCodeTable();
  RankingModel model(RankingKind::kChange);
  std::vector<ReportCellRef> changed;
  // 699999 is not in the fixture table.
  protocol::RankingRecord unknown = Record(0x11, "699999", 12000);
  // A NUL in the last two code characters reads as a blank.
  unknown.code.chars[5] = '\0';
  // ApplyReply returns the number of records read, and the unknown record counts too.
  ASSERT_EQ(model.ApplyReply(RankingReply({Record(0x11, "600001", 10500), unknown,
                                           Record(0x11, "600002", 10300)}),
                             &table, changed),
            3);
  ASSERT_EQ(model.row_count(), 3);
  EXPECT_EQ(model.Cell(kReportName, 0), base::Utf8ToGbk("沪股1"));
  // With no table record, the name column falls back to the code characters, without the blank.
  EXPECT_EQ(model.Cell(kReportName, 1), "69999");
  EXPECT_EQ(model.code(1).chars[5], ' ');
  // No entry means no quote cells: the last price shows the dash.
  EXPECT_FALSE(model.entry(1).has_value());
  EXPECT_EQ(model.Cell(kReportLast, 1), kDash);
  EXPECT_EQ(model.Cell(kReportName, 2), base::Utf8ToGbk("沪股2"));
  // 600002's previous close is 10200: 10300 is +0.98 %.
  EXPECT_EQ(model.Cell(kRankingColumn, 2), "+0.98");
  // Every column of every row is reported as changed, including the unknown row.
  EXPECT_EQ(changed.size(), 3u * kReportColumnCount);

  // A push for place 2 lands on 600002's row; one for place 1 changes nothing.
  changed.clear();
  // Positions index the rows from 0: position 1 is the unknown row and is skipped, and position 3
  // lies past the three rows.
  protocol::QuoteUpdate u2;
  u2.position = 2;
  u2.quote = testing::Quote(10404, 10000);
  protocol::QuoteUpdate u1 = u2;
  u1.position = 1;
  protocol::QuoteUpdate beyond = u2;
  beyond.position = 3;
  EXPECT_GT(model.ApplyUpdate(testing::UpdateReply(0, {u1, u2, beyond}), changed), 0);
  for (const ReportCellRef& c : changed) EXPECT_EQ(c.row, 2);
  // (10404 - 10200) / 10200 = 2.00 %.
  EXPECT_EQ(model.Cell(kRankingColumn, 2), "+2.00");
  EXPECT_EQ(model.Cell(kReportLast, 1), kDash);

  // The rows are replaced by the next reply; a reply shorter than its counts is none.
  EXPECT_EQ(model.ApplyReply(RankingReply({}), &table, changed), 0);
  EXPECT_EQ(model.row_count(), 0);
  // 31 zero bytes are too short to read, which gives -1 rather than the 0 of an empty reply.
  EXPECT_EQ(model.ApplyReply(std::vector<uint8_t>(31, 0), &table, changed), -1);
}

}  // namespace
}  // namespace yilan::pages
