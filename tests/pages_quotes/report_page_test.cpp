// The quote report page on the offscreen platform with a fake main frame: list sources, the
// request, paging of 40 and 41 securities, snapshot and update replies with the cells they
// repaint, Enter, and stepping through the list.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/settings_store.h"
#include "host/application.h"
#include "host/virtual_keys.h"
#include "host/window_messages.h"
#include "pages/framework/draw_obj.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages/quotes/report_page_view.h"
#include "pages/quotes/report_source.h"
#include "pages/quotes/report_table.h"
#include "pages/quotes/stock_analysis_page_view.h"
#include "pages_framework/fake_page_frame.h"
#include "pages_quotes/deliver_reply.h"
#include "pages_quotes/quote_replies.h"
#include "tools/code_table_fixture.h"
#include "tools/holdings.h"
#include "tools/stored_list.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;
using yilan::testing::Quote;

class TableFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table = yilan::testing::MakeCodeTable();
};

// The last object of a page: records the clip of every paint, which is the area the page had
// invalidated since the paint before.
class PaintRecorder : public CDrawObj {
 public:
  PaintRecorder() { set_flags(kObjNoHit); }
  void Draw(host::Surface&, const host::Rect& clip) override { clips.push_back(clip); }
  std::vector<host::Rect> clips;
};

bool Covers(const host::Rect& outer, const host::Rect& inner) {
  return outer.Intersect(inner) == inner;
}

class ReportPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("yilan-report-" + std::to_string(::getpid()));
    base::OpenGlobalSettings(dir_.string());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  CReportPageView* Open(int32_t param, protocol::SecurityType type = 0, const char* code = "",
                        int32_t kind = kReportPageKind) {
    auto* page = static_cast<CReportPageView*>(
        doc.AddView(kind == kProfitLossPageKind ? CreateProfitLossPage() : CreateReportPage()));
    PageDescriptor d;
    d.kind = kind;
    d.param = param;
    d.code = protocol::SecurityCode::Make(type, code);
    if (!*code) d.code.chars.fill('\0');
    page->SetDescriptor(d);
    EXPECT_TRUE(page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel));
    page->InitialUpdate();
    page->SetActive(true);
    return page;
  }

  // The codes of the latest request.
  std::vector<std::string> RequestedCodes() const {
    std::vector<std::string> codes;
    const auto& r = frame.requests.back();
    const int n = r[4] | (r[5] << 8);
    EXPECT_EQ(r.size(), 6u + 7u * n);
    for (int i = 0; i < n; ++i) codes.emplace_back(r.begin() + 6 + 7 * i, r.begin() + 13 + 7 * i);
    return codes;
  }

  void Deliver(CBasePageView* page, const std::vector<uint8_t>& reply) {
    yilan::testing::DeliverReply(*page, reply);
  }

  void Key(CReportPageView* page, unsigned vk) { page->HandleKeyDown(vk, 1, 0); }

  static fs::path dir_;
  TableFrame frame;
  CPageDoc doc{&frame};
};
fs::path ReportPageTest::dir_;

TEST_F(ReportPageTest, FactoryServesTheReportKinds) {
  for (int kind : {114, 116, 117, 118}) EXPECT_EQ(QuotePageFactory(kind), &CreateReportPage);
  EXPECT_EQ(QuotePageFactory(115), &CreateProfitLossPage);
  EXPECT_EQ(QuotePageFactory(96), &CreateStockAnalysisPage);
  for (int kind : {1, 113, 119}) EXPECT_EQ(QuotePageFactory(kind), nullptr);
}

// Each lot of a security is a row of its own with its own holding; keys that name no security
// or no lot give no row.
TEST_F(ReportPageTest, HoldingsPageShowsEveryLotWithItsOwnHolding) {
  tools::WriteStoredList(base::Settings(), tools::kHoldingsList,
                         std::vector<tools::StoredItem>{{"600000", "10.00;1000"},
                                                        {"600000-1", "12.50;200"},
                                                        {"999999", "1;1"},
                                                        {"60", "1;1"},
                                                        {"600000-x", "1;1"},
                                                        {"000001", ""}});
  CReportPageView* page = Open(0x700, 0, "", kProfitLossPageKind);
  ASSERT_EQ(page->list().size(), 3u);
  EXPECT_GE(page->list()[0].record.second_value, 0);
  EXPECT_EQ(page->list()[1].record.second_value, -1);
  EXPECT_EQ(page->list()[2].record.code.Text(), "000001");
  EXPECT_EQ(RequestedCodes().size(), 3u);
  EXPECT_STREQ(page->table()->ClassName(), "CProfitLossTable");
  EXPECT_EQ(page->table()->columns(), 11);
  const int32_t close0 = page->list()[0].record.previous_close;
  const int32_t close2 = page->list()[2].record.previous_close;
  Deliver(page,
          yilan::testing::SnapshotReply(frame.sequence.Current(), {{100, Quote(close0, close0)},
                                                                   {100, Quote(close0, close0)},
                                                                   {100, Quote(close2, close2)}}));
  const CReportTable* table = page->table();
  EXPECT_EQ(table->GetCellText(5, 0), "+1000");
  EXPECT_EQ(table->GetCellText(5, 1), "+200");
  EXPECT_EQ(table->GetCellText(4, 1).substr(1), "12.50");
  EXPECT_EQ(table->GetCellText(4, 2), " \xA3\xAD");  // no value stored
  JsonWriter w;
  page->Describe(w);
  EXPECT_NE(w.str().find("CProfitLossTable"), std::string::npos);
}

