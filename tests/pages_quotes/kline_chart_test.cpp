// The K-line chart and its panes on an offscreen surface: the drawing style of each indicator
// class, candle colours, the layout, replies merged into the panes, the readouts as drawn, the
// cursor keys and zoom, and the MIKE panel.
#include "pages/quotes/kline_chart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "analysis/indicator_factory.h"
#include "base/settings_store.h"
#include "host/surface.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/line_drawing.h"
#include "pages_framework/fake_page_frame.h"

namespace yilan::pages {
namespace {

using analysis::KLineRecord;
using host::Rect;

constexpr unsigned kLeft = 37;
constexpr unsigned kRight = 39;
constexpr unsigned kEscape = 27;
constexpr unsigned kHome = 36;
constexpr unsigned kEnd = 35;

// `n` daily bars of one year (28 days a month keeps every date valid), closes wandering.
std::vector<KLineRecord> DailyBars(int n, int year, int32_t base = 10000) {
  std::vector<KLineRecord> out;
  for (int k = 0; k < n; ++k) {
    KLineRecord r;
    r.date = year * 10000 + (1 + k / 28) * 100 + 1 + k % 28;
    r.open = base + (k * 37) % 500;
    r.close = base + (k * 53 + 120) % 500;
    r.high = std::max(r.open, r.close) + 40 + k % 7;
    r.low = std::min(r.open, r.close) - 30 - k % 5;
    r.volume = 1000 + (k * 91) % 700;
    r.amount = r.volume * 10;
    out.push_back(r);
  }
  return out;
}

analysis::MarketClock Clock() {
  analysis::MarketClock c;
  c.date = 20201215;
  return c;
}

class KLineChartTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureApplication(); }
  std::unique_ptr<KLineChart> Chart(const Rect& r, int indicator = 1) {
    auto c = std::make_unique<KLineChart>(r, indicator, analysis::kKLineDay);
    c->set_owner(&doc);
    c->MoveTo({r.left, r.top, r.right, r.bottom + 1}, nullptr);
    c->MoveTo(r, nullptr);
    return c;
  }
  std::string ReadoutText(const IndicatorPane& p) {
    std::string s;
    for (const auto& piece : p.ReadoutPieces(nullptr)) s += piece.text + "|";
    return s;
  }
  testing::FakePageFrame frame;
  CPageDoc doc{&frame};
};

TEST(IndicatorStyle, EachClassDrawsItsOwnWay) {
  struct Case {
    const char* name;
    IndicatorBars bars;
    std::vector<LineLook> looks;  // lines 0..
    bool panel;
  };
  using L = LineLook;
  const Case cases[] = {
      {"KLINE", IndicatorBars::kCandles, {L::kSolid, L::kSolid, L::kSolid}, false},
      {"EXPMA", IndicatorBars::kCandles, {L::kSolid, L::kSolid}, false},
      {"VOL", IndicatorBars::kVolumeBars, {L::kSolid, L::kSolid}, false},
      {"MACD", IndicatorBars::kNone, {L::kSolid, L::kSolid, L::kSignedBars}, false},
      {"DMA", IndicatorBars::kNone, {L::kSolid, L::kDotted}, false},
      {"TRIX", IndicatorBars::kNone, {L::kSolid, L::kDotted}, false},
      {"SAR", IndicatorBars::kOhlc, {L::kHidden, L::kHidden, L::kCircles, L::kCircles}, false},
      {"BOLL", IndicatorBars::kOhlc, {L::kSolid, L::kSolid, L::kSolid}, false},
      {"MIKE", IndicatorBars::kNone, {L::kHidden, L::kHidden, L::kHidden, L::kHidden}, true},
      {"RSI", IndicatorBars::kNone, {L::kSolid, L::kSolid}, false},
      {"W%R", IndicatorBars::kNone, {L::kSolid, L::kSolid, L::kSolid}, false},
  };
  for (const Case& c : cases) {
    const IndicatorStyle s = IndicatorStyleOf(c.name);
    EXPECT_EQ(s.bars, c.bars) << c.name;
    EXPECT_EQ(s.panel, c.panel) << c.name;
    for (size_t k = 0; k < c.looks.size(); ++k) {
      EXPECT_EQ(s.Look(static_cast<int>(k)), c.looks[k]) << c.name << " line " << k;
    }
  }
  EXPECT_EQ(IndicatorStyleOf("MACD").reference_colour, 50);
  EXPECT_EQ(IndicatorStyleOf("DMI").reference_colour, 51);
  // Every indicator the factory knows has a style that draws something.
  for (std::string_view name : analysis::AllIndicatorNames()) {
    const IndicatorStyle s = IndicatorStyleOf(name);
    bool draws = s.panel || s.bars != IndicatorBars::kNone;
    for (int k = 0; k < 4; ++k) draws = draws || s.Look(k) != LineLook::kHidden;
    EXPECT_TRUE(draws) << name;
  }
}

