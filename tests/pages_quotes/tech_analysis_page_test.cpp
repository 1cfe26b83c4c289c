// The K-line pages against the station's own service (no sockets): the request types and
// counts of each state, every pane's readout at the last bar against the calculator run on the
// station's exported history, Left at the oldest bar asking for older bars, zoom and period
// change, the big page's automatic day trend, and the last bar following the pushes.
#include "pages/quotes/tech_analysis_page_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "analysis/calc/bar_csv.h"
#include "analysis/calc/calc_output.h"
#include "analysis/indicator_factory.h"
#include "base/settings_store.h"
#include "deliver_reply.h"
#include "pages/framework/format_quote_number.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/kline_chart.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/byte_writer.h"
#include "protocol/code_table.h"
#include "protocol/init_request.h"
#include "protocol/kline_packets.h"
#include "station/history_export.h"
#include "station/station_service.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;

// Seconds since midnight for 15:10 and 10:30, given to the station as its clock and its starting
// time.
constexpr int kAt1510 = 15 * 3600 + 10 * 60;
constexpr int kAt1030 = 10 * 3600 + 30 * 60;
// Key codes handed to OnPageKey and OnCursorKey.
constexpr unsigned kLeft = 37;
constexpr unsigned kUp = 38;
constexpr unsigned kDown = 40;
constexpr unsigned kHome = 36;
constexpr unsigned kF8 = 119;

// The code table is loaded from the station's own initialization reply in Start, so pages resolve
// the same securities that the station serves.
class StationFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

class TechAnalysisPageTest : public ::testing::Test {
 protected:
  // Settings are opened once per suite in a temporary directory named after the process id, and
  // that directory is removed in TearDownTestSuite.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("yilan-kline-pages-" + std::to_string(::getpid()));
    base::OpenGlobalSettings(dir_.string());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Builds a station with 60 A shares at the given clock and trading date, then loads the frame's
  // code table from its initialization reply. It then picks the fourth security of one category
  // and records its code. It must run before Open, which puts `stock` in the descriptor.
  void Start(int clock) {
    station::StationOptions options;
    options.a_shares = 60;
    options.clock_seconds = clock;
    options.trading_date = 20240315;
    service = std::make_unique<station::StationService>(options, station::AccountBook::Guest());
    service->AdvanceTo(clock);
    std::vector<station::Payload> replies;
    ASSERT_EQ(service->Handle(session, protocol::BuildInitializationRequest(0, 0), replies), "");
    ASSERT_EQ(frame.table.Load(replies.at(0)), protocol::CodeTableLoadStatus::kLoaded);
    const station::Market& m = service->market();
    const station::Security& s = m.security(m.categories(0x11 & 0xF0)[1].start + 3);
    stock = {};
    stock.type = s.type;
    std::copy(s.code.begin(), s.code.end(), stock.chars.begin());
    // A type whose high nibble is 0x10 exports under "SH"; every other type exports under "SZ",
    // followed by the code text.
    export_code = (s.type & 0xF0) == 0x10 ? "SH" : "SZ";
    export_code += std::string(s.code_text());
  }

  // Opening the page sends its first request: the tests read LastKLineRequest right after this
  // returns, before any answer is given.
  template <class Page>
  Page* Open(int kind, int period, int indicator) {
    auto factory = QuotePageFactory(kind);
    EXPECT_NE(factory, nullptr) << kind;
    auto* view = dynamic_cast<Page*>(doc.AddView(factory()));
    EXPECT_NE(view, nullptr);
    PageDescriptor d;
    d.kind = kind;
    // The period goes in the low 16 bits and the indicator above them; period 5 with indicator 1
    // gives 0x10005.
    d.param = period | (indicator << 16);
    d.code = stock;
    view->SetDescriptor(d);
    EXPECT_TRUE(view->Create(nullptr, {0, 0, 800, 560}, host::WindowKind::kTopLevel));
    view->InitialUpdate();
    view->SetActive(true);
    return view;
  }

