// The intraday indicator panes on an offscreen surface: ranges that only grow until cleared,
// value strips (counts shown as counts, ratios in hundredths, forces in the volume unit) laid out
// left to right, the buying-selling bars' middle line and the long-short zero line.
#include "pages/quotes/breadth_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/surface.h"
#include "pages/framework/page_doc.h"
#include "pages_framework/fake_page_frame.h"

namespace yilan::pages {
namespace {

using host::Rect;

CurveSeriesSet Data(const std::vector<int32_t>& a, int first = 0,
                    const std::vector<int32_t>* b = nullptr) {
  CurveSeriesSet s;
  s.count = static_cast<int32_t>(a.size());
  s.first_changed = first;
  s.series_count = b ? 2 : 1;
  s.series[0] = a;
  if (b) s.series[1] = *b;
  return s;
}

class BreadthChartTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureApplication(); }
  // A pane whose plot is 242 pixels wide and 180 high below its strip: 10 rows of 18.
  template <class Chart>
  std::unique_ptr<Chart> Pane() {
    auto c = std::make_unique<Chart>(Rect{0, 0, 242, 180 + 15}, Rect{});
    c->set_owner(&doc);
    return c;
  }
  static int Count(const host::Surface& s, host::ColorRef c, const Rect& r) {
    int n = 0;
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y) n += s.GetPixel(x, y) == c;
    return n;
  }
  testing::FakePageFrame frame;
  CPageDoc doc{&frame};
};

TEST_F(BreadthChartTest, RangeOnlyGrowsUntilAnEmptySetClearsIt) {
  auto chart = Pane<CDrawAdlChart>();
  ASSERT_EQ(chart->rows(), 10);
  struct Step {
    const char* what;
    std::vector<int32_t> values;
    int first;
    int32_t min, max;
  };
  const Step steps[] = {
      {"the first load", {5, -30, 70}, 0, -30, 70},
      {"a push past the maximum", {5, -30, 70, 90}, 3, -30, 90},
      {"a smaller day keeps the range", {1, 2}, 0, -30, 90},
      {"cleared", {}, 0, 0, 0},
      {"the range starts again", {1, 21}, 0, 1, 21},
      {"a lower push folds in", {0, 0, 0}, 0, 0, 21},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    chart->SetData(Data(s.values, s.first), nullptr);
    if (s.values.empty()) {
      EXPECT_EQ(chart->count(), 0);
      EXPECT_EQ(chart->value_per_row(), 0);
      continue;
    }
    EXPECT_EQ(chart->value_min(), s.min);
    EXPECT_EQ(chart->value_max(), s.max);
    EXPECT_DOUBLE_EQ(chart->value_per_row(),
                     (double(chart->value_max()) - chart->value_min()) / chart->rows());
    EXPECT_EQ(chart->strip_point(), static_cast<int>(s.values.size()) - 1);
  }
  // A chart cleared and given only a flat line still has a range to draw it on.
  chart->SetData({}, nullptr);
  const std::vector<int32_t> flat(3, 0);
  chart->SetData(Data(flat), nullptr);
  EXPECT_EQ(chart->value_min(), -1);
  EXPECT_EQ(chart->value_max(), 1);

  // The buying-selling chart folds both of its series into one range.
  auto forces = Pane<CDrawBuySellChart>();
  const std::vector<int32_t> buy = {400, 500}, sell = {300, 900};
  forces->SetData(Data(buy, 0, &sell), nullptr);
  EXPECT_EQ(forces->value_min(), 300);
  EXPECT_EQ(forces->value_max(), 900);
}

