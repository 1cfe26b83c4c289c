// The cells of the holdings page: every column after a snapshot, the cells an update changes
// and those it leaves, amounts beyond 32 bits, costs below one yuan, the lot marker of a row.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "pages/quotes/profit_loss_model.h"
#include "pages_quotes/quote_replies.h"

namespace yilan::pages {
namespace {

using testing::Quote;

const std::string kDash = " \xA3\xAD";

ReportEntry Entry(protocol::SecurityType type, const char* code, int32_t close, int32_t lot = 0) {
  ReportEntry e;
  e.record.code = protocol::SecurityCode::Make(type, code);
  const char name[] = "ABCD    ";
  std::copy(name, name + 8, e.record.name.begin());
  e.record.previous_close = close;
  e.record.second_value = -lot;
  e.divisor = 1000;
  e.decimals = 2;
  return e;
}

std::string Amount(int64_t value, int64_t reference, int64_t divisor, int decimals) {
  char out[32];
  return std::string(out, FormatAmount(value, reference, divisor, decimals, out));
}

TEST(ProfitLossFormat, AmountsRoundingAndPercentages) {
  EXPECT_EQ(Amount(1234567, 0, 100, 2), "+12345.67");
  EXPECT_EQ(Amount(-5000000000, 0, 100, 2), "-50000000.00");  // beyond 32 bits
  EXPECT_EQ(Amount(10000, 10000, 1000, 2), " 10.00");
  EXPECT_EQ(Amount(1000, 0, 1, 0), "+1000");
  EXPECT_EQ(Amount(0, 0, 100, 2), kDash);
  EXPECT_EQ(Amount(5, 0, 0, 2), kDash);
  EXPECT_EQ(Amount(std::numeric_limits<int64_t>::min(), 0, 1, 0), "-9223372036854775808");
  struct Round {
    double value;
    int64_t rounded;
  } rounds[] = {
      {2.5, 3},
      {2.4999, 2},
      {-2.5, -3},
      {-530.0, -530},
      {-529.6, -530},
      {0.0, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {1e30, std::numeric_limits<int64_t>::max()},
      {-1e30, std::numeric_limits<int64_t>::min()},
  };
  for (const Round& r : rounds) EXPECT_EQ(RoundAmount(r.value), r.rounded) << r.value;
  char out[32];
  EXPECT_EQ(std::string(out, FormatPercent(3.3156, out)), "+3.32");
  EXPECT_EQ(std::string(out, FormatPercent(-20, out)), "-20.00");
  EXPECT_EQ(std::string(out, FormatPercent(1e300, out)), "+999999999.99");
  EXPECT_EQ(std::string(out, FormatPercent(std::numeric_limits<double>::quiet_NaN(), out)), kDash);
}

TEST(ProfitLossModel, KeyOfAnEntryCarriesItsLot) {
  EXPECT_EQ(ProfitLossModel::KeyOf(Entry(0x11, "600000", 0)), "600000");
  EXPECT_EQ(ProfitLossModel::KeyOf(Entry(0x11, "600000", 0, 1)), "600000-1");
  EXPECT_EQ(ProfitLossModel::KeyOf(Entry(0x11, "600000", 0, 12)), "600000-12");
  EXPECT_EQ(ProfitLossModel::KeyOf(Entry(0x11, "60", 0)), "60");
  // A second reference value that is not a lot marker names the code alone.
  EXPECT_EQ(ProfitLossModel::KeyOf(Entry(0x11, "600000", 0, -5)), "600000");
  EXPECT_EQ(ProfitLossModel::KeyOf(Entry(0x11, "600000", 0, 100000)), "600000");
}

class ProfitLossModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.SetEntries(std::vector<ReportEntry>{
        Entry(0x11, "600000", 10000),     // 1000 at 10.00
        Entry(0x11, "600000", 10000, 1),  // its second lot, with no value stored
        Entry(0x11, "600000", 10000, 2),  // 100000 at 300.00: 30 million yuan
        Entry(0x21, "300001", 500),       // no fee rule; one share at 0.50
        Entry(0x11, "600000", 10000, 3),  // not traded yet
    });
    model_.SetHoldings({{10, 1000}, {0, 0}, {300, 100000}, {0.5, 1}, {10, 100}});
  }

  std::vector<std::string> Row(int row) const {
    std::vector<std::string> cells;
    for (int c = 0; c < kHoldingColumnCount; ++c) cells.push_back(model_.Cell(c, row));
    return cells;
  }

