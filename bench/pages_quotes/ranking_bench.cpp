// The ranking page and the list chooser against their references in the same run:
//  - a 20-record ranking reply into a shown ranking page, as a ratio to the 0x0300 snapshot of
//    the same 20 securities into a shown report page (aim: at most 1.5);
//  - the chooser's set-up over a 5,000-record code table, as a ratio to filling the same list
//    with the entries prepared beforehand (aim: at most 1.3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "base/settings_store.h"
#include "host/window_messages.h"
#include "pages/framework/draw_list.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/chooser_lists.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages/quotes/ranking_table.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/report_table.h"
#include "pages/quotes/special_report_page_view.h"
#include "pages/quotes/stock_page_view.h"
#include "pages_framework/fake_page_frame.h"
#include "pages_quotes/quote_replies.h"
#include "protocol/ranking_packets.h"
#include "tools/code_table_fixture.h"

namespace {

using namespace yilan;
using Clock = std::chrono::steady_clock;

class TableFrame : public pages::testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table = yilan::testing::MakeCodeTable();
};

// Wraps the reply bytes in a completed-receive notification and sends it to the page under the
// registered message; the notification points at reply's data rather than holding its own bytes.
void Deliver(pages::CBasePageView* page, const std::vector<uint8_t>& reply) {
  // Registered once on the first call and reused by every delivery after it.
  static const unsigned message = base::RegisterWindowMessage("Clx Notify");
  kernel::ClxNotification n;
  n.event = kernel::kClxReceive;
  n.word12 = kernel::kRecvComplete;
  n.total = n.received = static_cast<int32_t>(reply.size());
  n.buffer = reply.data();
  page->SendMessage(message, 0, reinterpret_cast<host::LParam>(&n));
}

// Adds a created page to the document and shows it as a 640 x 480 top-level page with the given
// kind and param, active, and returns it cast to Page.
template <class Page>
Page* Show(pages::CPageDoc& doc, std::unique_ptr<pages::CBasePageView> created, int32_t kind,
           int32_t param) {
  auto* page = static_cast<Page*>(doc.AddView(std::move(created)));
  pages::PageDescriptor d;
  d.kind = kind;
  d.param = param;
  d.code = protocol::SecurityCode::Make(0x11, "");
  page->SetDescriptor(d);
  page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel);
  page->InitialUpdate();
  page->SetActive(true);
  return page;
}

