// The single-security analysis page (kind 96) against the station's own service (no sockets):
// what it asks for in each mode, the panes and panels after the answers, the buy-sell flag that
// must not stick, the price-volume pane of Tab, pushes, the cursor and stepping to the next
// security. The composite's layout is checked as a table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "base/gbk_codec.h"
#include "base/settings_store.h"
#include "deliver_reply.h"
#include "host/application.h"
#include "host/qt_bridge.h"
#include "host/surface.h"
#include "pages/framework/format_quote_number.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/draw_price_volume.h"
#include "pages/quotes/draw_stock_analysis.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages/quotes/readout_table.h"
#include "pages/quotes/stock_analysis_page_view.h"
#include "pages/quotes/stock_name_panel.h"
#include "pages/quotes/stock_quote_panel.h"
#include "pages/quotes/tick_list_panel.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/analysis_replies.h"
#include "protocol/byte_writer.h"
#include "protocol/code_table.h"
#include "protocol/init_request.h"
#include "protocol/request_type.h"
#include "station/station_service.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;
namespace rt = protocol::request_type;

constexpr int kAt1510 = 15 * 3600 + 10 * 60;
constexpr int kAt1030 = 10 * 3600 + 30 * 60;

TEST(StockAnalysisLayout, PanesByModeAndShares) {
  // A composite 400 high: 370 usable, the time strip at 380..400.
  const host::Rect r{0, 0, 600, 400};
  struct Case {
    char mode;
    float volume, indicator;
    host::Rect price, volume_pane, indicator_pane;
  } cases[] = {
      // No indicator pane in mode '0', whatever its share.
      {'0', 0.4f, 0.28f, {0, 0, 600, 241}, {0, 232, 600, 380}, {}},
      // 370 x 0.28 = 103.6 -> 104; 370 x 0.4 = 148.
      {'1', 0.4f, 0.28f, {0, 0, 600, 137}, {0, 128, 600, 276}, {0, 276, 600, 380}},
      {'2', 0.4f, 0.28f, {0, 0, 600, 137}, {0, 128, 600, 276}, {0, 276, 600, 380}},
      // Shares beyond 1 are cut; the price pane never turns upside down.
      {'1', 2.0f, 0.5f, {0, 0, 600, 0}, {0, -175, 600, 195}, {0, 195, 600, 380}},
      {'2', 0.0f, 0.0f, {0, 0, 600, 389}, {0, 380, 600, 380}, {}},
  };
  for (const Case& c : cases) {
    const StockAnalysisLayout l = ComputeStockAnalysisLayout(r, c.mode, c.volume, c.indicator);
    const std::string where = std::string(1, c.mode) + " " + std::to_string(c.volume);
    EXPECT_EQ(l.price, c.price) << where;
    EXPECT_EQ(l.volume, c.volume_pane) << where;
    EXPECT_EQ(l.indicator, c.indicator_pane) << where;
    EXPECT_EQ(l.time_strip, (host::Rect{0, 380, 600, 400})) << where;
  }
  // Too low for its strips: nothing negative is usable.
  const StockAnalysisLayout tiny = ComputeStockAnalysisLayout({0, 0, 100, 20}, '1', 0.4f, 0.3f);
  EXPECT_TRUE(tiny.indicator.IsEmpty());
  EXPECT_EQ(tiny.volume.Height(), 0);
}

TEST(StockAnalysisLayout, ModeOfTheParameter) {
  const std::pair<int32_t, char> cases[] = {{0x30, '0'},  {0x31, '1'},   {0x32, '2'},
                                            {0x131, '1'}, {0x732, '2'},  {0x33, '0'},
                                            {0, '0'},     {0x3100, '0'}, {-1, '0'}};
  for (const auto& [param, mode] : cases) EXPECT_EQ(StockAnalysisModeOf(param), mode) << param;
}

class StationFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  std::optional<protocol::CodeRecord> NextSecurity(const protocol::CodeRecord& from) override {
    const protocol::CodeRecord* r = table.NextSecurity(from);
    return r ? std::optional<protocol::CodeRecord>(*r) : std::nullopt;
  }
  std::optional<protocol::CodeRecord> PrevSecurity(const protocol::CodeRecord& from) override {
    const protocol::CodeRecord* r = table.PrevSecurity(from);
    return r ? std::optional<protocol::CodeRecord>(*r) : std::nullopt;
  }
  protocol::CodeTable table;
};

class StockAnalysisPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("yilan-analysis-page-" + std::to_string(::getpid()));
    base::OpenGlobalSettings(dir_.string());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  void Start(int clock) {
    station::StationOptions options;
    options.a_shares = 120;
    options.clock_seconds = clock;
    options.trading_date = 20240315;
    service = std::make_unique<station::StationService>(options, station::AccountBook::Guest());
    service->AdvanceTo(clock);
    std::vector<station::Payload> replies;
    ASSERT_EQ(service->Handle(session, protocol::BuildInitializationRequest(0, 0), replies), "");
    ASSERT_EQ(frame.table.Load(replies.at(0)), protocol::CodeTableLoadStatus::kLoaded);
    const protocol::MarketInfo* sh = frame.table.ValidMarket(protocol::kMarketShanghai);
    ASSERT_NE(sh, nullptr);
    const protocol::CategoryInfo& a = sh->categories[1];
    ASSERT_GT(a.count, 2);
    stock = *frame.table.Record(a.start + 1);
  }

  CStockAnalisysPageView* Open(int32_t param) {
    auto factory = QuotePageFactory(kStockAnalysisPageKind);
    EXPECT_NE(factory, nullptr);
    auto* view = dynamic_cast<CStockAnalisysPageView*>(doc.AddView(factory()));
    EXPECT_NE(view, nullptr);
    PageDescriptor d;
    d.kind = kStockAnalysisPageKind;
    d.param = param;
    d.code = stock.code;
    view->SetDescriptor(d);
    EXPECT_TRUE(view->Create(nullptr, {0, 0, 800, 560}, host::WindowKind::kTopLevel));
    view->InitialUpdate();
    view->SetActive(true);
    return view;
  }

  // A page in one of the states the repaint tests go through: a mode, and a key pressed after
  // the day came in (37, Left: the cursor on the last point; 9, Tab: the price-volume chart).
  struct PaintCase {
    int32_t param;
    unsigned key;
  };
  CStockAnalisysPageView* OpenForPaint(const PaintCase& c) {
    Start(kAt1030);
    CStockAnalisysPageView* page = Open(c.param);
    Answer(page);
    if (c.key != 0) page->HandleKeyDown(c.key, 1, 0);
    if (c.key == 9) Answer(page);
    return page;
  }
  // How many of the page's 800×560 pixels differ between two pictures of it, and the first.
  template <typename A, typename B>
  static std::pair<int, host::Point> Differences(A a, B b) {
    int differing = 0;
    host::Point first{-1, -1};
    for (int y = 0; y < 560; ++y) {
      for (int x = 0; x < 800; ++x) {
        if (a(x, y) == b(x, y)) continue;
        if (differing++ == 0) first = {x, y};
      }
    }
    return {differing, first};
  }

  protocol::RequestType LastType() const {
    return static_cast<protocol::RequestType>(frame.requests.back()[0] | frame.requests.back()[1]
                                                                             << 8);
  }
  // The station answers the page's latest request; the answers reach the page.
  void Answer(CBasePageView* page) {
    ASSERT_FALSE(frame.requests.empty());
    std::vector<station::Payload> replies;
    ASSERT_EQ(service->Handle(session, frame.requests.back(), replies), "");
    for (const auto& r : replies) yilan::testing::DeliverReply(*page, r);
  }
  bool Push(CBasePageView* page) {
    protocol::ByteWriter push;
    if (!service->BuildPush(session, push)) return false;
    yilan::testing::DeliverReply(*page, push.bytes());
    return true;
  }
  const station::Security& Market(const protocol::CodeRecord& r) const {
    return service->market().security(service->market().Find(r.code.type, r.code.Chars()));
  }

  static fs::path dir_;
  StationFrame frame;
  CPageDoc doc{&frame};
  std::unique_ptr<station::StationService> service;
  station::ClientSession session;
  protocol::CodeRecord stock{};
};
fs::path StockAnalysisPageTest::dir_;