  ProfitLossModel model_{tools::DefaultFeeRules()};
  std::vector<ReportCellRef> changed_;
};

TEST_F(ProfitLossModelTest, SnapshotFillsEveryColumn) {
  const auto reply = testing::SnapshotReply(1, {{2500, Quote(10500, 10000)},
                                                {2500, Quote(10500, 10000)},
                                                {2500, Quote(300000, 10000)},
                                                {100, Quote(600, 500)},
                                                {0, Quote(0, 10000)}});
  EXPECT_EQ(model_.ApplySnapshot(reply, changed_), 5 * 10);  // every cell of every row
  const std::vector<std::vector<std::string>> want = {
      // 成交, 总手, 现手, 买入价, 买入量, 买入金额, 市值, 不亏价, 盈亏, 盈亏比: 81 yuan of fees
      // to buy, 84.75 to sell at 10.50, even at 10087 / 992.5.
      {"ABCD", "+10.50", "+1234", "+25", " 10.00", "+1000", "+10081.00", "+10415.25", "+10.16",
       "+334.25", "+3.32"},
      // Nothing stored: a cost of the minimum commission and the fee per trade.
      {"ABCD", "+10.50", "+1234", "+25", kDash, kDash, "+15.00", "-15.00", kDash, kDash, kDash},
      // Amounts above 21.47 million yuan keep their digits.
      {"ABCD", "+300.00", "+1234", "+25", "+300.00", "+100000", "+30225105.00", "+29774895.00",
       "+304.54", "-450210.00", "-1.49"},
      // A cost below one yuan still has a percentage.
      {"ABCD", "+0.60", "+1234", "+1", " 0.50", "+1", "+0.50", "+0.60", " 0.50", "+0.10", "+20.00"},
      // Not traded: no value, profit or percentage.
      {"ABCD", kDash, "+1234", kDash, " 10.00", "+100", "+1019.10", kDash, "+10.38", kDash, kDash},
  };
  for (int r = 0; r < 5; ++r) EXPECT_EQ(Row(r), want[static_cast<size_t>(r)]) << "row " << r;
}

TEST_F(ProfitLossModelTest, UpdateChangesTheLiveCellsOnly) {
  model_.ApplySnapshot(testing::SnapshotReply(1, {{2500, Quote(10500, 10000)},
                                                  {2500, Quote(10500, 10000)},
                                                  {2500, Quote(300000, 10000)}}),
                       changed_);
  const std::vector<std::string> before = Row(0);
  protocol::QuoteUpdate down;
  down.position = 0;
  down.last_volume = 2500;
  down.quote = Quote(9800, 10000);
  protocol::QuoteUpdate up = down;
  up.position = 2;
  up.quote = Quote(310000, 10000);
  protocol::QuoteUpdate far = down;
  far.position = 5;  // beyond the entries
  changed_.clear();
  EXPECT_EQ(model_.ApplyUpdate(testing::UpdateReply(2, {down, up, far}), changed_), 8);
  const std::vector<ReportCellRef> want = {
      {kHoldingLast, 0}, {kHoldingValue, 0}, {kHoldingProfit, 0}, {kHoldingPercent, 0},
      {kHoldingLast, 2}, {kHoldingValue, 2}, {kHoldingProfit, 2}, {kHoldingPercent, 2},
  };
  EXPECT_EQ(changed_, want);
  std::vector<std::string> after = before;
  after[kHoldingLast] = "-9.80";
  after[kHoldingValue] = "+9720.50";
  after[kHoldingProfit] = "-360.50";
  after[kHoldingPercent] = "-3.58";
  EXPECT_EQ(Row(0), after);
  // Profit times 100 in units of the divisor is far beyond 32 bits here.
  EXPECT_EQ(model_.Cell(kHoldingValue, 2), "+30767395.00");
  EXPECT_EQ(model_.Cell(kHoldingProfit, 2), "+542290.00");
  EXPECT_EQ(model_.Cell(kHoldingPercent, 2), "+1.79");
  EXPECT_EQ(model_.Cell(kHoldingPrice, 2), "+300.00");

  // The same update again changes nothing.
  changed_.clear();
  EXPECT_EQ(model_.ApplyUpdate(testing::UpdateReply(3, {down, up}), changed_), 0);
}

}  // namespace
}  // namespace yilan::pages
