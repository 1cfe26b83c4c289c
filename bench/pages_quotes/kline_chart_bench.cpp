// The K-line chart of an offscreen 800 x 600 page with MACD over 200,000 bars, each time also as
// a ratio to one solid fill of the page in the same run:
//  - first paint: one merge of the whole reply, the three panes computed in full, a full paint
//    (aim: 16.7 ms);
//  - pan: the cursor steps one bar past the first visible one, the chart scrolls by one bar and
//    is repainted (aim: 4 ms);
//  - a pushed last bar before painting (aim: 10 us, and at least 1,000 times cheaper than the
//    full recompute of the three panes, which is measured alongside).
// yyyymmdd dates cannot number 200,000 distinct days, so the bars are five-minute bars, which
// carry no year and are dated on arrival.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "host/surface.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/kline_chart.h"
#include "pages_framework/fake_page_frame.h"
#include "support/test_application.h"

namespace {

using namespace yilan;
using Clock = std::chrono::steady_clock;
constexpr int kBars = 200000;
constexpr host::Rect kPage{0, 0, 800, 600};

std::vector<analysis::KLineRecord> FiveMinuteBars(int n) {
  std::vector<analysis::KLineRecord> out;
  out.reserve(static_cast<size_t>(n));
  int day = 0;
  int slot = 0;
  uint32_t seed = 12345;
  int32_t close = 10000;
  for (int k = 0; k < n; ++k) {
    // 48 bars a day from 09:35, 28 days in each month.
    const int minutes = slot < 24 ? 9 * 60 + 35 + 5 * slot : 13 * 60 + 5 + 5 * (slot - 24);
    const int month = 1 + (day / 28) % 12;
    const int date_day = 1 + day % 28;
    seed = seed * 1103515245u + 12345u;
    const int32_t step = static_cast<int32_t>((seed >> 16) % 41) - 20;
    const int32_t open = close;
    close = std::max<int32_t>(1000, close + step);
    analysis::KLineRecord r;
    r.date = month * 1000000 + date_day * 10000 + (minutes / 60) * 100 + minutes % 60;
    r.open = open;
    r.close = close;
    r.high = std::max(open, close) + 5;
    r.low = std::min(open, close) - 5;
    r.volume = 1000 + static_cast<int32_t>((seed >> 8) % 5000);
    r.amount = r.volume * 10;
    out.push_back(r);
    if (++slot == 48) {
      slot = 0;
      ++day;
    }
  }
  return out;
}

analysis::MarketClock MarketDay() {
  analysis::MarketClock c;
  c.date = 20241231;
  return c;
}

struct Fixture {
  Fixture() { yilan::support::EnsureApplication(); }
  pages::testing::FakePageFrame frame;
  pages::CPageDoc doc{&frame};
  host::Surface surface{kPage.Width(), kPage.Height()};
  std::vector<analysis::KLineRecord> bars = FiveMinuteBars(kBars);

  std::unique_ptr<pages::KLineChart> Chart() {
    auto c = std::make_unique<pages::KLineChart>(kPage, 1, analysis::kKLine5Minutes);
    c->set_owner(&doc);
    return c;
  }
  double FillSeconds() {
    const auto t0 = Clock::now();
    surface.FillRect(kPage, host::RGB(0, 0, 0));
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
};

void BM_FirstPaint(benchmark::State& state) {
  Fixture f;
  double fill = 0;
  double paint = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto chart = f.Chart();
    fill += f.FillSeconds();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    chart->AcceptBars(f.bars, true, MarketDay(), nullptr);
    f.surface.FillRect(kPage, host::RGB(0, 0, 0));
    chart->Draw(f.surface, kPage);
    paint += std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(f.surface.GetPixel(400, 300));
    state.PauseTiming();
    chart.reset();
    state.ResumeTiming();
  }
  state.counters["bars"] = static_cast<double>(kBars);
  state.counters["paint_to_fill_ratio"] = paint / fill;
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PanFrame(benchmark::State& state) {
  Fixture f;
  auto chart = f.Chart();
  chart->AcceptBars(f.bars, true, MarketDay(), nullptr);
  chart->MoveCursor(kBars - 1, nullptr);
  double fill = 0;
  double pan = 0;
  for (auto _ : state) {
    // Past the first visible bar by one: the panes scroll one bar back.
    const int first = chart->pane(0).first_visible();
    if (first == 0) {
      state.PauseTiming();
      chart->MoveCursor(kBars - 1, nullptr);
      state.ResumeTiming();
      continue;
    }
    fill += f.FillSeconds();
    const auto t0 = Clock::now();
    chart->MoveCursor(first - 1, nullptr);
    chart->Draw(f.surface, kPage);
    pan += std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(f.surface.GetPixel(400, 300));
  }
  state.counters["pan_to_fill_ratio"] = fill > 0 ? pan / fill : 0;
}
BENCHMARK(BM_PanFrame)->Unit(benchmark::kMicrosecond);

void BM_PushedLastBar(benchmark::State& state) {
  Fixture f;
  auto chart = f.Chart();
  chart->AcceptBars(f.bars, true, MarketDay(), nullptr);
  // The last bar is 15:00 of its day; pushes of that minute update it.
  const analysis::MarketClock clock = MarketDay();
  analysis::KLinePush push;
  push.minute_index = 240;
  push.cumulative_volume = 100000;
  push.lot_size = 100;
  push.price = 10000;
  chart->ApplyPush(push, clock, nullptr);
  int32_t price = 10000;
  const auto start = Clock::now();
  int64_t pushes = 0;
  for (auto _ : state) {
    ++pushes;
    price = price == 10000 ? 10010 : 10000;
    push.price = price;
    push.cumulative_volume += 100;
    benchmark::DoNotOptimize(chart->ApplyPush(push, clock, nullptr));
  }
  const double per_push = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                          static_cast<double>(std::max<int64_t>(pushes, 1));
  // The full recompute of the three panes, for the ratio.
  const auto t0 = Clock::now();
  for (int k = 0; k < 3; ++k) chart->pane(k).Recompute(nullptr);
  const double full = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  state.counters["full_recompute_us"] = full;
  state.counters["recompute_to_push_ratio"] = full / per_push;
  state.counters["last_bar"] = chart->series().records().back().close;
}
BENCHMARK(BM_PushedLastBar)->Unit(benchmark::kMicrosecond);

}  // namespace
