// A full day's tick reply (the station's replay of one security, some 4,800 trades) into a shown
// tick detail page, as a ratio to formatting the same row texts alone; and the price-volume
// chart's FeedTicks of the same trades, as a ratio to accumulating them into a std::map. Both
// ratios are measured within one loop, so a loaded machine slows both sides alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <utility>

#include "base/settings_store.h"
#include "host/surface.h"
#include "host/window_messages.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/price_volume_model.h"
#include "pages/quotes/stock_deal_table.h"
#include "pages/quotes/stock_deal_table_page_view.h"
#include "pages/quotes/tick_rows.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/code_table.h"
#include "protocol/request_header.h"
#include "protocol/tick_detail.h"
#include "station/station_service.h"
#include "station/tick_replay.h"

namespace {

using namespace yilan;
using Clock = std::chrono::steady_clock;

class StationFrame : public pages::testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

// The station after the close, its code table in the frame and a shown tick page.
struct Day {
  Day() {
    base::OpenGlobalSettings(
        (std::filesystem::temp_directory_path() / "yilan-tick-bench").string());
    station::StationOptions options;
    options.clock_seconds = 15 * 3600 + 600;
    service = std::make_unique<station::StationService>(options, station::AccountBook::Guest());
    service->AdvanceTo(options.clock_seconds);
    station::ClientSession session;
    std::vector<station::Payload> replies;
    service->Handle(
        session,
        protocol::RequestBuilder(0x0101, 0).AddItemBytes(std::vector<uint8_t>(7, 0)).Build(),
        replies);
    frame.table.Load(replies[0]);
    const station::Market& m = service->market();
    const int index = m.categories(station::kShanghaiMarket)[1].start;
    ticks = station::ReplayTicks(m, index);
    page = doc.AddView(pages::CreateStockDealPage());
    pages::PageDescriptor d;
    d.kind = pages::kStockDealPageKind;
    d.code = protocol::SecurityCode::Make(m.security(index).type, m.security(index).code_text());
    page->SetDescriptor(d);
    page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel);
    page->InitialUpdate();
    page->SetActive(true);
    protocol::ReplyHeader h;
    h.type = protocol::request_type::kTickDetail;
    h.sequence = frame.sequence.Current();
    reply = protocol::BuildTickDetailReply(h, ticks);
    security = pages::MakeTickSecurity(frame.table, *frame.table.RecordOf(d.code));
  }
  void Deliver() {
    kernel::ClxNotification n;
    n.event = kernel::kClxReceive;
    n.word12 = kernel::kRecvComplete;
    n.total = n.received = static_cast<int32_t>(reply.size());
    n.buffer = reply.data();
    page->SendMessage(message, 0, reinterpret_cast<host::LParam>(&n));
  }

  std::unique_ptr<station::StationService> service;
  StationFrame frame;
  pages::CPageDoc doc{&frame};
  pages::CBasePageView* page = nullptr;
  std::vector<protocol::TickRecord> ticks;
  std::vector<uint8_t> reply;
  pages::TickSecurity security;
  unsigned message = base::RegisterWindowMessage("Clx Notify");
};

Day& TheDay() {
  static Day* day = new Day;
  return *day;
}

// The reply into the shown page (acceptance, records, every row's texts, the last screen) and
// the repaint of the page; against the row texts alone.
void BM_TickReplyIntoShownTable(benchmark::State& state) {
  Day& d = TheDay();
  host::Surface surface(640, 480);
  pages::TickRowBuilder builder;
  builder.SetSecurity(d.security);
  pages::TickRowText row;
  Clock::duration page_time{};
  Clock::duration format_time{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    d.Deliver();
    d.page->PaintPage(surface, {0, 0, 640, 480});
    const auto t1 = Clock::now();
    builder.Reset();
    for (const protocol::TickRecord& t : d.ticks) {
      builder.Next(t, row);
      benchmark::DoNotOptimize(row);
    }
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    page_time += t1 - t0;
    format_time += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  auto* table = static_cast<pages::CStockDealTablePageView*>(d.page)->table();
  if (table->filled_rows() != static_cast<int>(d.ticks.size())) {
    state.SkipWithError("the table did not take the reply");
  }
  state.counters["ticks"] = static_cast<double>(d.ticks.size());
  state.counters["page_to_format_ratio"] = std::chrono::duration<double>(page_time).count() /
                                           std::chrono::duration<double>(format_time).count();
}
BENCHMARK(BM_TickReplyIntoShownTable)->UseManualTime()->Unit(benchmark::kMillisecond);

// FeedTicks' levels against a std::map accumulating the same volumes per price and side.
void BM_FeedTicks(benchmark::State& state) {
  Day& d = TheDay();
  pages::PriceVolumeModel model;
  Clock::duration feed_time{};
  Clock::duration map_time{};
  size_t map_levels = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    model.Feed(pages::TickIntake::kFull, d.ticks, d.security.previous_close, 1000, 2);
    benchmark::DoNotOptimize(model.levels().data());
    const auto t1 = Clock::now();
    std::map<int32_t, std::pair<int64_t, int64_t>, std::greater<>> levels;
    int32_t last = 0;
    for (const protocol::TickRecord& t : d.ticks) {
      auto& level = levels[t.price];
      (pages::IsBuyTrade(t.price, t.bid, t.ask) ? level.first : level.second) += t.volume - last;
      last = t.volume;
    }
    map_levels = levels.size();
    benchmark::DoNotOptimize(map_levels);
    const auto t2 = Clock::now();
    feed_time += t1 - t0;
    map_time += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  if (model.levels().size() != map_levels) state.SkipWithError("levels differ from the map's");
  state.counters["levels"] = static_cast<double>(map_levels);
  state.counters["feed_to_map_ratio"] = std::chrono::duration<double>(feed_time).count() /
                                        std::chrono::duration<double>(map_time).count();
}
BENCHMARK(BM_FeedTicks)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