TEST_F(KLineChartTest, LayoutStacksThePanesOverTheDateAxis) {
  auto c = Chart({0, 0, 800, 600});
  // Usable height 578: indicator 162 (161.84), volume 139 (138.72).
  EXPECT_EQ(c->pane(KLineChart::kIndicatorPane).position(), (Rect{0, 418, 800, 580}));
  EXPECT_EQ(c->pane(KLineChart::kVolumePane).position(), (Rect{0, 278, 800, 417}));
  const Rect price = c->pane(KLineChart::kPricePane).position();
  EXPECT_EQ(price.bottom, 287) << "the price pane's bottom margin lies over the volume pane";
  EXPECT_EQ(price.top, c->header_height());
  // The plot keeps the margins and 12 pixels for the readout line.
  EXPECT_EQ(c->pane(KLineChart::kIndicatorPane).plot(), (Rect{70, 430, 798, 580}));
  EXPECT_EQ(c->pane(KLineChart::kIndicatorPane).readout_rect(), (Rect{80, 419, 768, 429}));
  // Default pitch 4: (728 - 2) / 4 bars.
  EXPECT_EQ(c->pane(KLineChart::kPricePane).visible_count(), 181);
  EXPECT_EQ(c->zoom_index(), 2);
}

TEST_F(KLineChartTest, PeriodNamesAndVolumeDivisors) {
  struct Case {
    int period;
    const char* name;  // GBK
    int divisor;
  };
  const Case cases[] = {{1, "5\xb7\xd6\xd6\xd3", 1},
                        {4, "60\xb7\xd6\xd6\xd3", 1},
                        {5, "\xc8\xd5\xcf\xdf", 1},
                        {6, "\xd6\xdc\xcf\xdf", 10},
                        {7, "\xd4\xc2\xcf\xdf", 10},
                        {0, "", 1},
                        {9, "", 1}};
  auto c = Chart({0, 0, 800, 600});
  for (const Case& k : cases) {
    c->SetPeriod(k.period, nullptr);
    EXPECT_EQ(c->period_name(), k.name) << k.period;
    EXPECT_EQ(c->volume_divisor(), k.divisor) << k.period;
    EXPECT_EQ(c->zoom_index(), 2) << "a period change starts at the default zoom, " << k.period;
  }
  // An unknown period still takes daily bars.
  EXPECT_EQ(c->AcceptBars(DailyBars(10, 2020), true, Clock(), nullptr), 10);
}

