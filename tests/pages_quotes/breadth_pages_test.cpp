// The breadth pages against the station's own service (no sockets): each of the six index
// breadth pages asks for its indicator and then holds the station's day with the station's
// counts, ADL or forces at every point; pushes keep the live point; the leading-indicator page
// holds the second line and the breadth bars and asks again at its minute timer only after a push.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/settings_store.h"
#include "deliver_reply.h"
#include "host/window_messages.h"
#include "pages/framework/draw_title.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/breadth_pages.h"
#include "pages/quotes/draw_breadth_trend.h"
#include "pages/quotes/draw_index_trend.h"
#include "pages/quotes/lead_value_panel.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/byte_writer.h"
#include "protocol/code_table.h"
#include "protocol/index_kind.h"
#include "protocol/init_request.h"
#include "station/breadth_service.h"
#include "station/station_service.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;
namespace rt = protocol::request_type;

// Seconds since midnight: 15:10 is 54600, after the close, so the station's history holds the
// whole day. kAt1030 is 37800, partway through the morning.
constexpr int kAt1510 = 15 * 3600 + 10 * 60;
constexpr int kAt1030 = 10 * 3600 + 30 * 60;

// The frame hands the pages the code table loaded from the station's own initialization reply, so
// IndexRecordOf and the pages resolve the station's securities.
class StationFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

class BreadthPagesTest : public ::testing::Test {
 protected:
  // One settings directory per process id is shared by every test in the suite and removed once at
  // the end. The pid keeps concurrent runs from writing the same files.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("yilan-breadth-pages-" + std::to_string(::getpid()));
    base::OpenGlobalSettings(dir_.string());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Must run before Open. It builds a 120-share station at the given clock and loads the frame's
  // code table from the first reply to an initialization request. Handle returning an empty string
  // is what each call here treats as a handled request.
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
  }

  // Open builds the page for a kind through the factory, adds it to the doc, and creates an
  // 800x560 top-level window. When it returns, the page's first request is already in
  // frame.requests, because callers read frame.requests.back() straight after Open.
  template <class Page>
  Page* Open(int kind) {
    auto page = QuotePageFactory(kind);
    EXPECT_NE(page, nullptr) << kind;
    auto* view = dynamic_cast<Page*>(doc.AddView(page()));
    EXPECT_NE(view, nullptr) << kind;
    PageDescriptor d;
    d.kind = kind;
    view->SetDescriptor(d);
    EXPECT_TRUE(view->Create(nullptr, {0, 0, 800, 560}, host::WindowKind::kTopLevel));
    view->InitialUpdate();
    view->SetActive(true);
    return view;
  }

  // The station answers the page's latest request; the answers reach the page.
  void Answer(CBasePageView* page) {
    // Only the last request is answered; earlier requests are never handled by the station.
    ASSERT_FALSE(frame.requests.empty());
    std::vector<station::Payload> replies;
    ASSERT_EQ(service->Handle(session, frame.requests.back(), replies), "");
    for (const auto& r : replies) yilan::testing::DeliverReply(*page, r);
  }
  // When the station has nothing to push for the session, nothing is delivered and the caller gets
  // false.
  bool Push(CBasePageView* page) {
    protocol::ByteWriter push;
    if (!service->BuildPush(session, push)) return false;
    yilan::testing::DeliverReply(*page, push.bytes());
    return true;
  }
  // Resolves a code-table record to its position in the station's market by type and characters. A
  // negative result means the record was not found, which the tests assert against.
  int Find(const protocol::CodeRecord& r) const {
    return service->market().Find(r.code.type, r.code.Chars());
  }
  // The indicator values the station gives an index's point: one series or buying and selling.
  std::pair<int32_t, int32_t> StationValues(BreadthIndicator indicator,
                                            const station::Breadth& b) const {
    // Long-short is rising minus falling, so 70 rising and 50 falling gives 20. Buy-sell breaks
    // out of the switch to return both forces. Single-series indicators leave the second value at
    // 0.
    switch (indicator) {
      case BreadthIndicator::kAdl:
        return {static_cast<int32_t>(b.adl), 0};
      case BreadthIndicator::kLongShort:
        return {b.rising - b.falling, 0};
      case BreadthIndicator::kBuySell:
        break;
    }
    return {static_cast<int32_t>(b.buy_force), static_cast<int32_t>(b.sell_force)};
  }

  static fs::path dir_;
  StationFrame frame;
  // The doc is initialized from the frame's address, so the frame member must be declared before
  // it.
  CPageDoc doc{&frame};
  std::unique_ptr<station::StationService> service;
  // One session is shared by initialization, answers and pushes, so pushes are built for the same
  // client that asked.
  station::ClientSession session;
};
fs::path BreadthPagesTest::dir_;

