// The index trend with one breadth indicator: where its three panes go, what each breadth reply
// loads, how pushes move the live point and fill gaps (a long-short push takes the record's
// counts, or keeps the value it had), and the cursor that the indicator's strip follows.
#include "pages/quotes/draw_breadth_trend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"
#include "protocol/trend_replies.h"

namespace yilan::pages {
namespace {

namespace rt = protocol::request_type;
using host::Rect;

TEST(BreadthTrendLayout, PanesStackFromTheTimeStripUp) {
  struct Case {
    const char* what;
    Rect r;
    float volume, indicator;
    BreadthPaneRects expected;
  };
  const Case cases[] = {
      // Usable 400: the indicator 112, the volume 96, the price pane 9 pixels into the volume.
      {"default shares",
       {0, 0, 600, 430},
       0.24f,
       0.28f,
       {{0, 0, 600, 211}, {0, 202, 600, 298}, {0, 298, 600, 410}}},
      {"moved",
       {5, 40, 305, 170},
       0.25f,
       0.25f,
       {{5, 40, 305, 109}, {5, 100, 305, 125}, {5, 125, 305, 150}}},
      // Usable 10: 2.5 rounds up for both; the price pane stops at the indicator pane.
      {"rounding",
       {0, 0, 100, 40},
       0.25f,
       0.25f,
       {{0, 0, 100, 17}, {0, 14, 100, 17}, {0, 17, 100, 20}}},
      {"no usable height",
       {0, 0, 100, 10},
       0.24f,
       0.28f,
       {{0, 0, 100, 0}, {0, 0, 100, 0}, {0, 0, 100, 0}}},
      // Shares above the whole: nothing reaches above the composite.
      {"shares above 1",
       {0, 0, 600, 430},
       0.8f,
       0.8f,
       {{0, 0, 600, 9}, {0, 0, 600, 90}, {0, 90, 600, 410}}},
  };
  for (const Case& c : cases) {
    const BreadthPaneRects got = BreadthTrendLayout(c.r, c.volume, c.indicator);
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_LE(got.price.top, got.price.bottom) << c.what;
    EXPECT_LE(got.volume.top, got.volume.bottom) << c.what;
  }
}

TEST(BreadthTrendLayout, KindsChooseTheIndicatorAndItsRequest) {
  struct Case {
    int kind;
    std::optional<BreadthIndicator> indicator;
    protocol::RequestType type;
  };
  const Case cases[] = {{21, BreadthIndicator::kAdl, rt::kBreadthAdl},
                        {30, BreadthIndicator::kAdl, rt::kBreadthAdl},
                        {22, BreadthIndicator::kLongShort, rt::kBreadthLongShort},
                        {31, BreadthIndicator::kLongShort, rt::kBreadthLongShort},
                        {23, BreadthIndicator::kBuySell, rt::kBreadthBuySellForce},
                        {32, BreadthIndicator::kBuySell, rt::kBreadthBuySellForce},
                        {20, std::nullopt, 0},
                        {33, std::nullopt, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(BreadthIndicatorOfKind(c.kind), c.indicator) << c.kind;
    if (c.indicator) {
      EXPECT_EQ(BreadthRequestType(*c.indicator), c.type) << c.kind;
    }
  }
}

class BreadthTrendTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureApplication(); }

  void Make(BreadthIndicator indicator) {
    security.code = protocol::SecurityCode::Make(0x10, "000001");
    security.previous_close = 1000000;
    trend =
        std::make_unique<CDrawBreadthTrend>(Rect{}, security, indicator, TrendTimeAxis{}, 1000, 2);
    trend->set_owner(&doc);
    price.reset(trend->TakePricePane().release());
    volume.reset(trend->TakeVolumePane().release());
    chart.reset(trend->TakeIndicatorPane().release());
    readout.reset(trend->TakeReadout().release());
    for (CDrawObj* o : {static_cast<CDrawObj*>(price.get()), static_cast<CDrawObj*>(volume.get()),
                        static_cast<CDrawObj*>(chart.get())})
      o->set_owner(&doc);
    readout->SetupPanel(nullptr, ReadoutKind::kIndexTrend);
    trend->MoveTo({0, 0, 600, 430}, nullptr);
  }
  void Deliver(const std::vector<uint8_t>& payload) {
    PageReply r{*protocol::ReplyHeader::Parse(payload), payload};
    trend->OnReply(r, nullptr);
  }
  static std::vector<uint8_t> Reply(protocol::RequestType type,
                                    std::vector<protocol::BreadthTrendPoint> points) {
    protocol::ReplyHeader h;
    h.type = type;
    protocol::IndexBlock block;
    block.high = 1010000;
    block.low = 990000;
    return protocol::BuildBreadthTrendReply(h, block, points);
  }
  struct Live {
    int minute;
    int32_t price, volume;
    int16_t rising = 0, falling = 0;
    int32_t buy = 0, sell = 0, adl = 0;
    uint16_t position = 0;
  };
  static std::vector<uint8_t> Push(std::vector<Live> records) {
    std::vector<protocol::QuoteUpdate> updates;
    for (const Live& l : records) {
      protocol::IndexBlock b;
      b.last = l.price;
      b.high = 1010000;
      b.low = 990000;
      b.volume = l.volume;
      b.rising = l.rising;
      b.falling = l.falling;
      b.buy_orders = l.buy;
      b.sell_orders = l.sell;
      protocol::QuoteUpdate u;
      u.position = l.position;
      u.minute = static_cast<uint16_t>(l.minute);
      u.quote = protocol::QuoteBlockOfIndex(b, l.adl, 0);
      updates.push_back(u);
    }
    protocol::ReplyHeader h;
    h.type = rt::kQuoteUpdate;
    return protocol::BuildQuoteUpdateReply(h, updates);
  }
  std::vector<int32_t> Series(int k, int n) const {
    return {trend->series(k).begin(), trend->series(k).begin() + n};
  }