TEST_F(ReportPageTest, ListSources) {
  tools::WriteStoredList(
      base::Settings(), tools::kUserStockList,
      std::vector<tools::StoredItem>{{"a", "60000217"}, {"gone", "99999917"}, {"b", "00000133"}});
  tools::WriteStoredList(base::Settings(), tools::kBlockList,
                         std::vector<tools::StoredItem>{{"银行", "BK1"}, {"地产", "BK2"}});
  tools::WriteStoredList(base::Settings(), "BK2",
                         std::vector<tools::StoredItem>{{"x", "00000233"}, {"y", "900901"}});
  struct Case {
    int32_t param;
    protocol::SecurityType type;
    const char* code;
    size_t count;
    const char* first;
  } cases[] = {
      {0x100, 0x11, "", 45, "600000"},   // Shanghai A shares
      {0x8100, 0x12, "", 2, "900901"},   // the code box's "2": bit 15 is not part of the source
      {0x100, 0x24, "", 6, "399001"},    // no growth board: the whole Shenzhen market
      {0x300, 0, "", 2, "600002"},       // the user list without the unknown item
      {0x200, 2, "", 2, "000002"},       // block 2 of "Block"
      {0x200, 0, "BK2", 2, "000002"},    // a block named directly
      {0x200, 9, "", 0, ""},             // no such block
      {0x500, 0, "", 48 + 5, "600000"},  // everything but the indices
      {0x600, 0, "", 0, ""},
  };
  for (const Case& c : cases) {
    CReportPageView* page = Open(c.param, c.type, c.code);
    ASSERT_EQ(page->list().size(), c.count) << std::hex << c.param;
    if (c.count) {
      EXPECT_EQ(page->list()[0].record.code.Text(), c.first) << std::hex << c.param;
    }
    doc.DestroyView(page);
  }
  // The block's list name was written into the descriptor.
  CReportPageView* page = Open(0x200, 2);
  EXPECT_EQ(std::string(page->descriptor().code.chars.data(), 3), "BK2");
}

TEST_F(ReportPageTest, RequestAndPagingOfFortyAndFortyOne) {
  // 40 securities: the 45 Shanghai A shares' first 40 in the user list.
  std::vector<tools::StoredItem> items;
  for (int i = 0; i < 41; ++i) {
    items.push_back({"s" + std::to_string(i), std::to_string(600000 + i) + "17"});
  }
  tools::WriteStoredList(base::Settings(), tools::kUserStockList, std::span(items).first(40));
  CReportPageView* page = Open(0x300);
  ASSERT_EQ(page->list().size(), 40u);
  const auto& r = frame.requests.back();
  EXPECT_EQ(r[0] | (r[1] << 8), 0x0300);
  EXPECT_EQ(r[2], frame.sequence.Current());
  EXPECT_EQ(r[3], 0);
  std::vector<std::string> codes = RequestedCodes();
  ASSERT_EQ(codes.size(), 20u);
  EXPECT_EQ(codes[0], std::string("\x11") + "600000");
  EXPECT_EQ(page->table()->filled_rows(), 20);
  EXPECT_EQ(page->table()->GetCellText(kReportName, 0).substr(0, 4), "\xBB\xA6\xB9\xC9");  // 沪股

  struct Step {
    unsigned key;
    int first_row;
    size_t rows;
  } steps[] = {{host::VK_NEXT, 20, 20}, {host::VK_NEXT, 0, 20}, {host::VK_PRIOR, 20, 20}};
  for (const Step& s : steps) {
    Key(page, s.key);
    EXPECT_EQ(page->first_row(), s.first_row);
    EXPECT_EQ(RequestedCodes().size(), s.rows);
    EXPECT_EQ(RequestedCodes()[0].substr(1), std::to_string(600000 + s.first_row));
  }
  EXPECT_TRUE(frame.keys.empty());  // paging keys are handled by the page

  tools::WriteStoredList(base::Settings(), tools::kUserStockList, items);
  CReportPageView* page41 = Open(0x300);
  ASSERT_EQ(page41->list().size(), 41u);
  Key(page41, host::VK_PRIOR);
  EXPECT_EQ(page41->first_row(), 40);
  EXPECT_EQ(RequestedCodes(), std::vector<std::string>{std::string("\x11") + "600040"});
  EXPECT_EQ(page41->table()->filled_rows(), 1);
  Key(page41, host::VK_NEXT);
  EXPECT_EQ(page41->first_row(), 0);
}