  // Searches from the newest request, so later requests of other kinds, such as the big page's day
  // request, do not hide the last K-line request.
  std::optional<protocol::KLineRequest> LastKLineRequest() const {
    for (auto it = frame.requests.rbegin(); it != frame.requests.rend(); ++it) {
      if (auto r = protocol::ParseKLineRequest(*it)) return r;
    }
    return std::nullopt;
  }

  // Only the newest request is handled, and every reply is delivered, so this must be called right
  // after the request it should answer.
  void Answer(CBasePageView* page) {
    ASSERT_FALSE(frame.requests.empty());
    std::vector<station::Payload> replies;
    ASSERT_EQ(service->Handle(session, frame.requests.back(), replies), "");
    for (const auto& r : replies) yilan::testing::DeliverReply(*page, r);
  }

  // The last row of the calculator's readout CSV for `name` over the exported bars.
  std::vector<std::string> CalcLastRow(const std::string& name, int period,
                                       const std::vector<int32_t>& params, int divisor) {
    std::string error;
    const std::string csv = station::ExportHistory(*service, export_code, period, error);
    EXPECT_EQ(error, "");
    // Bars are read in raw units with the station's price divisor, the same scale that the page's
    // readout uses.
    const auto bars = analysis::calc::ReadBars(csv, analysis::calc::BarUnits::kRaw, divisor);
    EXPECT_EQ(bars.error, "");
    auto ind = analysis::CreateIndicator(name);
    ind->ApplyParams(params);
    const int n = static_cast<int>(bars.bars.size());
    ind->ResizeLines(n);
    ind->Calc(bars.bars, 0, n);
    analysis::ValueScale scale{divisor, protocol::PriceDecimals(stock)};
    // VOL shows volumes, so its values use divisor 1 and no decimals instead of the price scale.
    if (name == "VOL") scale = {1, 0};
    ind->CalcRange(bars.bars, scale, 0, n, true);
    const std::string out = analysis::calc::FormatReadoutCsv(*ind, bars.bars, scale);
    std::istringstream lines(out);
    std::string line, last;
    // Blank lines are skipped so that a trailing newline does not leave `last` empty.
    while (std::getline(lines, line))
      if (!line.empty()) last = line;
    std::vector<std::string> cells;
    std::stringstream row(last);
    std::string cell;
    while (std::getline(row, cell, ',')) cells.push_back(cell);
    return cells;
  }

  static fs::path dir_;
  StationFrame frame;
  CPageDoc doc{&frame};
  std::unique_ptr<station::StationService> service;
  station::ClientSession session;
  protocol::SecurityCode stock;
  std::string export_code;
};
fs::path TechAnalysisPageTest::dir_;

TEST(KLineRequestTypes, EachPeriodHasPlainOpeningAndContinuing) {
  struct Case {
    int period;
    KLineRequestTypes types;
  };
  // For every period except 5, the second type is the first plus 2 and the third is the first plus
  // 1. Period 5 has its own triple, whose second and third types are the ones the daily test
  // expects for opening and continuing.
  const Case cases[] = {
      {1, {0x0931, 0x0933, 0x0932}}, {2, {0x0941, 0x0943, 0x0942}}, {3, {0x0951, 0x0953, 0x0952}},
      {4, {0x0961, 0x0963, 0x0962}}, {5, {0x0911, 0x0920, 0x0912}}, {6, {0x0981, 0x0983, 0x0982}},
      {7, {0x0991, 0x0993, 0x0992}}, {0, {0x0901, 0x0903, 0x0902}},
  };
  for (const Case& c : cases) EXPECT_EQ(KLineRequestTypesOf(c.period), c.types) << c.period;
}

