// The period report page (kinds 100 and 55) against the station's own service (no sockets): the
// request it sends, the station's bars in its table a screen at a time, the last bar following
// the pushes of a minute of trading, paging keys, and bars handed over by the K-line page.
#include <gtest/gtest.h>

#include "base/gbk_codec.h"
#include "deliver_reply.h"
#include "host/virtual_keys.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/period_report_page_view.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/byte_writer.h"
#include "protocol/code_table.h"
#include "protocol/init_request.h"
#include "station/station_service.h"

namespace yilan::pages {
namespace {

using protocol::KLineBar;

// Drives the period report page against an in-process station service, with no sockets. The
// fixture advances the station to 10:00, sends it an initialization request and loads the first
// reply into the fake frame's code table before any test opens a page. Pages come from the quote
// page factory by kind, and Answer feeds the page's latest request bytes to the station and
// delivers its single reply. Pushes are built per simulated second on the same session and
// delivered to the page. The bars the page shows are then checked against the station's own
// history from Bars.
class StationFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

constexpr int kAt1000 = 10 * 3600;

class PeriodReportAgainstStation : public ::testing::Test {
 protected:
  PeriodReportAgainstStation() : service_(Options(), station::AccountBook::Guest()) {
    service_.AdvanceTo(kAt1000);
    std::vector<station::Payload> replies;
    EXPECT_EQ(service_.Handle(session_, protocol::BuildInitializationRequest(0, 0), replies), "");
    EXPECT_EQ(frame_.table.Load(replies.at(0)), protocol::CodeTableLoadStatus::kLoaded);
  }

  // Three days of minute history and 80 A shares; the clock at 10:00 puts the market in the
  // morning session.
  static station::StationOptions Options() {
    station::StationOptions o;
    o.a_shares = 80;
    o.trading_date = 20240315;
    o.clock_seconds = kAt1000;
    o.minute_history_days = 3;
    return o;
  }

  // Handed bars are set before InitialUpdate. RecalcGrid and LayoutPage run last so the table's
  // rows per screen match the 640 by 480 window.
  CStockHQReportPageView* Open(int32_t kind, int32_t period, uint8_t type, const char* code,
                               std::span<const KLineBar> handed = {}) {
    auto* page = static_cast<CStockHQReportPageView*>(doc_.AddView(QuotePageFactory(kind)()));
    PageDescriptor d;
    d.kind = kind;
    d.param = period;
    d.code = protocol::SecurityCode::Make(type, code);
    page->SetDescriptor(d);
    EXPECT_TRUE(page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel));
    if (!handed.empty()) page->SetBars(handed);
    page->InitialUpdate();
    page->RecalcGrid();
    page->LayoutPage();
    return page;
  }

  // Answers the page's latest request with the station's reply.
  void Answer(CStockHQReportPageView* page) {
    std::vector<station::Payload> replies;
    ASSERT_EQ(service_.Handle(session_, frame_.requests.back(), replies), "");
    ASSERT_EQ(replies.size(), 1u);
    yilan::testing::DeliverReply(*page, replies[0]);
  }

  std::vector<KLineBar> Bars(int security, int period) {
    return service_.kline().history().Bars(service_.market(), security, period);
  }