void BM_RankingReplyAgainstSnapshot(benchmark::State& state) {
  base::OpenGlobalSettings(
      (std::filesystem::temp_directory_path() / "yilan-ranking-bench").string());
  TableFrame frame;
  pages::CPageDoc doc{&frame};
  auto* report =
      Show<pages::CReportPageView>(doc, pages::CreateReportPage(), pages::kReportPageKind, 0x100);
  auto* ranking =
      Show<pages::CSpecialReportPageView>(doc, pages::QuotePageFactory(272, 0x140)(), 272, 0x140);
  // Replies are taken against the program's latest request: both carry its sequence.
  const uint8_t seq = frame.sequence.Current();

  // The same 20 securities with the same quotes, twice with different prices so every reply
  // changes every cell.
  std::vector<uint8_t> snapshots[2], rankings[2];
  // Two rounds: k = 0 and k = 1 build a snapshot and a ranking reply each from the same 20 quotes.
  for (int k = 0; k < 2; ++k) {
    std::vector<protocol::QuoteRow> rows;
    std::vector<protocol::RankingRecord> records;
    for (int i = 0; i < 20; ++i) {
      // The price is 10000 + 100 i + 10 k; for example row 3 gives 10300 in round 0 and 10310 in
      // round 1.
      const protocol::QuoteBlock q = yilan::testing::Quote(10000 + 100 * i + 10 * k, 10000);
      rows.push_back({100 + k, q});
      protocol::RankingRecord r;
      // Codes run 600000 to 600019, one per row, in the same order as the snapshot rows.
      r.code = protocol::SecurityCode::Make(0x11, std::to_string(600000 + i));
      r.last_volume = 100 + k;
      r.quote = q;
      records.push_back(r);
    }
    snapshots[k] = yilan::testing::SnapshotReply(seq, rows);
    protocol::ReplyHeader h;
    h.type = protocol::request_type::kRanking1;
    h.sequence = seq;
    rankings[k] = protocol::BuildRankingReply(h, 100, records);
  }

  // Both totals are kept for the ratio, but only the ranking delivery is reported as the
  // iteration's manual time.
  Clock::duration ranking_time{}, snapshot_time{};
  size_t k = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // k & 1 alternates the two rounds, so each delivery differs from the one the page took before.
    Deliver(ranking, rankings[k & 1]);
    const auto t1 = Clock::now();
    // The reference is timed from its own start, so the two measurements do not overlap.
    const auto t2 = Clock::now();
    Deliver(report, snapshots[k & 1]);
    const auto t3 = Clock::now();
    ++k;
    ranking_time += t1 - t0;
    snapshot_time += t3 - t2;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // Both tables should end with 20 filled rows; if not, a reply was dropped and the run is marked
  // as failed.
  if (ranking->table()->filled_rows() != 20 || report->table()->filled_rows() != 20) {
    state.SkipWithError("a reply was not taken");
  }
  // The ratio is of the totals over all iterations, not an average of per-iteration ratios.
  state.counters["ranking_to_snapshot_ratio"] =
      std::chrono::duration<double>(ranking_time).count() /
      std::chrono::duration<double>(snapshot_time).count();
}
BENCHMARK(BM_RankingReplyAgainstSnapshot)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 5,000 records: 2,500 per market, most of them A shares.
protocol::CodeTable FiveThousandRecords() {
  std::vector<protocol::CodeRecord> sh, sz;
  for (int i = 0; i < 2500; ++i) {
    // Index 0 to 9 gets 0x10, 10 to 2299 gets 0x11, 2300 to 2399 gets 0x12, and the rest 0x13; the
    // Shenzhen types below follow the same split.
    const protocol::SecurityType t = i < 10 ? 0x10 : (i < 2300 ? 0x11 : (i < 2400 ? 0x12 : 0x13));
    sh.push_back(yilan::testing::Rec(t, std::to_string(600000 + i), "沪" + std::to_string(i), "H"));
    const protocol::SecurityType u = i < 10 ? 0x20 : (i < 2300 ? 0x21 : (i < 2400 ? 0x22 : 0x23));
    // Shanghai codes run 600000 to 602499 and Shenzhen codes 100000 to 102499, so all 5,000 codes
    // are distinct.
    sz.push_back(yilan::testing::Rec(u, std::to_string(100000 + i), "深" + std::to_string(i), "S"));
  }
  return yilan::testing::BuildCodeTable(sh, sz);
}

void BM_ChooserSetUpAgainstFill(benchmark::State& state) {
  base::OpenGlobalSettings(
      (std::filesystem::temp_directory_path() / "yilan-ranking-bench").string());
  TableFrame frame;
  frame.table = FiveThousandRecords();
  pages::PageDescriptor d;
  d.kind = pages::kChooserPageKind;
  d.param = 0x8500;
  // The reference entries are built once, outside the loop, from the same table, settings and
  // descriptor that the chooser page uses.
  const std::vector<std::string> prepared =
      pages::ChooserEntries(&frame.table, base::Settings(), d);
  // Fewer than 4,900 of the 5,000 entries means the table was not taken.
  if (prepared.size() < 4900) state.SkipWithError("the table did not load");
  Clock::duration setup_time{}, fill_time{};
  for (auto _ : state) {
    // A new document each iteration, so every chooser page is set up from scratch.
    pages::CPageDoc doc{&frame};
    const auto t0 = Clock::now();
    // The timed span covers creating and showing the chooser page, which includes filling its list
    // from the code table.
    auto* page = Show<pages::CStockPageView>(doc, pages::QuotePageFactory(288)(), d.kind, d.param);
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(page->list()->ItemCount());
    // The reference: the same page and an empty list of the same shape, filled with the
    // prepared entries.
    auto* bare =
        static_cast<pages::CBasePageView*>(doc.AddView(std::make_unique<pages::CBasePageView>()));
    // The bare page is created before t2, so only building and filling the list counts as fill
    // time.
    bare->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel);
    const auto t2 = Clock::now();
    // The list copies the chooser list's flags, so the reference fills a list of the same shape.
    auto* list = bare->Add(std::make_unique<pages::CDrawList>(
        bare->ClientRect(), 8, 0, page->list()->flags(), frame.GetFont(3), host::RGB(255, 255, 0)));
    list->Fill(prepared, bare);
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(list->ItemCount());
    setup_time += t1 - t0;
    fill_time += t3 - t2;
    // Only the set-up is reported as the iteration's time; the fill is kept for the ratio alone.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["setup_to_fill_ratio"] = std::chrono::duration<double>(setup_time).count() /
                                          std::chrono::duration<double>(fill_time).count();
}
BENCHMARK(BM_ChooserSetUpAgainstFill)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
