// The report page against the station's own service (no sockets): the station's code table,
// the user's list naming real securities of its market, the page's request answered, and every
// pushed update of a simulated minute of trading; at each simulated second every cell is the
// one the market's quote gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/settings_store.h"
#include "host/virtual_keys.h"
#include "host/window_messages.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/report_table.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/byte_writer.h"
#include "protocol/code_table.h"
#include "protocol/request_header.h"
#include "report_expectation.h"
#include "station/station_service.h"
#include "tools/stored_list.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;

class StationFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table;
};

TEST(StationReport, UserListShowsRealQuotesAndFollowsPushes) {
  const fs::path dir =
      fs::temp_directory_path() / ("yilan-station-report-" + std::to_string(::getpid()));
  base::OpenGlobalSettings(dir.string());
  station::StationOptions options;
  options.clock_seconds = 10 * 3600;  // 10:00, trading
  station::StationService service(options, station::AccountBook::Guest());
  station::ClientSession session;
  service.AdvanceTo(options.clock_seconds);  // the morning's trading so far

  StationFrame frame;
  std::vector<station::Payload> replies;
  protocol::ByteWriter init;
  init.U16(0x0101);
  init.U8(0);
  init.U8(0);
  init.U16(1);
  init.Zeros(7);
  ASSERT_EQ(service.Handle(session, init.bytes(), replies), "");
  ASSERT_FALSE(replies.empty());
  ASSERT_EQ(frame.table.Load(replies[0]), protocol::CodeTableLoadStatus::kLoaded);

  // The user's list as a demo writes it: 600000 and 000001 begin the A shares of the two
  // markets; the next Shanghai A share is taken from the station's table.
  std::string second;
  for (const protocol::CodeRecord& r : service.shanghai_records()) {
    if (r.code.type == 0x11 && r.code.Text() != "600000") {
      second = r.code.Text();
      break;
    }
  }
  tools::WriteStoredList(
      base::Settings(), tools::kUserStockList,
      std::vector<tools::StoredItem>{{"a", "60000017"}, {"b", second + "17"}, {"c", "00000133"}});
  CPageDoc doc(&frame);
  auto* page = static_cast<CReportPageView*>(doc.AddView(CreateReportPage()));
  PageDescriptor d;
  d.kind = kReportPageKind;
  d.param = 0x300;
  page->SetDescriptor(d);
  ASSERT_TRUE(page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel));
  page->InitialUpdate();
  ASSERT_EQ(page->list().size(), 3u);
  ASSERT_EQ(frame.requests.size(), 1u);

  auto deliver = [&](const std::vector<uint8_t>& reply) {
    kernel::ClxNotification n;
    n.event = kernel::kClxReceive;
    n.word12 = kernel::kRecvComplete;
    n.total = n.received = static_cast<int32_t>(reply.size());
    n.buffer = reply.data();
    page->SendMessage(base::RegisterWindowMessage("Clx Notify"), 0,
                      reinterpret_cast<host::LParam>(&n));
  };
  replies.clear();
  ASSERT_EQ(service.Handle(session, frame.requests[0], replies), "");
  ASSERT_EQ(replies.size(), 1u);
  deliver(replies[0]);
  CReportTable* table = page->table();
  const station::Market& market = service.market();
  const std::vector<int> securities = {market.Find(0x11, "600000"), market.Find(0x11, second),
                                       market.Find(0x21, "000001")};
  for (int index : securities) ASSERT_GE(index, 0);
  // Every cell of every row, as shown, against the market at the current simulated second.
  auto expect_rows = [&](const std::string& when) {
    for (int row = 0; row < 3; ++row) {
      const auto expected =
          support::ExpectedReportRow(market.security(securities[static_cast<size_t>(row)]));
      for (int column = 0; column < kReportColumnCount; ++column) {
        const int cell = table->CellIndex(column, row);
        EXPECT_EQ((support::ExpectedCell{table->ShownText(cell), table->CellColorId(cell)}),
                  expected[static_cast<size_t>(column)])
            << when << ", row " << row << ", column " << column;
      }
    }
  };
  EXPECT_EQ(table->filled_rows(), 3);
  expect_rows("snapshot at 10:00");
  for (int row = 0; row < 3; ++row) {
    EXPECT_NE(table->GetCellText(kReportLast, row), " \xA3\xAD") << row;  // traded by 10:00
  }

  // A minute of simulated trading: each second's push leaves exactly the market's quotes.
  int changed = 0;
  for (int step = 1; step <= 60; ++step) {
    service.AdvanceTo(options.clock_seconds + step);
    protocol::ByteWriter push;
    if (service.BuildPush(session, push)) {
      deliver(push.bytes());
      changed += static_cast<int>(table->last_repainted().size());
    }
    expect_rows("10:00 + " + std::to_string(step) + " s");
  }
  EXPECT_GT(changed, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace yilan::pages