TEST_F(BreadthChartTest, StripsShowTheValueAtTheCursorOrTheLastPoint) {
  auto adl = Pane<CDrawAdlChart>();
  // The charts borrow the series, as from their composite.
  const std::vector<int32_t> adl_values = {-12, 37}, ls_values = {3, -250}, ratios = {100, 87};
  adl->SetData(Data(adl_values), nullptr);
  auto values = [](const CDrawIndicatorChart& c) {
    std::vector<std::string> texts;
    for (const StripText& t : c.StripValues(c.strip_point())) texts.push_back(t.text);
    return texts;
  };
  // A count read as a count: divided by a price divisor it would always read "+0".
  EXPECT_EQ(values(*adl), std::vector<std::string>{"+37"});
  adl->SetStripPoint(0, nullptr);
  EXPECT_EQ(values(*adl), std::vector<std::string>{"-12"});
  adl->SetStripPoint(99, nullptr);
  EXPECT_EQ(values(*adl), std::vector<std::string>{"+37"});

  auto ls = Pane<CDrawLongShortChart>();
  ls->SetData(Data(ls_values), nullptr);
  EXPECT_EQ(values(*ls), std::vector<std::string>{"-250"});

  auto ratio = Pane<CDrawVolumeRatioChart>();
  ratio->SetData(Data(ratios), nullptr);
  EXPECT_EQ(values(*ratio), std::vector<std::string>{"+0.87"});
  ratio->SetStripPoint(0, nullptr);
  EXPECT_EQ(values(*ratio), std::vector<std::string>{"+1.00"});

  auto forces = Pane<CDrawBuySellChart>();
  forces->set_number_format(100, 0);  // the volume unit
  const std::vector<int32_t> buy = {12345, 20000}, sell = {2345, 50000};
  forces->SetData(Data(buy, 0, &sell), nullptr);
  forces->SetStripPoint(0, nullptr);
  EXPECT_EQ(values(*forces),
            (std::vector<std::string>{"Buy", "123", "Sell", "23", "Diff", "+100"}));

  // Laid out left to right: each text starts where the one before ended.
  host::Surface s(300, 220);
  const std::vector<StripText> laid = forces->StripTexts(s);
  ASSERT_EQ(laid.size(), 6u);
  EXPECT_EQ(laid[0].x, 0);
  for (size_t i = 1; i < laid.size(); ++i)
    EXPECT_GE(laid[i].x, laid[i - 1].x + s.TextExtentUtf8(laid[i - 1].text).cx) << i;
  EXPECT_LE(forces->StripRect().Height(), 14);
  EXPECT_EQ(forces->StripRect().left, forces->plot().left + 10);
  EXPECT_EQ(forces->StripRect().right, forces->plot().right - 30);
}

TEST_F(BreadthChartTest, BuySellBarsAroundTheirMiddleLine) {
  auto forces = Pane<CDrawBuySellChart>();
  const int bottom = forces->plot().bottom;
  const int h = forces->plot().Height();
  struct Case {
    const char* what;
    std::vector<int32_t> buy, sell;
    bool bars;
    double middle_share;  // of the height above the bottom
    int32_t scale;
  };
  const Case cases[] = {
      {"only rising differences", {10, 30}, {0, 0}, true, 0.25, 60},
      {"rising and falling", {10, 0}, {0, 30}, true, 0.25 + 0.5 * 30.0 / 40.0, 80},
      {"only falling", {0, 0}, {20, 10}, true, 0.75, 40},
      {"flat difference: no bars", {50, 60}, {50, 60}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forces->SetData({}, nullptr);
    forces->SetData(Data(c.buy, 0, &c.sell), nullptr);
    const auto bars = forces->BarLayout();
    ASSERT_EQ(bars.has_value(), c.bars);
    if (!c.bars) {
      EXPECT_TRUE(forces->StripValues(forces->strip_point()).empty());
      host::Surface s(260, 220);
      s.FillRect({0, 0, 260, 220}, host::RGB(0, 0, 0));
      forces->Draw(s, {0, 0, 260, 220});
      EXPECT_EQ(Count(s, frame.GetColor(35), forces->plot()), 0) << "no buying line";
      EXPECT_EQ(Count(s, frame.GetColor(36), forces->plot()), 0) << "no selling line";
      continue;
    }
    EXPECT_EQ(bars->middle_y, static_cast<int>(std::floor(bottom - h * c.middle_share + 0.5)));
    EXPECT_EQ(bars->scale, c.scale);
  }
}

TEST_F(BreadthChartTest, EqualCountsDrawTheZeroLineAndAFlatLineOnIt) {
  auto ls = Pane<CDrawLongShortChart>();
  const std::vector<int32_t> even(60, 0);
  ls->SetData(Data(even), nullptr);
  host::Surface s(260, 220);
  s.FillRect({0, 0, 260, 220}, host::RGB(0, 0, 0));
  ls->Draw(s, {0, 0, 260, 220});
  const int y = ls->PixelOf(0, 0).y;
  ASSERT_GT(y, ls->plot().top);
  ASSERT_LT(y, ls->plot().bottom);
  const Rect row{ls->plot().left, y, ls->plot().right, y + 1};
  const Rect band{ls->plot().left, y - 1, ls->plot().right, y + 2};
  EXPECT_GE(Count(s, frame.GetColor(37), band), 50) << "the flat line";
  EXPECT_GE(Count(s, frame.GetColor(51), row), 150) << "the zero line beyond the points";
}

}  // namespace
}  // namespace yilan::pages
