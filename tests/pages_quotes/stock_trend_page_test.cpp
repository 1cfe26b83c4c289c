// The day trend beside the K-line chart against the station's own service (no sockets): today's
// trend from the opening reply, Enter on a past bar showing that day, pushes taken only while the
// market's own day is shown, the layout and drawing of the composite, the double tap that hides
// the quote panel, and replies whose counts do not match their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/settings_store.h"
#include "deliver_reply.h"
#include "host/surface.h"
#include "host/window_messages.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/draw_stock_trend.h"
#include "pages/quotes/kline_chart.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages/quotes/stock_quote_panel.h"
#include "pages/quotes/tech_analysis_page_view.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/byte_writer.h"
#include "protocol/code_table.h"
#include "protocol/init_request.h"
#include "protocol/kline_packets.h"
#include "protocol/quote_records.h"
#include "station/station_service.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;

// Clock values are seconds since midnight. 15:10 gives 54600, after the close, so the station's
// day is complete; 10:30 gives 37800, mid-session, so pushes still have minutes to fill.
constexpr int kAt1510 = 15 * 3600 + 10 * 60;
constexpr int kAt1030 = 10 * 3600 + 30 * 60;
// Key code passed to OnPageKey as Enter, which asks for the cursor bar's day.
constexpr unsigned kEnter = 13;
// The trading date given to the station, as a YYYYMMDD integer; DateText is expected to print it
// as eight digits.
constexpr int32_t kToday = 20240315;

// The page frame's code table is the one loaded from the station's initialization reply, so the
// page and the station agree on every record.
class StationFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

// Builds replies that go straight to CDrawStockTrend::OnReply without passing through the station.
protocol::ReplyHeader Header(protocol::RequestType type, uint8_t sequence) {
  protocol::ReplyHeader h;
  h.type = type;
  h.sequence = sequence;
  return h;
}

// The bytes must hold a whole header, because the parsed result is dereferenced without a check.
PageReply ReplyOf(const std::vector<uint8_t>& bytes) {
  return {*protocol::ReplyHeader::Parse(bytes), bytes};
}

class StockTrendTest : public ::testing::Test {
 protected:
  // The settings directory name includes the process id, so test binaries running side by side
  // never share settings; TearDownTestSuite deletes it.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("yilan-stock-trend-" + std::to_string(::getpid()));
    base::OpenGlobalSettings(dir_.string());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Start must run before Open: it creates the station at `clock`, loads the code table from its
  // initialization reply, and picks the index and the security.
  void Start(int clock) {
    station::StationOptions options;
    options.a_shares = 60;
    options.clock_seconds = clock;
    options.trading_date = kToday;
    service = std::make_unique<station::StationService>(options, station::AccountBook::Guest());
    service->AdvanceTo(clock);
    std::vector<station::Payload> replies;
    ASSERT_EQ(service->Handle(session, protocol::BuildInitializationRequest(0, 0), replies), "");
    ASSERT_EQ(frame.table.Load(replies.at(0)), protocol::CodeTableLoadStatus::kLoaded);
    const station::Market& m = service->market();
    index = m.MainIndexOf(0x10);
    // The fourth record of category 1 of market 0x10. The station's index and the code table's
    // index are used as the same number, so the station's Security and the page's CodeRecord
    // describe one stock.
    security = m.categories(0x10)[1].start + 3;
    stock = *frame.table.Record(security);
  }

  // InitialUpdate sends the page's first request; Answer then replies to the last entry in
  // frame.requests.
  CTechAnalisysPageView* Open() {
    auto* view = dynamic_cast<CTechAnalisysPageView*>(doc.AddView(QuotePageFactory(99)()));
    PageDescriptor d;
    d.kind = 99;
    d.param = 5 | (1 << 16);
    d.code = stock.code;
    view->SetDescriptor(d);
    EXPECT_TRUE(view->Create(nullptr, {0, 0, 800, 560}, host::WindowKind::kTopLevel));
    view->InitialUpdate();
    view->SetActive(true);
    return view;
  }

