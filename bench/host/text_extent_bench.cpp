// Text measuring as the quote tables do it for every cell they lay out: a short number in ASCII
// and a short GBK name, through the font and through a surface.
#include <benchmark/benchmark.h>

#include <string>

#include "host/application.h"
#include "host/font.h"
#include "host/surface.h"

namespace yilan::host {
namespace {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "host_text_extent_bench";
  static char* argv[] = {name, nullptr};
  static Application* const app = new Application(argc, argv, /*headless=*/true);
  (void)app;
}

const Font& TableFont() {
  static const Font font = Font::Create({"宋体", -16, FW_NORMAL, false, false});
  return font;
}

const std::string kNumber = "+12.34";
const std::string kName = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";  // 平安银行

void BM_FontExtentAsciiNumber(benchmark::State& state) {
  EnsureApp();
  const Font& f = TableFont();
  for (auto _ : state) benchmark::DoNotOptimize(f.TextExtent(kNumber));
}
BENCHMARK(BM_FontExtentAsciiNumber);

void BM_FontExtentGbkName(benchmark::State& state) {
  EnsureApp();
  const Font& f = TableFont();
  for (auto _ : state) benchmark::DoNotOptimize(f.TextExtent(kName));
}
BENCHMARK(BM_FontExtentGbkName);

// A table's cells vary: twenty different numbers in turn.
void BM_FontExtentVaryingNumbers(benchmark::State& state) {
  EnsureApp();
  const Font& f = TableFont();
  std::string numbers[20];
  for (int i = 0; i < 20; ++i) numbers[i] = std::to_string(1000 + i * 37) + "." + std::to_string(i);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f.TextExtent(numbers[i++ % 20]));
}
BENCHMARK(BM_FontExtentVaryingNumbers);

void BM_SurfaceExtentAsciiNumber(benchmark::State& state) {
  EnsureApp();
  Surface s(64, 64);
  s.SelectFont(TableFont());
  for (auto _ : state) benchmark::DoNotOptimize(s.TextExtent(kNumber));
}
BENCHMARK(BM_SurfaceExtentAsciiNumber);

void BM_SurfaceExtentGbkName(benchmark::State& state) {
  EnsureApp();
  Surface s(64, 64);
  s.SelectFont(TableFont());
  for (auto _ : state) benchmark::DoNotOptimize(s.TextExtent(kName));
}
BENCHMARK(BM_SurfaceExtentGbkName);

}  // namespace
}  // namespace yilan::host