TEST_F(BreadthPagesTest, SixBreadthPagesHoldTheStationsDayAfterTheClose) {
  Start(kAt1510);
  const station::MinuteHistory& history = service->market().history();
  // Three indicators on two indices each. Kinds below 30 pick a code of type 0x10, and the rest
  // pick 0x20.
  for (int kind : {21, 22, 23, 30, 31, 32}) {
    SCOPED_TRACE(kind);
    auto* page = Open<CDaPanADMPageView>(kind);
    const protocol::CodeRecord* index = protocol::IndexRecordOf(frame.table, kind);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->code.type, kind < 30 ? 0x10 : 0x20);
    CDrawBreadthTrend* trend = page->trend();
    ASSERT_NE(trend, nullptr);
    const BreadthIndicator indicator = *BreadthIndicatorOfKind(kind);
    EXPECT_EQ(trend->indicator(), indicator);
    // 13 bytes: the indicator's type, and the index of the kind.
    const std::vector<uint8_t>& request = frame.requests.back();
    ASSERT_EQ(request.size(), 13u);
    // The request type is read little-endian from bytes 0 and 1. The six code characters run from
    // byte 7 to the end of the 13 bytes.
    EXPECT_EQ(request[0] | request[1] << 8, BreadthRequestType(indicator));
    EXPECT_EQ(std::string(request.begin() + 7, request.end()), std::string(index->code.Chars()));
    Answer(page);
    const int i = Find(*index);
    ASSERT_GE(i, 0);
    ASSERT_EQ(trend->count(), history.count());
    // Point 240 is the last of a 241-point day, and after the close it equals the live last price.
    EXPECT_EQ(trend->prices()[240], service->market().security(i).quote.last);
    for (int m = 0; m < trend->count(); ++m) {
      const auto [first, second] = StationValues(indicator, history.BreadthAt(i, m));
      ASSERT_EQ(trend->series(0)[static_cast<size_t>(m)], first) << m;
      if (indicator == BreadthIndicator::kBuySell) {
        ASSERT_EQ(trend->series(1)[static_cast<size_t>(m)], second) << m;
      }
    }
    // Both panes are sized for the full day of 241 points, whatever the trend's count.
    EXPECT_EQ(trend->indicator_pane()->count(), 241);
    EXPECT_EQ(trend->volume_pane()->count(), 241);
    // The title names the index; the shares are the rows' parts of the column.
    std::string name(index->name.data(), 8);
    // The name field is 8 bytes padded with blanks or NULs. The two-byte string is needed because
    // a plain literal would end at the NUL and leave only the blank.
    name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
    EXPECT_EQ(page->title_object()->text(), name);
    EXPECT_NEAR(trend->volume_share(), 0.24, 0.01);
    EXPECT_NEAR(trend->indicator_share(), 0.28, 0.01);
    // The trend reaches the page bottom, while the indicator pane stops 20 pixels above it,
    // leaving the strip for the time labels.
    EXPECT_EQ(trend->position().bottom, 560);
    EXPECT_EQ(trend->indicator_pane()->position().bottom, 540);
  }
}

TEST_F(BreadthPagesTest, PushesKeepTheLiveLongShortPointAtTheStationsCounts) {
  Start(kAt1030);
  auto* page = Open<CDaPanADMPageView>(22);
  Answer(page);
  CDrawBreadthTrend* trend = page->trend();
  // At 10:30 the day holds 61 points, one per minute from the first through the current one.
  ASSERT_EQ(trend->count(), 61);
  const int i = Find(*protocol::IndexRecordOf(frame.table, 22));
  // Every second of two minutes: the last point is the index and its breadth as they are now.
  for (int s = 1; s <= 120; ++s) {
    service->AdvanceTo(kAt1030 + s);
    Push(page);
    const station::LiveQuote& q = service->market().security(i).quote;
    ASSERT_EQ(trend->count(), service->market().history().count()) << s;
    const size_t last = static_cast<size_t>(trend->count()) - 1;
    ASSERT_EQ(trend->prices()[last], q.last) << s;
    ASSERT_EQ(trend->series(0)[last], q.breadth.rising - q.breadth.falling) << s;
  }
  // 120 seconds of pushes add two new minutes: 61 + 2 = 63.
  EXPECT_EQ(trend->count(), 63);
}