  // An empty string from Handle means the station accepted the request. Every reply it produced is
  // delivered in order, because some requests are answered with more than one.
  void Answer(CBasePageView* page) {
    ASSERT_FALSE(frame.requests.empty());
    std::vector<station::Payload> replies;
    ASSERT_EQ(service->Handle(session, frame.requests.back(), replies), "");
    for (const auto& r : replies) yilan::testing::DeliverReply(*page, r);
  }

  // Delivers the station's push at `clock`; keeps the record of the page's security.
  bool Push(CBasePageView* page, int clock) {
    service->AdvanceTo(clock);
    protocol::ByteWriter push;
    // Returns false when the station has nothing to push at this clock; nothing is then delivered,
    // and last_push keeps its value.
    if (!service->BuildPush(session, push)) return false;
    yilan::testing::DeliverReply(*page, push.bytes());
    // When several records have position 0, the last one wins.
    const protocol::QuoteUpdateList records = protocol::QuoteUpdateList::Of(push.bytes());
    for (size_t k = 0; k < records.size(); ++k) {
      if (records[k].position == 0) last_push = records[k];
    }
    return true;
  }

  std::vector<station::Bar> DailyBars() {
    return service->kline().history().Bars(service->market(), security, station::kPeriodDay);
  }

  static fs::path dir_;
  StationFrame frame;
  CPageDoc doc{&frame};
  std::unique_ptr<station::StationService> service;
  station::ClientSession session;
  // These stay at -1 until Start sets them.
  int index = -1;
  int security = -1;
  protocol::CodeRecord stock{};
  protocol::QuoteUpdate last_push;
};
fs::path StockTrendTest::dir_;

TEST_F(StockTrendTest, OpeningShowsTodayAndEnterOnAPastBarShowsThatDay) {
  Start(kAt1510);
  CTechAnalisysPageView* page = Open();
  CDrawStockTrend* trend = page->day_trend();
  ASSERT_NE(trend, nullptr);
  // Before any reply, the trend already shows the market's day.
  EXPECT_EQ(trend->date_shown(), kToday) << "the market's day before any reply";
  Answer(page);
  const station::Security& s = service->market().security(security);
  // After the close the series holds every minute of the day, 241 points, which is its whole
  // capacity.
  EXPECT_EQ(trend->series().count(), 241) << "the whole day after the close";
  EXPECT_EQ(trend->series().prices()[240], s.quote.last);
  // Today's reference price is the previous close from the code table.
  EXPECT_EQ(trend->series().reference(), stock.previous_close);
  EXPECT_EQ(trend->DateText(), "20240315");

  // The cursor on a past bar, Enter: the history-day request for its date, and its trend.
  KLineChart* chart = page->chart();
  const auto& records = chart->series().records();
  ASSERT_GT(records.size(), 10u);
  // Six bars from the end is a past day with a bar before it, which the reference check below
  // needs.
  const int bar = static_cast<int>(records.size()) - 6;
  chart->MoveCursor(bar, page);
  // OnPageKey returns 1 when the page handled the key; the request it sent is the last one in
  // frame.requests.
  ASSERT_EQ(page->OnPageKey(kEnter, 1, 0), 1);
  const auto day = protocol::ParseHistoryDayRequest(frame.requests.back());
  ASSERT_TRUE(day.has_value());
  const analysis::KLineRecord shown = records[static_cast<size_t>(bar)];
  EXPECT_EQ(day->date, shown.date);
  EXPECT_EQ(day->code, stock.code);
  Answer(page);
  EXPECT_EQ(trend->date_shown(), shown.date);
  char text[16];
  std::snprintf(text, sizeof text, "%08d", shown.date);
  EXPECT_EQ(trend->DateText(), text);
  ASSERT_GT(trend->series().count(), 0);
  // The last minute of a past day must match that bar's close.
  EXPECT_EQ(trend->series().prices()[static_cast<size_t>(trend->series().count()) - 1],
            shown.close);
  EXPECT_EQ(trend->series().reference(), records[static_cast<size_t>(bar) - 1].close)
      << "the day's own previous close";
  EXPECT_EQ(trend->price_pane()->count(), trend->series().count());
  EXPECT_EQ(trend->volume_pane()->count(), trend->series().count());
}

