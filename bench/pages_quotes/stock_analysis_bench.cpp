// The single-security analysis page (96) in mode '1' holding 120 points: one pushed record
// (handling plus painting each area it invalidated, as the page marked them) against a full
// repaint of the page in the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "base/settings_store.h"
#include "host/surface.h"
#include "host/window_messages.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/draw_stock_analysis.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages/quotes/stock_analysis_page_view.h"
#include "pages/quotes/stock_quote_panel.h"
#include "pages/quotes/tick_list_panel.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/init_request.h"
#include "protocol/quote_records.h"
#include "protocol/request_type.h"
#include "station/station_service.h"

namespace {

using namespace yilan;

// This thread's CPU time: the machine is shared, and time other processes take is no part of
// either side of the ratio.
struct Clock {
  static std::chrono::nanoseconds now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  }
};

class StationFrame : public pages::testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

// 11:29:30: the morning's first 120 points and the running minute.
constexpr int kMorningClose = 11 * 3600 + 30 * 60 - 30;

// Page 96 in mode '1' for 600000, fed by the station's own service.
struct Shown {
  Shown() {
    base::OpenGlobalSettings(
        (std::filesystem::temp_directory_path() / "yilan-analysis-bench").string());
    station::StationOptions options;
    options.clock_seconds = kMorningClose;
    service = std::make_unique<station::StationService>(options, station::AccountBook::Guest());
    service->AdvanceTo(kMorningClose);
    std::vector<station::Payload> init;
    service->Handle(session, protocol::BuildInitializationRequest(0, 0), init);
    frame.table.Load(init.at(0));
    page = dynamic_cast<pages::CStockAnalisysPageView*>(
        doc.AddView(pages::QuotePageFactory(pages::kStockAnalysisPageKind)()));
    pages::PageDescriptor d;
    d.kind = pages::kStockAnalysisPageKind;
    d.param = 0x31;
    d.code = protocol::SecurityCode::Make(0x11, "600000");
    page->SetDescriptor(d);
    page->Create(nullptr, {0, 0, 800, 560}, host::WindowKind::kTopLevel);
    page->InitialUpdate();
    page->SetActive(true);
    service->Handle(session, frame.requests.back(), replies);
    for (const auto& r : replies) Deliver(r);
  }
  void Deliver(const std::vector<uint8_t>& reply) {
    kernel::ClxNotification n;
    n.event = kernel::kClxReceive;
    n.word12 = kernel::kRecvComplete;
    n.total = n.received = static_cast<int32_t>(reply.size());
    n.buffer = reply.data();
    page->SendMessage(message, 0, reinterpret_cast<host::LParam>(&n));
  }
  // A record for the running minute that moves the price a tick within the day's range and
  // trades a few hands more: only the last columns change.
  std::vector<uint8_t> Push(int k) {
    const pages::CDrawStockAnalysis* a = page->analysis();
    const pages::StockAnalysisSeries& day = a->series();
    protocol::QuoteUpdate u;
    u.position = 0;
    u.minute = static_cast<uint16_t>(a->count() - 1);
    u.quote = page->quote_panel()->state()->quote;
    u.quote.last = day.prices()[static_cast<size_t>(a->count()) - 1] + (k & 1 ? 10 : -10);
    volume += 100;
    u.quote.volume = static_cast<int32_t>(volume);
    u.last_volume = 100;
    u.quote.bid[0].volume += k & 1 ? 100 : -100;
    protocol::ReplyHeader h;
    h.type = protocol::request_type::kQuoteUpdate;
    h.sequence = frame.sequence.Current();
    return protocol::BuildQuoteUpdateReply(h, std::span(&u, 1));
  }
  // Which part of the page an invalidated area belongs to, for the breakdown: 0 price pane,
  // 1 volume pane, 2 force pane, 3 its strip, 4 trades panel, 5 quote panel, 6 anything else.
  size_t PartOf(const host::Rect& r) const {
    const pages::CDrawStockAnalysis* a = page->analysis();
    const host::Point c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (a->buy_sell_chart()->StripRect().Contains(c)) return 3;
    const host::Rect parts[] = {a->price_pane()->position(),     a->volume_pane()->position(),
                                a->buy_sell_chart()->position(), {},
                                page->tick_panel()->position(),  page->quote_panel()->position()};
    for (size_t i = 0; i < 6; ++i)
      if (parts[i].Contains(c)) return i;
    return 6;
  }