TEST_F(BreadthPagesTest, LeadPagesHoldTheSecondLineAndTheBreadthBars) {
  Start(kAt1510);
  const station::MinuteHistory& history = service->market().history();
  for (int kind : {18, 27}) {
    SCOPED_TRACE(kind);
    auto* page = Open<CLeadPageView>(kind);
    const protocol::CodeRecord* index = protocol::IndexRecordOf(frame.table, kind);
    ASSERT_NE(index, nullptr);
    ASSERT_NE(page->trend(), nullptr);
    const std::vector<uint8_t>& request = frame.requests.back();
    ASSERT_EQ(request.size(), 13u);
    EXPECT_EQ(request[0] | request[1] << 8, rt::kLeadIndicator);
    EXPECT_EQ(std::string(request.begin() + 7, request.end()), std::string(index->code.Chars()));
    // Two characters of the name.
    EXPECT_EQ(page->title_object()->text(), std::string(index->name.data(), 4));
    Answer(page);
    CDrawIndexTrend* trend = page->trend();
    const int i = Find(*index);
    ASSERT_EQ(trend->count(), 241);
    EXPECT_EQ(trend->prices()[240], service->market().security(i).quote.last);
    // The second line holds changes in ten-thousandths of the previous close. With a change of 25
    // and a previous close of 1000000, the point is 1000000 * 1.0025 = 1002500.
    const std::vector<int16_t> line = station::SecondLineOf(service->market(), i);
    int16_t change = 0;
    for (int m = 0; m < 241; ++m) {
      const station::Breadth b = history.BreadthAt(i, m);
      ASSERT_EQ(trend->bars()[static_cast<size_t>(m)], b.rising - b.falling) << m;
      // A zero after minute 0 means no new value, so the change before it is carried forward.
      if (line[static_cast<size_t>(m)] != 0 || m == 0) change = line[static_cast<size_t>(m)];
      ASSERT_EQ(trend->second_line()[static_cast<size_t>(m)],
                static_cast<int32_t>(index->previous_close * (1 + change * 0.0001)))
          << m;
    }
    // The chart under the panels, across the page.
    EXPECT_EQ(trend->position().left, 0);
    EXPECT_EQ(trend->position().right, 800);
    EXPECT_EQ(trend->position().bottom, 560);
    // The chart must start at or below the value panel, and the value panel starts where the title
    // ends.
    EXPECT_GE(trend->position().top, page->value_panel()->position().bottom);
    EXPECT_EQ(page->value_panel()->position().left, page->title_object()->position().right);
  }
}

TEST_F(BreadthPagesTest, LeadPageAsksAgainAtTheTimerOnlyAfterAPush) {
  Start(kAt1030);
  auto* page = Open<CLeadPageView>(18);
  Answer(page);
  ASSERT_EQ(page->trend()->count(), 61);
  // Later request counts are measured from here, so every later send shows as an increase over
  // this count.
  const size_t sent = frame.requests.size();
  // A minute without a push: nothing is sent.
  page->SendMessage(host::WM_TIMER, kLeadRefreshTimer, 0);
  EXPECT_EQ(frame.requests.size(), sent);
  EXPECT_FALSE(page->push_seen());
  // Another timer is not this one.
  service->AdvanceTo(kAt1030 + 70);
  ASSERT_TRUE(Push(page));
  EXPECT_TRUE(page->push_seen());
  EXPECT_EQ(page->trend()->count(), 62) << "the push extends the trend";
  // A timer with any other id is ignored even though a push was seen.
  page->SendMessage(host::WM_TIMER, kLeadRefreshTimer + 1, 0);
  EXPECT_EQ(frame.requests.size(), sent);
  page->SendMessage(host::WM_TIMER, kLeadRefreshTimer, 0);
  ASSERT_EQ(frame.requests.size(), sent + 1);
  EXPECT_EQ(frame.requests.back()[0] | frame.requests.back()[1] << 8, rt::kLeadIndicator);
  EXPECT_FALSE(page->push_seen());
  Answer(page);
  // The answer reloads the whole trend, so it matches the station's history count again.
  EXPECT_EQ(page->trend()->count(), service->market().history().count());
  // The flag is cleared: the next tick without a push is quiet again.
  page->SendMessage(host::WM_TIMER, kLeadRefreshTimer, 0);
  EXPECT_EQ(frame.requests.size(), sent + 1);
}

}  // namespace
}  // namespace yilan::pages