// A double click on the chart with no pane pressed yet asks for the cursor bar's day, as Enter
// does; once a pane took a press, the double click is that pane's (its parameters).
TEST_F(StockTrendTest, DoubleClickOutsideAnyPaneShowsTheCursorsDay) {
  Start(kAt1510);
  CTechAnalisysPageView* page = Open();
  Answer(page);
  KLineChart* chart = page->chart();
  const auto& records = chart->series().records();
  ASSERT_GT(records.size(), 10u);
  const size_t sent = frame.requests.size();
  // Bar 0 has no earlier bar, so it cannot supply a previous close, and the double click sends
  // nothing.
  chart->MoveCursor(0, page);
  chart->OnDoubleClick(1, page);
  EXPECT_EQ(frame.requests.size(), sent) << "bar 0 has no day before it to show";
  // Three bars from the end: a past day that does have an earlier bar.
  const int bar = static_cast<int>(records.size()) - 3;
  chart->MoveCursor(bar, page);
  chart->OnDoubleClick(1, page);
  ASSERT_EQ(frame.requests.size(), sent + 1);
  const auto day = protocol::ParseHistoryDayRequest(frame.requests.back());
  ASSERT_TRUE(day.has_value());
  EXPECT_EQ(day->date, records[static_cast<size_t>(bar)].date);
  Answer(page);
  EXPECT_EQ(page->day_trend()->date_shown(), records[static_cast<size_t>(bar)].date);
}

TEST_F(StockTrendTest, PushesMoveTodayButNotAPastDay) {
  Start(kAt1030);
  CTechAnalisysPageView* page = Open();
  Answer(page);
  CDrawStockTrend* trend = page->day_trend();
  const int opened = trend->series().count();
  ASSERT_GT(opened, 0);
  // Today: the pushes extend the day minute by minute.
  int clock = kAt1030;
  // Each push comes 60 seconds after the last, so each lands in a later minute; `clock` carries
  // the time forward into the second half of the test.
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(Push(page, clock += 60));
  const int minute = last_push.minute;
  // Minutes are numbered from 0, so a push at minute m fills the series through index m, leaving m
  // + 1 points.
  EXPECT_EQ(trend->series().count(), minute + 1);
  EXPECT_GE(trend->series().count(), opened + 4);
  EXPECT_EQ(trend->series().prices()[static_cast<size_t>(minute)], last_push.quote.last);
  EXPECT_EQ(last_push.quote.last, service->market().security(security).quote.last);

  // A past day stays as it is while the market goes on.
  KLineChart* chart = page->chart();
  // Switching to a past day here makes the pushes that follow meet a trend that is not today's.
  chart->MoveCursor(static_cast<int>(chart->series().records().size()) - 3, page);
  page->OnPageKey(kEnter, 1, 0);
  Answer(page);
  const int32_t past = trend->date_shown();
  ASSERT_NE(past, kToday);
  const std::vector<int32_t> before = trend->series().prices();
  const int count = trend->series().count();
  // The market keeps moving, and the pushes are still delivered; the shown past day must ignore
  // them.
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(Push(page, clock += 60));
  EXPECT_EQ(trend->series().count(), count);
  EXPECT_EQ(trend->series().prices(), before);
  EXPECT_EQ(trend->date_shown(), past);
}

