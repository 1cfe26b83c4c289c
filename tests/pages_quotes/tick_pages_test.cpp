// The tick detail page (97) and the price-level page (98) against the station's own service
// (no sockets): one row per trade of the day, the last at 14:59 at the last price, 现手 summing
// to the day's volume, the screen keys, pushes appending rows, price levels descending and
// summing to the volume, the chart fed once per reply, cleared by an empty reply, toggled by a
// double click, with its cursor keys; replies of an older request are not taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>

#include "base/settings_store.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "host/window_messages.h"
#include "pages/framework/format_quote_number.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/big_deal_table.h"
#include "pages/quotes/big_deal_table_page_view.h"
#include "pages/quotes/draw_price_volume.h"
#include "pages/quotes/fen_price_table.h"
#include "pages/quotes/fen_price_table_page_view.h"
#include "pages/quotes/stock_deal_table.h"
#include "pages/quotes/stock_deal_table_page_view.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/code_table.h"
#include "protocol/request_header.h"
#include "protocol/tick_detail.h"
#include "station/station_service.h"
#include "station/tick_replay.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;

class StationFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

constexpr int kAfterClose = 15 * 3600 + 10 * 60;

// A station, a frame holding its code table and one page of `kind` on security `index`.
class TickPageFixture : public ::testing::Test {
 protected:
  // `security_offset` counts from the first Shanghai A share; -1 names the Shanghai index.
  void Start(int clock, int32_t kind, int security_offset = 5) {
    dir_ = fs::temp_directory_path() / ("yilan-tick-pages-" + std::to_string(::getpid()));
    base::OpenGlobalSettings(dir_.string());
    station::StationOptions options;
    options.a_shares = 40;
    options.clock_seconds = clock;
    service_ = std::make_unique<station::StationService>(options, station::AccountBook::Guest());
    service_->AdvanceTo(clock);
    std::vector<station::Payload> replies;
    ASSERT_EQ(
        service_->Handle(
            session_,
            protocol::RequestBuilder(0x0101, 0).AddItemBytes(std::vector<uint8_t>(7, 0)).Build(),
            replies),
        "");
    ASSERT_EQ(frame_.table.Load(replies[0]), protocol::CodeTableLoadStatus::kLoaded);
    const station::Market& m = service_->market();
    index_ = security_offset < 0
                 ? m.MainIndexOf(station::kShanghaiMarket)
                 : m.categories(station::kShanghaiMarket)[1].start + security_offset;
    doc_ = std::make_unique<CPageDoc>(&frame_);
    page_ = doc_->AddView(kind == 97   ? CreateStockDealPage()
                          : kind == 98 ? CreateFenPricePage()
                                       : CreateBigDealPage());
    PageDescriptor d;
    d.kind = kind;
    d.code = protocol::SecurityCode::Make(security().type, security().code_text());
    page_->SetDescriptor(d);
    ASSERT_TRUE(page_->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel));
    page_->InitialUpdate();
    ASSERT_EQ(frame_.requests.size(), 1u);
    Answer(frame_.requests.back());
  }
  void TearDown() override {
    page_ = nullptr;
    doc_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  const station::Security& security() const { return service_->market().security(index_); }
  void Deliver(std::span<const uint8_t> reply) {
    kernel::ClxNotification n;
    n.event = kernel::kClxReceive;
    n.word12 = kernel::kRecvComplete;
    n.total = n.received = static_cast<int32_t>(reply.size());
    n.buffer = reply.data();
    page_->SendMessage(base::RegisterWindowMessage("Clx Notify"), 0,
                       reinterpret_cast<host::LParam>(&n));
  }
  void Answer(const std::vector<uint8_t>& request) {
    std::vector<station::Payload> replies;
    ASSERT_EQ(service_->Handle(session_, request, replies), "");
    ASSERT_EQ(replies.size(), 1u);
    Deliver(replies[0]);
  }
  // Advances the market a second at a time and delivers every push; returns the pushes.
  int Trade(int seconds) {
    int pushes = 0;
    const int64_t from = service_->market().current_second();
    for (int k = 1; k <= seconds; ++k) {
      service_->AdvanceTo(from + k);
      protocol::ByteWriter push;
      if (service_->BuildPush(session_, push)) {
        Deliver(push.bytes());
        ++pushes;
      }
    }
    return pushes;
  }
  std::string Price(int32_t price) const {
    return FormatQuoteNumber(price, security().prev_close, 1000, 2).substr(1);
  }

  fs::path dir_;
  std::unique_ptr<station::StationService> service_;
  station::ClientSession session_;
  StationFrame frame_;
  std::unique_ptr<CPageDoc> doc_;
  CBasePageView* page_ = nullptr;
  int index_ = 0;
};