TEST_F(ReportPageTest, FullListModeWritesTheFullCountBeforeTheScreensCodes) {
  std::vector<tools::StoredItem> items;
  for (int i = 0; i < 3; ++i)
    items.push_back({"s" + std::to_string(i), "60000" + std::to_string(i) + "17"});
  tools::WriteStoredList(base::Settings(), tools::kUserStockList, items);
  const std::vector<uint8_t> codes = {0x11, '6', '0', '0',  '0', '0', '0', 0x11, '6', '0', '0',
                                      '0',  '0', '1', 0x11, '6', '0', '0', '0',  '0', '2'};
  struct Case {
    bool full_list;
    uint8_t count_low, count_high;
  };
  for (const Case c : {Case{true, 0x00, 0x7D}, Case{false, 3, 0}}) {
    frame.full_list = c.full_list;
    Open(0x300);
    const std::vector<uint8_t>& r = frame.requests.back();
    ASSERT_EQ(r.size(), 6u + codes.size()) << c.full_list;
    EXPECT_EQ(r[0], 0x00);
    EXPECT_EQ(r[1], 0x03);
    EXPECT_EQ(r[4], c.count_low) << c.full_list;
    EXPECT_EQ(r[5], c.count_high) << c.full_list;
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 6, r.end()), codes) << c.full_list;
  }
}

TEST_F(ReportPageTest, EmptyListSendsNothingAndPassesKeysOn) {
  tools::WriteStoredList(base::Settings(), tools::kUserStockList, {});
  const size_t before = frame.requests.size();
  CReportPageView* page = Open(0x300);
  EXPECT_EQ(frame.requests.size(), before);
  Key(page, host::VK_NEXT);
  ASSERT_EQ(frame.keys.size(), 1u);
  EXPECT_EQ(frame.keys[0], (testing::KeyRecord{host::VK_NEXT, 1, kForwardedKeyFlags}));
}

TEST_F(ReportPageTest, RepliesFillAndUpdatesRepaintOnlyChangedCells) {
  CReportPageView* page = Open(0x100, 0x12);  // the two Shanghai B shares
  const uint8_t seq = frame.sequence.Current();
  CReportTable* table = page->table();
  // A reply to an older request is ignored: nothing changes, and once shown nothing is repainted.
  const auto old =
      yilan::testing::SnapshotReply(static_cast<uint8_t>(seq - 1), {{1, Quote(390, 385)}});
  Deliver(page, old);
  EXPECT_EQ(table->GetCellText(kReportLast, 0), "");
  auto* painted = page->Add(std::make_unique<PaintRecorder>());
  page->Show(true);
  host::Application::ProcessEvents();
  // Paints what is invalidated now and returns the areas painted.
  auto repaint = [&] {
    painted->clips.clear();
    page->UpdateWindow();
    return painted->clips;
  };
  repaint();
  Deliver(page, old);
  EXPECT_TRUE(repaint().empty());
  // The snapshot repaints the whole table.
  Deliver(page,
          yilan::testing::SnapshotReply(seq, {{1000, Quote(390, 385, 1000)}, {0, Quote(0, 1200)}}));
  EXPECT_EQ(table->GetCellText(kReportLast, 0), "+0.390");
  EXPECT_EQ(table->GetCellText(kReportLastTrade, 0), "+1");
  EXPECT_EQ(table->GetCellText(kReportLast, 1), " \xA3\xAD");
  EXPECT_EQ(table->filled_rows(), 2);
  auto clips = repaint();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_TRUE(Covers(clips[0], table->position().Intersect(page->ClientRect())));

  protocol::QuoteUpdate u;
  u.position = 0;
  u.last_volume = 1000;
  u.quote = Quote(390, 385, 1000);
  protocol::QuoteUpdate beyond = u;
  beyond.position = 2;
  Deliver(page, yilan::testing::UpdateReply(seq, {u, beyond}));
  EXPECT_TRUE(table->last_repainted().empty());  // the same values: nothing repainted
  EXPECT_TRUE(repaint().empty());

  u.quote.last = 395;
  u.quote.volume += 2000;
  Deliver(page, yilan::testing::UpdateReply(seq, {u}));
  const std::vector<ReportCellRef> want = {
      {kReportLast, 0}, {kReportChange, 0}, {kReportVolume, 0}, {kReportPercent, 0}};
  EXPECT_EQ(table->last_repainted(), want);
  EXPECT_EQ(table->GetCellText(kReportLast, 0), "+0.395");
  EXPECT_EQ(table->GetCellText(kReportVolume, 0), "+125");
  // The area repainted holds every changed cell and the change column's triangle left of its
  // text, and stays off the name and the rows below (the borders around the row aside).
  clips = repaint();
  ASSERT_EQ(clips.size(), 1u);
  for (const ReportCellRef& c : want) {
    EXPECT_TRUE(Covers(clips[0], table->GetCellRect(c.column, c.row))) << c.column;
  }
  const host::Rect change = table->GetCellRect(kReportChange, 0);
  EXPECT_LE(clips[0].left, change.left - change.Height());
  EXPECT_FALSE(clips[0].Intersects(table->GetCellRect(kReportName, 0)));
  EXPECT_LT(clips[0].Height(), 2 * change.Height());
  EXPECT_FALSE(clips[0].Intersects(table->GetCellRect(kReportLast, 2)));

  JsonWriter w;
  page->Describe(w);
  EXPECT_NE(w.str().find("0.395"), std::string::npos);
  EXPECT_NE(w.str().find("CReportTable"), std::string::npos);
}