TEST_F(StockTrendTest, LayoutIconAndDateAsDrawn) {
  Start(kAt1510);
  // The composite is 200 wide and 310 high.
  CDrawStockTrend trend({600, 250, 800, 560});
  trend.SetSecurity(stock, &frame.table, nullptr);
  // The volume pane ends a pixel above the bottom, 0.4 of the height less 17 tall; the price
  // pane reaches 9 pixels into it.
  const int volume_height = static_cast<int>((310 - 17) * 0.4 + 0.5);
  EXPECT_EQ(trend.volume_pane()->position(), (host::Rect{600, 559 - volume_height, 800, 559}));
  EXPECT_EQ(trend.price_pane()->position(), (host::Rect{600, 250, 800, 559 - volume_height + 9}));
  // A 16×16 icon, 50 pixels in from the left edge and one pixel down from the top.
  EXPECT_EQ(trend.IconRect(), (host::Rect{650, 251, 666, 267}));

  host::Surface s(800, 560);
  // A black background makes every pixel the drawing touches stand out.
  s.FillRect({0, 0, 800, 560}, host::RGB(0, 0, 0));
  trend.Draw(s, {0, 0, 800, 560});
  // The icon's grey frame, copied as it is.
  EXPECT_EQ(s.GetPixel(650, 251), host::RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(s.GetPixel(665, 266), host::RGB(0x80, 0x80, 0x80));
  // The pixel just left of the icon stays black, so the icon is drawn no wider than its rect.
  EXPECT_EQ(s.GetPixel(649, 251), host::RGB(0, 0, 0));
  // The date, right-aligned 5 pixels in from the right edge: lit pixels only there.
  int lit_right = 0, lit_beyond = 0;
  // Rows 252..271 of the rightmost 100 columns. Lit pixels left of x = 795 count as date text; any
  // lit pixel in the last five columns breaks the right margin.
  for (int y = 252; y < 272; ++y) {
    for (int x = 700; x < 800; ++x) {
      if (s.GetPixel(x, y) == host::RGB(0, 0, 0)) continue;
      (x < 795 ? lit_right : lit_beyond)++;
    }
  }
  EXPECT_GT(lit_right, 20) << "the date text";
  EXPECT_EQ(lit_beyond, 0);
}

TEST_F(StockTrendTest, SettingTheSecurityKeepsTheArraysOfTheSameDay) {
  Start(kAt1510);
  CDrawStockTrend trend({600, 250, 800, 560});
  trend.SetSecurity(stock, &frame.table, nullptr);
  EXPECT_EQ(trend.series().capacity(), 241);
  EXPECT_EQ(trend.axis().day, kToday);
  // The buffer address is kept so the test can check that switching securities reuses it instead
  // of allocating a new one.
  const int32_t* arrays = trend.series().prices().data();
  // Another stock of the same market: same day, same arrays, emptied, its own previous close.
  const protocol::CodeRecord other = *frame.table.Record(security + 1);
  // A past day (20240311) with reference 9000 and two points; after it, the trend is no longer
  // showing today.
  std::vector<uint8_t> bytes = protocol::BuildHistoryDayReply(
      Header(protocol::kHistoryDayTrend, 0), {20240311, 9000, {{9100, 100}, {9200, 300}}});
  trend.OnReply(ReplyOf(bytes), nullptr);
  ASSERT_EQ(trend.series().count(), 2);
  // Switching securities empties the points and returns the date to the market's day, even though
  // a past day was shown.
  trend.SetSecurity(other, &frame.table, nullptr);
  EXPECT_EQ(trend.series().prices().data(), arrays);
  EXPECT_EQ(trend.series().count(), 0);
  EXPECT_EQ(trend.series().reference(), other.previous_close);
  EXPECT_EQ(trend.date_shown(), kToday);
  EXPECT_EQ(trend.price_pane()->count(), 0);
}

TEST_F(StockTrendTest, RepliesAreReadNoFurtherThanTheirBytes) {
  Start(kAt1510);
  CDrawStockTrend trend({600, 250, 800, 560});
  trend.SetSecurity(stock, &frame.table, nullptr);

  // Today's trend in an opening reply: five points.
  protocol::KLineReply opening;
  // The reply type is written both here and in the header passed to BuildKLineReply.
  opening.type = 0x0920;
  opening.kind = protocol::KLineKind::kOpening;
  opening.head.quote.high = 10500;
  opening.head.quote.low = 9800;
  opening.head.quote.volume_unit = 200;
  // Five points: prices 10000..10040 in steps of 10, volumes 100..500.
  for (int i = 0; i < 5; ++i) opening.trend.push_back({10000 + 10 * i, 100 * (i + 1)});
  // One bar follows the points. When the count is inflated, these bar bytes are what the reader
  // takes as extra points.
  opening.bars.push_back({20240315, 1, 1, 1, 1, 1, 1});
  const std::vector<uint8_t> good = protocol::BuildKLineReply(Header(0x0920, 0), opening);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int count;  // -1: the reply is ignored, the five points stay
  };
  // A marker value: for this case the expected count is worked out from the reply's length.
  constexpr int kWhatTheBytesHold = -2;
  std::vector<uint8_t> claims_more = good;
  // The point count is little-endian at offset 304: 0x2C + 0x01 × 256 = 300.
  claims_more[304] = 0x2C;  // 300 points announced, five present (and then the bars)
  claims_more[305] = 0x01;
  std::vector<uint8_t> top_bit = good;
  // This sets the top bit of the count's high byte; such a count yields no points at all.
  top_bit[305] = 0x80;
  // Cut to 300 bytes, so the reply ends before the point count and inside the quote.
  std::vector<uint8_t> short_head(good.begin(), good.begin() + 300);
  std::vector<uint8_t> history_short = protocol::BuildHistoryDayReply(
      Header(protocol::kHistoryDayTrend, 0), {20240311, 9000, {{9100, 100}}});
  // 37 bytes cuts the reply between the two bytes of its count at offsets 36..37.
  history_short.resize(37);
  std::vector<uint8_t> history_more = protocol::BuildHistoryDayReply(
      Header(protocol::kHistoryDayTrend, 0), {20240311, 9000, {{9100, 100}, {9200, 300}}});
  // 0xFF + 0x7F × 256 = 32767 points announced, while the bytes hold only two.
  history_more[36] = 0xFF;  // 32767 points announced, two present
  history_more[37] = 0x7F;
  const Case cases[] = {
      {"opening reply", good, 5},
      {"a point count beyond the bytes reads what is there", claims_more, kWhatTheBytesHold},
      {"a point count with its top bit set gives none", top_bit, 0},
      {"an opening reply too short for its quote is ignored", short_head, -1},
      {"a history-day reply that ends before its count is ignored", history_short, -1},
      {"a history-day count beyond the bytes reads what is there", history_more, 2},
  };
  for (const Case& c : cases) {
    // Each case starts from the good reply, so a reply that is ignored leaves exactly five points
    // to check.
    trend.OnReply(ReplyOf(good), nullptr);
    ASSERT_EQ(trend.series().count(), 5);
    trend.OnReply(ReplyOf(c.bytes), nullptr);
    // An ignored reply changes neither the points nor the date shown.
    if (c.count == -1) {
      EXPECT_EQ(trend.series().count(), 5) << c.name;
      EXPECT_EQ(trend.date_shown(), kToday) << c.name;
    } else if (c.count == kWhatTheBytesHold) {
      // The bars after the points are read as points, never past the end of the reply.
      EXPECT_EQ(trend.series().count(), static_cast<int>((c.bytes.size() - 308) / 8)) << c.name;
    } else {
      EXPECT_EQ(trend.series().count(), c.count) << c.name;
    }
  }
  // The divisor comes from the opening reply's volume_unit of 200.
  EXPECT_EQ(trend.volume_divisor(), 200) << "the stock's volume unit";

  // An index's opening reply has a layout of its own, without a trend: only the volume labels
  // change.
  protocol::KLineReply index_opening;
  index_opening.type = 0x0920;
  index_opening.kind = protocol::KLineKind::kOpening;
  index_opening.index = true;
  index_opening.bars.push_back({20240315, 1, 1, 1, 1, 1, 1});
  CDrawStockTrend index_trend({600, 250, 800, 560});
  index_trend.SetSecurity(*frame.table.Record(index), &frame.table, nullptr);
  // Before any reply an index divides volumes by 1; its opening reply changes that to 100 while
  // adding no points.
  ASSERT_EQ(index_trend.volume_divisor(), 1);
  index_trend.OnReply(ReplyOf(protocol::BuildKLineReply(Header(0x0920, 0), index_opening)),
                      nullptr);
  EXPECT_EQ(index_trend.series().count(), 0);
  EXPECT_EQ(index_trend.volume_divisor(), 100);
}

