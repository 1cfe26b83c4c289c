// The trend pages against the station's own service (no sockets): each page asks for what it
// shows, and after the station's answers its charts hold the market's day point for point; a
// push at a new minute adds a point; the four-security page's groups wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/settings_store.h"
#include "deliver_reply.h"
#include "host/window_messages.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/draw_index_trend.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages/quotes/trend_pages.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/byte_writer.h"
#include "protocol/code_table.h"
#include "protocol/index_kind.h"
#include "protocol/init_request.h"
#include "station/station_service.h"
#include "tools/stored_list.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;

// 15:10 in seconds since midnight (15 × 3600 + 10 × 60 = 54600), after the close, so the station's
// market holds the whole day when a test starts here.
constexpr int kAt1510 = 15 * 3600 + 10 * 60;
constexpr int kAt1030 = 10 * 3600 + 30 * 60;

// Pages resolve codes through Codes(), so this frame hands them the table that Start loads from
// the station's reply.
class StationFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

// Start must run before Open, since the pages look up codes in frame.table and Answer, Push and
// Find all use the service Start creates.
class TrendPagesTest : public ::testing::Test {
 protected:
  // The directory name carries the process id so concurrent runs keep separate settings; the
  // four-security test writes its stored list into these settings.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("yilan-trend-pages-" + std::to_string(::getpid()));
    base::OpenGlobalSettings(dir_.string());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // The service advances to the clock before the initialization request, and the first reply to
  // that request becomes the code table; Handle returns an empty string when it succeeds.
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

  // The factory's page is cast to Page before its type is checked, so the dynamic_cast expectation
  // reports a factory that built the wrong view; once Open returns, the page's request is the last
  // entry of frame.requests.
  template <class Page>
  Page* Open(int kind, int32_t param = 0, protocol::SecurityCode code = {}) {
    auto page = QuotePageFactory(kind);
    EXPECT_NE(page, nullptr) << kind;
    auto* view = static_cast<Page*>(doc.AddView(page()));
    EXPECT_NE(dynamic_cast<Page*>(view), nullptr);
    PageDescriptor d;
    d.kind = kind;
    d.param = param;
    d.code = code;
    view->SetDescriptor(d);
    EXPECT_TRUE(view->Create(nullptr, {0, 0, 800, 560}, host::WindowKind::kTopLevel));
    view->InitialUpdate();
    view->SetActive(true);
    return view;
  }

  // The station answers the page's latest request; the answers reach the page.
  void Answer(CBasePageView* page) {
    // Only the page's latest request is answered, and every reply reaches the page in the order
    // the station built them.
    ASSERT_FALSE(frame.requests.empty());
    std::vector<station::Payload> replies;
    ASSERT_EQ(service->Handle(session, frame.requests.back(), replies), "");
    for (const auto& r : replies) yilan::testing::DeliverReply(*page, r);
  }
  // When the station has nothing to push for the session the page is left untouched and the result
  // is false.
  bool Push(CBasePageView* page) {
    protocol::ByteWriter push;
    if (!service->BuildPush(session, push)) return false;
    yilan::testing::DeliverReply(*page, push.bytes());
    return true;
  }

  // A negative result means the market does not hold the record; ExpectDay asserts against that.
  int Find(const protocol::CodeRecord& r) const {
    return service->market().Find(r.code.type, r.code.Chars());
  }
  // The trend of a security as the market ran: its last price and count.
  void ExpectDay(const TrendSlot& slot, const std::string& where) {
    const int i = Find(slot.record);
    ASSERT_GE(i, 0) << where;
    const station::Market& m = service->market();
    EXPECT_EQ(slot.count, m.history().count()) << where;
    EXPECT_EQ(slot.LastPrice(), m.security(i).quote.last) << where;
    // Sampling every 37th point of a 241-point day checks points 0, 37, …, 222, with the last
    // point covered by LastPrice.
    for (int k = 0; k < slot.count; k += 37)
      EXPECT_EQ(slot.prices[static_cast<size_t>(k)], m.history().At(i, k).price) << where << k;
  }

  static fs::path dir_;
  StationFrame frame;
  CPageDoc doc{&frame};
  std::unique_ptr<station::StationService> service;
  station::ClientSession session;
};
fs::path TrendPagesTest::dir_;

