// A full repaint of the quote report table (20 rows, 11 columns, every cell filled) at 800 x 600
// offscreen, against one solid rectangle of the same area through the same surface.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/draw_table.h"
#include "pages/framework/format_quote_number.h"
#include "pages/framework/page_doc.h"
#include "tests/pages_framework/fake_page_frame.h"

namespace yilan::pages {
namespace {

// The page, the table and both benchmarks' surfaces use this one area, so the repaint and the
// solid fill cover the same 800 x 600 pixels.
constexpr host::Rect kArea{0, 0, 800, 600};

// Builds one shown page holding one fully filled table; frame and doc are members, so they are set
// up before this body hands doc the page and the page its table.
struct Fixture {
  Fixture() {
    page = doc.AddView(std::make_unique<CBasePageView>());
    page->Create(nullptr, kArea, host::WindowKind::kTopLevel);
    auto table = std::make_unique<CDrawTable>(kArea);
    const uint16_t flags[11] = {0x8300, 0x4609, 0x4609, 0x6609, 0x0609, 0x0609,
                                0x4609, 0x4609, 0x4609, 0x4609, 0x8609};
    const int colors[11] = {9, -1, -1, -1, 1, 2, -1, -1, -1, -1, -1};
    // Eleven column specs, each taking its flags and color id from the arrays above by column
    // index.
    std::vector<TableSpec> cols(11);
    for (int c = 0; c < 11; ++c) {
      cols[c].flags = flags[c];
      cols[c].caption = "\xB3\xC9\xBD\xBB";
      cols[c].caption_color = frame.GetColor(56);
      cols[c].color_id = colors[c];
      // Column 0 gets format 1; columns 1 to 10 get format 2.
      cols[c].format = c == 0 ? 1 : 2;
    }
    TableSpec row;
    row.flags = 0x400;
    table->Setup(0x4000 | 0x2000 | 0x1000 | 0x20 | 0x10, 11, 20, 1, frame.GetFont(18),
                 TablePen{kPenInsideFrame, 1, 1, frame.GetColor(21)}, cols, std::span(&row, 1),
                 nullptr);
    // Add takes the table, and t keeps a plain pointer to it for the cell calls below.
    t = page->Add(std::move(table));
    t->set_filled_rows(20);
    for (int r = 0; r < 20; ++r) {
      t->SetCellText(0, r, "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0");
      for (int c = 1; c < 11; ++c) {
        // Each value is distinct per cell; for example row 2, column 3 gives 1000 + 74 + 33 =
        // 1107.
        t->SetCellText(c, r, FormatQuoteNumber(1000 + r * 37 + c * 11, 1200, 100, 2));
      }
    }
    t->SetCursor(0, 3, nullptr);
  }
  testing::FakePageFrame frame;
  CPageDoc doc{&frame};
  CBasePageView* page = nullptr;
  CDrawTable* t = nullptr;
};

// Built on first use and never freed, so both benchmarks share one page and table for the whole
// run.
Fixture& Shared() {
  static Fixture* f = new Fixture();
  return *f;
}

void BM_TableRepaint(benchmark::State& state) {
  Fixture& f = Shared();
  host::Surface s(800, 600);
  for (auto _ : state) {
    f.page->PaintPage(s, kArea);
    // Reading a pixel after each paint keeps the painted result in use, so the loop's work is not
    // optimized away.
    benchmark::DoNotOptimize(s.GetPixel(400, 300));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableRepaint)->Unit(benchmark::kMicrosecond);

void BM_SolidFill(benchmark::State& state) {
  // Builds the shared fixture here too, so the fill runs with the same page and table in memory
  // whichever benchmark runs first.
  Shared();
  host::Surface s(800, 600);
  for (auto _ : state) {
    s.FillRect(kArea, host::RGB(0, 0, 0));
    benchmark::DoNotOptimize(s.GetPixel(400, 300));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolidFill)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace yilan::pages