TEST_F(StockTrendTest, DoubleTapHidesAndShowsTheQuotePanel) {
  Start(kAt1510);
  CTechAnalisysPageView* page = Open();
  Answer(page);
  CDrawStockTrend* trend = page->day_trend();
  const StockQuotePanel* quote = nullptr;
  // The quote panel is found by its type among the page's objects; if several match, the last one
  // is kept.
  for (const auto& o : page->objects()) {
    if (auto* q = dynamic_cast<const StockQuotePanel*>(o.get())) quote = q;
  }
  ASSERT_NE(quote, nullptr);
  // The list order: the trend's panes, the trend, then the quote panel.
  std::vector<std::string> order;
  for (const auto& o : page->objects()) order.push_back(o->ClassName());
  // Gives a class name's position in the object list; a name that is missing gets order.size(),
  // which makes the ordering checks below fail.
  const auto at = [&order](const char* name) {
    return std::find(order.begin(), order.end(), name) - order.begin();
  };
  EXPECT_LT(at("CDrawStockCurve"), at("CDrawVolumeBars"));
  EXPECT_LT(at("CDrawVolumeBars"), at("CDrawStockTrend"));
  EXPECT_LT(at("CDrawStockTrend"), at("StockQuotePanel"));

  const host::Rect column = page->GetCellRect(1, 0);
  // Column 1's spec of {0, width, width} pins it to the quote panel's width.
  EXPECT_EQ(page->grid().column_specs()[1],
            (GridSpec{0, quote->position().Width(), quote->position().Width()}))
      << "the column is as wide as the quote panel, as size and least size";
  // With the panel shown, the trend starts one pixel below it and reaches the bottom of the
  // column.
  EXPECT_EQ(trend->position().top, quote->position().bottom + 1);
  EXPECT_EQ(trend->position().bottom, column.bottom);

  // A point centred horizontally and 40 pixels below the trend's top, so it falls inside the trend
  // and not on the quote panel.
  const host::Point p{(trend->position().left + trend->position().right) / 2,
                      trend->position().top + 40};
  const host::LParam at_p = host::MAKELPARAM(p.x, p.y);
  // Down, up and then double click, in the order a real window delivers the messages of a double
  // tap.
  page->SendMessage(host::WM_LBUTTONDOWN, 0, at_p);
  page->SendMessage(host::WM_LBUTTONUP, 0, at_p);
  page->SendMessage(host::WM_LBUTTONDBLCLK, 0, at_p);
  EXPECT_FALSE(page->quote_visible());
  EXPECT_FALSE(quote->visible());
  // Once the panel is hidden, the trend takes over its space and reaches up to about the panel's
  // old top.
  EXPECT_LT(trend->position().top, quote->position().top + 2)
      << "the trend moves up under the name panel";
  const int count = trend->series().count();
  EXPECT_EQ(count, 241) << "the trend keeps its points";

  // ToggleQuotePanel restores the panel and puts the trend back just below it, with its points
  // kept.
  page->ToggleQuotePanel();
  EXPECT_TRUE(page->quote_visible());
  EXPECT_TRUE(quote->visible());
  EXPECT_EQ(trend->position().top, quote->position().bottom + 1);
}

}  // namespace
}  // namespace yilan::pages