TEST_F(StockAnalysisPageTest, FirstRequestByModeAndTheDayAfterTheAnswer) {
  Start(kAt1510);
  const std::pair<int32_t, protocol::RequestType> cases[] = {
      {0x30, rt::kAnalysis1}, {0x31, rt::kAnalysis3}, {0x32, rt::kAnalysis1}};
  for (const auto& [param, type] : cases) {
    frame.requests.clear();
    CStockAnalisysPageView* page = Open(param);
    ASSERT_EQ(frame.requests.size(), 1u) << param;
    EXPECT_EQ(LastType(), type) << param;
    EXPECT_EQ(frame.requests.back().size(), 13u);
    EXPECT_EQ(page->have_buy_sell(), type == rt::kAnalysis3);
    Answer(page);
    const CDrawStockAnalysis* a = page->analysis();
    const station::Security& s = Market(stock);
    ASSERT_EQ(a->count(), service->market().history().count()) << param;
    EXPECT_EQ(a->series().prices().back(), s.quote.last);
    EXPECT_EQ(a->series().cumulative(), s.quote.volume);
    // The panels and the panes took the same answer.
    EXPECT_EQ(page->quote_panel()->state()->quote.last, s.quote.last);
    EXPECT_FALSE(page->tick_panel()->ticks().rows().empty());
    EXPECT_EQ(page->name_panel()->GetCellText(0, 0), stock.code.Text());
    EXPECT_EQ(a->price_pane()->count(), a->count());
    EXPECT_EQ(a->volume_pane()->count(), a->count());
    EXPECT_EQ(a->ratio_chart()->count(), a->count());
    EXPECT_EQ(a->buy_sell_chart()->count(), a->count());
    // Only mode '1' brings the forces.
    const bool forces = a->series().buy().front() != 0 || a->series().sell().front() != 0 ||
                        a->series().buy()[120] != 0;
    EXPECT_EQ(forces, type == rt::kAnalysis3) << param;
    EXPECT_FALSE(a->readout()->visible());
    EXPECT_FALSE(page->chart()->visible());
    EXPECT_TRUE(page->tick_panel()->visible());
    doc.DestroyView(page);
  }
}

TEST_F(StockAnalysisPageTest, ModesCycleAndTheBuySellFlagClearsOnceItsReplyIsIn) {
  Start(kAt1510);
  CStockAnalisysPageView* page = Open(0x30);
  Answer(page);
  CDrawStockAnalysis* a = page->analysis();
  EXPECT_FALSE(a->buy_sell_chart()->visible());
  EXPECT_FALSE(a->ratio_chart()->visible());
  EXPECT_EQ(page->grid().rows(), 3);
  const int plain_price_height = a->price_pane()->position().Height();

  // End: '0' -> '1' asks for the forces alone, once.
  size_t sent = frame.requests.size();
  page->HandleKeyDown(35, 1, 0);
  EXPECT_EQ(page->mode(), '1');
  EXPECT_EQ(page->descriptor().param, 0x31) << "the mode travels with the descriptor";
  ASSERT_EQ(frame.requests.size(), sent + 1);
  EXPECT_EQ(LastType(), rt::kAnalysis2);
  EXPECT_TRUE(page->need_buy_sell());
  EXPECT_TRUE(a->buy_sell_chart()->visible());
  EXPECT_FALSE(a->ratio_chart()->visible());
  EXPECT_LT(a->price_pane()->position().Height(), plain_price_height) << "room for the pane";
  EXPECT_EQ(a->buy_sell_chart()->position().bottom, a->position().bottom - 20);
  Answer(page);
  EXPECT_FALSE(page->need_buy_sell()) << "the forces are in";
  const station::Security& s = Market(stock);
  int64_t nonzero = 0;
  for (int i = 0; i < a->count(); ++i) nonzero += a->series().buy()[static_cast<size_t>(i)] != 0;
  EXPECT_GT(nonzero, a->count() / 2);
  EXPECT_TRUE(a->buy_sell_chart()->BarLayout().has_value());
  // The next load is a whole one again (with a stuck flag it would be 0x0402 for ever).
  page->RequestData();
  EXPECT_EQ(LastType(), rt::kAnalysis3);
  Answer(page);
  EXPECT_EQ(a->series().prices().back(), s.quote.last);

  // '1' -> '2' sends nothing; '2' -> '1' neither, the forces are there.
  sent = frame.requests.size();
  page->HandleKeyDown(35, 1, 0);
  EXPECT_EQ(page->mode(), '2');
  EXPECT_TRUE(a->ratio_chart()->visible());
  EXPECT_FALSE(a->buy_sell_chart()->visible());
  page->HandleKeyDown(36, 1, 0);
  EXPECT_EQ(page->mode(), '1');
  EXPECT_EQ(frame.requests.size(), sent);
  // Home from '1' to '0' and on to '2' (wrapping back).
  page->HandleKeyDown(36, 1, 0);
  EXPECT_EQ(page->mode(), '0');
  page->HandleKeyDown(36, 1, 0);
  EXPECT_EQ(page->mode(), '2');
  EXPECT_EQ(frame.requests.size(), sent);
  // A load of 0x0401 drops the forces flag: entering '1' asks again.
  page->RequestData();
  EXPECT_EQ(LastType(), rt::kAnalysis1);
  Answer(page);
  page->HandleKeyDown(36, 1, 0);
  EXPECT_EQ(page->mode(), '1');
  EXPECT_EQ(LastType(), rt::kAnalysis2);

  JsonWriter w;
  page->Describe(w);
  for (const char* name :
       {"CDrawStockAnalysis", "CDrawStockCurve", "CDrawVolumeBars", "CDrawBuySellChart",
        "CDrawVolumeRatioChart", "StockQuotePanel", "StockNamePanel", "TickListPanel",
        "CDrawPriceVolume", "ReadoutTable", "\"mode\":\"1\""}) {
    EXPECT_NE(w.str().find(name), std::string::npos) << name;
  }
}