// The largest distance of the day's prices from the previous close, grown to a whole percent
// unless it is one.
int32_t ExpectedHalfRange(const station::Market& m, int i) {
  // Points with a price of zero or below count as no trade and add nothing to the distance.
  const int32_t ref = m.security(i).prev_close;
  int64_t h = 0;
  for (int k = 0; k < m.history().count(); ++k) {
    const int32_t p = m.history().At(i, k).price;
    if (p > 0) h = std::max<int64_t>(h, std::abs(int64_t{p} - ref));
  }
  // h × 10000 / ref is the move in hundredths of a percent, and a multiple of 100 is a whole
  // percent: ref 1000000 and h 20000 give 200, so 20000 stays.
  if ((h * 10000 / ref) % 100 == 0) return static_cast<int32_t>(h);
  // h × 100 / ref is integer division before 1.0 is added: h 23000 gives 2, then 3.0, and 1000000
  // × 3 / 100 = 30000.
  return static_cast<int32_t>(ref * (1.0 + h * 100 / ref) / 100);
}

TEST_F(TrendPagesTest, IndexOverviewPagesShowTheirIndexsDayAfterTheClose) {
  Start(kAt1510);
  for (int kind : {16, 17, 19, 20, 25, 26, 28, 29, 35}) {
    SCOPED_TRACE(kind);
    auto* page = Open<CDaPanPageView>(kind);
    // The descriptor names no code: the kind says which index.
    const protocol::CodeRecord* index = protocol::IndexRecordOf(frame.table, kind);
    ASSERT_NE(index, nullptr);
    ASSERT_NE(page->trend(), nullptr);
    // The overview request is 13 bytes; bytes 0 and 1 are fixed, and bytes 7 to 12 are the index's
    // six code characters.
    ASSERT_EQ(frame.requests.back().size(), 13u);
    EXPECT_EQ(frame.requests.back()[0], 0x00);
    EXPECT_EQ(frame.requests.back()[1], 0x06);
    EXPECT_EQ(std::string(frame.requests.back().begin() + 7, frame.requests.back().end()),
              std::string(index->code.Chars()));
    Answer(page);
    CDrawIndexTrend* trend = page->trend();
    const int i = Find(*index);
    // After the close the day's points run from 0 to 240, and the last one is the index's last
    // price.
    EXPECT_EQ(trend->count(), 241);
    EXPECT_EQ(trend->prices()[240], service->market().security(i).quote.last);
    EXPECT_EQ(trend->price_pane()->half_range(), ExpectedHalfRange(service->market(), i));
    EXPECT_EQ(trend->volume_pane()->count(), 241);
  }
}

TEST_F(TrendPagesTest, APushAtANewMinuteAddsAPoint) {
  Start(kAt1030);
  auto* page = Open<CDaPanPageView>(17);
  Answer(page);
  CDrawIndexTrend* trend = page->trend();
  // At 10:30 the day holds points 0 to 60.
  ASSERT_EQ(trend->count(), 61);
  const int i = Find(*protocol::IndexRecordOf(frame.table, 17));
  // Every second of two minutes: the last point is always the market's index.
  for (int s = 1; s <= 120; ++s) {
    service->AdvanceTo(kAt1030 + s);
    Push(page);
    // Each second's push must leave the chart exactly as long as the market's history, so a new
    // minute adds one point and a repeated minute adds none.
    ASSERT_EQ(trend->count(), service->market().history().count()) << s;
    ASSERT_EQ(trend->prices()[static_cast<size_t>(trend->count()) - 1],
              service->market().security(i).quote.last)
        << s;
  }
  // Two more minutes past 10:30 take 61 points to 63.
  EXPECT_EQ(trend->count(), 63);
}

