// The information viewer's reader and layout on large documents. The reader is reported as a
// ratio to the floor of the same run: counting '<' with memchr over the same bytes (counter
// "x_floor"; the full parse with width measurement should stay within 20). The layout is a full
// re-layout of a 256 KiB document with a 300-row table after a width change, against a 16.7 ms
// frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "host/application.h"
#include "info/html_keywords.h"
#include "info/html_layout.h"
#include "info/html_parser.h"
#include "info/html_tokenizer.h"
#include "pages/info/host_html_measure.h"

namespace yilan::info {
namespace {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "info_html_bench";
  static char* argv[] = {name, nullptr};
  static host::Application* const app = new host::Application(argc, argv, /*headless=*/true);
  (void)app;
}

// "股市行情稳定上涨，成交活跃。" and its kin in GB2312.
const std::string kSentence =
    "\xB9\xC9\xCA\xD0\xD0\xD0\xC7\xE9\xCE\xC8\xB6\xA8\xC9\xCF\xD5\xC7\xA3\xAC\xB3\xC9\xBD\xBB"
    "\xBB\xEE\xD4\xBE\xA1\xA3";

// Chinese paragraphs, tables, lists, links and entities up to `size` bytes; `table_rows` rows of
// one table come first when asked for.
std::string Document(size_t size, int table_rows) {
  std::string doc = "<title>bench</title><h2+align=center>" + kSentence + "</h2>";
  if (table_rows > 0) {
    doc += "<table+border><tr><th>A<th>B<th+colspan=2>C";
    for (int r = 0; r < table_rows; ++r) {
      doc += "<tr><td>" + std::to_string(r) + "<td>" + kSentence + "<td>" + std::to_string(r * 37) +
             "<td+align=right>" + kSentence.substr(0, 8);
    }
    doc += "</table>";
  }
  int n = 0;
  while (doc.size() < size) {
    doc += "<p>";
    for (int i = 0; i < 6; ++i) doc += kSentence;
    doc += "\n<a+href=\"n" + std::to_string(n) + ".htm\">" + kSentence.substr(0, 12) +
           "</a> &amp; &lt;x&gt; <b>bold</b>";
    if (n % 5 == 0) {
      doc += "<ul><li>" + kSentence + "<li>" + kSentence + "</ul>";
    }
    if (n % 9 == 0) {
      doc += "<table><tr><td>a<td>" + kSentence + "<tr><td+colspan=2>b</table>";
    }
    ++n;
  }
  return doc;
}

const std::string& Megabyte() {
  static const std::string doc = Document(1 << 20, 0);
  return doc;
}

// Seconds per pass of the floor: '<' counted with memchr.
double FloorSeconds(const std::string& doc) {
  constexpr int kPasses = 50;
  size_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < kPasses; ++pass) {
    const char* p = doc.data();
    const char* end = p + doc.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
      ++count;
      ++p;
    }
    benchmark::DoNotOptimize(count);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / kPasses;
}

void BM_FloorMemchr(benchmark::State& state) {
  const std::string& doc = Megabyte();
  for (auto _ : state) {
    size_t count = 0;
    const char* p = doc.data();
    const char* end = p + doc.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
      ++count;
      ++p;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_FloorMemchr);

void BM_Tokenize(benchmark::State& state) {
  const std::string& doc = Megabyte();
  const double floor = FloorSeconds(doc);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    HtmlTokenizer tokenizer(doc);
    std::string text;
    size_t tokens = 0;
    while (tokenizer.Next(text) != kTokenEnd) ++tokens;
    benchmark::DoNotOptimize(tokens);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / floor;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

void BM_ParseWithMeasurement(benchmark::State& state) {
  EnsureApp();
  const std::string& doc = Megabyte();
  const double floor = FloorSeconds(doc);
  pages::HostHtmlMeasure measure("");
  HtmlParser parser(measure, 0xFFFF54);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    HtmlDocument document = parser.Parse(doc);
    benchmark::DoNotOptimize(document.items.size());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / floor;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ParseWithMeasurement)->Unit(benchmark::kMillisecond);

void BM_RelayoutAfterWidthChange(benchmark::State& state) {
  EnsureApp();
  const std::string doc = Document(256 << 10, 300);
  pages::HostHtmlMeasure measure("");
  HtmlParser parser(measure, 0xFFFF54);
  HtmlDocument document = parser.Parse(doc);
  int width = 622;
  for (auto _ : state) {
    width = width == 622 ? 462 : 622;
    HtmlLayout layout = LayoutHtml(document, measure, width);
    benchmark::DoNotOptimize(layout.height);
  }
}
BENCHMARK(BM_RelayoutAfterWidthChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yilan::info
