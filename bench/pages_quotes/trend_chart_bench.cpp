// The intraday trend charts: one pushed record on a shown index overview page holding 120
// points (handling plus painting what it invalidated) against a full repaint of the page; a
// full day's reply with its full repaint; and one index price pane of 241 points with its axis
// against the same segments and texts drawn straight through the surface.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "base/settings_store.h"
#include "host/surface.h"
#include "host/window_messages.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/draw_index_trend.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages/quotes/trend_pages.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/index_kind.h"
#include "protocol/init_request.h"
#include "protocol/quote_records.h"
#include "protocol/request_type.h"
#include "protocol/trend_replies.h"
#include "station/station_service.h"

namespace {

using namespace yilan;
using Clock = std::chrono::steady_clock;

class StationFrame : public pages::testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

// An index overview page (上证指数) fed by the station's own service at `clock`.
struct Shown {
  explicit Shown(int clock) {
    base::OpenGlobalSettings(
        (std::filesystem::temp_directory_path() / "yilan-trend-bench").string());
    station::StationOptions options;
    options.clock_seconds = clock;
    service = std::make_unique<station::StationService>(options, station::AccountBook::Guest());
    service->AdvanceTo(clock);
    std::vector<station::Payload> init;
    service->Handle(session, protocol::BuildInitializationRequest(0, 0), init);
    frame.table.Load(init.at(0));
    page = static_cast<pages::CDaPanPageView*>(doc.AddView(pages::CreateDaPanPage()));
    pages::PageDescriptor d;
    d.kind = 17;
    page->SetDescriptor(d);
    page->Create(nullptr, {0, 0, 800, 600}, host::WindowKind::kTopLevel);
    page->InitialUpdate();
    page->SetActive(true);
    std::vector<station::Payload> replies;
    service->Handle(session, frame.requests.back(), replies);
    full_reply = replies.at(0);
    Deliver(full_reply);
  }
  void Deliver(const std::vector<uint8_t>& reply) {
    kernel::ClxNotification n;
    n.event = kernel::kClxReceive;
    n.word12 = kernel::kRecvComplete;
    n.total = n.received = static_cast<int32_t>(reply.size());
    n.buffer = reply.data();
    page->SendMessage(message, 0, reinterpret_cast<host::LParam>(&n));
  }
  // Two pushes for the running minute that move the index within its scale and trade nothing
  // new, so only the last columns change.
  std::vector<uint8_t> Push(int k) const {
    const pages::CDrawIndexTrend* t = page->trend();
    protocol::QuoteUpdate u;
    u.position = 0;
    u.minute = static_cast<uint16_t>(t->count() - 1);
    u.quote.last = t->prices()[static_cast<size_t>(t->count()) - 1] + (k ? 10 : -10);
    int64_t total = 0;
    for (int i = 0; i < t->count(); ++i) total += t->volumes()[static_cast<size_t>(i)];
    u.quote.volume = static_cast<int32_t>(total);
    protocol::ReplyHeader h;
    h.type = protocol::request_type::kQuoteUpdate;
    h.sequence = frame.sequence.Current();
    return protocol::BuildQuoteUpdateReply(h, std::span(&u, 1));
  }
  // What one push invalidates: the changed columns of both panes and the quote panel.
  host::Rect PushArea() const {
    const pages::CDrawIndexTrend* t = page->trend();
    const int n = t->count();
    return t->price_pane()->geometry().DirtyColumns(n - 2, n).Union(
        t->volume_pane()->geometry().DirtyColumns(n - 2, n));
  }

