// Drawing costs of the operations a quote table repaints every reply: one row of texts on a
// filled background, and the one-pixel grid lines.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "host/application.h"
#include "host/font.h"
#include "host/surface.h"

namespace yilan::host {
namespace {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "host_surface_bench";
  static char* argv[] = {name, nullptr};
  // Kept until exit: QApplication must not be destroyed among the static destructors.
  static Application* const app = new Application(argc, argv, /*headless=*/true);
  (void)app;
}

// A report row: eight cells of GBK text (name and prices), opaque.
void BM_ReportRow(benchmark::State& state) {
  EnsureApp();
  Surface s(320, 240);
  s.SelectFont(Font::Create({"宋体", -16, FW_NORMAL, false, false}));
  s.SetTextColor(RGB(255, 255, 84));
  s.SetBkMode(BkMode::kTransparent);
  const std::string cells[] = {
      "600000", "\xC9\xCF\xD6\xA4", "12.34", "+0.12", "12.30", "12.35", "98765", "1234.5"};
  for (auto _ : state) {
    s.FillRect({0, 100, 320, 118}, RGB(0, 0, 0));
    int x = 0;
    for (const std::string& c : cells) {
      s.TextOut(x, 101, c);
      x += 40;
    }
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_ReportRow);

void BM_GridLines(benchmark::State& state) {
  EnsureApp();
  Surface s(320, 240);
  s.SelectPen({PenStyle::kDot, 1, RGB(168, 0, 0)});
  for (auto _ : state) {
    for (int y = 0; y < 240; y += 16) {
      s.MoveTo(0, y);
      s.LineTo(320, y);
    }
  }
  state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_GridLines);

}  // namespace
}  // namespace yilan::host