  station::StationService service_;
  station::ClientSession session_;
  StationFrame frame_;
  CPageDoc doc_{&frame_};
};

TEST_F(PeriodReportAgainstStation, DailyReportShowsTheStationsBarsAndFollowsThePushes) {
  // Period 5 gives the daily report, as the title check below shows.
  CStockHQReportPageView* page = Open(kPeriodReportPageKind, 5, 0x11, "600000");
  ASSERT_EQ(frame_.requests.size(), 1u);
  // 0x0920 with the sequence, a zero, two zero bytes and the code.
  const std::vector<uint8_t>& request = frame_.requests[0];
  // 13 bytes: the two-byte type little-endian, the sequence, three zero bytes, the type byte and
  // six code characters (2+1+3+1+6).
  ASSERT_EQ(request.size(), 13u);
  EXPECT_EQ(request[0], 0x20);
  EXPECT_EQ(request[1], 0x09);
  EXPECT_EQ(request[3], 0);
  EXPECT_EQ(request[4], 0);
  EXPECT_EQ(request[5], 0);
  EXPECT_EQ(request[6], 0x11);
  EXPECT_EQ(std::string(request.begin() + 7, request.end()), "600000");
  EXPECT_EQ(page->request_state(), 2);
  page->RequestData();  // one request only
  EXPECT_EQ(frame_.requests.size(), 1u);
  EXPECT_EQ(frame_.title.substr(8), base::Utf8ToGbk("  日线报表"));

  Answer(page);
  const station::Market& market = service_.market();
  const int stock = market.Find(0x11, "600000");
  const std::vector<KLineBar> all = Bars(stock, 5);
  CPeriodReportTable* table = page->table();
  const PeriodReportModel& model = table->model();
  // The model keeps only the last 500 of the station's daily bars.
  ASSERT_EQ(model.size(), 500);
  EXPECT_EQ(model.bars(), std::vector<KLineBar>(all.end() - 500, all.end()));
  const int rows = table->rows_per_screen();
  ASSERT_GT(rows, 5);
  // The table opens on the screen holding bar 499. With 22 rows per screen, 499/22 is 22, so
  // first_bar is 484 and 16 rows are filled.
  EXPECT_EQ(table->first_bar(), rows * (499 / rows));
  EXPECT_EQ(table->filled_rows(), 500 - table->first_bar());
  // The last row: today, closing at the live price.
  const int last_row = 499 - table->first_bar();
  const station::Security& s = market.security(stock);
  EXPECT_EQ(table->GetCellText(0, last_row), "20240315");
  // ShownText is the model's cell text without its first character.
  EXPECT_EQ(table->ShownText(table->CellIndex(5, last_row)), model.Cell(5, 499).text.substr(1));
  EXPECT_EQ(model.bars().back().close, s.quote.last);

  // A minute of trading: the last bar follows the market.
  for (int step = 1; step <= 60; ++step) {
    service_.AdvanceTo(kAt1000 + step);
    protocol::ByteWriter push;
    // A second with nothing to push delivers nothing.
    if (service_.BuildPush(session_, push)) yilan::testing::DeliverReply(*page, push.bytes());
  }
  ASSERT_EQ(model.size(), 500);
  EXPECT_EQ(model.bars().back().close, s.quote.last);
  // The live bar's high is the larger of the history's last high and the live price. Its volume is
  // in volume units, so it stays within the day's volume divided by volume_unit.
  EXPECT_EQ(model.bars().back().high, std::max(all.back().high, s.quote.last));
  EXPECT_GT(model.bars().back().volume, all.back().volume);
  EXPECT_LE(model.bars().back().volume, s.quote.volume / s.volume_unit);
  EXPECT_EQ(table->GetCellText(5, last_row), model.Cell(5, 499).text);

  // Paging.
  struct Key {
    unsigned vk;
    int first;
  };
  // Trace from the last screen: Next wraps to 0, Prior wraps back, Home gives 0, Up at 0 stays
  // put, Down moves one bar, Next moves a screen to 1 + rows, and End returns to the last screen.
  const int last_screen = rows * (499 / rows);
  const Key keys[] = {{host::VK_NEXT, 0},         {host::VK_PRIOR, last_screen},
                      {host::VK_HOME, 0},         {host::VK_UP, 0},
                      {host::VK_DOWN, 1},         {host::VK_NEXT, 1 + rows},
                      {host::VK_END, last_screen}};
  for (const Key& k : keys) {
    page->OnPageKey(k.vk, 1, 0);
    EXPECT_EQ(table->first_bar(), k.first) << k.vk;
  }
  page->OnPageKey(host::VK_HOME, 1, 0);
  EXPECT_EQ(table->GetCellText(0, 0), std::to_string(all[all.size() - 500].date));
}

// The station's reply is taken first but held back, so the push reaches the page ahead of the
// history.
TEST_F(PeriodReportAgainstStation, APushAheadOfTheReplyDoesNotKeepTheHistoryOut) {
  CStockHQReportPageView* page = Open(kPeriodReportPageKind, 5, 0x21, "000001");
  std::vector<station::Payload> replies;
  ASSERT_EQ(service_.Handle(session_, frame_.requests.back(), replies), "");
  ASSERT_EQ(replies.size(), 1u);
  bool pushed = false;
  for (int step = 1; step <= 30 && !pushed; ++step) {
    service_.AdvanceTo(kAt1000 + step);
    protocol::ByteWriter push;
    if (service_.BuildPush(session_, push)) {
      yilan::testing::DeliverReply(*page, push.bytes());
      pushed = true;
    }
  }
  ASSERT_TRUE(pushed);
  // The one bar comes from the push alone; the later reply must still fill all 500.
  EXPECT_EQ(page->table()->model().size(), 1);  // today's bar, from the push alone
  yilan::testing::DeliverReply(*page, replies[0]);
  EXPECT_EQ(page->table()->model().size(), 500);
}

TEST_F(PeriodReportAgainstStation, IndexFiveMinuteReportAndHandedBars) {
  const int index = service_.market().MainIndexOf(station::kShanghaiMarket);
  // Period 1 on the index kind is the five-minute report; its request type byte is 0x33.
  CStockHQReportPageView* page = Open(kIndexPeriodReportPageKind, 1, 0x10, "000001");
  ASSERT_EQ(frame_.requests.size(), 1u);
  EXPECT_EQ(frame_.requests[0][0], 0x33);
  Answer(page);
  const std::vector<KLineBar> all = Bars(index, 1);
  // n caps the expected bars at 500 when the station holds fewer five-minute bars.
  const size_t n = std::min<size_t>(500, all.size());
  EXPECT_EQ(page->table()->model().bars(),
            std::vector<KLineBar>(all.end() - static_cast<long>(n), all.end()));
  // date % 10000 keeps the bar's time part: 1000 is the 10:00 bar.
  EXPECT_EQ(page->table()->model().bars().back().date % 10000, 1000);  // today's 10:00 bar

  // Bars handed over by the K-line page are shown; the page's own reply does not replace them.
  const std::vector<KLineBar> handed = {{20240313, 1000, 1100, 900, 1050, 10, 0},
                                        {20240314, 1050, 1200, 1000, 1150, 20, 0}};
  // Period 6 is weekly, with request type 0x83. Answer still delivers the station's weekly bars,
  // and the two handed bars must survive them.
  CStockHQReportPageView* weekly = Open(kPeriodReportPageKind, 6, 0x11, "600000", handed);
  EXPECT_EQ(frame_.requests.back()[0], 0x83);
  Answer(weekly);
  EXPECT_EQ(weekly->table()->model().bars(), handed);
  EXPECT_EQ(weekly->table()->filled_rows(), 2);
}

}  // namespace
}  // namespace yilan::pages
