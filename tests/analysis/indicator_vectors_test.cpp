// Known-good vectors for every registered indicator, worked out from the formulas by hand and
// with an independent calculator; plus the first defined bars with the default parameters and
// the equality of incremental and full computations.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/indicator_factory.h"

namespace yilan::analysis {
namespace {

// Marks a bar where a line has no value; every expected line uses it for the bars before the
// indicator's window is filled.
constexpr int32_t U = kUndefined;

// The date is the same for every bar and the amount is always 0, so only open, high, low, close
// and volume vary; volume is 0 unless given.
KLineRecord Bar(int32_t o, int32_t h, int32_t l, int32_t c, int32_t v = 0) {
  return {20240101, o, h, l, c, v, 0};
}

// Twelve bars that rise, gap, stall (bar 3 has high = low) and fall, so that every branch of the
// formulas is taken somewhere.
std::vector<KLineRecord> Mixed() {
  // Bar 3 has open, high, low and close all at 1010, so any range of high minus low on that bar
  // alone is zero.
  return {Bar(1000, 1050, 980, 1020, 300000),  Bar(1020, 1100, 1010, 1090, 500000),
          Bar(1085, 1095, 1000, 1010, 400000), Bar(1010, 1010, 1010, 1010, 100000),
          Bar(1015, 1080, 1005, 1070, 600000), Bar(1070, 1075, 1030, 1040, 200000),
          Bar(1045, 1120, 1035, 1115, 700000), Bar(1115, 1130, 990, 1065, 350000),
          Bar(1065, 1070, 1000, 1005, 400000), Bar(1005, 1010, 950, 960, 500000),
          Bar(960, 980, 940, 970, 300000),     Bar(972, 1000, 965, 995, 300000)};
}

std::vector<KLineRecord> Repeat(const KLineRecord& bar, int n) {
  return std::vector<KLineRecord>(n, bar);
}

// Each bar has open = high = low = close and volume 1000. Bars made here have no wicks and equal
// volumes, so only the closes move the lines.
std::vector<KLineRecord> Closes(std::initializer_list<int32_t> closes) {
  std::vector<KLineRecord> bars;
  for (int32_t c : closes) bars.push_back(Bar(c, c, c, c, 1000));
  return bars;
}

// Parameters are set by position with SetParam, and those not listed keep the indicator's
// defaults. Only the first lines.size() lines are compared, and each must hold one value per bar.
struct Vector {
  std::string name;
  std::vector<int32_t> params;
  std::vector<KLineRecord> bars;
  std::vector<std::vector<int32_t>> lines;  // the first lines of the indicator, every bar
};

const std::vector<Vector>& Vectors() {
  static const std::vector<Vector> kVectors = {
      {"KLINE",
       {2, 3, 0},
       Mixed(),
       {{U, 1055, 1050, 1010, 1040, 1055, 1077, 1090, 1035, 982, 965, 982},
        {U, U, 1040, 1036, 1030, 1040, 1075, 1073, 1061, 1010, 978, 975},
        {U, U, U, U, U, U, U, U, U, U, U, U}}},
      {"VOL",
       {2, 3},
       Mixed(),
       {{U, 400000, 450000, 250000, 350000, 400000, 450000, 525000, 375000, 450000, 400000, 300000},
        {U, U, 400000, 333333, 366666, 300000, 500000, 416666, 483333, 416666, 400000, 366666}}},
      {"MACD",
       {2, 3, 2},
       Mixed(),
       {{U, U, 3, 0, 2, 2, 6, 7, 4, -3, -8, -10},
        {U, U, U, 2, 2, 2, 3, 3, 3, 2, 0, -2},
        {U, U, U, -3, 0, 1, 7, 7, 1, -10, -16, -17}}},
      {"DMI",
       {2},
       Mixed(),
       {{U, U, 2702, 0, 9333, 5833, 3461, 2000, 0, 0, 0, 2666},
        {U, U, 540, 1052, 0, 0, 0, 2000, 2142, 3846, 6000, 1333},
        {U, U, U, U, 10000, 10000, 10000, 5000, 7500, 8750, 9375, 6354},
        {U, U, U, U, U, U, 10000, 7500, 8750, 6875, 8437, 7552}}},
      {"DMA",
       {3, 2},
       Mixed(),
       {{U, U, 10, -26, 10, 15, 2, 16, -26, -27, -13, 7},
        {U, U, U, -8, -8, 12, 8, 9, -5, -26, -20, -3}}},
      {"EXPMA",
       {2, 3},
       Mixed(),
       {{1020, 1066, 1029, 1017, 1052, 1044, 1091, 1074, 1028, 983, 975, 988},
        {1020, 1055, 1033, 1022, 1046, 1043, 1079, 1072, 1039, 1000, 985, 990}}},
      {"TRIX",
       {2, 3},
       Mixed(),
       {{1020, 1028, 1031, 1030, 1033, 1036, 1047, 1056, 1054, 1040, 1023, 1011},
        {U, U, 1029, 1030, 1031, 1034, 1041, 1051, 1055, 1047, 1031, 1017}}},
      {"BRAR",
       {2},
       Mixed(),
       {{U, U, 17000, 1111, 280000, 33333, 37777, 14615, 2105, 1666, 6666, 40000},
        {U, U, 18947, 2352, 130000, 28000, 32000, 13333, 2105, 1666, 6666, 35555}}},
      {"CR",
       {2, 1, 2, 3, 4},
       Mixed(),
       {{U, U, 20833, 4347, 16666, 60588, 34827, 11634, 4285, 689, 0, 10000},
        {U, U, 20833, 4347, 16666, 60588, 34827, 11634, 4285, 689, 0, 10000},
        {U, U, U, 12590, 15307, 45494, 38382, 20550, 9706, 3694, 1231, 7077},
        {U, U, U, U, 13948, 37268, 36047, 23840, 14062, 7375, 3687, 6843},
        {U, U, U, U, U, 25608, 29295, 22230, 15052, 9306, 5583, 7349}}},
      {"VR", {2}, Mixed(), {{U, U, 12500, 1111, 130000, 30000, 35000, 20000, 0, 0, 6000, 0}}},
      {"OBV", {}, Mixed(), {{0, 545, 141, 141, 783, 575, 1355, 983, 581, 101, 392, 690}}},
      {"ASI", {}, Mixed(), {{U, 1333, 687, 687, 2096, 2176, 3275, 3206, 1558, -58, -301, 69}}},
      {"EMV",
       {2, 2},
       Mixed(),
       {{U, U, 2434, -924, 1893, 2969, 2460, -1816, -5346, -5546, -4783, -82},
        {U, U, U, 755, 484, 2431, 2714, 322, -3581, -5446, -5164, -2432}}},
      {"WVAD",
       {3},
       Mixed(),
       {{U, U, 5293790, 2436647, 4140350, 10222222, 29437908, 10604575, 3620448, -28095238,
         -21428571, -3428571}}},
      {"RSI",
       {2, 3},
       Mixed(),
       {{U, U, 4667, 4667, 7949, 4921, 8251, 4402, 2077, 1159, 2611, 5942},
        {U, U, U, 4667, 6671, 5205, 7371, 5077, 3255, 2318, 2990, 4722}}},
      {"W%R",
       {3, 2, 0},
       Mixed(),
       {{U, U, 2500, 1000, 7369, 4667, 9566, 5358, 1072, 556, 2308, 7858},
        {U, 9167, 1000, 1053, 8667, 4667, 9445, 5358, 1072, 834, 4286, 9167},
        {U, U, U, U, U, U, U, U, U, U, U, U}}},
      {"SAR",
       {2},
       Mixed(),
       {{U, U, 980, 982, 984, 988, 993, 998, 1007, 1019, 1070, 1070},
        {U, U, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},
        {U, U, 980, 982, 984, 988, 993, 998, 1007, U, U, U},
        {U, U, U, U, U, U, U, U, U, 1019, 1070, 1070}}},
      {"KDJ",
       {3},
       Mixed(),
       {{U, U, 5000, 3666, 4900, 4822, 6403, 6054, 4393, 3113, 2844, 4515},
        {U, U, 5000, 4555, 4670, 4720, 5281, 5538, 5156, 4475, 3931, 4125},
        {U, U, 5000, 1888, 5360, 5026, 8647, 7086, 2867, 389, 670, 5295}}},
      {"CCI",
       {3},
       Mixed(),
       {{U, U, 3653, -9909, 4042, 7317, 10497, 4042, -9866, -9974, -7189, 5804}}},
      {"ROC", {2}, Mixed(), {{U, U, -98, -733, 594, 297, 420, 240, -986, -985, -348, 364}}},
      {"MIKE",
       {2},
       Mixed(),
       {{0, 0, 1102, 1101, 1045, 1056, 1094, 1108, 1161, 1096, 1048, 996},
        {0, 0, 1161, 1150, 1117, 1105, 1124, 1159, 1215, 1183, 1119, 1038},
        {0, 0, 1220, 1200, 1190, 1155, 1155, 1210, 1270, 1270, 1190, 1080},
        {0, 0, 982, 1001, 950, 981, 1019, 1018, 1021, 956, 928, 926},
        {0, 0, 921, 950, 927, 955, 974, 979, 935, 903, 879, 898},
        {0, 0, 860, 900, 905, 930, 930, 940, 850, 850, 830, 870},
        {0, 0, 1010, 1010, 1070, 1040, 1115, 1065, 1005, 960, 970, 995}}},
      {"BOLL",
       {3, 2},
       Mixed(),
       {{U, U, 1040, 1036, 1030, 1040, 1075, 1073, 1061, 1010, 978, 975},
        {U, U, 1111, 1111, 1086, 1088, 1136, 1135, 1150, 1096, 1016, 1004},
        {U, U, 969, 961, 974, 992, 1014, 1011, 972, 924, 940, 946}}},
      // Edge cases.
      {"KLINE", {2, 3, 1}, Closes({1, -4, -45}), {{U, -1, -24}, {U, U, -16}, {1, -4, -45}}},
      {"VOL", {1, 2}, {Bar(1, 1, 1, 1, 7), Bar(1, 1, 1, 1, 8)}, {{7, 8}, {U, 7}}},
      {"RSI", {2, 3}, Closes({100, 100, 100, 100, 100}), {{U, U, 0, 0, 0}, {U, U, U, 0, 0}}},
      {"RSI",
       {2, 3},
       Closes({100, 101, 102, 103, 104}),
       {{U, U, 10000, 10000, 10000}, {U, U, U, 10000, 10000}}},
      {"W%R",
       {2, 0, 0},
       {Bar(100, 110, 95, 110), Bar(110, 120, 105, 120), Bar(120, 130, 115, 130), Bar(5, 5, 5, 5),
        Bar(5, 5, 5, 5)},
       {{U, 10000, 10000, 0, 10000}, {U, U, U, U, U}, {U, U, U, U, U}}},
      {"KDJ", {1}, Closes({50, 60}), {{5000, 3333}, {5000, 4444}, {5000, 1111}}},
      {"CCI", {3}, Repeat(Bar(100, 100, 100, 100), 4), {{U, U, 0, 0}}},
      {"ROC", {2}, Closes({0, 10, 20, 30}), {{U, U, U, 20000}}},
      {"BOLL",
       {3, 2},
       Closes({100, 100, 100, 100}),
       {{U, U, 100, 100}, {U, U, 100, 100}, {U, U, 100, 100}}},
      {"BRAR", {2}, Repeat(Bar(100, 110, 90, 100), 3), {{U, U, 20000}, {U, U, 20000}}},
      {"BRAR",
       {2},
       {Bar(100, 105, 100, 105), Bar(105, 110, 105, 110), Bar(110, 115, 110, 115)},
       {{U, U, 0}, {U, U, 0}}},
      {"VR",
       {2},
       {Bar(1, 1, 1, 100, 10), Bar(1, 1, 1, 100, 20), Bar(1, 1, 1, 100, 30)},
       {{U, U, 10000}}},
      {"CR",
       {2, 1, 1, 1, 1},
       {Bar(100, 110, 100, 105), Bar(105, 120, 106, 115), Bar(115, 130, 114, 125)},
       {{U, U, 0}, {U, U, 0}, {U, U, 0}, {U, U, 0}, {U, U, 0}}},
      {"EMV", {2, 2}, Repeat(Bar(100, 100, 100, 100, 10), 4), {{U, U, 0, 0}, {U, U, U, 0}}},
      {"EXPMA",
       {12, 50},
       Closes({100, 101, 102, 103, 104, 105, 106, 107, 108}),
       {{100, 100, 100, 100, 100, 100, 100, 101, 102},
        {100, 100, 100, 100, 100, 100, 100, 100, 100}}},
      {"DMI",
       {1},
       Repeat(Bar(100, 100, 100, 100), 5),
       {{U, 0, 0, 0, 0}, {U, 0, 0, 0, 0}, {U, U, 0, 0, 0}, {U, U, U, 0, 0}}},
      {"OBV",
       {},
       {Bar(1, 1, 1, 2000, 1000000), Bar(1, 1, 1, 2000, 5000000), Bar(1, 1, 1, 1000, 3000000)},
       {{0, 0, -3000}}},
      {"MIKE", {3}, Closes({10, 20, 30}), {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      // A run, a flip at bar 3 (the stop rises above the close before), a new run from the
      // highest high of the bar before.
      {"SAR",
       {1},
       {Bar(0, 10, 5, 8), Bar(0, 12, 6, 11), Bar(0, 11, 2, 3), Bar(0, 9, 1, 2), Bar(0, 8, 0, 4),
        Bar(0, 7, 1, 6)},
       {{U, 5, 5, 5, 9, 9}, {U, 1, 1, 0, 0, 0}, {U, 5, 5, U, U, U}, {U, U, U, 5, 9, 9}}},
  };
  // The table is built once, on the first call, and shared by the tests that read it.
  return kVectors;
}

// Values are compared as text, so a failure prints "U" for an undefined bar instead of the raw
// sentinel number.
std::string Show(int32_t v) {
  return v == U ? "U" : std::to_string(v);
}

// operator[] inserts a zero count for any registered name without vectors, so EXPECT_GT fails and
// the message names that indicator.
TEST(IndicatorVectors, EveryRegisteredIndicatorHasVectors) {
  std::map<std::string, int> count;
  for (const Vector& v : Vectors()) ++count[v.name];
  for (std::string_view name : AllIndicatorNames()) {
    EXPECT_GT(count[std::string(name)], 0) << "no vectors for " << name;
  }
  // 22 names, matching the 22 entries of kFirst below, which asserts an entry for every registered
  // name.
  EXPECT_EQ(AllIndicatorNames().size(), 22u);
}

TEST(IndicatorVectors, ComputeAsWorkedOut) {
  for (const Vector& v : Vectors()) {
    SCOPED_TRACE(v.name);
    auto ind = CreateIndicator(v.name);
    ASSERT_TRUE(ind);
    // A vector may not list more parameters than the indicator has, or SetParam would receive an
    // index past its last parameter.
    ASSERT_LE(v.params.size(), static_cast<size_t>(ind->ParamCount()));
    for (size_t k = 0; k < v.params.size(); ++k) ind->SetParam(static_cast<int>(k), v.params[k]);
    const int n = static_cast<int>(v.bars.size());
    // Lines are sized to the bar count before Calc writes bars 0 to n - 1.
    ind->ResizeLines(n);
    ind->Calc(v.bars, 0, n);
    // Vectors may check fewer lines than the indicator draws, but never more.
    ASSERT_LE(v.lines.size(), static_cast<size_t>(ind->LineCount()));
    for (size_t k = 0; k < v.lines.size(); ++k) {
      ASSERT_EQ(v.lines[k].size(), v.bars.size()) << "line " << k;
      for (int t = 0; t < n; ++t) {
        EXPECT_EQ(Show(ind->Line(static_cast<int>(k))[t]), Show(v.lines[k][t]))
            << "line " << k << " bar " << t;
      }
    }
  }
}

// A random walk of daily bars, the same on every run.
std::vector<KLineRecord> RandomBars(int n, uint32_t seed) {
  // A fixed seed, so every indicator and every run sees the same bars.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> step(-300, 300), wick(0, 200), volume(1000, 900000);
  std::vector<KLineRecord> bars;
  int32_t close = 20000;
  for (int t = 0; t < n; ++t) {
    const int32_t open = close + step(rng) / 3;
    // Closes never fall below 1000. An open lies at most 100 from the close before it and a wick
    // is at most 200 deep, so every low stays at 700 or more.
    close = std::max(1000, close + step(rng));
    const int32_t high = std::max(open, close) + wick(rng);
    const int32_t low = std::min(open, close) - wick(rng);
    // Volume is never below 1000, and the amount is always ten times a separate volume draw.
    bars.push_back({20200101 + t, open, high, low, close, volume(rng), volume(rng) * 10});
  }
  return bars;
}

// Each entry lists the first defined bar of each line in turn. For example, BOLL's default period
// of 20 gives bar 19, and KLINE's averages of 5, 10 and 20 give bars 4, 9 and 19.
TEST(IndicatorVectors, FirstDefinedBarsWithDefaults) {
  // -1: never defined; lines not listed are not checked.
  const std::map<std::string, std::vector<int>> kFirst = {
      {"KLINE", {4, 9, 19}},
      {"VOL", {4, 9}},
      {"MACD", {25, 33, 33}},
      {"DMI", {7, 7, 14, 21}},
      {"DMA", {49, 58}},
      {"EXPMA", {0, 0}},
      {"TRIX", {0, 11}},
      {"BRAR", {26, 26}},
      {"CR", {26, 35, 45, 65, 87}},
      {"VR", {24}},
      {"OBV", {0}},
      {"ASI", {1}},
      {"EMV", {14, 22}},
      {"WVAD", {23}},
      {"RSI", {6, 12}},
      {"W%R", {9, -1, -1}},
      {"SAR", {4, 4}},
      {"KDJ", {8, 8, 8}},
      {"CCI", {13}},
      {"ROC", {12}},
      {"MIKE", {0, 0, 0, 0, 0, 0, 0}},
      {"BOLL", {19, 19, 19}},
  };
  const auto bars = RandomBars(120, 7);
  for (std::string_view name : AllIndicatorNames()) {
    SCOPED_TRACE(std::string(name));
    auto it = kFirst.find(std::string(name));
    ASSERT_NE(it, kFirst.end());
    auto ind = CreateIndicator(name);
    ind->ResizeLines(120);
    ind->Calc(bars, 0, 120);
    for (size_t k = 0; k < it->second.size(); ++k) {
      const auto& line = ind->Line(static_cast<int>(k));
      const int first = it->second[k];
      // For a line that is never defined, all 120 bars must be undefined; otherwise the bars
      // before the first must be undefined and every bar from it on must be defined.
      const int end = first < 0 ? 120 : first;
      for (int t = 0; t < end; ++t) ASSERT_EQ(line[t], U) << "line " << k << " bar " << t;
      if (first >= 0) {
        for (int t = first; t < 120; ++t) ASSERT_NE(line[t], U) << "line " << k << " bar " << t;
      }
    }
  }
}

// ASSERT stops at the first differing bar, so a failure reports one line and bar rather than the
// whole tail.
void ExpectSameLines(const CTechAnalysisObj& a, const CTechAnalysisObj& b) {
  ASSERT_EQ(a.LineCount(), b.LineCount());
  ASSERT_EQ(a.BarCount(), b.BarCount());
  for (int k = 0; k < a.LineCount(); ++k) {
    for (int t = 0; t < a.BarCount(); ++t) {
      ASSERT_EQ(a.Line(k)[t], b.Line(k)[t]) << "line " << k << " bar " << t;
    }
  }
}

// The chart's update after a pushed quote: the last bar changes (or a bar is appended) and only
// Calc(last, end) runs; the lines must equal a computation from bar 0.
TEST(IndicatorVectors, IncrementalUpdateEqualsFullComputation) {
  // Each indicator builds its own bars and quote generator from the same seeds, so every indicator
  // is checked against the same sequence of quotes.
  for (std::string_view name : AllIndicatorNames()) {
    SCOPED_TRACE(std::string(name));
    auto bars = RandomBars(200, 11);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> move(-400, 400);
    auto live = CreateIndicator(name);
    // The first 150 bars are computed in one full pass, the chart's state before live quotes
    // arrive.
    live->ResizeLines(150);
    live->Calc(bars, 0, 150);
    for (int n = 150; n < 200; ++n) {
      // Several quotes change the last bar, then the next bar opens.
      for (int q = 0; q < 3; ++q) {
        KLineRecord& last = bars[n - 1];
        // The close moves by up to ±400 but stays at 1000 or more, and high and low widen to keep
        // low <= close <= high. Volume only grows, as it does within a trading day.
        last.close = std::max(1000, last.close + move(rng));
        last.high = std::max(last.high, last.close);
        last.low = std::min(last.low, last.close);
        last.volume += 5000;
        // Only the last bar is recomputed, and the result must equal a fresh indicator computed
        // from bar 0 over the same n bars.
        live->Calc(bars, n - 1, n);
        auto full = CreateIndicator(name);
        full->ResizeLines(n);
        full->Calc(bars, 0, n);
        ExpectSameLines(*live, *full);
      }
      // Lines grow by one before the new bar n is computed on its own. On the final pass this
      // appends bar 199, which gets no quote changes and is checked only by the full comparison
      // after the loop.
      live->ResizeLines(n + 1);
      live->Calc(bars, n, n + 1);
    }
    // A last full computation over all 200 bars, covering the bar appended on the final pass.
    auto full = CreateIndicator(name);
    full->ResizeLines(200);
    full->Calc(bars, 0, 200);
    ExpectSameLines(*live, *full);
  }
}

}  // namespace
}  // namespace yilan::analysis
