// A full repaint of the menu page at 800 x 600 offscreen (the 大盘分析 level: twenty captions in
// two columns, and the top level), against one solid rectangle of the same area through the
// same surface.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/surface.h"
#include "host/virtual_keys.h"
#include "pages/framework/draw_list.h"
#include "pages/framework/page_doc.h"
#include "shell/menu_page_view.h"
#include "tests/pages_framework/fake_page_frame.h"

namespace yilan::shell {
namespace {

// The page window, the surface and the fill use this one 800 x 600 rectangle at the origin, so all
// three benchmarks cover the same 480 000 pixels.
constexpr host::Rect kArea{0, 0, 800, 600};

// Members are built before the constructor body runs, and frame is declared before doc, so the
// frame already exists when doc takes its address and when the page is added to doc.
struct Fixture {
  explicit Fixture(bool open_dapan) {
    page = static_cast<CMenuPageView*>(doc.AddView(std::make_unique<CMenuPageView>()));
    page->Create(nullptr, kArea, host::WindowKind::kTopLevel);
    page->InitialUpdate();
    page->SetActive(true);
    // One Return key press on the freshly activated page moves it to the level that
    // BM_MenuPageRepaintDapan checks by its twenty list items.
    if (open_dapan) page->OnPageKey(host::VK_RETURN, 1, 0);
  }
  pages::testing::FakePageFrame frame;
  pages::CPageDoc doc{&frame};
  CMenuPageView* page = nullptr;
};

Fixture& Dapan() {
  // Built on the first call and then shared by every run and repetition; it is never deleted, so
  // nothing of it runs at program exit.
  static Fixture* f = new Fixture(true);
  return *f;
}

Fixture& Top() {
  static Fixture* f = new Fixture(false);
  return *f;
}

void Repaint(benchmark::State& state, Fixture& f) {
  // The surface is made once, outside the loop, so only PaintPage is timed.
  host::Surface s(kArea.Width(), kArea.Height());
  for (auto _ : state) {
    f.page->PaintPage(s, kArea);
    // Reading the centre pixel gives the benchmark a result to keep, so the painting cannot be
    // optimised away.
    benchmark::DoNotOptimize(s.GetPixel(400, 300));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MenuPageRepaintDapan(benchmark::State& state) {
  // The library still enters Repaint after SkipWithError, but the state loop then runs no
  // iteration.
  if (Dapan().page->list()->ItemCount() != 20) state.SkipWithError("大盘分析 not shown");
  Repaint(state, Dapan());
}
BENCHMARK(BM_MenuPageRepaintDapan)->Unit(benchmark::kMicrosecond);

void BM_MenuPageRepaintTop(benchmark::State& state) {
  Repaint(state, Top());
}
BENCHMARK(BM_MenuPageRepaintTop)->Unit(benchmark::kMicrosecond);

void BM_SolidFill(benchmark::State& state) {
  Dapan();
  host::Surface s(kArea.Width(), kArea.Height());
  for (auto _ : state) {
    // The baseline writes a single colour over the same area of the same kind of surface, with no
    // layout or text.
    s.FillRect(kArea, host::RGB(0, 0, 0));
    benchmark::DoNotOptimize(s.GetPixel(400, 300));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolidFill)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace yilan::shell