TEST_F(TechAnalysisPageTest, DailyPageAsksForWhatItShowsAndReadoutsMatchTheCalculator) {
  Start(kAt1510);
  auto* page = Open<CTechAnalisysPageView>(99, 5, 1);
  KLineChart* chart = page->chart();
  ASSERT_NE(chart, nullptr);
  const auto first = LastKLineRequest();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->type, 0x0920);
  const int visible = chart->pane(0).visible_count();
  EXPECT_EQ(first->count, -(visible + 35)) << "visible bars plus MACD's look-back";
  EXPECT_EQ(first->code, stock);
  EXPECT_EQ(page->request_state(), KLineRequestState::kContinuing);
  Answer(page);
  // The number of bars held after the first reply; the request for older bars must ask for this
  // many.
  const int held = chart->series().size();
  ASSERT_GT(held, 0);

  const int divisor = frame.table.PriceDivisor(stock.type);
  struct PaneCase {
    int pane;
    const char* name;
  };
  for (const PaneCase& pc : {PaneCase{0, "KLINE"}, PaneCase{1, "VOL"}, PaneCase{2, "MACD"}}) {
    const IndicatorPane& p = chart->pane(pc.pane);
    ASSERT_EQ(p.indicator()->Name(), pc.name);
    EXPECT_EQ(p.cursor(), held - 1);
    // The calculator's first cell is not compared: the readout values line up with its cells from
    // the second one on.
    const auto expected = CalcLastRow(pc.name, 5, p.indicator()->Params(), divisor);
    // The readout alternates names and values; the calculator's row has the values.
    std::vector<std::string> values;
    const auto pieces = p.ReadoutPieces(nullptr);
    for (size_t k = 1; k < pieces.size(); k += 2) values.push_back(pieces[k].text);
    ASSERT_FALSE(values.empty()) << pc.name;
    // The calculator's row must have at least one cell beyond the readout values, so that
    // expected[k + 1] stays in range.
    ASSERT_GE(expected.size(), values.size() + 1) << pc.name;
    for (size_t k = 0; k < values.size(); ++k) {
      EXPECT_EQ(values[k], expected[k + 1]) << pc.name << " line " << k;
    }
  }

  // Left to the oldest bar: the chart declines and the page asks for as many older bars as the
  // last reply brought. The first Left shows the cursor with the readout table on the newest bar.
  const size_t before = frame.requests.size();
  // The readout table exists from the start but stays hidden until the first Left.
  ASSERT_NE(chart->readout(), nullptr);
  EXPECT_FALSE(chart->readout()->visible());
  page->OnPageKey(kLeft, 1, 0);
  EXPECT_TRUE(chart->readout()->visible());
  {
    const auto& bars = chart->series().records();
    const analysis::KLineRecord& last = bars.back();
    char date[16];
    std::snprintf(date, sizeof date, "%08d", last.date);
    // The first row's second cell must contain the last bar's date written as eight digits.
    EXPECT_NE(chart->readout()->GetCellText(0, 1).find(date), std::string::npos)
        << chart->readout()->GetCellText(0, 1);
    // The close against the bar before: its trend marker and value.
    EXPECT_EQ(chart->readout()->GetCellText(0, 9),
              FormatQuoteNumber(last.close, bars[bars.size() - 2].close, divisor, 2));
  }
  // Home puts the cursor on bar 0, the oldest bar; only a Left from there asks for older bars.
  chart->OnCursorKey(kHome, true, page);
  EXPECT_EQ(chart->cursor(), 0);
  page->OnPageKey(kLeft, 1, 0);
  ASSERT_GT(frame.requests.size(), before);
  const auto more = LastKLineRequest();
  EXPECT_EQ(more->type, 0x0912);
  EXPECT_EQ(more->count, -held);
  Answer(page);
  const int grown = chart->series().size();
  EXPECT_GT(grown, held);
  // Older bars are put before the held ones, so the bar at 0 moves to grown − held. For example,
  // 100 held and 180 grown leaves the cursor on 80.
  EXPECT_EQ(chart->cursor(), grown - held) << "the cursor stays on its bar";
}

