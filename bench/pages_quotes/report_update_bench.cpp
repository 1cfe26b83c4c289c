// One pushed update reply of 20 records on a shown report page: from the notification to the
// invalidated cells, and the repaint of the changed cells.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/settings_store.h"
#include "host/surface.h"
#include "host/window_messages.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/report_model.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/report_table.h"
#include "pages_framework/fake_page_frame.h"
#include "pages_quotes/quote_replies.h"
#include "tools/code_table_fixture.h"

namespace {

using namespace yilan;

// The frame hands pages its own code table, built by MakeCodeTable, in place of the fake frame's
// default.
class TableFrame : public pages::testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table = yilan::testing::MakeCodeTable();
};

// Shows one report page, feeds it a 20-row snapshot, then builds two update replies; the snapshot
// must come first, because updates address rows by position.
struct Shown {
  Shown() {
    base::OpenGlobalSettings(
        (std::filesystem::temp_directory_path() / "yilan-report-bench").string());
    page = static_cast<pages::CReportPageView*>(doc.AddView(pages::CreateReportPage()));
    pages::PageDescriptor d;
    d.kind = pages::kReportPageKind;
    d.param = 0x100;
    d.code = protocol::SecurityCode::Make(0x11, "");
    page->SetDescriptor(d);
    page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel);
    page->InitialUpdate();
    page->SetActive(true);
    // The sequence is read after the page is shown and active, and every reply built below carries
    // it.
    seq = frame.sequence.Current();
    std::vector<protocol::QuoteRow> rows;
    for (int i = 0; i < 20; ++i)
      rows.push_back({100, yilan::testing::Quote(10000 + 100 * i, 10000)});
    Deliver(yilan::testing::SnapshotReply(seq, rows));
    // Two update replies that alternate the last price of every row.
    for (int k = 0; k < 2; ++k) {
      std::vector<protocol::QuoteUpdate> updates;
      for (int i = 0; i < 20; ++i) {
        protocol::QuoteUpdate u;
        u.position = static_cast<uint16_t>(i);
        u.last_volume = 100 + k;
        // Round 0 moves row i to 10000 + 100 i + 10 and round 1 to + 20; for example row 5
        // alternates between 10510 and 10520.
        u.quote = yilan::testing::Quote(10000 + 100 * i + 10 * (k + 1), 10000);
        updates.push_back(u);
      }
      replies[k] = yilan::testing::UpdateReply(seq, updates);
    }
  }
  // Wraps the reply in a completed-receive notification whose buffer points at reply's bytes and
  // sends it to the page.
  void Deliver(const std::vector<uint8_t>& reply) {
    kernel::ClxNotification n;
    n.event = kernel::kClxReceive;
    n.word12 = kernel::kRecvComplete;
    n.total = n.received = static_cast<int32_t>(reply.size());
    n.buffer = reply.data();
    page->SendMessage(message, 0, reinterpret_cast<host::LParam>(&n));
  }

  TableFrame frame;
  pages::CPageDoc doc{&frame};
  pages::CReportPageView* page = nullptr;
  uint8_t seq = 0;
  std::vector<uint8_t> replies[2];
  unsigned message = base::RegisterWindowMessage("Clx Notify");
};

// Built once and never freed, so the three benchmarks share one page and its replies.
Shown& Page() {
  static Shown* shown = new Shown;
  return *shown;
}

void BM_UpdateReplyToInvalidatedCells(benchmark::State& state) {
  Shown& s = Page();
  size_t k = 0;
  for (auto _ : state) {
    // k++ & 1 alternates the replies, so every delivery changes each price cell.
    s.Deliver(s.replies[k++ & 1]);
    benchmark::DoNotOptimize(s.page->table()->last_repainted().size());
  }
  // Taken after the loop, the counter reports the changed cells of the last delivery.
  state.counters["changed_cells"] = static_cast<double>(s.page->table()->last_repainted().size());
}
BENCHMARK(BM_UpdateReplyToInvalidatedCells)->Unit(benchmark::kMicrosecond);

void BM_ModelOnlyUpdate(benchmark::State& state) {
  Shown& s = Page();
  // A local model, initialized from the table's; updates go to it alone, without the message path
  // or the table.
  pages::ReportModel model = s.page->table()->model();
  std::vector<pages::ReportCellRef> changed;
  size_t k = 0;
  for (auto _ : state) {
    // Cleared each time, so changed holds only this update's cells.
    changed.clear();
    model.ApplyUpdate(s.replies[k++ & 1], changed);
    benchmark::DoNotOptimize(changed.data());
  }
}
BENCHMARK(BM_ModelOnlyUpdate)->Unit(benchmark::kMicrosecond);

void BM_RepaintChangedCells(benchmark::State& state) {
  Shown& s = Page();
  // Delivering reply 1 then reply 0 makes last_repainted hold a full change of every price cell,
  // whatever the page took before.
  s.Deliver(s.replies[1]);
  s.Deliver(s.replies[0]);  // differs from the previous one: every price cell changes
  pages::CReportTable* table = s.page->table();
  host::Rect area;
  // The area is the union of the changed cells' rectangles, computed once and painted unchanged in
  // every iteration.
  for (const auto& c : table->last_repainted())
    area = area.Union(table->GetCellRect(c.column, c.row));
  host::Surface surface(640, 480);
  for (auto _ : state) {
    s.page->PaintPage(surface, area);
  }
  state.counters["area_px"] = static_cast<double>(area.Width() * area.Height());
}
BENCHMARK(BM_RepaintChangedCells)->Unit(benchmark::kMicrosecond);

}  // namespace
