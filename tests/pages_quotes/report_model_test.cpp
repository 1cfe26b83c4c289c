// The report cells as pure functions and the reply handling of the report model.
#include <gtest/gtest.h>

#include "pages/quotes/report_model.h"
#include "pages_quotes/quote_replies.h"
#include "protocol/byte_reader.h"

namespace yilan::pages {
namespace {

using testing::Quote;

// The name is padded to 8 bytes with blanks, and the cell trims them; divisor 1000 with `decimals`
// formats prices, so 10500 reads 10.50 and 390 with 3 decimals reads 0.390.
ReportEntry Entry(protocol::SecurityType type, const char* code, int32_t close, int decimals = 2) {
  ReportEntry e;
  e.record.code = protocol::SecurityCode::Make(type, code);
  const char name[] = "ABCD    ";
  std::copy(name, name + 8, e.record.name.begin());
  e.record.previous_close = close;
  e.divisor = 1000;
  e.decimals = decimals;
  return e;
}

// The no-value text, as in the ranking tests.
const std::string kDash = " \xA3\xAD";

TEST(ReportCells, EveryColumnTableDriven) {
  const ReportEntry a_share = Entry(0x11, "600000", 10000);
  const ReportEntry b_share = Entry(0x12, "900901", 385, 3);
  // The open equals the previous close and shows a leading blank instead of a sign; the volume
  // 123400 with unit 100 gives 1234 hands, and the last trade 2500 gives 25.
  protocol::QuoteBlock up = Quote(10500, 10000);  // 10.50 against 10.00
  // A volume unit of 0 is read as 100, so the volume still shows 1234.
  protocol::QuoteBlock down = Quote(9800, 10000, 0);
  // Against a previous close of 385 the change is 5, shown as 0.005, and 5 / 385 = 1.30 %; unit
  // 1000 gives 123400 / 1000 = 123 hands.
  protocol::QuoteBlock b = Quote(390, 385, 1000);
  // A default-built block has no last price, so every trade-based column shows the dash.
  protocol::QuoteBlock idle;  // no trade yet, nothing quoted
  // A negative last price is treated the same as no trade.
  protocol::QuoteBlock negative = Quote(-5, 10000);
  struct Case {
    const char* what;
    const ReportEntry& entry;
    const protocol::QuoteBlock& quote;
    int32_t last_trade;
    int column;
    std::string text;
  } cases[] = {
      {"open equal", a_share, up, 0, kReportOpen, " 10.00"},
      {"last up", a_share, up, 0, kReportLast, "+10.50"},
      {"change up", a_share, up, 0, kReportChange, "+0.50"},
      {"volume in hands", a_share, up, 0, kReportVolume, "+1234"},
      {"last trade", a_share, up, 2500, kReportLastTrade, "+25"},
      {"high", a_share, up, 0, kReportHigh, "+10.55"},
      {"low", a_share, up, 0, kReportLow, "+10.45"},
      {"bid", a_share, up, 0, kReportBid, "+10.49"},
      {"ask", a_share, up, 0, kReportAsk, "+10.51"},
      {"percent up", a_share, up, 0, kReportPercent, "+5.00"},
      {"last down", a_share, down, 0, kReportLast, "-9.80"},
      {"change down keeps no sign", a_share, down, 0, kReportChange, "-0.20"},
      {"percent down", a_share, down, 0, kReportPercent, "-2.00"},
      {"unit 0 counts as 100", a_share, down, 0, kReportVolume, "+1234"},
      {"three decimals", b_share, b, 0, kReportLast, "+0.390"},
      {"three decimal change", b_share, b, 0, kReportChange, "+0.005"},
      {"percent of a B share", b_share, b, 0, kReportPercent, "+1.30"},
      {"unit 1000", b_share, b, 0, kReportVolume, "+123"},
      {"no trade: last", a_share, idle, 0, kReportLast, kDash},
      {"no trade: change", a_share, idle, 0, kReportChange, kDash},
      {"no trade: percent", a_share, idle, 0, kReportPercent, kDash},
      {"no trade: volume", a_share, idle, 0, kReportVolume, kDash},
      {"no trade: last trade", a_share, idle, 0, kReportLastTrade, kDash},
      {"negative last is no trade", a_share, negative, 0, kReportLast, kDash},
      {"negative last: percent", a_share, negative, 0, kReportPercent, kDash},
  };
  // Each case calls the pure cell function directly, with no model.
  for (const Case& c : cases) {
    EXPECT_EQ(ReportCellText(c.column, c.entry, c.last_trade, c.quote), c.text) << c.what;
  }
}

// Extreme prices must not wrap around when they are subtracted or scaled.
TEST(ReportCells, HostileValuesDoNotOverflow) {
  ReportEntry e = Entry(0x11, "600000", -2000000000);
  protocol::QuoteBlock q = Quote(2000000000, 0);
  // Saturate32 clamps 64-bit values to the int32 range.
  EXPECT_EQ(Saturate32(int64_t{1} << 40), INT32_MAX);
  EXPECT_EQ(Saturate32(-(int64_t{1} << 40)), INT32_MIN);
  // The previous close is negative: the percent divisor is not positive.
  EXPECT_EQ(ReportCellText(kReportPercent, e, 0, q), kDash);
  e.record.previous_close = 1;
  // (2000000000 - 1) x 100 far exceeds 32 bits; only the sign is checked, and it must stay
  // positive.
  EXPECT_EQ(ReportCellText(kReportPercent, e, 0, q).substr(0, 1), "+");
}

class ReportModelTest : public ::testing::Test {
 protected:
  // Three entries, all with previous close 10000, give the model three rows before any reply
  // arrives.
  void SetUp() override {
    std::vector<ReportEntry> entries;
    for (int i = 0; i < 3; ++i) entries.push_back(Entry(0x11, "60000", 10000));
    model_.SetEntries(entries);
  }
  ReportModel model_;
  std::vector<ReportCellRef> changed_;
};

TEST_F(ReportModelTest, SnapshotFillsRowsAndShortSnapshotFillsFewer) {
  EXPECT_EQ(model_.filled_rows(), 3);
  EXPECT_EQ(model_.Cell(kReportName, 0), "ABCD");
  // Until a snapshot arrives, the quote cells are empty text, not the dash.
  EXPECT_EQ(model_.Cell(kReportLast, 0), "");
  const auto reply = testing::SnapshotReply(1, {{100, Quote(10500, 10000)}, {0, Quote(0, 0)}});
  // Two rows times the ten quote columns gives 20 changed cells.
  EXPECT_EQ(model_.ApplySnapshot(reply, changed_), 20);  // two rows, every quote cell
  EXPECT_EQ(model_.filled_rows(), 2);
  EXPECT_EQ(model_.Cell(kReportLast, 0), "+10.50");
  // The row's first field, 100, divided by the volume unit of 100 gives 1.
  EXPECT_EQ(model_.Cell(kReportLastTrade, 0), "+1");
  EXPECT_EQ(model_.Cell(kReportLast, 1), kDash);
  // The third row is not in the snapshot, so it stays empty and is no longer counted as filled.
  EXPECT_EQ(model_.Cell(kReportLast, 2), "");
}

TEST_F(ReportModelTest, CountsBeyondTheBytesAndNegativeCounts) {
  auto reply = testing::SnapshotReply(1, {{1, Quote(10500, 10000)}, {1, Quote(10600, 10000)}});
  // Announce 3 records but cut the second one short: only the first is whole.
  reply[28] = 3;
  // Cutting 10 bytes leaves the second record incomplete, so only the first is read.
  reply.resize(reply.size() - 10);
  EXPECT_EQ(protocol::QuoteRowList::Of(reply).size(), 1u);
  model_.ApplySnapshot(reply, changed_);
  EXPECT_EQ(model_.filled_rows(), 1);
  EXPECT_EQ(model_.Cell(kReportLast, 0), "+10.50");

  // With both count bytes at 0xFF the count reads as -1, and a negative count yields no rows.
  reply[28] = 0xFF;  // -1
  reply[29] = 0xFF;
  EXPECT_EQ(protocol::QuoteRowList::Of(reply).size(), 0u);
  changed_.clear();
  EXPECT_EQ(model_.ApplySnapshot(reply, changed_), 0);
  EXPECT_EQ(model_.filled_rows(), 0);
  // Shorter than the count field: nothing at all.
  EXPECT_TRUE(protocol::QuoteRowList::Of(std::span(reply).first(29)).empty());
}

TEST_F(ReportModelTest, UpdatesChangeOnlyWhatDiffersAndIgnoreFarPositions) {
  model_.ApplySnapshot(
      testing::SnapshotReply(
          1, {{100, Quote(10500, 10000)}, {100, Quote(10500, 10000)}, {100, Quote(10500, 10000)}}),
      changed_);
  protocol::QuoteUpdate same;
  same.position = 1;
  same.last_volume = 100;
  same.quote = Quote(10500, 10000);
  protocol::QuoteUpdate far = same;
  far.position = 3;  // beyond the three entries
  far.quote = Quote(11000, 10000);
  changed_.clear();
  // The update at position 1 matches the existing values, and position 3 has no row, so nothing is
  // reported.
  EXPECT_EQ(model_.ApplyUpdate(testing::UpdateReply(1, {same, far}), changed_), 0);
  EXPECT_TRUE(changed_.empty());

  protocol::QuoteUpdate moved = same;
  moved.position = 2;
  moved.quote.last = 10600;  // last, change and percent
  moved.quote.bid[0].price = 10590;
  // The new last price changes the last, change and percent cells, and the new bid price changes
  // the bid cell; they are reported in the order shown below.
  EXPECT_EQ(model_.ApplyUpdate(testing::UpdateReply(1, {moved}), changed_), 4);
  const std::vector<ReportCellRef> want = {
      {kReportLast, 2}, {kReportChange, 2}, {kReportBid, 2}, {kReportPercent, 2}};
  EXPECT_EQ(changed_, want);
  EXPECT_EQ(model_.Cell(kReportLast, 2), "+10.60");
  // (10600 - 10000) / 10000 = 6.00 %.
  EXPECT_EQ(model_.Cell(kReportPercent, 2), "+6.00");
  // The model dispatches by group; other groups change nothing.
  changed_.clear();
  auto other = testing::UpdateReply(1, {moved});
  // Byte 1 holds the type's high byte; with 0x06 there, ApplyReply applies nothing.
  other[1] = 0x06;
  EXPECT_EQ(model_.ApplyReply(other, changed_), 0);
}

}  // namespace
}  // namespace yilan::pages