TEST_F(KLineChartTest, CandlesFallFilledRiseHollow) {
  auto c = Chart({0, 0, 800, 600}, 4);  // EXPMA draws candles too
  std::vector<KLineRecord> bars = DailyBars(2, 2020);
  bars[0] = {20200102, 11000, 12000, 9000, 10000, 500, 5000};  // falls
  bars[1] = {20200103, 10000, 12000, 9000, 11000, 500, 5000};  // rises
  ASSERT_EQ(c->AcceptBars(bars, true, Clock(), nullptr), 2);
  host::Surface s(800, 600);
  c->Draw(s, {0, 0, 800, 600});
  const host::ColorRef fall = frame.GetColor(48);
  const host::ColorRef rise = frame.GetColor(41);
  const host::ColorRef background = frame.GetColor(52);
  ASSERT_NE(fall, rise);
  ASSERT_NE(rise, background);
  for (int k : {KLineChart::kPricePane, KLineChart::kIndicatorPane}) {
    const IndicatorPane& p = c->pane(k);
    const host::Point f = p.PixelOf(0, 10500);
    const host::Point r = p.PixelOf(1, 10500);
    EXPECT_EQ(s.GetPixel(f.x, f.y), fall) << "a falling body is filled, pane " << k;
    EXPECT_EQ(s.GetPixel(f.x - 1, f.y), fall) << k;
    EXPECT_EQ(s.GetPixel(r.x, r.y), background) << "a rising body is hollow, pane " << k;
    EXPECT_EQ(s.GetPixel(r.x - 1, r.y), rise) << "outlined in the rise colour, pane " << k;
    // The wick reaches the high of both bars.
    const host::Point high = p.PixelOf(1, 11900);
    EXPECT_EQ(s.GetPixel(high.x, high.y), rise) << k;
  }
  // Volume bars: the falling bar filled, the rising one outlined.
  const IndicatorPane& v = c->pane(KLineChart::kVolumePane);
  const host::Point vf = v.PixelOf(0, 250);
  const host::Point vr = v.PixelOf(1, 250);
  EXPECT_EQ(s.GetPixel(vf.x, vf.y), fall);
  EXPECT_EQ(s.GetPixel(vr.x, vr.y), background);
  EXPECT_EQ(s.GetPixel(vr.x - 1, vr.y), rise);
}

TEST_F(KLineChartTest, RepliesShowTheNewestBarsAndOlderHistoryShiftsTheCursor) {
  auto c = Chart({0, 0, 300, 400});
  const int visible = c->pane(0).visible_count();
  ASSERT_EQ(visible, 56);
  ASSERT_EQ(c->AcceptBars(DailyBars(120, 2020), true, Clock(), nullptr), 120);
  EXPECT_EQ(c->TakeLastReplyCount(), 120);
  EXPECT_FALSE(c->cursor_shown());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(c->pane(k).bars(), 120) << k;
    EXPECT_EQ(c->pane(k).first_visible(), 120 - visible) << "newest bars right-aligned, " << k;
    EXPECT_EQ(c->pane(k).cursor(), 119) << "readouts on the newest bar, " << k;
    EXPECT_FALSE(c->pane(k).ReadoutPieces(nullptr).empty()) << k;
  }
  EXPECT_EQ(ReadoutText(c->pane(KLineChart::kPricePane)).substr(0, 5), "5PMA|");

  c->MoveCursor(110, nullptr);
  ASSERT_EQ(c->AcceptBars(DailyBars(100, 2019), true, Clock(), nullptr), 100);
  EXPECT_EQ(c->series().size(), 220);
  EXPECT_EQ(c->cursor(), 210) << "the shown cursor stays on its bar";
  EXPECT_TRUE(c->cursor_shown());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(c->pane(k).bars(), 220) << k;
}