TEST_F(TechAnalysisPageTest, ZoomAndPeriodChangeAskAgain) {
  Start(kAt1510);
  auto* page = Open<CTechAnalisysPageView>(99, 7, 1);
  Answer(page);
  // Zoom out to pitch 1 shows more bars than held: a continuing request.
  for (int k = 0; k < 2; ++k) page->OnPageKey(kDown, 1, 0);
  EXPECT_EQ(page->chart()->zoom_index(), 0);
  const size_t before = frame.requests.size();
  // Eight presses of Up zoom in step by step; zooming in may add requests but must never remove
  // any.
  for (int k = 0; k < 8; ++k) page->OnPageKey(kUp, 1, 0);
  const size_t after_zoom_in = frame.requests.size();
  page->OnPageKey(kUp, 1, 0);
  EXPECT_EQ(frame.requests.size(), after_zoom_in) << "past the last zoom nothing is asked";
  EXPECT_GE(after_zoom_in, before);

  // F8 moves to the next period; from 7 it wraps around to 1.
  page->OnPageKey(kF8, 1, 0);
  EXPECT_EQ(page->period(), 1) << "after the monthly period the five-minute one";
  const auto r = LastKLineRequest();
  // 0x0931 is period 1's first type in the table above, and its count is negative like the opening
  // request's.
  EXPECT_EQ(r->type, 0x0931);
  EXPECT_LT(r->count, 0);
  Answer(page);
  EXPECT_GT(page->chart()->series().size(), 0);
  EXPECT_EQ(page->chart()->period_name(), "5\xb7\xd6\xd6\xd3");
}

TEST_F(TechAnalysisPageTest, BigPageAsksForTheNewestDayAfterTheFirstBars) {
  Start(kAt1510);
  // The big page opens with kind 52; it enters the day trend only after the first bars have
  // arrived.
  auto* page = Open<CBigTechAnalisysPageView>(52, 5, 1);
  EXPECT_FALSE(page->auto_entered());
  Answer(page);
  ASSERT_GT(page->chart()->series().size(), 0);
  EXPECT_TRUE(page->auto_entered());
  // After the bars are answered, the newest request is a history-day request for the date of the
  // newest bar.
  const auto day = protocol::ParseHistoryDayRequest(frame.requests.back());
  ASSERT_TRUE(day.has_value());
  EXPECT_EQ(day->date, page->chart()->series().records().back().date);
  EXPECT_EQ(day->code, stock);
}

TEST_F(TechAnalysisPageTest, TheLastBarFollowsThePushes) {
  // At 10:30 the station is still trading, so its pushes can move the price.
  Start(kAt1030);
  auto* page = Open<CTechAnalisysPageView>(99, 5, 1);
  Answer(page);
  KLineChart* chart = page->chart();
  ASSERT_GT(chart->series().size(), 0);
  const int count = chart->series().size();
  const station::Market& m = service->market();
  const int i = m.Find(stock.type, stock.Chars());
  ASSERT_GE(i, 0);
  const int32_t opening_close = chart->series().records().back().close;
  EXPECT_EQ(opening_close, m.security(i).quote.last);
  bool moved = false;
  // Each step advances one minute, up to 40 steps, and steps that build no push are skipped. Every
  // delivered push must leave the last bar's close equal to the station's last price. The loop
  // stops once that price differs from the opening close.
  for (int step = 0; step < 40 && !moved; ++step) {
    service->AdvanceTo(kAt1030 + 60 * (step + 1));
    protocol::ByteWriter push;
    if (!service->BuildPush(session, push)) continue;
    yilan::testing::DeliverReply(*page, push.bytes());
    moved = m.security(i).quote.last != opening_close;
    EXPECT_EQ(chart->series().records().back().close, m.security(i).quote.last) << step;
  }
  EXPECT_TRUE(moved) << "the price never moved in forty minutes";
  // Pushes within the same day change the last bar in place and add no bars.
  EXPECT_EQ(chart->series().size(), count) << "pushes of the same day update the last bar";
  EXPECT_EQ(chart->series().records().back().close, m.security(i).quote.last);
}

}  // namespace
}  // namespace yilan::pages
