// The ranking pages on the offscreen platform with a fake main frame: the page class of each
// ranking code, the 13-byte request, Tab through the categories, paging with wrap and the
// total corrected by short and empty replies, Enter and stepping, the refresh while visible,
// pushes by position; the nine-box page's request, replies and cursor moves.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/settings_store.h"
#include "host/virtual_keys.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/combined_ranking_page_view.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages/quotes/ranking_table.h"
#include "pages/quotes/special_report_page_view.h"
#include "pages_framework/fake_page_frame.h"
#include "pages_quotes/deliver_reply.h"
#include "pages_quotes/quote_replies.h"
#include "protocol/ranking_packets.h"
#include "tools/code_table_fixture.h"

namespace yilan::pages {
namespace {

using yilan::testing::Quote;

// MakeCodeTable, or one with `a_shares` Shanghai A shares.
protocol::CodeTable TableWith(int a_shares) {
  if (a_shares < 0) return yilan::testing::MakeCodeTable();
  std::vector<protocol::CodeRecord> sh = {yilan::testing::Rec(0x10, "000001", "上证指数", "SZZS")};
  for (int i = 0; i < a_shares; ++i) {
    sh.push_back(yilan::testing::Rec(0x11, std::to_string(600000 + i), "沪" + std::to_string(i),
                                     "H", 10000));
  }
  return yilan::testing::BuildCodeTable(sh, yilan::testing::ShenzhenRecords(), 2, 4);
}

class TableFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table = yilan::testing::MakeCodeTable();
};

class RankingPageTest : public ::testing::Test {
 protected:
  template <class Page>
  Page* Open(int32_t param, protocol::SecurityType type) {
    auto* page = static_cast<Page*>(doc.AddView(QuotePageFactory(272, param)()));
    PageDescriptor d;
    d.kind = 272;
    d.param = param;
    d.code.type = type;
    page->SetDescriptor(d);
    EXPECT_TRUE(page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel));
    page->InitialUpdate();
    page->SetActive(true);
    return page;
  }
  CSpecialReportPageView* OpenRanking(int32_t param, protocol::SecurityType type) {
    return Open<CSpecialReportPageView>(param, type);
  }

  // The ranking reply to the latest request, with `n` records of Shanghai A shares from 600000
  // + `from` and the given minute.
  std::vector<uint8_t> Reply(int n, int from = 0, int16_t minute = 100) {
    const auto request = protocol::ParseRankingRequest(frame.requests.back());
    EXPECT_TRUE(request);
    protocol::ReplyHeader h;
    h.type = request->type;
    h.sequence = request->sequence;
    std::vector<protocol::RankingRecord> records;
    for (int i = 0; i < n; ++i) {
      protocol::RankingRecord r;
      r.code = protocol::SecurityCode::Make(0x11, std::to_string(600000 + from + i));
      r.quote = Quote(10000 + 100 * (n - i), 10000);
      records.push_back(r);
    }
    return protocol::BuildRankingReply(h, minute, records);
  }

  protocol::RankingRequest LastRequest() {
    const auto r = protocol::ParseRankingRequest(frame.requests.back());
    EXPECT_TRUE(r);
    return r.value_or(protocol::RankingRequest{});
  }

  void Key(CBasePageView* page, unsigned vk) { page->HandleKeyDown(vk, 1, 0); }

  TableFrame frame;
  CPageDoc doc{&frame};
};

TEST_F(RankingPageTest, TheRankingCodeInTheLowByteChoosesThePageClass) {
  struct Case {
    int32_t param;
    const char* class_name;
  };
  const Case cases[] = {
      {0x140, "CSpecialReportPageView"},
      {0x141, "CSpecialReportPageView"},
      {0x142, "CSpecialReportPageView"},
      {0x143, "CSpecialReportPageView"},
      {0x148, "CSpecialReportPageView"},
      {0x149, "CSpecialReportPageView"},
      {330, "CSpecialReportPageView11"},
      {0x814A, "CSpecialReportPageView11"},
      {0x8148, "CSpecialReportPageView"},
      {0x144, nullptr},
      {0x147, nullptr},
      {0x100, nullptr},
  };
  for (const Case& c : cases) {
    const PageFactory f = QuotePageFactory(272, c.param);
    if (!c.class_name) {
      EXPECT_EQ(f, nullptr) << std::hex << c.param;
      continue;
    }
    ASSERT_NE(f, nullptr) << std::hex << c.param;
    EXPECT_STREQ(f()->ClassName(), c.class_name) << std::hex << c.param;
  }
}