std::string Shown(const CDrawTable& t, int column, int row) {
  return t.ShownText(t.CellIndex(column, row));
}

long long VolumeHands(const CDrawTable& t, int column) {
  long long sum = 0;
  for (int row = 0; row < t.filled_rows(); ++row) {
    const std::string text = t.GetCellText(column, row);
    if (text.size() > 1) sum += std::stoll(text.substr(1));
  }
  return sum;
}

TEST_F(TickPageFixture, TickTableHoldsEveryTradeOfTheDayAndShowsTheLastScreen) {
  Start(kAfterClose, 97);
  auto* page = static_cast<CStockDealTablePageView*>(page_);
  CStockDealTable& t = *page->table();
  const size_t trades = station::ReplayTicks(service_->market(), index_).size();
  ASSERT_GT(trades, 4000u);
  EXPECT_EQ(t.filled_rows(), static_cast<int>(trades));
  const int last = t.filled_rows() - 1;
  EXPECT_EQ(Shown(t, kTickTime, last), "14:59");
  EXPECT_EQ(Shown(t, kTickPrice, last), Price(security().quote.last));
  EXPECT_EQ(VolumeHands(t, kTickVolume) * 100, security().quote.volume);
  EXPECT_EQ(Shown(t, kTickTime, 0), "09:30");
  // The title and the screen of the last row.
  EXPECT_EQ(page->title(), security().name + " \xB3\xC9\xBD\xBB\xC3\xF7\xCF\xB8");
  const int screen = ScreenRows(t);
  ASSERT_GT(screen, 0);
  EXPECT_EQ(t.groups(), 2);
  EXPECT_EQ(t.first_row(), screen * (last / screen));

  // The screen keys.
  struct Step {
    unsigned vk;
    int first;
  };
  const int last_screen = screen * (last / screen);
  const Step kSteps[] = {
      {host::VK_NEXT, 0},             // on from the last screen: the first
      {host::VK_PRIOR, last_screen},  // back from the first: the last
      {host::VK_PRIOR, last_screen - screen},
      {host::VK_HOME, 0},
      {host::VK_NEXT, screen},
      {host::VK_END, last_screen},
  };
  for (const Step& s : kSteps) {
    page->HandleKeyDown(s.vk, 1, 0);
    EXPECT_EQ(t.first_row(), s.first) << s.vk;
  }
}

TEST_F(TickPageFixture, PushesAppendOneRowPerTradeAndFollowTheLastScreen) {
  Start(10 * 3600, 97);
  auto* page = static_cast<CStockDealTablePageView*>(page_);
  CStockDealTable& t = *page->table();
  const int before = t.filled_rows();
  ASSERT_GT(before, 100);
  // One push a simulated second; the security trades every third second.
  const int pushes = Trade(30);
  EXPECT_EQ(pushes, 10);
  EXPECT_EQ(t.filled_rows(), before + 10);
  EXPECT_EQ(Shown(t, kTickPrice, t.filled_rows() - 1), Price(security().quote.last));
  EXPECT_EQ(Shown(t, kTickTime, t.filled_rows() - 1), "10:00");
  EXPECT_EQ(VolumeHands(t, kTickVolume) * 100, security().quote.volume);
  EXPECT_EQ(t.first_row(), LastScreenFirstRow(t.filled_rows(), ScreenRows(t)));
  // Rows appended by pushes are the rows a new reply gives.
  const int last = t.filled_rows() - 1;
  std::vector<std::string> pushed;
  for (int c = 0; c < kTickColumnCount; ++c) pushed.push_back(Shown(t, c, last));
  page->RequestData();
  Answer(frame_.requests.back());
  ASSERT_EQ(t.filled_rows(), last + 1);
  for (int c = 0; c < kTickColumnCount; ++c) EXPECT_EQ(Shown(t, c, last), pushed[c]) << c;

  // A push whose first record repeats the last cumulative volume adds no row.
  protocol::QuoteUpdate again;
  again.quote = station::ToQuoteBlock(security());
  protocol::ReplyHeader h;
  h.type = protocol::request_type::kQuoteUpdate;
  h.sequence = frame_.sequence.Current();
  Deliver(protocol::BuildQuoteUpdateReply(h, std::vector{again}));
  EXPECT_EQ(t.filled_rows(), last + 1);
  again.quote.volume += 100;
  Deliver(protocol::BuildQuoteUpdateReply(h, std::vector{again}));
  EXPECT_EQ(t.filled_rows(), last + 2);
  EXPECT_EQ(Shown(t, kTickVolume, t.filled_rows() - 1), "1");
}