TEST_F(TrendPagesTest, SixIndicesAndTheTwoCompositesShowTheirDays) {
  Start(kAt1510);
  for (int kind : {24, 33}) {
    auto* page = Open<CBigMulIndexPageView>(kind);
    const auto& r = frame.requests.back();
    // Request lengths fit 6 bytes plus 7 per code: 6 + 7 × 6 = 48 here, and 6 + 7 × 2 = 20 for the
    // composites below.
    ASSERT_EQ(r.size(), 48u) << "six codes";
    Answer(page);
    ASSERT_EQ(page->slots().size(), 6u);
    const uint8_t market = kind == 24 ? 0x10 : 0x20;
    for (size_t c = 0; c < 6; ++c) {
      const TrendSlot& s = page->slots()[c];
      EXPECT_EQ(s.record.code.type, market);
      // The market's fourth index onward.
      EXPECT_EQ(Find(s.record), service->market().categories(market)[0].start + 3 + int(c));
      ExpectDay(s, "chart " + std::to_string(c));
      EXPECT_EQ(page->chart(static_cast<int>(c))->count(), 241);
    }
  }
  auto* main = Open<CBigMainIndexPageView>(34);
  ASSERT_EQ(frame.requests.back().size(), 20u) << "two codes";
  Answer(main);
  ASSERT_EQ(main->slots().size(), 2u);
  EXPECT_EQ(Find(main->slots()[0].record), service->market().MainIndexOf(0x10));
  EXPECT_EQ(Find(main->slots()[1].record), service->market().MainIndexOf(0x20));
  for (size_t c = 0; c < 2; ++c) {
    ExpectDay(main->slots()[c], "composite " + std::to_string(c));
    EXPECT_GT(main->volume(static_cast<int>(c))->maximum(), 0);
    EXPECT_EQ(main->chart(static_cast<int>(c))->half_range(),
              ExpectedHalfRange(service->market(), Find(main->slots()[c].record)));
  }
}

TEST_F(TrendPagesTest, FourSecurityGroupsWrapBothWays) {
  Start(kAt1510);
  const station::Market& m = service->market();
  // 0x11 & 0xF0 is 0x10, and the list takes its securities from that market's second category
  // onward.
  const int first_a = m.categories(0x11 & 0xF0)[1].start;
  for (int n : {8, 9}) {
    SCOPED_TRACE(n);
    std::vector<tools::StoredItem> items;
    for (int k = 0; k < n; ++k) {
      const station::Security& s = m.security(first_a + k);
      items.push_back({"k" + std::to_string(k), std::string(s.code_text()) + "17"});
    }
    tools::WriteStoredList(base::Settings(), tools::kUserStockList, items);
    // The page reads the stored list written just above, so the list must be written before the
    // page opens.
    auto* page = Open<CMultiStockPageView>(256, 0x300);
    ASSERT_EQ(page->list().size(), static_cast<size_t>(n));
    EXPECT_EQ(page->group_size(), 4);
    EXPECT_EQ(frame.requests.back().size(), 6u + 7u * 4);
    Answer(page);
    for (int c = 0; c < 4; ++c) ExpectDay(page->slots()[static_cast<size_t>(c)], "cell");

    struct Step {
      unsigned key;
      int first;
      int group;
    };
    // With 8 securities the groups start at 0 and 4; with 9 a third group at 8 holds one security,
    // so PageUp from the first group lands there with a group of one.
    const Step steps[] = {
        {33, n == 8 ? 4 : 8, n == 8 ? 4 : 1},  // PageUp from the first group: the last
        {34, 0, 4},                            // PageDown from the last: the first
        {34, 4, 4},
        {33, 0, 4},
    };
    for (const Step& s : steps) {
      page->HandleKeyDown(s.key, 1, 0);
      EXPECT_EQ(page->first(), s.first);
      EXPECT_EQ(page->group_size(), s.group);
      EXPECT_EQ(frame.requests.back().size(), 6u + 7u * static_cast<size_t>(s.group));
      // Cells past the group's size are hidden, and the request asks only for the group's codes.
      for (int c = 0; c < 4; ++c) EXPECT_EQ(page->chart(c)->visible(), c < s.group) << "cell " << c;
    }
    // Selection moves inside the group; Enter opens the selected security.
    page->HandleKeyDown(39, 1, 0);
    page->HandleKeyDown(40, 1, 0);
    EXPECT_EQ(page->selected(), 3);
    page->HandleKeyDown(38, 1, 0);
    page->HandleKeyDown(37, 1, 0);
    EXPECT_EQ(page->selected(), 0);
    const size_t shown = frame.shown.size();
    // Enter asks the frame to show exactly one page, for the selected list entry's code.
    page->HandleKeyDown(13, 1, 0);
    ASSERT_EQ(frame.shown.size(), shown + 1);
    EXPECT_EQ(frame.shown.back().code, page->list()[0].code);
  }
}

}  // namespace
}  // namespace yilan::pages
