// One pushed update reply of 20 records on the holdings page against the same reply on the quote
// report page, both shown in the same run over the same 20 securities; the ratio of the two is
// what the holdings page's fee arithmetic costs on top of the report.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "base/settings_store.h"
#include "host/window_messages.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/report_table.h"
#include "pages_framework/fake_page_frame.h"
#include "pages_quotes/quote_replies.h"
#include "tools/code_table_fixture.h"
#include "tools/holdings.h"

namespace {

using namespace yilan;

class TableFrame : public pages::testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table = yilan::testing::MakeCodeTable();
};

// Each page with a frame of its own: a frame's request sequence answers only its latest page.
struct ShownPage {
  explicit ShownPage(bool holdings) {
    page = static_cast<pages::CReportPageView*>(
        doc.AddView(holdings ? pages::CreateProfitLossPage() : pages::CreateReportPage()));
    pages::PageDescriptor d;
    d.kind = holdings ? pages::kProfitLossPageKind : pages::kReportPageKind;
    d.param = holdings ? 0x700 : 0x100;
    d.code = protocol::SecurityCode::Make(0x11, "");
    page->SetDescriptor(d);
    page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel);
    page->InitialUpdate();
    page->SetActive(true);
    const uint8_t seq = frame.Sequence().Current();
    std::vector<protocol::QuoteRow> rows;
    for (int i = 0; i < 20; ++i)
      rows.push_back({100, yilan::testing::Quote(10000 + 100 * i, 10000)});
    Deliver(yilan::testing::SnapshotReply(seq, rows));
    for (int k = 0; k < 2; ++k) {
      std::vector<protocol::QuoteUpdate> updates;
      for (int i = 0; i < 20; ++i) {
        protocol::QuoteUpdate u;
        u.position = static_cast<uint16_t>(i);
        u.last_volume = 100 + k;
        u.quote = yilan::testing::Quote(10000 + 100 * i + 10 * (k + 1), 10000);
        updates.push_back(u);
      }
      replies[k] = yilan::testing::UpdateReply(seq, updates);
    }
  }
  void Deliver(const std::vector<uint8_t>& reply) {
    kernel::ClxNotification n;
    n.event = kernel::kClxReceive;
    n.word12 = kernel::kRecvComplete;
    n.total = n.received = static_cast<int32_t>(reply.size());
    n.buffer = reply.data();
    page->SendMessage(message, 0, reinterpret_cast<host::LParam>(&n));
  }
  void Next() { Deliver(replies[k++ & 1]); }

  TableFrame frame;
  pages::CPageDoc doc{&frame};
  pages::CReportPageView* page = nullptr;
  std::vector<uint8_t> replies[2];
  size_t k = 0;
  unsigned message = base::RegisterWindowMessage("Clx Notify");
};

struct Pages {
  Pages() {
    base::OpenGlobalSettings(
        (std::filesystem::temp_directory_path() / "yilan-holdings-bench").string());
    // The first 20 Shanghai A shares, each held at a price and quantity of its own.
    const protocol::CodeTable table = yilan::testing::MakeCodeTable();
    std::vector<tools::HoldingItem> items;
    const protocol::SecurityRange range = table.MarketRange(0x11);
    for (int i = 0; i < 20 && i < range.count; ++i) {
      const protocol::CodeRecord* r = table.Record(range.start + i);
      items.push_back({{r->code.Text(), 0}, {9.5 + 0.25 * i, 100 * (i + 1)}});
    }
    tools::WriteHoldings(base::Settings(), items);
    report = std::make_unique<ShownPage>(false);
    holdings = std::make_unique<ShownPage>(true);
  }
  std::unique_ptr<ShownPage> report;
  std::unique_ptr<ShownPage> holdings;
};

Pages& Shown() {
  static Pages* pages = new Pages;
  return *pages;
}

void BM_ReportPageUpdate(benchmark::State& state) {
  ShownPage& p = *Shown().report;
  for (auto _ : state) {
    p.Next();
    benchmark::DoNotOptimize(p.page->table()->last_repainted().size());
  }
  state.counters["changed_cells"] = static_cast<double>(p.page->table()->last_repainted().size());
}
BENCHMARK(BM_ReportPageUpdate)->Unit(benchmark::kMicrosecond);

void BM_HoldingsPageUpdate(benchmark::State& state) {
  ShownPage& p = *Shown().holdings;
  for (auto _ : state) {
    p.Next();
    benchmark::DoNotOptimize(p.page->table()->last_repainted().size());
  }
  state.counters["changed_cells"] = static_cast<double>(p.page->table()->last_repainted().size());
}
BENCHMARK(BM_HoldingsPageUpdate)->Unit(benchmark::kMicrosecond);

// Both pages in turn within each iteration, so that the ratio compares the same moments of the
// run (a busy machine slows both alike).
void BM_HoldingsOverReportRatio(benchmark::State& state) {
  Pages& pages = Shown();
  using Clock = std::chrono::steady_clock;
  Clock::duration report{}, holdings{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    pages.report->Next();
    const auto t1 = Clock::now();
    pages.holdings->Next();
    const auto t2 = Clock::now();
    report += t1 - t0;
    holdings += t2 - t1;
  }
  state.counters["ratio"] =
      report.count() > 0 ? static_cast<double>(holdings.count()) / report.count() : 0;
}
BENCHMARK(BM_HoldingsOverReportRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