TEST_F(TickPageFixture, RepliesToAnOlderRequestAreNotTaken) {
  Start(10 * 3600, 97);
  auto* page = static_cast<CStockDealTablePageView*>(page_);
  const std::vector<uint8_t> old_request = frame_.requests.back();
  page->RequestData();  // a newer request is out
  const int rows = page->table()->filled_rows();
  service_->AdvanceTo(10 * 3600 + 60);
  Answer(old_request);
  EXPECT_EQ(page->table()->filled_rows(), rows);
  Answer(frame_.requests.back());
  EXPECT_GT(page->table()->filled_rows(), rows);
}

TEST_F(TickPageFixture, PriceLevelsDescendSumToTheVolumeAndFeedTheChartOnce) {
  Start(kAfterClose, 98);
  auto* page = static_cast<CFenPriceTablePageView*>(page_);
  CFenPriceTable& t = *page->table();
  CDrawPriceVolume& chart = *page->chart();
  EXPECT_EQ(page->title(), security().name + " \xB7\xD6\xBC\xDB\xB1\xED");
  const auto& levels = t.levels().levels();
  ASSERT_GT(levels.size(), 3u);
  EXPECT_EQ(t.filled_rows(), static_cast<int>(levels.size()));
  for (size_t k = 1; k < levels.size(); ++k) EXPECT_GT(levels[k - 1].price, levels[k].price);
  EXPECT_EQ(t.levels().total(), security().quote.volume);
  EXPECT_EQ(VolumeHands(t, 1) * 100, security().quote.volume);
  EXPECT_EQ(Shown(t, 0, 0), Price(levels[0].price));
  EXPECT_EQ(t.groups(), 4);

  // The chart: hidden at first, its levels summing to the same volume (once, not twice).
  EXPECT_FALSE(chart.visible());
  int64_t chart_total = 0;
  for (const PriceVolumeLevel& l : chart.model().levels()) chart_total += int64_t{l.buy} + l.sell;
  EXPECT_EQ(chart_total, security().quote.volume);
  EXPECT_EQ(chart.model().levels().size(), levels.size());

  // A double click on the table shows it; one on the chart puts it away.
  t.OnDoubleClick(0, page);
  EXPECT_TRUE(chart.visible());
  chart.OnDoubleClick(0, page);
  EXPECT_FALSE(chart.visible());
}

TEST_F(TickPageFixture, PriceLevelPushesAddOnceToTableAndChart) {
  Start(10 * 3600, 98);
  auto* page = static_cast<CFenPriceTablePageView*>(page_);
  EXPECT_GT(Trade(60), 0);
  int64_t chart_total = 0;
  for (const PriceVolumeLevel& l : page->chart()->model().levels())
    chart_total += int64_t{l.buy} + l.sell;
  EXPECT_EQ(page->table()->levels().total(), security().quote.volume);
  EXPECT_EQ(chart_total, security().quote.volume);

  // A push of two records, the second of a later trade: both sides add once each.
  protocol::QuoteUpdate first;
  first.quote = station::ToQuoteBlock(security());
  first.quote.last += 10;
  first.quote.volume += 100;
  protocol::QuoteUpdate second = first;
  second.quote.last += 10;
  second.quote.volume += 300;
  protocol::QuoteUpdate elsewhere = second;  // another position: not this page's security
  elsewhere.position = 1;
  elsewhere.quote.volume += 5000;
  protocol::ReplyHeader h;
  h.type = protocol::request_type::kQuoteUpdate;
  h.sequence = frame_.sequence.Current();
  Deliver(protocol::BuildQuoteUpdateReply(h, std::vector{first, second, elsewhere}));
  chart_total = 0;
  for (const PriceVolumeLevel& l : page->chart()->model().levels())
    chart_total += int64_t{l.buy} + l.sell;
  EXPECT_EQ(page->table()->levels().total(), security().quote.volume + 400);
  EXPECT_EQ(chart_total, security().quote.volume + 400);
  // Level by level, the chart's two sides add up to the table's volume at that price.
  const auto& levels = page->table()->levels().levels();
  const auto& chart_levels = page->chart()->model().levels();
  ASSERT_EQ(chart_levels.size(), levels.size());
  for (size_t k = 0; k < levels.size(); ++k) {
    EXPECT_EQ(chart_levels[k].price, levels[k].price);
    EXPECT_EQ(int64_t{chart_levels[k].buy} + chart_levels[k].sell, levels[k].volume) << k;
    EXPECT_GE(chart_levels[k].buy, 0) << k;
    EXPECT_GE(chart_levels[k].sell, 0) << k;
  }
}