TEST_F(KLineChartTest, DrawingsStayOnTheirDatesAndComeBackOnAnotherChart) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("yilan-kline-drawings-" + std::to_string(::getpid()) + ".ini");
  base::SettingsStore store(path.string());
  protocol::CodeRecord pudong{};
  pudong.code = protocol::SecurityCode::Make(0x11, "600000");

  auto c = Chart({0, 0, 300, 400});
  c->set_drawing_store(&store);
  c->SetSecurity(pudong, nullptr);
  ASSERT_EQ(c->AcceptBars(DailyBars(120, 2020), true, Clock(), nullptr), 120);
  IndicatorPane& price = c->pane(KLineChart::kPricePane);
  // A trend line from the bar at x = 100 to the bar at x = 200, placed as a press and drag do.
  const int b1 = price.PointAt(100), b2 = price.PointAt(200);
  const host::Point p1 = price.PixelOf(b1, 10300), p2 = price.PixelOf(b2, 10100);
  auto made = std::make_unique<CDrawLineShape>(
      tools::DrawingKind::kTrendLine, tools::DefaultProperties(tools::DrawingKind::kTrendLine),
      price, p1);
  CDrawLineShape* line = made.get();
  line->Drag(price, 2, p2);
  price.AddDrawing(std::move(made));
  price.SaveDrawings();
  const int64_t d1 = c->series().keys()[static_cast<size_t>(b1)];
  const int64_t d2 = c->series().keys()[static_cast<size_t>(b2)];
  tools::KeptDrawing kept;
  ASSERT_TRUE(line->Keep(kept));
  EXPECT_EQ(kept.a1.key, d1);
  EXPECT_EQ(kept.a2.key, d2);
  // Where each end lies against its bar, in pixels.
  const auto beside = [&](const IndicatorPane& p, const CDrawLineShape& d, int64_t date1,
                          int64_t date2) {
    const auto& keys = c->series().keys();
    const int i1 = static_cast<int>(std::find(keys.begin(), keys.end(), date1) - keys.begin());
    const int i2 = static_cast<int>(std::find(keys.begin(), keys.end(), date2) - keys.begin());
    const tools::DrawingShape s = d.Shape(p);
    return std::array<double, 4>{s.p1.x - p.BarX(i1), s.p1.y, s.p2.x - p.BarX(i2), s.p2.y};
  };
  const std::array<double, 4> before = beside(price, *line, d1, d2);
  EXPECT_NEAR(before[0], 0, 1);
  EXPECT_NEAR(before[2], 0, 1);

  // A hundred older bars merged in front: every bar's index grows by 100, the line's dates and
  // values stay, and it is drawn at the same bars.
  ASSERT_EQ(c->AcceptBars(DailyBars(100, 2019), true, Clock(), nullptr), 100);
  ASSERT_EQ(c->series().size(), 220);
  tools::KeptDrawing after_merge;
  ASSERT_TRUE(line->Keep(after_merge));
  EXPECT_EQ(after_merge, kept);
  EXPECT_EQ(beside(price, *line, d1, d2), before);
  // Across zoom too: the ends stay on their bars at another pitch.
  c->Zoom(2, nullptr);
  const std::array<double, 4> zoomed = beside(price, *line, d1, d2);
  EXPECT_NEAR(zoomed[0], 0, 1);
  EXPECT_NEAR(zoomed[2], 0, 1);

  // Another chart of the same security and period, as after a restart: the line comes back
  // with the security, waits while its bars are not held, and is drawn on them once they are.
  auto again = Chart({0, 0, 300, 400});
  again->set_drawing_store(&store);
  again->SetSecurity(pudong, nullptr);
  IndicatorPane& price2 = again->pane(KLineChart::kPricePane);
  ASSERT_EQ(price2.drawings().size(), 1u);
  auto* back = static_cast<const CDrawLineShape*>(price2.drawings().front().get());
  tools::KeptDrawing restored;
  ASSERT_TRUE(back->Keep(restored));
  EXPECT_EQ(restored, kept);
  EXPECT_FALSE(back->Placed(price2));
  EXPECT_TRUE(back->Area(price2).IsEmpty());
  std::vector<KLineRecord> older = DailyBars(100, 2019);
  ASSERT_EQ(again->AcceptBars(older, true, Clock(), nullptr), 100);
  EXPECT_FALSE(back->Placed(price2)) << "its dates are not among the bars held";
  std::vector<KLineRecord> all = DailyBars(120, 2020);
  all.insert(all.begin(), older.begin(), older.end());
  ASSERT_EQ(again->AcceptBars(all, true, Clock(), nullptr), 220);
  EXPECT_TRUE(back->Placed(price2));
  EXPECT_EQ(beside(price2, *back, d1, d2), before);

  // Another period keeps its own drawings; the daily line is back with the daily period.
  again->SetPeriod(analysis::kKLineWeek, nullptr);
  EXPECT_TRUE(price2.drawings().empty());
  again->SetPeriod(analysis::kKLineDay, nullptr);
  EXPECT_EQ(price2.drawings().size(), 1u);
  std::filesystem::remove(path);
}