TEST_F(StockAnalysisPageTest, VolumeRatioOfTheDayAndItsStrip) {
  Start(kAt1510);
  CStockAnalisysPageView* page = Open(0x32);
  Answer(page);
  const CDrawStockAnalysis* a = page->analysis();
  const int32_t last = a->series().ratios().back();
  EXPECT_EQ(last, VolumeRatioAt(a->series().capacity(), a->series().cumulative(), a->count() - 1,
                                stock.second_value));
  host::Surface s(800, 560);
  const std::vector<StripText> strip = a->ratio_chart()->StripTexts(s);
  ASSERT_EQ(strip.size(), 1u);
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f", last * 0.01);
  EXPECT_EQ(strip[0].text, text);
  EXPECT_EQ(a->Caption(), base::Utf8ToGbk("量比指标"));
}

TEST_F(StockAnalysisPageTest, TabShowsThePriceVolumePaneAndAsksForTicksOnce) {
  Start(kAt1510);
  CStockAnalisysPageView* page = Open(0x30);
  Answer(page);
  size_t sent = frame.requests.size();
  page->HandleKeyDown(9, 1, 0);
  EXPECT_TRUE(page->chart_shown());
  EXPECT_TRUE(page->chart()->visible());
  EXPECT_FALSE(page->tick_panel()->visible());
  EXPECT_EQ(page->chart()->position(), page->tick_panel()->position()) << "in the trades' place";
  ASSERT_EQ(frame.requests.size(), sent + 1);
  EXPECT_EQ(LastType(), rt::kTickDetail);
  Answer(page);
  const auto& levels = page->chart()->model().levels();
  ASSERT_FALSE(levels.empty());
  int64_t total = 0;
  for (const auto& l : levels) total += int64_t{l.buy} + l.sell;
  EXPECT_EQ(total, Market(stock).quote.volume) << "the levels hold the day's volume";

  // Hiding asks for the page's data again; showing again sends no second tick request.
  page->HandleKeyDown(9, 1, 0);
  EXPECT_FALSE(page->chart()->visible());
  EXPECT_TRUE(page->tick_panel()->visible());
  EXPECT_EQ(LastType(), rt::kAnalysis1);
  sent = frame.requests.size();
  page->HandleKeyDown(9, 1, 0);
  EXPECT_TRUE(page->chart()->visible());
  EXPECT_EQ(frame.requests.size(), sent);

  // A double tap on the pane puts it away as Tab does.
  const host::Rect r = page->chart()->position();
  const host::Point mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  page->SendMessage(host::WM_LBUTTONDBLCLK, 0, host::MAKELPARAM(mid.x, mid.y));
  EXPECT_FALSE(page->chart_shown());
  EXPECT_FALSE(page->chart()->visible());
}