TEST_F(RankingPageTest, TheRequestAndItsColumnPerRanking) {
  struct Case {
    int code;
    protocol::RequestType type;
    const char* caption_utf8;
  };
  const Case cases[] = {{64, 0x0801, "涨幅"}, {65, 0x0802, "震幅"}, {66, 0x0804, "涨幅"},
                        {67, 0x0803, "量比"}, {72, 0x0808, "总值"}, {73, 0x0809, "委比"}};
  for (const Case& c : cases) {
    CSpecialReportPageView* page = OpenRanking(0x100 + c.code, 0x11);
    const std::vector<uint8_t>& r = frame.requests.back();
    EXPECT_EQ(r, (std::vector<uint8_t>{static_cast<uint8_t>(c.type), 0x08, frame.sequence.Current(),
                                       0, 1, 0, 0x11, 0, 0, 20, 0, 0, 0}))
        << c.code;
    ASSERT_EQ(page->table()->column_specs().size(), 11u);
    EXPECT_EQ(page->table()->column_specs()[10].caption, base::Utf8ToGbk(c.caption_utf8));
    EXPECT_EQ(page->total(), 45);
    doc.DestroyView(page);
  }
}

TEST_F(RankingPageTest, TabCyclesTheSixCategoriesAndResetsPaging) {
  CSpecialReportPageView* page = OpenRanking(0x140, 0x11);
  Key(page, host::VK_NEXT);
  ASSERT_EQ(page->first_place(), 20);
  // Totals from the fixture: 45 Shanghai A, 2 Shanghai B, 3 Shenzhen A, 1 of each other.
  struct Step {
    uint8_t category;
    int rows;
  };
  const Step steps[] = {{0x12, 2}, {0x21, 3}, {0x22, 1}, {0x13, 1}, {0x23, 1}, {0x11, 20}};
  for (const Step& s : steps) {
    Key(page, host::VK_TAB);
    EXPECT_EQ(page->category(), s.category);
    EXPECT_EQ(page->first_place(), 0);
    EXPECT_EQ(LastRequest().category, s.category);
    EXPECT_EQ(LastRequest().first, 0);
    EXPECT_EQ(LastRequest().rows, s.rows) << int(s.category);
  }
  EXPECT_TRUE(frame.keys.empty());  // Tab is the page's
  // Other categories stay as they are.
  CSpecialReportPageView* growth = OpenRanking(0x140, 0x24);
  Key(growth, host::VK_TAB);
  EXPECT_EQ(growth->category(), 0x24);
}

TEST_F(RankingPageTest, PagingWithSixtyOneSecurities) {
  frame.table = TableWith(61);
  CSpecialReportPageView* page = OpenRanking(0x140, 0x11);
  ASSERT_EQ(page->total(), 61);
  // Page Up from the first screen shows place 60 alone; Page Down wraps to the first.
  struct Step {
    unsigned key;
    int first;
    int rows;
  };
  const Step steps[] = {{host::VK_PRIOR, 60, 1}, {host::VK_NEXT, 0, 20},  {host::VK_NEXT, 20, 20},
                        {host::VK_NEXT, 40, 20}, {host::VK_NEXT, 60, 1},  {host::VK_NEXT, 0, 20},
                        {host::VK_PRIOR, 60, 1}, {host::VK_PRIOR, 40, 20}};
  for (const Step& s : steps) {
    Key(page, s.key);
    EXPECT_EQ(page->first_place(), s.first);
    EXPECT_EQ(LastRequest().first, s.first);
    EXPECT_EQ(LastRequest().rows, s.rows);
  }
}

