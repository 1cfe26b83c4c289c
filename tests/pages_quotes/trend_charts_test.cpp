// The intraday trend charts on an offscreen surface: the axis labels, the index pane's whole
// percent scale that never shrinks, the stock and volume panes' scales, the index trend's full
// load, pushes that fill the minutes without one, and its cursor keys with the readout.
#include "pages/quotes/trend_charts.h"

#include <gtest/gtest.h>
#include <deque>

#include <cstdint>
#include <vector>

#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/draw_index_trend.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/quote_records.h"
#include "protocol/request_type.h"
#include "protocol/trend_replies.h"

namespace yilan::pages {
namespace {

namespace rt = protocol::request_type;
using host::Rect;

constexpr host::ColorRef kWhiteLine = host::RGB(255, 255, 255);  // display colour 35

TEST(TrendAxisLabels, IntegerPartAndDecimalsWithoutCarry) {
  struct Case {
    int64_t value;
    int32_t divisor;
    int decimals;
    AxisLabel expected;
  };
  const Case cases[] = {
      {1520450, 1000, 2, {"1520", "45"}}, {1520455, 1000, 2, {"1520", "46"}},  // rounded half up
      {1520999, 1000, 2, {"1520", "99"}},  // never carried into the integer part
      {123456, 1000, 3, {"123", "456"}},   // Shanghai B shares show three decimals
      {12345, 100, 3, {"123", "450"}},     // a divisor below 10^n scales up
      {7005, 1000, 2, {"7", "01"}},        // zero-padded
      {52591, 1, 0, {"52591", ""}},        // volumes: no decimals
      {1234, 0, 0, {"1234", ""}},          // a divisor below 1 counts as 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PriceAxisLabel(c.value, c.divisor, c.decimals), c.expected)
        << c.value << "/" << c.divisor << "@" << c.decimals;
  }
  EXPECT_EQ(PercentAxisLabel(1023000, 1000000, false), "2.30%");
  EXPECT_EQ(PercentAxisLabel(977000, 1000000, false), "2.30%");
  EXPECT_EQ(PercentAxisLabel(1000000, 1000000, true), "0.00");
  EXPECT_EQ(PercentAxisLabel(5000, 0, false), "") << "no previous close, no percentages";
  EXPECT_EQ(PercentAxisLabel(5000, -3, false), "");
}

class TrendChartTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureApplication(); }
  // A pane whose plot is 242 x 180 pixels: one pixel per point, 10 rows of 18.
  template <class Chart, class... Args>
  std::unique_ptr<Chart> Pane(Args... args) {
    auto c = std::make_unique<Chart>(Rect{0, 0, 242, 180}, Rect{}, args...);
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

// The panes view their series, as they view a page's arrays; the copies stay alive to the end.
CurveSeriesSet Series(const std::vector<int32_t>& prices, int32_t reference, int first = 0) {
  static std::deque<std::vector<int32_t>> kept;
  const std::vector<int32_t>& held = kept.emplace_back(prices);
  CurveSeriesSet s;
  s.count = static_cast<int32_t>(held.size());
  s.first_changed = first;
  s.reference = reference;
  s.series_count = 1;
  s.series[0] = held;
  return s;
}

TEST_F(TrendChartTest, IndexScaleGrowsToTheNextWholePercent) {
  struct Case {
    const char* what;
    int32_t reference;
    int32_t deviation;
    int32_t half_range;
    AxisLabel top;
    const char* top_percent;
  };
  const Case cases[] = {
      {"2.3 % is shown as 3 %", 1000000, 23000, 30000, {"1030", "00"}, "3.00%"},
      {"exactly 2 % stays 2 %", 1000000, 20000, 20000, {"1020", "00"}, "2.00%"},
      {"a hundredth above 2 % goes to 3 %", 1000000, 20100, 30000, {"1030", "00"}, "3.00%"},
      // Whole hundredths are what counts: 2.001 % is 200 of them.
      {"below a hundredth above 2 % stays", 1000000, 20010, 20010, {"1020", "01"}, "2.00%"},
      {"falls count as much as rises", 1000000, -23000, 30000, {"1030", "00"}, "3.00%"},
      // 450000 x 10000 needs more than 32 bits.
      {"a 15 % move of a 3000-point index", 3000000, 450000, 450000, {"3450", "00"}, "15.00%"},
      {"no previous close: the move itself", 0, 5000, 5000, {"5", "00"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pane = Pane<CDrawIndexCurve>(true);
    ASSERT_EQ(pane->rows(), 10);
    const std::vector<int32_t> prices{c.reference, c.reference + c.deviation / 2,
                                      c.reference + c.deviation};
    pane->SetData(Series(prices, c.reference), nullptr);
    EXPECT_EQ(pane->half_range(), c.half_range);
    EXPECT_DOUBLE_EQ(pane->value_per_row(), 2.0 * c.half_range / 10);
    const auto labels = pane->TrendPriceLabels(c.reference, pane->value_per_row());
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[10], c.top);
    EXPECT_EQ(pane->TrendPercentLabels(c.reference, pane->value_per_row())[10], c.top_percent);
  }
}

TEST_F(TrendChartTest, IndexHalfRangeNeverShrinksAndAFlatDayDrawsNoLine) {
  auto pane = Pane<CDrawIndexCurve>(true);
  pane->SetData(Series({1000000, 1023000}, 1000000), nullptr);
  ASSERT_EQ(pane->half_range(), 30000);
  // A new full reply that moves less keeps the scale.
  pane->SetData(Series({1000000, 1005000}, 1000000), nullptr);
  EXPECT_EQ(pane->half_range(), 30000);
  // Clearing forgets it.
  pane->SetData(CurveSeriesSet{}, nullptr);
  EXPECT_EQ(pane->half_range(), 0);

  // Every point at the previous close: half-range 0, every label the previous close, no line.
  const std::vector<int32_t> flat(120, 1000000);
  pane->SetData(Series(flat, 1000000), nullptr);
  EXPECT_EQ(pane->half_range(), 0);
  for (const AxisLabel& l : pane->TrendPriceLabels(1000000, pane->value_per_row()))
    EXPECT_EQ(l, (AxisLabel{"1000", "00"}));
  host::Surface s(260, 200);
  s.FillRect({0, 0, 260, 200}, host::RGB(0, 0, 0));
  pane->Draw(s, {0, 0, 260, 200});
  EXPECT_EQ(Count(s, kWhiteLine, pane->plot()), 0);
  // The same day with one point moved draws its line.
  std::vector<int32_t> moved = flat;
  moved[60] = 1004000;
  pane->SetData(Series(moved, 1000000), nullptr);
  s.FillRect({0, 0, 260, 200}, host::RGB(0, 0, 0));
  pane->Draw(s, {0, 0, 260, 200});
  EXPECT_GT(Count(s, kWhiteLine, pane->plot()), 100);
}

TEST_F(TrendChartTest, PriceAxisDrawsAThickMiddleLine) {
  auto pane = Pane<CDrawIndexCurve>(false);
  pane->SetData(Series({1000000, 1010000}, 1000000), nullptr);
  host::Surface s(260, 200);
  s.FillRect({0, 0, 260, 200}, host::RGB(0, 0, 0));
  pane->Draw(s, {0, 0, 260, 200});
  const host::ColorRef grid = frame.GetColor(24);
  const int middle = pane->geometry().RowY(5);
  // Column 15 lies between grid columns and away from the line's points.
  for (int y : {middle - 1, middle, middle + 1}) EXPECT_EQ(s.GetPixel(15, y), grid) << y;
  const int row = pane->geometry().RowY(3);
  EXPECT_EQ(s.GetPixel(15, row), grid);
  EXPECT_NE(s.GetPixel(15, row - 1), grid) << "other row lines are thin";
}

TEST_F(TrendChartTest, OddRowCountInEvenModeLosesItsTopRow) {
  // 198 pixels give 11 rows of 18; the price panes keep 10 so the middle line is the close.
  auto pane = std::make_unique<CDrawIndexCurve>(Rect{0, 0, 242, 198}, Rect{}, true);
  EXPECT_EQ(pane->rows(), 10);
  auto volume = std::make_unique<CDrawVolumeBars>(Rect{0, 0, 242, 198}, Rect{});
  EXPECT_EQ(volume->rows(), 11);
}

TEST_F(TrendChartTest, StockScaleSpansAtLeastATickPerRow) {
  auto pane = Pane<CDrawStockCurve>(false);
  // Prices at 10.00 with 2 decimals: 5 rows up need at least 0.05 of range.
  CurveSeriesSet data = Series({10000, 10000, 10010}, 10000);
  std::vector<int32_t> averages{10000, 10000, 10003};
  data.series_count = 2;
  data.series[1] = averages;
  pane->SetData(data, nullptr);
  EXPECT_EQ(pane->half_range(), 50);
  // The day's range, when given, widens it.
  data.day_high = 10300;
  data.day_low = 9900;
  pane->SetData(data, nullptr);
  EXPECT_EQ(pane->half_range(), 300);
}

// Export: one row per point with each series' value, prices as the pane shows them.
TEST_F(TrendChartTest, PanesExportTheirPointsRowByRow) {
  using Rows = std::vector<std::vector<std::string>>;
  // The panes borrow their series: the vectors outlive them.
  const std::vector<int32_t> prices{10000, 10000, 10010};
  auto stock = Pane<CDrawStockCurve>(false);
  CurveSeriesSet data = Series(prices, 10000);
  std::vector<int32_t> averages{10000, 10000, 10004};
  data.series_count = 2;
  data.series[1] = averages;
  stock->SetData(data, nullptr);
  Rows rows;
  stock->Export(rows);
  EXPECT_EQ(rows, (Rows{{"序号", "价格", "均价"},
                        {"0", "10.00", "10.00"},
                        {"1", "10.00", "10.00"},
                        {"2", "10.01", "10.00"}}));

  auto volume = Pane<CDrawVolumeBars>();
  const std::vector<int32_t> minute_volumes{120, 0, 3400000};
  CurveSeriesSet volumes = Series(minute_volumes, 0);
  volume->SetData(volumes, nullptr);
  rows.clear();
  volume->Export(rows);
  EXPECT_EQ(rows, (Rows{{"序号", "成交量"}, {"0", "120"}, {"1", "0"}, {"2", "3400000"}}));

  // The index pane's bars are signed counts, not prices; a series shorter than the count
  // leaves its cells empty.
  auto index = Pane<CDrawIndexCurve>(true);
  const std::vector<int32_t> index_values{1000000, 1023000};
  CurveSeriesSet breadth = Series(index_values, 1000000);
  std::vector<int32_t> second{1001000};
  std::vector<int32_t> bars{-7, 12};
  breadth.series_count = 3;
  breadth.series[1] = second;
  breadth.series[2] = bars;
  index->SetData(breadth, nullptr);
  rows.clear();
  index->Export(rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"序号", "指数", "第二指数线", "红绿柱"}));
  EXPECT_EQ(rows[1][3], "-7");
  EXPECT_EQ(rows[2][2], "");
  EXPECT_EQ(rows[2][3], "12");
}

TEST_F(TrendChartTest, VolumeMaximumStartsAfreshOnAFullLoadAndSkipsBackwardVolumes) {
  auto pane = Pane<CDrawVolumeBars>();
  std::vector<int32_t> v{100, 500, 300};
  pane->SetData(Series(v, 0), nullptr);
  EXPECT_EQ(pane->maximum(), 500);
  v = {100, 200, 50};
  pane->SetData(Series(v, 0), nullptr);
  EXPECT_EQ(pane->maximum(), 200) << "a full load forgets the old maximum";
  v.push_back(150);
  pane->SetData(Series(v, 0, 2), nullptr);
  EXPECT_EQ(pane->maximum(), 200) << "an update folds the maximum it had";

  // A minute whose volume went backwards draws no bar; nothing is drawn at all without volume.
  v = {100, -400, 100};
  pane->SetData(Series(v, 0), nullptr);
  host::Surface s(260, 200);
  s.FillRect({0, 0, 260, 200}, host::RGB(0, 0, 0));
  pane->Draw(s, {0, 0, 260, 200});
  const host::ColorRef bar = frame.GetColor(36);
  // Points 0, 1 and 2 stand at x 1, 2 and 3.
  EXPECT_GT(Count(s, bar, {1, 0, 2, 180}), 0);
  EXPECT_EQ(Count(s, bar, {2, 0, 3, 180}), 0);
  EXPECT_GT(Count(s, bar, {3, 0, 4, 180}), 0);
  pane->SetData(Series({0, 0, 0}, 0), nullptr);
  s.FillRect({0, 0, 260, 200}, host::RGB(0, 0, 0));
  pane->Draw(s, {0, 0, 260, 200});
  EXPECT_EQ(Count(s, bar, pane->plot()), 0);
}

// A drawing that covers a rectangle and records what reaches it.
class BoxDrawing : public CurveDrawing {
 public:
  explicit BoxDrawing(Rect box) : box_(box) {}
  bool HitTest(const CDrawCurve&, host::Point p) const override { return box_.Contains(p); }
  int HandleAt(const CDrawCurve&, host::Point) const override { return 2; }
  void Drag(CDrawCurve&, int handle, host::Point p) override {
    drags.push_back(handle);
    box_.right = p.x;
  }
  void Release(CDrawCurve&, int handle, host::Point) override { releases.push_back(handle); }
  int OnKey(unsigned vk) override {
    keys.push_back(vk);
    return 1;
  }
  void Draw(host::Surface&, const CDrawCurve&, bool) const override {}
  Rect Area(const CDrawCurve&) const override { return box_; }
  std::vector<int> drags, releases;
  std::vector<unsigned> keys;