TEST_F(KLineChartTest, ReadoutValuesMatchTheLinesAndWrShowsItsComplement) {
  auto c = Chart({0, 0, 800, 600}, analysis::IndicatorIndexOf("W%R"));
  ASSERT_EQ(c->AcceptBars(DailyBars(60, 2020), true, Clock(), nullptr), 60);
  const IndicatorPane& p = c->pane(KLineChart::kIndicatorPane);
  const auto* wr = p.indicator();
  ASSERT_EQ(wr->Name(), "W%R");
  const int32_t stored = wr->Line(0)[59];
  ASSERT_NE(stored, analysis::kUndefined);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.2f", (10000 - stored) / 100.0);
  const auto pieces = p.ReadoutPieces(nullptr);
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].text, "10WR");
  EXPECT_EQ(pieces[1].text, expected);
  // The 0WR lines are undefined: their names stand a fixed gap apart.
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[3].x - pieces[2].x, static_cast<int>(pieces[2].text.size()) * 6 + 20);

  // The price pane shows the averages of the close with the price divisor.
  const IndicatorPane& price = c->pane(KLineChart::kPricePane);
  const int32_t ma5 = price.indicator()->Line(0)[59];
  std::snprintf(expected, sizeof expected, "%.2f", ma5 / 1000.0);
  EXPECT_EQ(price.ReadoutPieces(nullptr)[1].text, expected);
}

TEST_F(KLineChartTest, CursorKeysAndZoom) {
  auto c = Chart({0, 0, 300, 400});
  ASSERT_EQ(c->AcceptBars(DailyBars(120, 2020), true, Clock(), nullptr), 120);
  const int first = c->pane(0).first_visible();
  EXPECT_EQ(c->OnKey(kEscape, 1, 0, nullptr), 0) << "Esc without a cursor is not taken";
  EXPECT_EQ(c->OnKey(kLeft, 1, 0, nullptr), 1);
  EXPECT_TRUE(c->cursor_shown());
  EXPECT_EQ(c->cursor(), 119) << "Left shows the cursor on the last visible bar";
  EXPECT_EQ(c->OnKey(kLeft, 1, 0, nullptr), 1);
  EXPECT_EQ(c->cursor(), 118);
  EXPECT_EQ(c->OnKey(kHome, 1, 0, nullptr), 1);
  EXPECT_EQ(c->cursor(), first);
  EXPECT_EQ(c->OnCursorKey(kHome, true, nullptr), 1);
  EXPECT_EQ(c->cursor(), 0);
  EXPECT_EQ(c->pane(0).first_visible(), 0) << "the panes scroll to the cursor";
  EXPECT_EQ(c->OnKey(kLeft, 1, 0, nullptr), 0) << "at bar 0 the page asks for older bars";
  EXPECT_EQ(c->OnCursorKey(kRight, true, nullptr), 1);
  EXPECT_EQ(c->cursor(), 56 / 4);
  EXPECT_EQ(c->OnCursorKey(kEnd, true, nullptr), 1);
  EXPECT_EQ(c->cursor(), 119);
  EXPECT_EQ(c->OnKey(kEscape, 1, 0, nullptr), 1);
  EXPECT_FALSE(c->cursor_shown());
  // Without a cursor End and Home step through the indicators.
  EXPECT_EQ(c->OnKey(kEnd, 1, 0, nullptr), 1);
  EXPECT_EQ(c->pane(2).indicator()->Name(), "DMI");
  EXPECT_EQ(c->OnKey(kHome, 1, 0, nullptr), 1);
  EXPECT_EQ(c->pane(2).indicator()->Name(), "MACD");

  // Zoom: pitch table and the bars still needed.
  EXPECT_LT(c->Zoom(1, nullptr), 1) << "pitch 5 shows fewer bars than held";
  EXPECT_EQ(c->pane(0).pitch(), 5);
  for (int k = 0; k < 6; ++k) c->Zoom(-1, nullptr);
  EXPECT_EQ(c->zoom_index(), 0);
  EXPECT_EQ(c->pane(0).pitch(), 1);
  EXPECT_GE(c->Zoom(0, nullptr), 0);
  for (int k = 0; k < 7; ++k) c->Zoom(1, nullptr);
  EXPECT_EQ(c->zoom_index(), 7);
  EXPECT_EQ(c->Zoom(1, nullptr), 0) << "past the last zoom nothing changes";
  EXPECT_EQ(c->pane(0).body_width(), 7);
}