TEST_F(RankingPageTest, ShortAndEmptyRepliesCorrectTheTotal) {
  CSpecialReportPageView* page = OpenRanking(0x140, 0x11);  // 45
  Key(page, host::VK_PRIOR);
  ASSERT_EQ(page->first_place(), 40);
  ASSERT_EQ(LastRequest().rows, 5);
  yilan::testing::DeliverReply(*page, Reply(3, 40));
  EXPECT_EQ(page->total(), 43);
  EXPECT_EQ(page->table()->filled_rows(), 3);
  EXPECT_EQ(page->codes().size(), 3u);

  // An empty reply: the last screen of what is left, asked for again.
  Key(page, host::VK_PRIOR);
  ASSERT_EQ(page->first_place(), 20);
  const size_t before = frame.requests.size();
  yilan::testing::DeliverReply(*page, Reply(0));
  EXPECT_EQ(page->total(), 23);
  EXPECT_EQ(page->first_place(), 20);
  ASSERT_EQ(frame.requests.size(), before + 1);
  EXPECT_EQ(LastRequest().first, 20);
  EXPECT_EQ(LastRequest().rows, 3);
  // The rows of the earlier reply stay until an answer with records arrives.
  EXPECT_EQ(page->table()->filled_rows(), 3);

  // With a total of 40, Page Down from place 20 goes to place 0.
  frame.table = TableWith(40);
  CSpecialReportPageView* forty = OpenRanking(0x140, 0x11);
  Key(forty, host::VK_NEXT);
  Key(forty, host::VK_NEXT);
  EXPECT_EQ(forty->first_place(), 0);
}