TEST_F(TickPageFixture, AnEmptyReplyClearsTheLevelsOfTheSecurityBefore) {
  Start(kAfterClose, 98);
  auto* page = static_cast<CFenPriceTablePageView*>(page_);
  ASSERT_FALSE(page->chart()->model().levels().empty());
  protocol::ReplyHeader h;
  h.type = protocol::request_type::kTickDetail;
  h.sequence = frame_.sequence.Current();
  Deliver(protocol::BuildTickDetailReply(h, {}));
  EXPECT_EQ(page->table()->filled_rows(), 0);
  EXPECT_TRUE(page->chart()->model().levels().empty());
}

TEST_F(TickPageFixture, ChartCursorKeysHitTestsAndDrawing) {
  Start(kAfterClose, 98);
  auto* page = static_cast<CFenPriceTablePageView*>(page_);
  CDrawPriceVolume& chart = *page->chart();
  const int last = static_cast<int>(chart.model().levels().size()) - 1;
  struct Step {
    unsigned vk;
    int handled;
    int cursor;  // -1: hidden
  };
  const Step kSteps[] = {
      {host::VK_HOME, 0, -1},   {host::VK_ESCAPE, 0, -1}, {host::VK_DOWN, 1, 0},
      {host::VK_DOWN, 1, 1},    {host::VK_UP, 1, 0},      {host::VK_UP, 1, 0},
      {host::VK_END, 1, last},  {host::VK_DOWN, 1, last}, {host::VK_HOME, 1, 0},
      {host::VK_ESCAPE, 1, -1}, {host::VK_UP, 1, last},
  };
  for (const Step& s : kSteps) {
    EXPECT_EQ(chart.OnKey(s.vk, 1, 0, page), s.handled) << s.vk;
    EXPECT_EQ(chart.cursor_shown() ? chart.cursor_level() : -1, s.cursor) << s.vk;
  }

  // Drawn on a surface: even counts, a buy or sell bar in its colour at every level in range.
  chart.Show(true, page);
  host::Surface surface(640, 480);
  page->PaintPage(surface, {0, 0, 640, 480});
  const PriceVolumeGrid& g = chart.grid();
  EXPECT_EQ(g.rows % 2, 0);
  EXPECT_EQ(g.columns % 2, 0);
  ASSERT_TRUE(g.drawable());
  const host::ColorRef buy = frame_.GetColor(41);
  const host::ColorRef sell = frame_.GetColor(48);
  int bars = 0;
  for (const PriceVolumeLevel& l : chart.model().levels()) {
    const std::optional<int> y = BarCentreY(g, l.price);
    if (!y) continue;
    if (l.buy > 0) bars += surface.GetPixel(g.centre_x() + 3, *y) == buy;
    if (l.sell > 0) bars += surface.GetPixel(g.centre_x() - 3, *y) == sell;
  }
  EXPECT_GT(bars, 0);

  // A press on the plot picks the nearest level; its row is where the cursor goes.
  const int top_level_y = *BarCentreY(g, chart.model().levels().front().price);
  chart.OnKey(host::VK_ESCAPE, 1, 0, page);
  chart.HitHandle(chart.plot().left + 20, top_level_y, page, true);
  EXPECT_TRUE(chart.cursor_shown());
  EXPECT_EQ(chart.cursor_level(), 0);
}