TEST_F(StockAnalysisPageTest, PushesMoveTheLastPointAndTheCursorShowsItsValues) {
  Start(kAt1030);
  CStockAnalisysPageView* page = Open(0x31);
  Answer(page);
  CDrawStockAnalysis* a = page->analysis();
  const int before = a->count();
  ASSERT_EQ(before, service->market().history().count());
  for (int s = 1; s <= 150; ++s) {
    service->AdvanceTo(kAt1030 + s);
    Push(page);
    ASSERT_EQ(a->series().prices()[static_cast<size_t>(a->count()) - 1], Market(stock).quote.last)
        << s;
  }
  EXPECT_EQ(a->count(), before + 2);
  EXPECT_EQ(a->series().cumulative(), Market(stock).quote.volume);
  EXPECT_EQ(a->price_pane()->count(), a->count());
  EXPECT_EQ(a->buy_sell_chart()->count(), a->count());
  EXPECT_EQ(a->ratio_chart()->count(), a->count());

  // Left shows the cursor on the last point with its readout; Esc hides it.
  page->HandleKeyDown(37, 1, 0);
  EXPECT_EQ(a->cursor(), a->count() - 1);
  EXPECT_TRUE(a->readout()->visible());
  EXPECT_EQ(a->buy_sell_chart()->strip_point(), a->count() - 1);
  page->HandleKeyDown(37, 1, 0);
  EXPECT_EQ(a->cursor(), a->count() - 2);
  EXPECT_EQ(a->buy_sell_chart()->strip_point(), a->count() - 2);
  EXPECT_EQ(a->ratio_chart()->strip_point(), a->count() - 2);
  // End and Home move a shown cursor and leave the mode alone.
  page->HandleKeyDown(36, 1, 0);
  EXPECT_EQ(a->cursor(), 0);
  EXPECT_EQ(page->mode(), '1');
  // Time (MMDDHHMM), price, change, average and hands of point 0.
  const StockAnalysisSeries& day = a->series();
  EXPECT_NE(page->readout()->GetCellText(0, 1).find(std::to_string(a->axis().ReadoutTime(0))),
            std::string::npos)
      << page->readout()->GetCellText(0, 1);
  EXPECT_EQ(page->readout()->GetCellText(0, 9),
            FormatQuoteNumber(day.volumes()[0] / a->volume_unit(), 0, 1, 0));
  page->HandleKeyDown(27, 1, 0);
  EXPECT_EQ(a->cursor(), -1);
  EXPECT_FALSE(a->readout()->visible());
}

// Pushes repaint only what they marked: each marked area painted on its own over the frame
// before (as a window repaints) must leave every pixel as a fresh paint of the whole page has it,
// in each mode, with the cursor on the last point and with the price-volume pane shown.
TEST_F(StockAnalysisPageTest, PushRepaintsLeaveThePageAsAFullPaintDrawsIt) {
  const PaintCase cases[] = {{0x31, 0}, {0x30, 0}, {0x32, 0}, {0x31, 37}, {0x31, 9}};
  const host::Rect full{0, 0, 800, 560};
  auto paint_area = [](CBasePageView& page, host::Surface& screen, const host::Rect& clip) {
    const host::Rect area = clip.Intersect({0, 0, 800, 560});
    if (area.IsEmpty()) return;
    host::Surface part(screen, area);
    page.PaintPage(part, area);
  };
  for (const PaintCase& c : cases) {
    CStockAnalisysPageView* page = OpenForPaint(c);
    host::Surface screen(800, 560);
    paint_area(*page, screen, full);
    page->TakeMarkedAreas();
    page->TakeScrolls();
    const int points = page->analysis()->count();
    int pushes = 0, marked = 0, moved = 0;
    for (int s = 1; s <= 75; ++s) {
      service->AdvanceTo(kAt1030 + s);
      if (!Push(page)) continue;
      ++pushes;
      // Areas whose pixels moved (the trades list) move on the screen first, as a window's do.
      for (const host::Window::Scroll& m : page->TakeScrolls()) {
        screen.MovePixels(m.area, m.dy);
        ++moved;
      }
      const std::vector<host::Rect> areas = page->TakeMarkedAreas();
      marked += static_cast<int>(areas.size());
      for (const host::Rect& r : areas) {
        // A push repaints parts, never the page.
        EXPECT_NE(r.Intersect(full), full) << c.param << " " << c.key << " at " << s;
        paint_area(*page, screen, r);
      }
      host::Surface fresh(800, 560);
      paint_area(*page, fresh, full);
      const auto [differing, first] =
          Differences([&](int x, int y) { return screen.GetPixel(x, y); },
                      [&](int x, int y) { return fresh.GetPixel(x, y); });
      ASSERT_EQ(differing, 0) << "mode " << c.param << " key " << c.key << " push at " << s
                              << ": first at " << first.x << "," << first.y;
    }
    EXPECT_GT(pushes, 10) << c.param;
    EXPECT_GT(marked, 0) << c.param;
    // New trades moved the trades list's pixels instead of repainting its rows.
    EXPECT_GT(moved, 0) << c.param;
    // The pushes ran into the next minute.
    EXPECT_GT(page->analysis()->count(), points) << c.param;
    doc.RemoveView(page);
  }
}

