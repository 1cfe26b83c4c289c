// The indicator framework: class table, factory, parameter persistence, ranges, entry checks
// and the places where int32 arithmetic would overflow.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis/indicator_factory.h"
#include "base/settings_store.h"

namespace yilan::analysis {
namespace {

// Short name for the undefined marker that sized but uncomputed lines hold and that lines keep
// where no value exists.
constexpr int32_t U = kUndefined;
const std::string kDaily = "\xC8\xD5\xCF\xDF";   // 日线 in GBK
const std::string kWeekly = "\xD6\xDC\xCF\xDF";  // 周线 in GBK

// A bar on a fixed date with no amount; volume defaults to 0.
KLineRecord Bar(int32_t o, int32_t h, int32_t l, int32_t c, int32_t v = 0) {
  return {20240101, o, h, l, c, v, 0};
}

// Sets the parameters in index order, sizes the lines to the bar count, then computes all bars.
std::unique_ptr<CTechAnalysisObj> Computed(std::string_view name, std::vector<int32_t> params,
                                           const std::vector<KLineRecord>& bars) {
  auto ind = CreateIndicator(name);
  for (size_t k = 0; k < params.size(); ++k) ind->SetParam(static_cast<int>(k), params[k]);
  ind->ResizeLines(static_cast<int>(bars.size()));
  ind->Calc(bars, 0, static_cast<int>(bars.size()));
  return ind;
}

// Each row is one class's fixed description; the size check makes a class added to the factory
// without a row fail the test.
TEST(IndicatorFramework, ClassTable) {
  struct Row {
    std::string name;
    int32_t axis;
    int grid_rows;
    std::vector<int32_t> params;
    int lines;
    std::string line_names;
    std::vector<int32_t> references;
    int32_t look_back;
    RangeRule rule;
    ValueUnit unit;
  };
  using R = RangeRule;
  const auto P = ValueUnit::kPaneUnit, H = ValueUnit::kHundredths;
  const std::vector<Row> rows = {
      {"KLINE", 27, 3, {5, 10, 20}, 3, "5PMA;10PMA;20PMA", {}, 20, R::kPrice, P},
      {"VOL", 18, 3, {5, 10}, 2, "5PMA;10PMA", {}, 10, R::kVolume, P},
      {"MACD", 22, 5, {12, 26, 9}, 3, "DIF;MACD", {0}, 35, R::kLines, P},
      {"DMI", 22, 5, {7}, 4, "+DI;-DI;ADX;ADXR", {2000, 5000}, 7, R::kFixed, H},
      {"DMA", 22, 5, {10, 50}, 2, "DMA;AMA", {}, 60, R::kLines, P},
      {"EXPMA", 22, 5, {12, 50}, 2, "EXPMA;EXPMA", {}, 50, R::kPrice, P},
      {"TRIX", 22, 5, {12, 9}, 2, "TRIX;TMA", {}, 12, R::kLines, P},
      {"BRAR", 22, 5, {26}, 2, "BR;AR", {}, 26, R::kLines, H},
      {"CR", 22, 5, {26, 10, 20, 40, 62}, 5, "CR;A;B;C;D", {}, 62, R::kLines, H},
      {"VR", 22, 5, {24}, 1, "VR", {}, 24, R::kLines, H},
      {"OBV", 22, 5, {}, 1, "OBV", {}, 0, R::kLines, H},
      {"ASI", 22, 5, {}, 1, "ASI", {}, 0, R::kLines, H},
      {"EMV", 22, 5, {14, 9}, 2, "EMV;EMVA", {}, 23, R::kLines, H},
      {"WVAD", 22, 5, {24}, 1, "WVAD", {0}, 24, R::kLines, P},
      {"RSI", 22, 5, {6, 12}, 2, "6RSI;12RSI", {2000, 5000, 8000}, 12, R::kFixed, H},
      {"W%R", 86, 5, {10, 0, 0}, 3, "10WR;0WR;0WR", {2000, 5000, 8000}, 10, R::kFixed, H},
      {"SAR", 22, 5, {4}, 4, "SAR", {}, 4, R::kPriceAndFirstLine, P},
      {"KDJ", 22, 5, {9}, 3, "K;D;J", {2000, 5000, 8000}, 9, R::kFixed, H},
      {"CCI", 22, 5, {14}, 1, "CCI", {10000, -10000}, 14, R::kLines, H},
      {"ROC", 22, 5, {12}, 1, "ROC", {0}, 12, R::kLines, H},
      {"MIKE", 32, 5, {25}, 7, "MIKE", {}, 25, R::kNone, P},
      {"BOLL", 22, 5, {20, 2}, 3, "MB;UP;DOWN", {}, 20, R::kPriceAndLines, P},
  };
  ASSERT_EQ(rows.size(), AllIndicatorNames().size());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto ind = CreateIndicator(row.name);
    ASSERT_TRUE(ind);
    EXPECT_EQ(ind->Name(), row.name);
    EXPECT_EQ(ind->AxisOptions(), row.axis);
    EXPECT_EQ(ind->GridRows(), row.grid_rows);
    EXPECT_EQ(ind->Params(), row.params);
    EXPECT_EQ(ind->LineCount(), row.lines);
    EXPECT_EQ(ind->LineNames(), row.line_names);
    EXPECT_EQ(ind->ReferenceValues(), row.references);
    EXPECT_EQ(ind->LookBack(), row.look_back);
    EXPECT_EQ(ind->Rule(), row.rule);
    EXPECT_EQ(ind->Unit(), row.unit);
    EXPECT_EQ(ind->PeriodName(), kDaily);
    EXPECT_EQ(ind->LabelColour(), 20);
    // Line colours run consecutively from 35, or from 36 for KLINE and VOL. SAR's lines from the
    // third on jump to 47 + k, e.g. 49 and 50.
    const bool shifted = row.name == "KLINE" || row.name == "VOL";
    for (int k = 0; k < ind->LineCount(); ++k) {
      int colour = (shifted ? 36 : 35) + k;
      if (row.name == "SAR" && k >= 2) colour = 47 + k;
      EXPECT_EQ(ind->LineColour(k), colour) << "line " << k;
    }
  }
}

// The navigation list holds the 20 pane indicators at indices 1 to 20 and wraps at both ends.
// KLINE is outside it and lookups are case-sensitive. From an unlisted name, Next gives MACD and
// Prev gives MIKE.
TEST(IndicatorFramework, FactoryOrderAndNavigation) {
  EXPECT_EQ(IndicatorIndexOf("MACD"), 1);
  EXPECT_EQ(IndicatorIndexOf("W%R"), 14);
  EXPECT_EQ(IndicatorIndexOf("BOLL"), 20);
  EXPECT_EQ(IndicatorIndexOf("KLINE"), -1);
  EXPECT_EQ(IndicatorIndexOf("macd"), -1);
  EXPECT_EQ(CreateIndicatorByIndex(0), nullptr);
  EXPECT_EQ(CreateIndicatorByIndex(21), nullptr);
  EXPECT_EQ(CreateIndicator("NOPE"), nullptr);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(CreateIndicatorByIndex(i)->Name(), IndicatorNameAt(i));
  EXPECT_EQ(PrevIndicator("MACD"), "BOLL");
  EXPECT_EQ(NextIndicator("BOLL"), "MACD");
  EXPECT_EQ(NextIndicator("KLINE"), "MACD");
  EXPECT_EQ(PrevIndicator("KLINE"), "MIKE");
  EXPECT_EQ(NextIndicator("DMI"), "DMA");
  EXPECT_EQ(PrevIndicator("DMA"), "DMI");
}

// Each test gets its own profile file, named after the run's random seed and the test. It is
// removed before use and again after the store is destroyed.
class ParamStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("yilan-ind-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
    std::filesystem::remove(path_);
    store_ = std::make_unique<base::SettingsStore>(path_.string());
  }
  void TearDown() override {
    store_.reset();
    std::filesystem::remove(path_);
  }
  std::filesystem::path path_;
  std::unique_ptr<base::SettingsStore> store_;
};