  std::unique_ptr<station::StationService> service;
  station::ClientSession session;
  StationFrame frame;
  pages::CPageDoc doc{&frame};
  pages::CDaPanPageView* page = nullptr;
  std::vector<uint8_t> full_reply;
  unsigned message = base::RegisterWindowMessage("Clx Notify");
};

// As the window paints: the page drawn into its back buffer, limited to the invalidated area.
void PaintArea(pages::CBasePageView& page, host::Surface& screen, const host::Rect& clip) {
  host::Surface part(screen, clip);
  page.PaintPage(part, clip);
}

// 11:30: the morning's 121 points, the 120 the page holds plus the running minute.
constexpr int kMorningClose = 11 * 3600 + 30 * 60 - 30;

void BM_DaPanPushToFullRepaintRatio(benchmark::State& state) {
  static Shown* shown = new Shown(kMorningClose);
  Shown& s = *shown;
  const std::vector<uint8_t> pushes[] = {s.Push(0), s.Push(1)};
  host::Surface surface(800, 600);
  const host::Rect full{0, 0, 800, 600};
  double partial_ns = 0, full_ns = 0, handle_ns = 0;
  size_t k = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.Deliver(pushes[k++ & 1]);
    const auto th = Clock::now();
    PaintArea(*s.page, surface, s.PushArea());
    const auto t1 = Clock::now();
    handle_ns += std::chrono::duration<double, std::nano>(th - t0).count();
    PaintArea(*s.page, surface, full);
    const auto t2 = Clock::now();
    partial_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    full_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["points"] = s.page->trend()->count();
  state.counters["push_us"] = partial_ns / 1000 / static_cast<double>(state.iterations());
  state.counters["handling_us"] = handle_ns / 1000 / static_cast<double>(state.iterations());
  state.counters["full_repaint_us"] = full_ns / 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = partial_ns / full_ns;
}
BENCHMARK(BM_DaPanPushToFullRepaintRatio)->Unit(benchmark::kMicrosecond);

void BM_DaPanFullDayReplyAndRepaint(benchmark::State& state) {
  static Shown* shown = new Shown(15 * 3600 + 10 * 60);
  Shown& s = *shown;
  host::Surface surface(800, 600);
  for (auto _ : state) {
    s.Deliver(s.full_reply);
    PaintArea(*s.page, surface, {0, 0, 800, 600});
  }
  state.counters["points"] = s.page->trend()->count();
}
BENCHMARK(BM_DaPanFullDayReplyAndRepaint)->Unit(benchmark::kMicrosecond);

// The index pane of 241 points and its labels, against 240 segments and the same texts straight
// through the surface.
void BM_IndexPaneToDirectDrawingRatio(benchmark::State& state) {
  static Shown* shown = new Shown(15 * 3600 + 10 * 60);
  pages::CDrawIndexCurve* pane = shown->page->trend()->price_pane();
  const host::Rect area = pane->position();
  host::Surface surface(800, 600);
  // The same work drawn directly: the line through the pane's own points, and one text per
  // label the axis draws.
  const auto labels = pane->TrendPriceLabels(pane->reference(), pane->value_per_row());
  const auto percents = pane->TrendPercentLabels(pane->reference(), pane->value_per_row());
  std::vector<host::Point> points;
  const auto& prices = shown->page->trend()->prices();
  for (int i = 0; i < 241; ++i) {
    points.push_back(
        {pane->PointX(i), pane->geometry().ValueY(prices[static_cast<size_t>(i)], pane->value_min(),
                                                  pane->value_max(), 1)});
  }
  const host::Font font = shown->frame.GetFont(20);
  double pane_ns = 0, direct_ns = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    pane->Draw(surface, area);
    const auto t1 = Clock::now();
    surface.SelectPen({host::PenStyle::kSolid, 1, host::RGB(255, 255, 255)});
    surface.SelectFont(font);
    for (size_t i = 1; i < points.size(); ++i) {
      surface.MoveTo(points[i - 1].x, points[i - 1].y);
      surface.LineTo(points[i].x, points[i].y);
    }
    for (size_t j = 0; j < labels.size(); ++j) {
      surface.TextOut(2, 20 + 18 * static_cast<int>(j), labels[j].integer);
      surface.TextOut(40, 20 + 18 * static_cast<int>(j), labels[j].decimals);
      surface.TextOut(700, 20 + 18 * static_cast<int>(j), percents[j]);
    }
    const auto t2 = Clock::now();
    pane_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    direct_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["rows"] = pane->rows();
  state.counters["ratio"] = pane_ns / direct_ns;
}
BENCHMARK(BM_IndexPaneToDirectDrawingRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