// The same through a shown window: its paints of the pieces it was asked to repaint, and the
// trades list's pixels it moved, leave its back buffer as a fresh paint of the whole page.
TEST_F(StockAnalysisPageTest, AShownWindowsBufferFollowsThePushesPixelForPixel) {
  const PaintCase cases[] = {{0x31, 0}, {0x32, 37}, {0x31, 9}};
  for (const PaintCase& c : cases) {
    CStockAnalisysPageView* page = OpenForPaint(c);
    page->Show(true);
    host::Application::ProcessEvents();
    page->UpdateWindow();
    const int rows = page->tick_panel()->filled_rows();
    int pushes = 0;
    for (int s = 1; s <= 75; ++s) {
      service->AdvanceTo(kAt1030 + s);
      if (!Push(page)) continue;
      ++pushes;
      page->UpdateWindow();
      host::Application::ProcessEvents();
      const QImage shown = host::BackBufferOf(*page);
      ASSERT_EQ(shown.size(), QSize(800, 560));
      host::Surface fresh(800, 560);
      page->PaintPage(fresh, {0, 0, 800, 560});
      const auto [differing, first] =
          Differences([&](int x, int y) { return host::ColorRefOf(shown.pixel(x, y)); },
                      [&](int x, int y) { return fresh.GetPixel(x, y); });
      ASSERT_EQ(differing, 0) << "mode " << c.param << " key " << c.key << " push at " << s
                              << ": first at " << first.x << "," << first.y;
    }
    EXPECT_GT(pushes, 10) << c.param;
    EXPECT_GT(page->tick_panel()->filled_rows(), rows) << "new trades moved the list";
    doc.RemoveView(page);
  }
}

TEST_F(StockAnalysisPageTest, PageDownTakesTheNextSecurityInPlace) {
  Start(kAt1510);
  CStockAnalisysPageView* page = Open(0x31);
  Answer(page);
  page->HandleKeyDown(9, 1, 0);
  ASSERT_TRUE(page->ticks_requested());
  const protocol::CodeRecord next = *frame.table.NextSecurity(stock);
  page->HandleKeyDown(34, 1, 0);
  EXPECT_EQ(page->descriptor().code, next.code);
  EXPECT_EQ(page->analysis()->security().code, next.code);
  EXPECT_EQ(page->analysis()->count(), 0) << "the old day is gone";
  EXPECT_TRUE(page->chart()->model().levels().empty());
  EXPECT_FALSE(page->chart_shown());
  EXPECT_FALSE(page->ticks_requested());
  EXPECT_EQ(page->mode(), '1') << "the mode stays";
  EXPECT_EQ(LastType(), rt::kAnalysis3);
  protocol::SecurityCode sent{};
  std::memcpy(&sent, frame.requests.back().data() + 6, sizeof sent);
  EXPECT_EQ(sent, next.code);
  Answer(page);
  EXPECT_EQ(page->analysis()->series().prices().back(), Market(next).quote.last);
  EXPECT_EQ(page->name_panel()->GetCellText(0, 0), next.code.Text());
  page->HandleKeyDown(33, 1, 0);
  EXPECT_EQ(page->descriptor().code, stock.code);
}

// A security whose code-table entry carries no volume reference: the ratio is 0 at every point
// instead of a division by zero.
TEST_F(StockAnalysisPageTest, NoVolumeReferenceGivesAZeroRatio) {
  Start(kAt1510);
  CStockAnalisysPageView* page = Open(0x32);
  protocol::CodeRecord bare = stock;
  bare.second_value = 0;
  page->SwitchSecurity(bare);
  Answer(page);
  const CDrawStockAnalysis* a = page->analysis();
  ASSERT_EQ(a->count(), service->market().history().count());
  for (int i = 0; i < a->count(); ++i) ASSERT_EQ(a->series().ratios()[static_cast<size_t>(i)], 0);
  host::Surface s(800, 560);
  const std::vector<StripText> strip = a->ratio_chart()->StripTexts(s);
  ASSERT_EQ(strip.size(), 1u);
  EXPECT_EQ(strip[0].text, "+0.00");
  page->PaintPage(s, {0, 0, 800, 560});
}

}  // namespace
}  // namespace yilan::pages