TEST_F(ReportPageTest, EnterOpensTheSecurityAndStepsThroughTheList) {
  tools::WriteStoredList(
      base::Settings(), tools::kUserStockList,
      std::vector<tools::StoredItem>{{"a", "60000117"}, {"b", "00000110"}, {"c", "00000133"}});
  CReportPageView* page = Open(0x300);
  ASSERT_EQ(page->list().size(), 3u);
  const protocol::CodeRecord first = page->list()[0].record;
  EXPECT_EQ(page->NextStock(first), std::nullopt);  // not stepping yet

  // The code box holds text: Enter is the code box's.
  frame.code_box = "6";
  Key(page, host::VK_RETURN);
  EXPECT_TRUE(frame.shown.empty());
  frame.code_box.clear();

  Key(page, host::VK_DOWN);  // the table's cursor
  Key(page, host::VK_RETURN);
  ASSERT_EQ(frame.shown.size(), 1u);
  // Row 1 is the Shanghai composite index: its overview page.
  EXPECT_EQ(frame.shown[0].kind, 17);
  EXPECT_EQ(frame.shown[0].code, protocol::SecurityCode::Make(0x10, "000001"));
  ASSERT_FALSE(frame.keys.empty());
  EXPECT_EQ(frame.keys.back().vk, host::VK_RETURN);  // passed on as well
  EXPECT_TRUE(page->stepping());

  Key(page, host::VK_DOWN);
  Key(page, host::VK_RETURN);
  EXPECT_EQ(frame.shown[1].kind, 96);
  EXPECT_EQ(frame.shown[1].param, 0x330);
  EXPECT_EQ(frame.shown[1].code, protocol::SecurityCode::Make(0x21, "000001"));

  const protocol::CodeRecord last = page->list()[2].record;
  EXPECT_EQ(page->NextStock(last)->code, first.code);  // wraps
  EXPECT_EQ(page->PrevStock(first)->code, last.code);
  protocol::CodeRecord stranger = first;
  stranger.code = protocol::SecurityCode::Make(0x11, "600044");
  EXPECT_EQ(page->NextStock(stranger), std::nullopt);
  EXPECT_FALSE(page->stepping());  // an entry outside the list ends stepping
}

TEST_F(ReportPageTest, CategoryListsDoNotStepForward) {
  CReportPageView* page = Open(0x100, 0x12);
  Key(page, host::VK_RETURN);
  ASSERT_TRUE(page->stepping());
  const protocol::CodeRecord first = page->list()[0].record;
  EXPECT_EQ(page->NextStock(first), std::nullopt);
  EXPECT_EQ(page->PrevStock(first)->code, page->list()[1].record.code);
  // A new screen request ends stepping.
  page->RequestData();
  EXPECT_FALSE(page->stepping());
}

}  // namespace
}  // namespace yilan::pages