TEST_F(RankingPageTest, RowsPushesEnterAndStepping) {
  CSpecialReportPageView* page = OpenRanking(0x140, 0x11);
  yilan::testing::DeliverReply(*page, Reply(20, 5));
  ASSERT_EQ(page->table()->filled_rows(), 20);
  EXPECT_EQ(page->table()->GetCellText(0, 0), base::Utf8ToGbk("沪股5"));
  // 600005 closed at 10500 and trades at 12000.
  EXPECT_EQ(page->table()->GetCellText(10, 0), "+14.29");

  // A reply of another ranking is not this page's.
  std::vector<uint8_t> other = Reply(1, 30);
  other[0] = 0x02;
  yilan::testing::DeliverReply(*page, other);
  EXPECT_EQ(page->table()->GetCellText(0, 0), base::Utf8ToGbk("沪股5"));

  // A push by position repaints that row only.
  protocol::QuoteUpdate u;
  u.position = 3;
  u.quote = Quote(10800, 10000);  // 600008 closed at 10800
  yilan::testing::DeliverReply(*page, yilan::testing::UpdateReply(frame.sequence.Current(), {u}));
  for (const ReportCellRef& c : page->table()->last_repainted()) EXPECT_EQ(c.row, 3);
  EXPECT_EQ(page->table()->GetCellText(kRankingColumn, 3), " \xA3\xAD");

  // Enter opens the row under the cursor; typed text in the code box keeps it for the frame.
  page->table()->SetCursor(0, 2, page);
  frame.code_box = "6";
  Key(page, host::VK_RETURN);
  EXPECT_TRUE(frame.shown.empty());
  frame.code_box.clear();
  Key(page, host::VK_RETURN);
  ASSERT_EQ(frame.shown.size(), 1u);
  EXPECT_EQ(frame.shown[0].kind, 96);
  EXPECT_EQ(frame.shown[0].param, 0x130);
  EXPECT_EQ(frame.shown[0].code, protocol::SecurityCode::Make(0x11, "600007"));
  EXPECT_TRUE(page->stepping());
  ASSERT_FALSE(frame.keys.empty());  // the frame sees Enter too
  EXPECT_EQ(frame.keys.back().vk, host::VK_RETURN);

  // Stepping walks the rows with wrap; a security not among them stops it.
  const protocol::CodeRecord* last =
      frame.table.RecordOf(protocol::SecurityCode::Make(0x11, "600024"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(page->NextStock(*last)->code.Text(), "600005");
  EXPECT_EQ(page->PrevStock(*last)->code.Text(), "600023");
  const protocol::CodeRecord* outside =
      frame.table.RecordOf(protocol::SecurityCode::Make(0x11, "600000"));
  EXPECT_FALSE(page->NextStock(*outside));
  EXPECT_FALSE(page->stepping());
  EXPECT_FALSE(page->NextStock(*last));
}

TEST_F(RankingPageTest, TheRefreshAsksOnlyWhileVisibleAndDescribeSaysWhereThePageIs) {
  CSpecialReportPageView* page = OpenRanking(0x148, 0x21);
  page->Show(true);
  const size_t before = frame.requests.size();
  page->RefreshTick();
  ASSERT_EQ(frame.requests.size(), before + 1);
  EXPECT_EQ(LastRequest().type, 0x0808);
  page->Show(false);
  page->RefreshTick();
  EXPECT_EQ(frame.requests.size(), before + 1);

  JsonWriter out;
  page->Describe(out);
  EXPECT_NE(
      out.str().find("\"ranking\":{\"code\":72,\"category\":33,\"first_place\":0,\"total\":3"),
      std::string::npos)
      << out.str();
}

// --- the nine boxes

std::vector<uint8_t> BoxReply(uint8_t sequence, uint32_t bit,
                              std::vector<protocol::BoxRecord> records) {
  protocol::ReplyHeader h;
  h.type = protocol::request_type::kRankingCombined;
  h.sequence = sequence;
  return protocol::BuildBoxReply(h, bit, records);
}

TEST_F(RankingPageTest, TheNineBoxesAskOnceAndFillFromTheirOwnReplies) {
  auto* page = Open<CSpecialReportPageView11>(330, 0x11);
  EXPECT_EQ(frame.requests.back(),
            (std::vector<uint8_t>{0x0A, 0x08, frame.sequence.Current(), 0, 0xF7, 0xFF, 0x11, 0, 6,
                                  0, 0, 0, 0xFF, 0x01, 0, 0}));
  const uint32_t order[9] = {1, 4, 16, 2, 8, 32, 64, 128, 256};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(page->box(i)->box(), order[i]) << i;
  EXPECT_EQ(page->selected_box(), 0);
  EXPECT_EQ(page->box(0)->cursor_row(), 0);
  EXPECT_EQ(page->box(1)->cursor_row(), -1);

  const uint8_t seq = frame.sequence.Current();
  const auto code = [](const char* c) { return protocol::SecurityCode::Make(0x11, c); };
  // Box 1 (rise): an unknown code is left out with its values.
  yilan::testing::DeliverReply(*page, BoxReply(seq, 1,
                                               {{code("600003"), 10800, 485},
                                                {code("699999"), 1, 2},
                                                {code("600001"), 10500, 396}}));
  // Turnover shows value / 100; the volume ratio no percent sign.
  yilan::testing::DeliverReply(*page, BoxReply(seq, 256, {{code("600002"), 10300, 123456789}}));
  yilan::testing::DeliverReply(*page, BoxReply(seq, 128, {{code("600002"), 10300, 251}}));
  // A stale sequence is dropped.
  yilan::testing::DeliverReply(*page, BoxReply(seq - 1, 2, {{code("600002"), 10300, -5}}));
  // Quote updates are not taken.
  protocol::QuoteUpdate u;
  u.quote = Quote(1, 1);
  yilan::testing::DeliverReply(*page, yilan::testing::UpdateReply(seq, {u}));

  CRankingBoxTable* rise = page->box(0);
  ASSERT_EQ(rise->filled_rows(), 2);
  EXPECT_EQ(rise->GetCellText(0, 1), base::Utf8ToGbk("沪股1"));
  EXPECT_EQ(rise->GetCellText(2, 0), "+4.85%");
  EXPECT_EQ(rise->GetCellText(2, 1), "+3.96%");
  EXPECT_EQ(page->box(8)->GetCellText(2, 0), "+12345.67");
  EXPECT_EQ(page->box(7)->GetCellText(2, 0), "+2.51");
  EXPECT_EQ(page->box(3)->filled_rows(), 0);

  // Left and Right hand the cursor on, wrapping; the row goes along.
  Key(page, host::VK_DOWN);
  EXPECT_EQ(rise->cursor_row(), 1);
  Key(page, host::VK_LEFT);
  EXPECT_EQ(page->selected_box(), 8);
  EXPECT_EQ(page->box(8)->cursor_row(), 1);
  EXPECT_EQ(rise->cursor_row(), -1);
  Key(page, host::VK_RIGHT);
  Key(page, host::VK_RIGHT);
  EXPECT_EQ(page->selected_box(), 1);

  // Enter on the rise box opens its row's security.
  Key(page, host::VK_LEFT);
  Key(page, host::VK_RETURN);
  ASSERT_EQ(frame.shown.size(), 1u);
  EXPECT_EQ(frame.shown[0].code, code("600001"));
  EXPECT_EQ(frame.shown[0].kind, 96);
}

}  // namespace
}  // namespace yilan::pages