TEST_F(TickPageFixture, FiveMinutePageOfAnIndexAfterTheClose) {
  Start(kAfterClose, 54, -1);
  auto* page = static_cast<CBigDealTablePageView*>(page_);
  CBigDealTable& t = *page->table();
  EXPECT_EQ(page->title(),
            security().name + "  \xC3\xBF\x35\xB7\xD6\xD6\xD3\xB3\xC9\xBD\xBB\xC3\xF7\xCF\xB8");
  ASSERT_EQ(t.filled_rows(), 49) << "241 minutes in rows of five";
  EXPECT_EQ(t.column_specs()[kMinutePrice].caption, security().name);
  EXPECT_EQ(Shown(t, kMinuteTime, 0), "09:30");
  EXPECT_EQ(Shown(t, kMinuteTime, 1), "09:35");
  EXPECT_EQ(Shown(t, kMinuteTime, 48), "15:00");
  EXPECT_EQ(Shown(t, kMinutePrice, 48), Price(security().quote.last));
  const station::Breadth& b = security().quote.breadth;
  EXPECT_EQ(Shown(t, kMinuteRising, 48), std::to_string(b.rising));
  EXPECT_EQ(Shown(t, kMinuteFalling, 48), std::to_string(b.falling));
  // The row volumes add up to the cumulative volume of the last row.
  long long rows = 0;
  for (int r = 0; r < t.filled_rows(); ++r) rows += t.rows().row(r).row_volume;
  EXPECT_EQ(rows, t.rows().row(48).volume);
  EXPECT_EQ(t.first_row(), LastScreenFirstRow(49, ScreenRows(t)));
}

TEST_F(TickPageFixture, OneMinutePageFollowsThePushesIntoTheNextMinute) {
  Start(10 * 3600, 53, -1);
  auto* page = static_cast<CBigDealTablePageView*>(page_);
  CBigDealTable& t = *page->table();
  ASSERT_EQ(t.filled_rows(), 31) << "minutes 0 .. 30 at 10:00";
  EXPECT_GT(Trade(65), 0);
  ASSERT_EQ(t.filled_rows(), 32) << "10:01 began a row";
  EXPECT_EQ(Shown(t, kMinuteTime, 31), "10:01");
  EXPECT_EQ(Shown(t, kMinutePrice, 31), Price(security().quote.last));
  // The pushed rows are those a new reply gives.
  std::vector<std::string> pushed;
  for (int c = 0; c < kMinuteColumnCount; ++c) pushed.push_back(t.GetCellText(c, 31));
  page->RequestData();
  Answer(frame_.requests.back());
  ASSERT_EQ(t.filled_rows(), 32);
  for (int c = 0; c < kMinuteColumnCount; ++c) {
    EXPECT_EQ(t.GetCellText(c, 31), pushed[static_cast<size_t>(c)]) << c;
  }
}

// Without levels the analysis page's style still draws its background and frame; the
// price-level page's draws nothing; neither can be hit.
TEST(PriceVolumeChart, WithoutLevelsOnlyTheAnalysisStyleDrawsItsFrame) {
  testing::FakePageFrame frame;
  for (uint16_t style : {kPriceVolumeAnalysisStyle, kPriceVolumeLevelPageStyle}) {
    CDrawPriceVolume chart({10, 10, 210, 210}, Margins{40, 30, 30, 40});
    chart.add_flags(style);
    host::Surface surface(300, 300);
    surface.FillRect({0, 0, 300, 300}, host::RGB(1, 2, 3));
    chart.Draw(surface, {0, 0, 300, 300});
    const bool analysis = style == kPriceVolumeAnalysisStyle;
    EXPECT_EQ(surface.GetPixel(100, 100) != host::RGB(1, 2, 3), analysis) << style;
    EXPECT_EQ(surface.GetPixel(10, 100) != host::RGB(1, 2, 3), analysis) << style;
    EXPECT_TRUE(chart.flags() & kObjNoHit) << style;
    EXPECT_FALSE(chart.IntersectsRect({100, 100, 101, 101})) << style;
  }
}

TEST(PriceVolumeChart, HitTestsBeforeTheFirstDrawingFindNothing) {
  testing::FakePageFrame frame;
  CDrawPriceVolume chart({0, 0, 100, 70}, Margins{40, 30, 30, 40});  // a plot of no height
  EXPECT_EQ(chart.plot().Height(), 0);
  EXPECT_EQ(chart.HitHandle(50, 35, nullptr, true), 0);
  EXPECT_FALSE(chart.cursor_shown());
  EXPECT_EQ(chart.OnKey(host::VK_UP, 1, 0, nullptr), 1) << "Up and Down are always handled";
  EXPECT_FALSE(chart.cursor_shown()) << "no levels to show";
}

}  // namespace
}  // namespace yilan::pages