  testing::FakePageFrame frame;
  CPageDoc doc{&frame};
  protocol::CodeRecord security{};
  std::unique_ptr<CDrawBreadthTrend> trend;
  std::unique_ptr<CDrawIndexCurve> price;
  std::unique_ptr<CDrawVolumeBars> volume;
  std::unique_ptr<CDrawIndicatorChart> chart;
  std::unique_ptr<ReadoutTable> readout;
};

TEST_F(BreadthTrendTest, ANegativeShareKeepsTheCurrentOneAndThePanesFollow) {
  Make(BreadthIndicator::kBuySell);
  EXPECT_FLOAT_EQ(trend->volume_share(), 0.24f);
  EXPECT_FLOAT_EQ(trend->indicator_share(), 0.28f);
  trend->SetShares(0.3f, -1, nullptr);
  EXPECT_FLOAT_EQ(trend->volume_share(), 0.3f);
  EXPECT_FLOAT_EQ(trend->indicator_share(), 0.28f);
  trend->SetShares(-1, 0.2f, nullptr);
  EXPECT_FLOAT_EQ(trend->volume_share(), 0.3f);
  EXPECT_FLOAT_EQ(trend->indicator_share(), 0.2f);
  const BreadthPaneRects expected = BreadthTrendLayout({0, 0, 600, 430}, 0.3f, 0.2f);
  EXPECT_EQ(price->position(), expected.price);
  EXPECT_EQ(volume->position(), expected.volume);
  EXPECT_EQ(chart->position(), expected.indicator);
}

TEST_F(BreadthTrendTest, EachReplyLoadsItsIndicatorAndOnlyItsOwn) {
  struct Case {
    BreadthIndicator indicator;
    const char* chart_class;
    std::vector<int32_t> first, second;
  };
  // a and b of each point: counts (long-short = a - b), the ADL, or buying and selling.
  const std::vector<protocol::BreadthTrendPoint> points{
      {0, 0, 30, 10}, {1001000, 50, 25, 30}, {0, 50, 20, 20}, {1002000, 80, -5, 7}};
  const Case cases[] = {
      {BreadthIndicator::kAdl, "CDrawAdlChart", {30, 25, 20, -5}, {}},
      {BreadthIndicator::kLongShort, "CDrawLongShortChart", {20, -5, 0, -12}, {}},
      {BreadthIndicator::kBuySell, "CDrawBuySellChart", {30, 25, 20, -5}, {10, 30, 20, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart_class);
    Make(c.indicator);
    EXPECT_STREQ(chart->ClassName(), c.chart_class);
    // Another indicator's reply is not this chart's.
    for (protocol::RequestType other :
         {rt::kBreadthAdl, rt::kBreadthLongShort, rt::kBreadthBuySellForce}) {
      if (other != trend->request_type()) Deliver(Reply(other, points));
    }
    EXPECT_EQ(trend->count(), 0);
    Deliver(Reply(trend->request_type(), points));
    ASSERT_EQ(trend->count(), 4);
    // Rule of the full load: point 0 without trade or price is the previous close, a minute
    // without either carries the price before it.
    EXPECT_EQ(std::vector<int32_t>(trend->prices().begin(), trend->prices().begin() + 4),
              (std::vector<int32_t>{1000000, 1001000, 1001000, 1002000}));
    EXPECT_EQ(std::vector<int32_t>(trend->volumes().begin(), trend->volumes().begin() + 4),
              (std::vector<int32_t>{0, 50, 0, 30}));
    EXPECT_EQ(Series(0, 4), c.first);
    if (!c.second.empty()) {
      EXPECT_EQ(Series(1, 4), c.second);
    }
    EXPECT_EQ(price->count(), 4);
    EXPECT_EQ(volume->count(), 4);
    EXPECT_EQ(chart->count(), 4);
    EXPECT_EQ(chart->strip_point(), 3);
  }
}

TEST_F(BreadthTrendTest, LongShortPushTakesTheRecordsCountsOrKeepsItsValue) {
  Make(BreadthIndicator::kLongShort);
  Deliver(Reply(rt::kBreadthLongShort, {{1001000, 10, 30, 10}, {1002000, 30, 25, 20}}));
  ASSERT_EQ(Series(0, 2), (std::vector<int32_t>{20, 5}));
  // The live minute with counts: their difference.
  Deliver(Push({{1, 1003000, 40, 40, 15}}));
  EXPECT_EQ(trend->count(), 2);
  EXPECT_EQ(Series(0, 2), (std::vector<int32_t>{20, 25}));
  // The same minute from a record without counts keeps 25, not 0.
  Deliver(Push({{1, 1003500, 45}}));
  EXPECT_EQ(Series(0, 2), (std::vector<int32_t>{20, 25}));
  EXPECT_EQ(trend->prices()[1], 1003500);
  // A new minute without counts, over a gap: every new point carries 25.
  Deliver(Push({{4, 1004000, 60}}));
  ASSERT_EQ(trend->count(), 5);
  EXPECT_EQ(Series(0, 5), (std::vector<int32_t>{20, 25, 25, 25, 25}));
  // Then counts that fall below zero.
  Deliver(Push({{5, 1000000, 70, 3, 40}}));
  EXPECT_EQ(Series(0, 6), (std::vector<int32_t>{20, 25, 25, 25, 25, -37}));
  EXPECT_EQ(chart->count(), 6);
  EXPECT_EQ(chart->StripValues(chart->strip_point()).at(0).text, "-37");
}

TEST_F(BreadthTrendTest, AdlAndForcePushesFillGapsTheirOwnWay) {
  Make(BreadthIndicator::kAdl);
  Deliver(Reply(rt::kBreadthAdl, {{1001000, 10, 4, 0}, {1002000, 30, 6, 0}}));
  Deliver(Push({{1, 1002500, 35, 0, 0, 0, 0, 9}, {4, 1003000, 50, 0, 0, 0, 0, 12}}));
  ASSERT_EQ(trend->count(), 5);
  // The gap copies the ADL before it.
  EXPECT_EQ(Series(0, 5), (std::vector<int32_t>{4, 9, 9, 9, 12}));
  EXPECT_EQ(std::vector<int32_t>(trend->volumes().begin(), trend->volumes().begin() + 5),
            (std::vector<int32_t>{10, 25, 0, 0, 15}));

  Make(BreadthIndicator::kBuySell);
  Deliver(Reply(rt::kBreadthBuySellForce, {{1001000, 10, 500, 400}}));
  // A record at another position is another security's.
  Deliver(Push({{3, 1002000, 30, 0, 0, 700, 300, 0, 2}}));
  EXPECT_EQ(trend->count(), 1);
  Deliver(Push({{3, 1002000, 30, 0, 0, 700, 300}}));
  ASSERT_EQ(trend->count(), 4);
  // Gap points have no buying or selling.
  EXPECT_EQ(Series(0, 4), (std::vector<int32_t>{500, 0, 0, 700}));
  EXPECT_EQ(Series(1, 4), (std::vector<int32_t>{400, 0, 0, 300}));
  // Minutes past the day are ignored.
  Deliver(Push({{241, 1, 99, 0, 0, 1, 1}}));
  EXPECT_EQ(trend->count(), 4);
}

TEST_F(BreadthTrendTest, CursorRunsOverTheThreePanesAndTheStripFollowsIt) {
  Make(BreadthIndicator::kAdl);
  Deliver(Reply(rt::kBreadthAdl, {{1001000, 10, 4, 0}, {1002000, 30, 6, 0}, {1003000, 60, 8, 0}}));
  EXPECT_EQ(trend->OnKey(27, 1, 0, nullptr), 0) << "Esc without a cursor is the page's";
  EXPECT_EQ(trend->OnKey(37, 1, 0, nullptr), 1);
  EXPECT_EQ(trend->cursor(), 2);
  EXPECT_TRUE(readout->visible());
  EXPECT_EQ(trend->OnKey(36, 1, 0, nullptr), 1);
  EXPECT_EQ(trend->cursor(), 0);
  EXPECT_EQ(chart->strip_point(), 0);
  EXPECT_EQ(chart->StripValues(chart->strip_point()).at(0).text, "+4");
  // A push keeps the strip on the cursor.
  Deliver(Push({{2, 1003500, 70, 0, 0, 0, 0, 11}}));
  EXPECT_EQ(chart->strip_point(), 0);
  // A press in the indicator pane moves the cursor there.
  const int y = (chart->plot().top + chart->plot().bottom) / 2;
  EXPECT_EQ(trend->HitHandle(volume->PointX(1) + 1, y, nullptr, true), 1);
  EXPECT_EQ(trend->cursor(), 1);
  EXPECT_EQ(chart->strip_point(), 1);
  // Below the panes (the time labels) the press is not the chart's.
  EXPECT_EQ(trend->HitHandle(100, 425, nullptr, true), 0);
  EXPECT_EQ(trend->OnKey(27, 1, 0, nullptr), 1);
  EXPECT_FALSE(readout->visible());
  EXPECT_EQ(chart->strip_point(), 2) << "without a cursor the strip shows the last point";

  JsonWriter out;
  trend->Describe(out);
  const std::string& text = out.str();
  EXPECT_NE(text.find("\"indicator\":\"adl\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"last_values\":[11]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"time_labels\":[\"09:30\",\"10:30\",\"11:30\",\"14:00\",\"15:00\"]"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace yilan::pages