 private:
  Rect box_;
};

TEST_F(TrendChartTest, ChartsHostLineDrawings) {
  auto* page = doc.AddView(std::make_unique<CBasePageView>());
  ASSERT_TRUE(page->Create(nullptr, {0, 0, 300, 200}, host::WindowKind::kTopLevel));
  auto pane = Pane<CDrawIndexCurve>(true);
  int made = 0;
  pane->set_drawing_factory([&](int tool, const CDrawCurve&, host::Point p) {
    ++made;
    EXPECT_EQ(tool, 1);
    return NewCurveDrawing{std::make_unique<BoxDrawing>(Rect{p.x, p.y, p.x + 10, p.y + 10}), 7};
  });
  // With a tool chosen a press places a drawing and the page goes back to selecting.
  page->SetToolMode(ToolMode::kLine);
  EXPECT_EQ(pane->PressAt({20, 20}, page), 1);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(page->tool_mode(), ToolMode::kSelect);
  ASSERT_EQ(pane->drawings().size(), 1u);
  auto* first = static_cast<BoxDrawing*>(pane->drawings()[0].get());
  EXPECT_EQ(pane->selected_drawing(), first);
  EXPECT_TRUE(pane->DragTo({40, 25}, page));
  EXPECT_EQ(first->drags, std::vector<int>{7}) << "the new drawing's second anchor";

  // Without a tool the newest drawing under the press is selected; elsewhere the answer is the
  // point under the press, plus one.
  pane->AddDrawing(std::make_unique<BoxDrawing>(Rect{15, 15, 30, 30}));
  auto* second = static_cast<BoxDrawing*>(pane->drawings()[1].get());
  EXPECT_EQ(pane->PressAt({22, 22}, page), 1);
  EXPECT_EQ(pane->selected_drawing(), second);
  EXPECT_EQ(pane->PressAt({101, 150}, page), 101);
  EXPECT_EQ(pane->selected_drawing(), nullptr);
  EXPECT_FALSE(pane->DragTo({50, 50}, page));

  // Keys go to the selected drawing; Delete removes it.
  EXPECT_EQ(pane->OnKey(65, 1, 0, page), 0) << "nothing selected";
  EXPECT_EQ(pane->PressAt({35, 22}, page), 1);
  EXPECT_EQ(pane->selected_drawing(), first);
  EXPECT_EQ(pane->OnKey(65, 1, 0, page), 1);
  EXPECT_EQ(first->keys, std::vector<unsigned>{65});
  EXPECT_EQ(pane->OnKey(46, 1, 0, page), 1);
  ASSERT_EQ(pane->drawings().size(), 1u);
  EXPECT_EQ(pane->drawings()[0].get(), second);
  EXPECT_EQ(pane->selected_drawing(), nullptr);
}

TEST(TrendTimeAxis, GridLabelsAndReadoutTimes) {
  TrendTimeAxis axis;
  axis.day = 20240315;
  const int expected[] = {570, 630, 690, 840, 900};  // 09:30 10:30 11:30 14:00 15:00
  for (int k = 0; k <= 8; k += 2) EXPECT_EQ(axis.GridLabelMinutes(k), expected[k / 2]) << k;
  EXPECT_EQ(axis.ReadoutTime(0), 3150930);
  EXPECT_EQ(axis.ReadoutTime(120), 3151130);
  EXPECT_EQ(axis.ReadoutTime(121), 3151301);
  EXPECT_EQ(axis.ReadoutTime(240), 3151500);
}

// --- the index trend composite

class IndexTrendTest : public TrendChartTest {
 protected:
  IndexTrendTest() {
    security.code = protocol::SecurityCode::Make(0x10, "000001");
    security.previous_close = 1000000;
    trend =
        std::make_unique<CDrawIndexTrend>(Rect{}, security, 5.0f / 12, TrendTimeAxis{}, 1000, 2);
    price.reset(trend->TakePricePane().release());
    volume.reset(trend->TakeVolumePane().release());
    readout.reset(trend->TakeReadout().release());
    readout->SetupPanel(nullptr, ReadoutKind::kIndexTrend);
    trend->MoveTo({0, 0, 400, 300}, nullptr);
  }
  void Deliver(const std::vector<uint8_t>& payload) {
    PageReply r{*protocol::ReplyHeader::Parse(payload), payload};
    trend->OnReply(r, nullptr);
  }
  static std::vector<uint8_t> Trend(std::vector<protocol::TrendPoint> points) {
    protocol::ReplyHeader h;
    h.type = rt::kIndexTrend;
    return protocol::BuildIndexTrendReply(h, {}, points);
  }
  static std::vector<uint8_t> Push(std::vector<protocol::QuoteUpdate> updates) {
    protocol::ReplyHeader h;
    h.type = rt::kQuoteUpdate;
    return protocol::BuildQuoteUpdateReply(h, updates);
  }
  static protocol::QuoteUpdate Update(int minute, int32_t price, int32_t volume,
                                      uint16_t position = 0) {
    protocol::QuoteUpdate u;
    u.position = position;
    u.minute = static_cast<uint16_t>(minute);
    u.quote.last = price;
    u.quote.volume = volume;
    return u;
  }