// The store is written with UTF-8 period keys while the indicator is given GBK period names, so a
// match checks the conversion between them. A period with no entry leaves the parameters and the
// period name as they were.
TEST_F(ParamStoreTest, LoadsPerPeriodAndKeepsPeriodWhenAbsent) {
  auto macd = CreateIndicator("MACD");
  store_->WriteText("MACD", "日线", "12;;26;9;");
  store_->WriteText("MACD", "月线", "5;6;7;");
  macd->LoadParams(*store_, kWeekly);
  EXPECT_EQ(macd->Params(), (std::vector<int32_t>{12, 26, 9}));
  EXPECT_EQ(macd->PeriodName(), kDaily);
  macd->LoadParams(*store_, "\xD4\xC2\xCF\xDF");  // 月线
  EXPECT_EQ(macd->Params(), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(macd->PeriodName(), "\xD4\xC2\xCF\xDF");
  macd->SetParam(0, 8);
  EXPECT_EQ(macd->ParamString(), "8;6;7;");
  ASSERT_TRUE(macd->SaveParams(*store_));
  EXPECT_EQ(store_->ReadText("MACD", "月线"), "8;6;7;");
  // A shorter profile string sets only its values.
  store_->WriteText("MACD", "日线", "3;");
  // Only the first value is replaced; 6 and 7 remain from the monthly load.
  macd->LoadParams(*store_, kDaily);
  EXPECT_EQ(macd->Params(), (std::vector<int32_t>{3, 6, 7}));
}

// KLINE makes one line per parameter and keeps its bar count of 40 across the change; the fifth
// line takes colour 36 + 4 = 40.
TEST_F(ParamStoreTest, AveragesGrowAndShrink) {
  auto kline = CreateIndicator("KLINE");
  kline->ResizeLines(40);
  store_->WriteText("KLINE", "日线", "5;10;20;30;60;");
  kline->LoadParams(*store_, kDaily);
  EXPECT_EQ(kline->ParamCount(), 5);
  EXPECT_EQ(kline->LineCount(), 5);
  EXPECT_EQ(kline->BarCount(), 40);
  EXPECT_EQ(kline->LineNames(), "5PMA;10PMA;20PMA;30PMA;60PMA;");
  EXPECT_EQ(kline->LineColour(4), 40);
  EXPECT_EQ(kline->AxisOptions(), 27);
  store_->WriteText("KLINE", "日线", "7;");
  kline->LoadParams(*store_, kDaily);
  EXPECT_EQ(kline->LineCount(), 1);
  EXPECT_EQ(kline->LineNames(), "7PMA;");

  auto vol = CreateIndicator("VOL");
  store_->WriteText("VOL", "日线", "7;");
  vol->LoadParams(*store_, kDaily);
  EXPECT_EQ(vol->ParamCount(), 1);
  EXPECT_EQ(vol->LineCount(), 2);  // the volume lines stay
  EXPECT_EQ(vol->LineNames(), "7PMA;");
}

// RSI and W%R rebuild their line names from the loaded periods; W%R keeps its third period, 0, so
// its third name is 0WR.
TEST_F(ParamStoreTest, RsiAndWrRebuildNames) {
  auto rsi = CreateIndicator("RSI");
  store_->WriteText("RSI", "日线", "9;14;");
  rsi->LoadParams(*store_, kDaily);
  EXPECT_EQ(rsi->LineNames(), "9RSI;14RSI");
  auto wr = CreateIndicator("W%R");
  store_->WriteText("W%R", "日线", "14;28;");
  wr->LoadParams(*store_, kDaily);
  EXPECT_EQ(wr->LineNames(), "14WR;28WR;0WR");
}

// Empty fields are skipped, and text without digits gives 0. A leading space or plus sign is
// accepted, and digits stop at the first other character (5z gives 5). A value beyond int32
// saturates at 2147483647.
TEST(IndicatorFramework, ParamStringConversion) {
  EXPECT_EQ(ParseParamString("12;;26;9;"), (std::vector<int32_t>{12, 26, 9}));
  EXPECT_EQ(ParseParamString(" 7;-3;x;+4;99999999999;5z"),
            (std::vector<int32_t>{7, -3, 0, 4, 2147483647, 5}));
  EXPECT_TRUE(ParseParamString(";;").empty());
}

// With periods 1, 2 and 3 over closes 10, 20 and 30, the 2-bar average on the third bar is 25.
// Growing keeps it, shrinking keeps the first bars, and size 0 leaves every line empty.
TEST(IndicatorFramework, ResizeKeepsValues) {
  const std::vector<KLineRecord> bars = {Bar(1, 1, 1, 10), Bar(1, 1, 1, 20), Bar(1, 1, 1, 30)};
  auto ind = Computed("KLINE", {1, 2, 3}, bars);
  ind->ResizeLines(5);
  EXPECT_EQ(ind->BarCount(), 5);
  EXPECT_EQ(ind->Line(1)[2], 25);
  ind->ResizeLines(2);
  EXPECT_EQ(ind->Line(0)[1], 20);
  ind->ResizeLines(0);
  EXPECT_EQ(ind->BarCount(), 0);
  EXPECT_TRUE(ind->Line(0).empty());
}

// ValueScale holds divisor then decimals. The price rule spans highs and lows (60 and 5) and
// leaves the pane's divisor at 1000; passing false folds the new bars into the range already held.
TEST(IndicatorFramework, RangeRules) {
  const std::vector<KLineRecord> bars = {Bar(10, 50, 5, 20, 7), Bar(20, 40, 8, 30, 9),
                                         Bar(30, 60, 9, 40, 3)};
  ValueScale pane{1000, 2};
  auto kline = Computed("KLINE", {1, 2, 9}, bars);
  kline->CalcRange(bars, pane, 0, 3, true);
  EXPECT_EQ(kline->Maximum(), 60);
  EXPECT_EQ(kline->Minimum(), 5);
  kline->CalcRange(bars, pane, 1, 2, false);  // folds into the previous range
  EXPECT_EQ(kline->Maximum(), 60);
  // Only bar 1 of [1, 2) counts, so the maximum is its high, 40.
  kline->CalcRange(bars, pane, 1, 2, true);
  EXPECT_EQ(kline->Maximum(), 40);
  EXPECT_EQ(pane.divisor, 1000);

  auto vol = Computed("VOL", {1, 2}, bars);
  // The volume rule floors the range at 0, below the smallest volume 3.
  vol->CalcRange(bars, pane, 0, 3, true);
  EXPECT_EQ(vol->Maximum(), 9);
  EXPECT_EQ(vol->Minimum(), 0);

  // Lines in hundredths, undefined values skipped.
  auto roc = Computed("ROC", {1}, bars);
  // In hundredths, (30 - 20) / 20 = 5000 and (40 - 30) / 30 = 3333.3, cut to 3333; a hundredths
  // class switches the pane to divisor 100 with 2 decimals.
  roc->CalcRange(bars, pane, 0, 3, true);
  EXPECT_EQ(roc->Maximum(), 5000);  // 20 -> 30
  EXPECT_EQ(roc->Minimum(), 3333);  // 30 -> 40
  EXPECT_EQ(pane.divisor, 100);
  EXPECT_EQ(pane.decimals, 2);

  // Price and first line: SAR's stop is folded in, its flag line is not.
  auto sar = Computed("SAR", {1}, bars);
  sar->CalcRange(bars, pane, 0, 3, true);
  EXPECT_EQ(sar->Maximum(), 60);
  EXPECT_EQ(sar->Minimum(), 5);

  auto rsi = CreateIndicator("RSI");
  // Without lines the range stays empty, with maximum INT32_MIN and minimum INT32_MAX; once lines
  // exist the fixed rule gives 0 to 10000 whatever they hold.
  rsi->CalcRange(bars, pane, 0, 3, true);  // no bars
  EXPECT_EQ(rsi->Maximum(), INT32_MIN);
  EXPECT_EQ(rsi->Minimum(), INT32_MAX);
  rsi->ResizeLines(3);
  rsi->CalcRange(bars, pane, 0, 3, true);
  EXPECT_EQ(rsi->Maximum(), 10000);
  EXPECT_EQ(rsi->Minimum(), 0);

  auto empty = CreateIndicator("MACD");
  empty->CalcRange(bars, pane, 0, 3, true);
  EXPECT_EQ(empty->Maximum(), INT32_MIN);
  EXPECT_EQ(empty->Minimum(), INT32_MAX);
}

TEST(IndicatorFramework, EntryChecks) {
  const std::vector<KLineRecord> bars = {Bar(1, 1, 1, 10), Bar(1, 1, 1, 20)};
  auto macd = CreateIndicator("MACD");
  // Lines that are sized but not computed start undefined, which is what the checks below read.
  macd->ResizeLines(2);
  macd->SetParam(1, 0);
  macd->Calc(bars, 0, 2);  // a required parameter below 1: nothing computed
  EXPECT_EQ(macd->Line(0)[0], U);
  auto kline = CreateIndicator("KLINE");
  kline->ResizeLines(2);
  kline->SetParam(0, 1);
  kline->Calc(bars, 0, 3);  // end beyond the bar count
  EXPECT_EQ(kline->Line(0)[1], U);
  kline->Calc(bars, 1, 1);  // empty range
  EXPECT_EQ(kline->Line(0)[1], U);
  kline->Calc(bars, 0, 2);
  EXPECT_EQ(kline->Line(0)[1], 20);
  // VOL leaves a line whose period is below 1 as it was.
  auto vol = Computed("VOL", {1, 1}, {Bar(1, 1, 1, 1, 5), Bar(1, 1, 1, 1, 6)});
  vol->SetParam(1, 0);
  vol->Calc(std::vector<KLineRecord>{Bar(1, 1, 1, 1, 50), Bar(1, 1, 1, 1, 60)}, 0, 2);
  // Period 1 makes the first line each bar's own volume, here the new 60.
  EXPECT_EQ(vol->Line(0)[1], 60);
  EXPECT_EQ(vol->Line(1)[1], 6);
}

// Calc orders the periods, DMA's ascending and TRIX's descending, whatever order they were set in.
TEST(IndicatorFramework, ParameterExchanges) {
  const std::vector<KLineRecord> bars(60, Bar(1, 1, 1, 10));
  EXPECT_EQ(Computed("DMA", {50, 10}, bars)->Params(), (std::vector<int32_t>{10, 50}));
  EXPECT_EQ(Computed("TRIX", {9, 12}, bars)->Params(), (std::vector<int32_t>{12, 9}));
}

// RoundHalfAway sends halves away from zero; Truncate cuts toward zero and gives U outside int32.
TEST(IndicatorFramework, RoundingAndReadout) {
  EXPECT_EQ(RoundHalfAway(0.5), 1);
  EXPECT_EQ(RoundHalfAway(-0.5), -1);
  EXPECT_EQ(RoundHalfAway(0.49), 0);
  EXPECT_EQ(RoundHalfAway(-1.49), -1);
  EXPECT_EQ(Truncate(-2.9), -2);
  EXPECT_EQ(Truncate(3e9), U);
  EXPECT_EQ(Truncate(-3e9), U);
  auto wr = Computed("W%R", {2, 0, 0}, {Bar(1, 10, 0, 10), Bar(1, 10, 0, 10)});
  EXPECT_EQ(wr->Line(0)[1], 10000);
  EXPECT_EQ(wr->ReadoutValue(0, 1), 0);
  EXPECT_EQ(wr->ReadoutValue(0, 0), U);
  EXPECT_EQ(wr->ReadoutValue(1, 1), U);
}

// Where the int32 arithmetic would overflow on real data, the sound value is kept.
TEST(IndicatorFramework, WideArithmetic) {
  // ROC: the product (C - C[n]) × 10000 leaves int32 for a move of 399 yuan.
  auto roc = Computed("ROC", {1}, {Bar(1, 1, 1, 1000), Bar(1, 1, 1, 400000), Bar(1, 1, 1, 1)});
  // From 1000 to 400000, 399000 × 10000 = 3.99e9 passes int32 before the division by 1000 gives
  // 3990000. From 400000 to 1 the result is -9999.975, cut to -9999.
  EXPECT_EQ(roc->Line(0)[1], 3990000);
  EXPECT_EQ(roc->Line(0)[2], -9999);
  auto tiny = Computed("ROC", {1}, {Bar(1, 1, 1, 1), Bar(1, 1, 1, 300000)});
  EXPECT_EQ(tiny->Line(0)[1], U);  // 2 999 990 000 has no int32
  // VOL: index volumes in lots sum beyond int32.
  auto vol = Computed("VOL", {2, 1}, {Bar(1, 1, 1, 1, 2000000000), Bar(1, 1, 1, 1, 2000000001)});
  // The sum 4000000001 needs 64 bits; the mean 2000000000.5 is stored as 2000000000.
  EXPECT_EQ(vol->Line(0)[1], 2000000000);
  // KLINE over a long period of high prices.
  std::vector<KLineRecord> high(1000, Bar(1, 1, 1, 2000000000));
  // 1000 closes of 2000000000 sum to 2e12 before the division.
  EXPECT_EQ(Computed("KLINE", {1000, 1, 1}, high)->Line(0)[999], 2000000000);
  // OBV: the running sum leaves int32 and comes back.
  auto obv = Computed("OBV", {},
                      {Bar(1, 1, 1, 2000000, 0), Bar(1, 1, 1, 3000000, 1000000000),
                       Bar(1, 1, 1, 2000000, 1500000000)});
  // The second bar's value has no int32 form and is undefined, yet the third is exact, so the
  // running sum is kept wider than the stored values.
  EXPECT_EQ(obv->Line(0)[1], U);
  EXPECT_EQ(obv->Line(0)[2], 0);
}

// The division by multiplication gives C++'s truncated quotient over its whole domain: exact
// multiples and their neighbours on both signs, powers of two, the bounds of divisor and dividend.
TEST(IndicatorFramework, ShortDivisorMatchesIntegerDivision) {
  // 2 and 2^29 + 1 are refused. The checked divisors run from 3 to 2^29, against dividends of
  // magnitude up to 2^34 - 1.
  EXPECT_FALSE(ShortDivisor(2).Usable());
  EXPECT_FALSE(ShortDivisor((int64_t{1} << 29) + 1).Usable());
  const int64_t kMax = (int64_t{1} << 34) - 1;
  // A fixed seed makes the random dividends the same on every run.
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int64_t> any(-kMax, kMax);
  for (int64_t d : {int64_t{3}, int64_t{4}, int64_t{7}, int64_t{13}, int64_t{64}, int64_t{1000},
                    int64_t{65537}, (int64_t{1} << 29) - 1, int64_t{1} << 29}) {
    const ShortDivisor divisor(d);
    ASSERT_TRUE(divisor.Usable()) << d;
    // The edge dividends are zero, ±1, the domain bounds, d - 1 and its negative, and each k·d
    // with its two neighbours on both signs, up to the largest multiple in the domain.
    std::vector<int64_t> dividends = {0, 1, -1, kMax, -kMax, d - 1, 1 - d};
    for (int64_t k : {int64_t{1}, int64_t{2}, int64_t{1000}, kMax / d}) {
      for (int64_t a : {k * d - 1, k * d, k * d + 1}) {
        dividends.push_back(a);
        dividends.push_back(-a);
      }
    }
    for (int i = 0; i < 2000; ++i) dividends.push_back(any(rng));
    for (int64_t a : dividends) {
      // (kMax / d)·d + 1 can pass kMax, so dividends outside the domain are skipped.
      if (a > kMax || a < -kMax) continue;
      ASSERT_EQ(divisor.Divide(a), a / d) << a << " / " << d;
    }
  }
}

}  // namespace
}  // namespace yilan::analysis