TEST_F(KLineChartTest, MikePanelHoldsTheLevelsAndNeverTurnsInsideOut) {
  auto c = Chart({0, 0, 800, 600}, analysis::IndicatorIndexOf("MIKE"));
  ASSERT_EQ(c->AcceptBars(DailyBars(60, 2020), true, Clock(), nullptr), 60);
  const IndicatorPane& p = c->pane(KLineChart::kIndicatorPane);
  const auto cells = p.PanelCells();
  for (const auto& row : cells)
    for (const std::string& cell : row) EXPECT_FALSE(cell.empty());
  EXPECT_TRUE(p.ReadoutPieces(nullptr).empty()) << "MIKE's readout is its panel";
  EXPECT_EQ(p.PanelRect(), (Rect{110, 450, 758, 560}));

  auto small = Chart({0, 0, 120, 120}, analysis::IndicatorIndexOf("MIKE"));
  const Rect r = small->pane(KLineChart::kIndicatorPane).PanelRect();
  EXPECT_LE(r.left, r.right);
  EXPECT_LE(r.top, r.bottom);
  host::Surface s(120, 120);
  small->Draw(s, {0, 0, 120, 120});  // nothing to draw, nothing to crash

  JsonWriter out;
  c->Describe(out);
  EXPECT_NE(out.str().find("\"panel\""), std::string::npos);
  EXPECT_NE(out.str().find("\"records\":60"), std::string::npos);
}

}  // namespace
}  // namespace yilan::pages

namespace yilan::pages {
namespace {

// The export holds the bars as the chart has them, the bar a push changed included, and each
// pane's values as its readout shows them; without bars there is nothing to export.
TEST_F(KLineChartTest, ExportWritesTheHeldBarsWithTheirPanesReadouts) {
  auto c = Chart({0, 0, 800, 600}, analysis::IndicatorIndexOf("W%R"));
  std::vector<std::vector<std::string>> rows;
  c->Export(rows);
  EXPECT_TRUE(rows.empty());

  const std::vector<KLineRecord> bars = DailyBars(60, 2020);
  ASSERT_EQ(c->AcceptBars(bars, true, Clock(), nullptr), 60);
  analysis::MarketClock today = Clock();
  today.date = bars.back().date;
  // The first push only gives the day's volume so far; the second moves the newest bar.
  c->ApplyPush({100, 12345, 1000000}, today, nullptr);
  ASSERT_EQ(c->ApplyPush({101, 12999, 1100000}, today, nullptr), 59);
  c->Export(rows);
  ASSERT_EQ(rows.size(), 61u);
  const std::vector<std::string> header = {"日期",   "开盘",   "最高", "最低",  "收盘",
                                           "成交量", "成交额", "5PMA", "10PMA", "20PMA",
                                           "5PMA",   "10PMA",  "10WR", "0WR",   "0WR"};
  EXPECT_EQ(rows[0], header);
  const KLineRecord& held = c->series().records().back();
  EXPECT_EQ(held.close, 12999);
  const std::vector<std::string> last(rows[60].begin(), rows[60].begin() + 7);
  EXPECT_EQ(last,
            (std::vector<std::string>{std::to_string(held.date), std::to_string(held.open),
                                      std::to_string(held.high), std::to_string(held.low), "12999",
                                      std::to_string(held.volume), std::to_string(held.amount)}));
  // The readouts sit on the newest bar: each name, then its value unless the line is undefined
  // there (W%R's 0WR lines), which exports an empty cell.
  size_t column = 7;
  for (int k = 0; k < 3; ++k) {
    const auto pieces = c->pane(k).ReadoutPieces(nullptr);
    for (size_t i = 0; i < pieces.size(); ++column) {
      ASSERT_LT(column, header.size());
      EXPECT_EQ(pieces[i++].text, header[column]) << k;
      const bool value = i < pieces.size() &&
                         (column + 1 >= header.size() || pieces[i].text != header[column + 1]);
      EXPECT_EQ(rows[60][column], value ? pieces[i++].text : "") << header[column];
    }
  }
  EXPECT_EQ(column, header.size());
  EXPECT_FALSE(rows[60][12].empty()) << "10WR has a value on the newest bar";
}

}  // namespace
}  // namespace yilan::pages