  protocol::CodeRecord security{};
  std::unique_ptr<CDrawIndexTrend> trend;
  std::unique_ptr<CDrawIndexCurve> price;
  std::unique_ptr<CDrawVolumeBars> volume;
  std::unique_ptr<ReadoutTable> readout;
};

TEST_F(IndexTrendTest, FullLoadCarriesPricesAndTakesMinuteVolumes) {
  // A minute without trade and price takes the one before; point 0 the previous close.
  Deliver(Trend({{0, 0}, {1001000, 50}, {0, 50}, {1002000, 80}}));
  EXPECT_EQ(trend->count(), 4);
  EXPECT_EQ(std::vector<int32_t>(trend->prices().begin(), trend->prices().begin() + 4),
            (std::vector<int32_t>{1000000, 1001000, 1001000, 1002000}));
  EXPECT_EQ(std::vector<int32_t>(trend->volumes().begin(), trend->volumes().begin() + 4),
            (std::vector<int32_t>{0, 50, 0, 30}));
  EXPECT_EQ(price->count(), 4);
  EXPECT_EQ(volume->maximum(), 50);
}

TEST_F(IndexTrendTest, PushesUpdateTheMinuteOrFillTheGapToANewOne) {
  Deliver(Push({Update(0, 1001000, 10)}));
  EXPECT_EQ(trend->count(), 0) << "nothing to extend before the full reply";
  Deliver(Trend({{1001000, 10}, {1002000, 30}, {1003000, 60}}));
  // Minute 2 again, then minute 5: 3 and 4 carry the price with no volume.
  Deliver(Push({Update(2, 1004000, 70), Update(1, 999000, 75, 3)}));
  EXPECT_EQ(trend->prices()[2], 1004000);
  EXPECT_EQ(trend->volumes()[2], 40);
  EXPECT_EQ(trend->count(), 3) << "a record at another position is not this chart's";
  Deliver(Push({Update(5, 1006000, 100)}));
  EXPECT_EQ(trend->count(), 6);
  EXPECT_EQ(std::vector<int32_t>(trend->prices().begin(), trend->prices().begin() + 6),
            (std::vector<int32_t>{1001000, 1002000, 1004000, 1004000, 1004000, 1006000}));
  EXPECT_EQ(std::vector<int32_t>(trend->volumes().begin(), trend->volumes().begin() + 6),
            (std::vector<int32_t>{10, 20, 40, 0, 0, 30}));
  EXPECT_EQ(price->count(), 6);
  EXPECT_EQ(volume->count(), 6);
  // A minute past the day's points is ignored.
  Deliver(Push({Update(241, 1, 200), Update(0xFFFF, 1, 300)}));
  EXPECT_EQ(trend->count(), 6);
}

TEST_F(IndexTrendTest, BreadthReplyAddsTheSecondLineAndBarsAndPushesExtendThem) {
  protocol::ReplyHeader h;
  h.type = rt::kLeadIndicator;
  // A zero change at the first point is the previous close; later zeros repeat the last change.
  const std::vector<protocol::LeadTrendPoint> points{{1001000, 10, 0, 30, 10},
                                                     {1002000, 20, 100, 25, 30},
                                                     {1003000, 30, 0, 20, 20},
                                                     {1004000, 40, 0, 10, 15},
                                                     {1005000, 50, -50, 5, 0}};
  const std::vector<uint8_t> reply = protocol::BuildLeadTrendReply(h, {1006000, 999000, 1}, points);
  const std::vector<uint8_t> copy = reply;
  Deliver(reply);
  EXPECT_EQ(reply, copy) << "the reply is read, never written";
  ASSERT_EQ(trend->count(), 5);
  EXPECT_EQ(std::vector<int32_t>(trend->second_line().begin(), trend->second_line().begin() + 5),
            (std::vector<int32_t>{1000000, 1010000, 1010000, 1010000, 995000}));
  EXPECT_EQ(std::vector<int32_t>(trend->bars().begin(), trend->bars().begin() + 5),
            (std::vector<int32_t>{20, -5, 0, -5, 5}));
  Deliver(Push({Update(7, 1007000, 70)}));
  ASSERT_EQ(trend->count(), 8);
  for (int i = 5; i < 8; ++i) {
    EXPECT_EQ(trend->second_line()[static_cast<size_t>(i)], 995000) << i;
    EXPECT_EQ(trend->bars()[static_cast<size_t>(i)], 0) << i;
  }
}

TEST_F(IndexTrendTest, StylusMovesTheCursorInEitherPane) {
  Deliver(Trend({{1001000, 10}, {1002000, 30}, {1003000, 60}}));
  const int y_price = (price->plot().top + price->plot().bottom) / 2;
  const int y_volume = (volume->plot().top + volume->plot().bottom) / 2;
  // A pixel right of point i's column: the index under x is rounded toward minus infinity.
  auto x = [&](int i) { return volume->PointX(i) + 1; };
  EXPECT_EQ(trend->HitHandle(x(1), y_price, nullptr, true), 1);
  EXPECT_EQ(trend->cursor(), 1);
  EXPECT_TRUE(readout->visible());
  trend->MoveHandle(1, x(2), y_volume, nullptr);
  EXPECT_EQ(trend->cursor(), 2);
  // A point beyond the day so far leaves the cursor where it is.
  trend->MoveHandle(1, x(100), y_volume, nullptr);
  EXPECT_EQ(trend->cursor(), 2);
  EXPECT_EQ(trend->HitHandle(x(0), y_volume, nullptr, true), 1);
  EXPECT_EQ(trend->cursor(), 0);
  // Below both panes (the time labels) the press is not the chart's.
  EXPECT_EQ(trend->HitHandle(100, 295, nullptr, true), 0);
  EXPECT_EQ(trend->HitHandle(price->PointX(1), y_price, nullptr, false), 0) << "hover";
}

TEST_F(IndexTrendTest, PushGapsBeforeAnyBreadthReplyTouchOnlyPricesAndVolumes) {
  Deliver(Trend({{1001000, 10}}));
  Deliver(Push({Update(4, 1002000, 20)}));
  EXPECT_EQ(trend->count(), 5);
  EXPECT_TRUE(trend->second_line().empty());
  EXPECT_TRUE(trend->bars().empty());
}

TEST_F(IndexTrendTest, CursorKeysAndTheReadout) {
  Deliver(Trend({{1001000, 10}, {1002000, 30}, {1003000, 60}}));
  struct Step {
    unsigned key;
    int taken;
    int cursor;
  };
  const Step steps[] = {
      {27, 0, -1},                          // Esc with a hidden cursor goes on to the page
      {36, 0, -1},                          // so do Home
      {35, 0, -1},                          // and End
      {37, 1, 2},                           // Left shows the cursor on the last point
      {37, 1, 1},  {37, 1, 0}, {37, 1, 0},  // not below 0
      {35, 1, 2},  {39, 1, 2},              // End, Right not beyond the last point
      {36, 1, 0},                           // Home
      {27, 1, -1},                          // Esc hides it
      {39, 1, 0},                           // Right shows it on point 0
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(trend->OnKey(s.key, 1, 0, nullptr), s.taken);
    EXPECT_EQ(trend->cursor(), s.cursor);
    EXPECT_EQ(readout->visible(), s.cursor >= 0);
  }
  EXPECT_EQ(trend->OnKey(65, 1, 0, nullptr), 0) << "other keys are the page's";
  trend->MoveCursor(1, nullptr);
  EXPECT_NE(readout->GetCellText(0, 3).find("1002.00"), std::string::npos)
      << readout->GetCellText(0, 3);
}

}  // namespace
}  // namespace yilan::pages