  std::unique_ptr<station::StationService> service;
  station::ClientSession session;
  std::vector<station::Payload> replies;  // the page's answer, to load the day again
  StationFrame frame;
  pages::CPageDoc doc{&frame};
  pages::CStockAnalisysPageView* page = nullptr;
  int64_t volume = 0;
  unsigned message = base::RegisterWindowMessage("Clx Notify");
};

// As the window paints: the page drawn into its back buffer, limited to the area.
void PaintArea(pages::CBasePageView& page, host::Surface& screen, const host::Rect& clip) {
  if (clip.IsEmpty()) return;
  host::Surface part(screen, clip);
  page.PaintPage(part, clip);
}

void BM_AnalysisPushToFullRepaintRatio(benchmark::State& state) {
  static Shown* shown = new Shown();
  Shown& s = *shown;
  s.volume = s.page->analysis()->series().cumulative();
  host::Surface surface(800, 560);
  const host::Rect full{0, 0, 800, 560};
  double partial_ns = 0, full_ns = 0, handle_ns = 0;
  double part_ns[7] = {};
  double areas = 0;
  int k = 0;
  int64_t timed = 0;
  s.page->TakeMarkedAreas();
  s.page->TakeScrolls();
  for (auto _ : state) {
    // Every so often the day again: pushes that kept adding to one minute would make its bar
    // the highest and rescale the volume pane at every push, which a day does not do.
    if (k % 50 == 49) {
      state.PauseTiming();
      for (const auto& r : s.replies) s.Deliver(r);
      s.volume = s.page->analysis()->series().cumulative();
      PaintArea(*s.page, surface, full);
      s.page->TakeMarkedAreas();
      s.page->TakeScrolls();
      state.ResumeTiming();
    }
    // Every other push gives the breakdown by part: reading the thread's clock around each area
    // costs a system call, which the timed pushes must not carry.
    const bool breakdown = k % 2 == 1;
    const std::vector<uint8_t> push = s.Push(k++);
    const auto t0 = Clock::now();
    s.Deliver(push);
    const auto th = breakdown ? t0 : Clock::now();
    // Pixels the record moved (the trades list) move first; then each area it marked, painted
    // on its own, as a window would.
    for (const host::Window::Scroll& m : s.page->TakeScrolls()) surface.MovePixels(m.area, m.dy);
    const std::vector<host::Rect> marked = s.page->TakeMarkedAreas();
    {
      // One paint for all of them, each area on its own, as the window paints its pieces.
      host::Surface paint(surface, full);
      for (const host::Rect& area : marked) {
        const auto a0 = breakdown ? Clock::now() : t0;
        paint.StartArea(area);
        s.page->PaintPage(paint, area);
        if (breakdown)
          part_ns[s.PartOf(area)] +=
              std::chrono::duration<double, std::nano>(Clock::now() - a0).count();
      }
    }
    const auto t1 = Clock::now();
    PaintArea(*s.page, surface, full);
    s.page->TakeMarkedAreas();
    s.page->TakeScrolls();
    const auto t2 = Clock::now();
    if (breakdown) continue;
    ++timed;
    areas += static_cast<double>(marked.size());
    handle_ns += std::chrono::duration<double, std::nano>(th - t0).count();
    partial_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    full_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = std::max(1.0, static_cast<double>(timed));
  const double parted = std::max(1.0, static_cast<double>(state.iterations()) - timed);
  state.counters["areas"] = areas / n;
  state.counters["points"] = s.page->analysis()->count();
  state.counters["push_us"] = partial_ns / 1000 / n;
  state.counters["handling_us"] = handle_ns / 1000 / n;
  state.counters["full_repaint_us"] = full_ns / 1000 / n;
  state.counters["ratio"] = partial_ns / full_ns;
  const char* parts[] = {"price_us", "volume_us", "force_us", "strip_us",
                         "ticks_us", "quote_us",  "other_us"};
  for (size_t i = 0; i < 7; ++i) state.counters[parts[i]] = part_ns[i] / 1000 / parted;
}
BENCHMARK(BM_AnalysisPushToFullRepaintRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
