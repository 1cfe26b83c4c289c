// The quote panels: their values as pure functions; the stock panels as the analysis page (96)
// places them, and the index panels, which no page built yet carries all of, on a small host
// page; both fed by replies and quote updates.
#include <gtest/gtest.h>

#include "base/gbk_codec.h"
#include "host/surface.h"
#include "host/window_messages.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/index_quote_panel.h"
#include "pages/quotes/index_range_panel.h"
#include "pages/quotes/lead_value_panel.h"
#include "pages/quotes/panel_values.h"
#include "pages/quotes/readout_table.h"
#include "pages/quotes/stock_analysis_page_view.h"
#include "pages/quotes/stock_name_panel.h"
#include "pages/quotes/stock_quote_panel.h"
#include "pages/quotes/support_panel.h"
#include "pages/quotes/tick_list_panel.h"
#include "pages_framework/fake_page_frame.h"
#include "pages_quotes/deliver_reply.h"
#include "pages_quotes/quote_replies.h"
#include "protocol/byte_writer.h"
#include "protocol/panel_replies.h"
#include "protocol/request_type.h"
#include "tools/code_table_fixture.h"

namespace yilan::pages {
namespace {

const std::string kDash = " \xA3\xAD";

PanelSecurity Stock(protocol::SecurityType type = 0x11, int32_t close = 10000, int32_t v5 = 0) {
  PanelSecurity s;
  s.record.code = protocol::SecurityCode::Make(type, "600000");
  s.record.previous_close = close;
  s.record.second_value = v5;
  s.trading_minutes = 240;
  return s;
}

TEST(StockPanelValues, StockAndIndexTableDriven) {
  StockQuoteState st;
  st.quote = yilan::testing::Quote(10500, 10000);
  st.quote.bid[1] = {10480, 300};
  st.quote.bid[2] = {10470, 200};
  st.quote.ask[1] = {10520, 100};
  st.quote.ask[2] = {10530, 100};
  st.quote.turnover = 1295700;  // yuan: 1234 hands at 10.50
  st.minute = 119;
  st.last_trade = 200;
  st.outer = 60000;
  st.inner = 40000;
  const auto cells = StockPanelCells(Stock(0x11, 10000, 100000), st);
  struct Case {
    int row;
    std::string text;
  } cases[] = {
      {1, "+10.53"},  {3, "+10.51"},  {4, "+10.49"},  {5, "+10.49"}, {7, "+10.47"}, {8, "+10.50"},
      {9, "+0.50"},   {10, "+5.00%"}, {11, "+1234"},  {12, "+2"},    {13, "+600"},  {14, "+1"},
      {15, "+1"},     {17, "+7"},     {18, "+10.51"}, {19, "+5"},    {21, "+2"},    {22, "+10.50"},
      {23, " 10.00"}, {24, "+10.55"}, {25, "+10.45"}, {26, "+2.46"}, {27, "+400"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cells[cases[i].row], cases[i].text) << "row " << cases[i].row;
  }
  // 委比: (1000 - 900) * 10000 / 1900 = 526 -> 5.26 with the percent sign.
  EXPECT_EQ(cells[0], "+5.26%");

  // An index: no order book, no order ratio, average price or volume ratio.
  const auto index = StockPanelCells(Stock(0x10, 10000, 100000), st);
  for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 14, 15, 16, 17, 18, 19, 20, 21, 22, 26}) {
    EXPECT_TRUE(index[row].empty() || index[row] == kDash) << "row " << row << ": " << index[row];
  }
  EXPECT_EQ(index[8], "+10.50");

  // Equal bid and ask totals: empty ratio, difference shown as the dash; unit 0 means 100.
  StockQuoteState even = st;
  even.quote.bid = even.quote.ask;
  even.quote.volume_unit = 0;
  const auto e = StockPanelCells(Stock(), even);
  EXPECT_EQ(e[0], "");
  EXPECT_EQ(e[14], kDash);
  EXPECT_EQ(e[11], "+1234");
  EXPECT_EQ(e[26], kDash);  // no five-day volume
  // No trade yet: change and percent empty.
  StockQuoteState idle;
  const auto i = StockPanelCells(Stock(), idle);
  EXPECT_EQ(i[8], kDash);
  EXPECT_EQ(i[9], "");
  EXPECT_EQ(i[10], "");
  // A bond's average price is a tenth.
  const auto bond = StockPanelCells(Stock(0x13), st);
  EXPECT_EQ(bond[22], "-1.05");
}

TEST(StockPanelValues, LastTradeFromTheTicks) {
  std::array<int32_t, 11> v{};
  EXPECT_EQ(LastTradeFromTicks(v), 0);
  v[3] = 5000;
  EXPECT_EQ(LastTradeFromTicks(v), 5000);
  v[7] = 5600;
  EXPECT_EQ(LastTradeFromTicks(v), 600);
  v[10] = 5900;  // the newest less the next non-zero one before it, skipping the zeros
  EXPECT_EQ(LastTradeFromTicks(v), 300);
}

TEST(IndexPanelValues, BreadthKeepsTheFirstFigureAndOrderRatio) {
  EXPECT_EQ(BreadthText("", 12), " 12   12");
  EXPECT_EQ(BreadthText(kDash, 7), " 7    7 ");
  EXPECT_EQ(BreadthText(" 12   12", 15), " 12   15");
  protocol::IndexBlock b;
  b.last = 3100000;
  b.buy_orders = 300;
  b.sell_orders = 100;
  b.turnover = 12345;
  const auto cells = IndexPanelCells(Stock(0x10, 3000000), b);
  EXPECT_EQ(cells[0], "+3100.00");
  EXPECT_EQ(cells[1], "+100.00");
  EXPECT_EQ(cells[6], "+123.5");
  EXPECT_EQ(cells[10], "+200+50.00%");
  b.sell_orders = 300;
  EXPECT_EQ(IndexPanelCells(Stock(0x10, 3000000), b)[10], "");
}

TEST(TickValues, SideMarkersAgainstThePreviousQuote) {
  const protocol::CodeTable table = yilan::testing::MakeCodeTable();
  PanelSecurity s = Stock();
  TickTracker t;
  t.Reset(0, 0, 0);
  // The first trade takes its own bid and ask as reference: at the ask, "+".
  EXPECT_TRUE(t.Append({0, 10010, 1000, 10000, 10010}, s, &table));
  EXPECT_TRUE(t.Append({1, 10000, 1500, 10000, 10010}, s, &table));     // at the bid: "-"
  EXPECT_TRUE(t.Append({121, 10005, 1800, 10000, 10010}, s, &table));   // between: " "
  EXPECT_FALSE(t.Append({122, 10005, 1800, 10000, 10010}, s, &table));  // volume unchanged
  const std::vector<TickRow> want = {
      {"09:30", "+10.01", "+10"}, {"09:31", " 10.00", "-5"}, {"13:01", "+10.01", " 3"}};
  EXPECT_EQ(t.rows(), want);
}

TEST(ReadoutValues, KindsOfRecords) {
  protocol::ByteWriter w;
  for (int32_t v : {930, 10100, 10200, 9900, 10050, 0, 123456, 10000, 0, 5000}) w.I32(v);
  const auto k1 = ReadoutCells(1, w.bytes(), Stock());
  EXPECT_EQ(k1, (std::vector<std::string>{"+00000930", "+10.10", "+0.10", "+10.20", "+123456"}));
  const auto k2 = ReadoutCells(2, w.bytes(), Stock());
  ASSERT_EQ(k2.size(), 7u);
  EXPECT_EQ(k2[4], "+10.05");  // close against the record's own reference 10.00
  EXPECT_EQ(k2[6], "+500");
  // A short record reads as zeros.
  EXPECT_EQ(ReadoutCells(0, std::span(w.bytes()).first(4), Stock())[1], kDash);
}

class TableFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  protocol::CodeTable table = yilan::testing::MakeCodeTable();
};

// The index panels for the two main indices (positions 1 and 2 of a quote request, as a page of
// one security and both indices asks), and a stock quote panel as the K-line page places it.
class IndexPanelHost : public CBasePageView {
 public:
  void InitialUpdate() override {
    CBasePageView::InitialUpdate();
    index_ = Add(std::make_unique<IndexQuotePanel>(host::Rect{420, 0, 620, 360}));
    lead_ = Add(std::make_unique<LeadValuePanel>(host::Rect{0, 340, 400, 370}));
    range_ = Add(std::make_unique<IndexRangePanel>(host::Rect{0, 370, 300, 420}));
    support_ = Add(std::make_unique<SupportPanel>(host::Rect{300, 370, 620, 430}));
    kline_quote_ = Add(std::make_unique<StockQuotePanel>(host::Rect{0, 30, 240, 330}));
    index_->SetupPanel(this);
    lead_->SetupPanel(this);
    range_->SetupPanel(this);
    support_->SetupPanel(this);
    kline_quote_->SetupPanel(this);
    const protocol::CodeTable* codes = Frame()->Codes();
    if (const protocol::CodeRecord* r = codes->RecordOf(descriptor().code)) stock_.push_back(*r);
    kline_quote_->SetEntries(stock_, this);
    for (protocol::SecurityType market : {protocol::kMarketShanghai, protocol::kMarketShenzhen}) {
      if (const protocol::CodeRecord* r = codes->MainIndexRecord(market)) indices_.push_back(*r);
    }
    index_->SetEntries(indices_, this);
    const auto first = std::span<const protocol::CodeRecord>(indices_).first(1);
    lead_->SetEntries(first, this);
    range_->SetEntries(first, this);
    lead_->set_subscription(1);
    range_->set_subscription(1);
  }
  std::span<const ReplyRule> ReplyRules() const override {
    namespace rt = protocol::request_type;
    static constexpr ReplyRule kRules[] = {
        ReplyRule::Group(protocol::GroupOf(rt::kQuoteUpdate)),
        ReplyRule::Group(protocol::GroupOf(rt::kIndexTrend)),
        ReplyRule::Group(protocol::GroupOf(rt::kDailyKLineFirst)),
        // The leading-indicator panels compare only the sequence byte.
        ReplyRule::Type(rt::kLeadIndicator, SequenceCheck::kLowByte),
    };
    return kRules;
  }

  IndexQuotePanel* index() const { return index_; }
  LeadValuePanel* lead() const { return lead_; }
  IndexRangePanel* range() const { return range_; }
  SupportPanel* support() const { return support_; }
  StockQuotePanel* kline_quote() const { return kline_quote_; }

 private:
  std::vector<protocol::CodeRecord> stock_, indices_;
  IndexQuotePanel* index_ = nullptr;
  LeadValuePanel* lead_ = nullptr;
  IndexRangePanel* range_ = nullptr;
  SupportPanel* support_ = nullptr;
  StockQuotePanel* kline_quote_ = nullptr;
};

class PanelPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PageDescriptor d;
    d.kind = kStockAnalysisPageKind;
    d.param = 0x30;
    d.code = protocol::SecurityCode::Make(0x11, "600001");
    page = dynamic_cast<CStockAnalisysPageView*>(doc.AddView(CreateStockAnalysisPage()));
    ASSERT_NE(page, nullptr);
    page->SetDescriptor(d);
    ASSERT_TRUE(page->Create(nullptr, {0, 0, 640, 640}, host::WindowKind::kTopLevel));
    page->InitialUpdate();
    page->SetActive(true);
    indices = static_cast<IndexPanelHost*>(doc.AddView(std::make_unique<IndexPanelHost>()));
    indices->SetDescriptor(d);
    ASSERT_TRUE(indices->Create(nullptr, {0, 0, 640, 640}, host::WindowKind::kTopLevel));
    indices->InitialUpdate();
  }
  // Both pages get every reply, as each would from the frame while active.
  void Deliver(const std::vector<uint8_t>& reply) {
    yilan::testing::DeliverReply(*page, reply);
    yilan::testing::DeliverReply(*indices, reply);
  }
  TableFrame frame;
  CPageDoc doc{&frame};
  CStockAnalisysPageView* page = nullptr;
  IndexPanelHost* indices = nullptr;
};

TEST_F(PanelPageTest, SetupRequestAndUpdates) {
  // The analysis page asks for its security alone.
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].size(), 13u);
  EXPECT_EQ(frame.requests[0][4], 1);
  EXPECT_EQ(page->quote_panel()->rows_per_group(), 14);
  EXPECT_EQ(page->quote_panel()->groups(), 2);
  EXPECT_EQ(page->quote_panel()->row_specs().size(), 28u);
  EXPECT_EQ(page->quote_panel()->row_specs()[0].caption, base::Utf8ToGbk("委比"));
  EXPECT_EQ(page->quote_panel()->row_specs()[27].caption, base::Utf8ToGbk("内盘"));
  EXPECT_EQ(page->name_panel()->row_specs()[0].caption, base::Utf8ToGbk("沪股1"));
  EXPECT_EQ(page->name_panel()->GetCellText(0, 0), "600001");
  EXPECT_EQ(indices->index()->row_specs()[0].caption, base::Utf8ToGbk("上证指数"));
  EXPECT_EQ(indices->index()->row_specs()[2].caption, base::Utf8ToGbk("深证成指"));
  EXPECT_EQ(indices->index()->row_specs()[11].caption, base::Utf8ToGbk("上证开盘"));
  EXPECT_EQ(indices->index()->subscription(), 1);
  EXPECT_FALSE(page->readout()->visible());

  const uint8_t seq = frame.sequence.Current();
  protocol::QuoteUpdate stock;
  stock.position = 0;
  stock.minute = 5;
  stock.last_volume = 300;
  stock.outer_volume = 1000;
  stock.inner_volume = 500;
  stock.quote = yilan::testing::Quote(10200, 10100);
  protocol::QuoteUpdate index;
  index.position = 1;
  index.quote = yilan::testing::Quote(3050000, 3000000);
  index.quote.bid[0] = {0x00070012, 0};  // rising 18, falling 7 in the index block layout
  auto reply = yilan::testing::UpdateReply(seq, {stock, index});
  // The index figures of the header: Shanghai value 3050000.
  for (int b = 0; b < 4; ++b) reply[16 + b] = static_cast<uint8_t>(3050000 >> (8 * b));
  Deliver(reply);

  EXPECT_EQ(page->quote_panel()->GetCellText(0, 8), "+10.20");
  EXPECT_EQ(page->quote_panel()->GetCellText(0, 12), "+3");
  EXPECT_EQ(page->quote_panel()->GetCellText(0, 13), "+10");
  EXPECT_EQ(indices->index()->GetCellText(0, 0), "+3050.00");
  EXPECT_EQ(indices->index()->GetCellText(0, 14), " 18   18");
  EXPECT_EQ(indices->lead()->GetCellText(0, 0), "+3050.00");
  EXPECT_EQ(indices->range()->GetCellText(0, 2), " 3000.00");
  ASSERT_EQ(page->tick_panel()->ticks().rows().size(), 1u);
  EXPECT_EQ(page->tick_panel()->GetCellText(0, 0), "09:35");

  // A second update: breadth keeps its first figure; the old sequence is ignored.
  index.quote.bid[0] = {0x00080014, 0};
  Deliver(yilan::testing::UpdateReply(seq, {index}));
  EXPECT_EQ(indices->index()->GetCellText(0, 14), " 18   20");
  stock.quote.last = 10300;
  Deliver(yilan::testing::UpdateReply(static_cast<uint8_t>(seq + 1), {stock}));
  EXPECT_EQ(page->quote_panel()->GetCellText(0, 8), "+10.20");

  const int32_t levels[6] = {10500, 10600, 10700, 9900, 9800, 9700};
  indices->support()->Fill(std::span<const int32_t, 6>(levels), 10000, 1000, 2, true, indices);
  EXPECT_EQ(indices->support()->GetCellText(3, 0), "+10.70");
  EXPECT_EQ(indices->support()->GetCellText(1, 1), "-9.90");
  EXPECT_EQ(indices->support()->cursor_row(), 1);

  JsonWriter w;
  page->Describe(w);
  for (const char* name : {"StockQuotePanel", "StockNamePanel", "TickListPanel", "ReadoutTable"})
    EXPECT_NE(w.str().find(name), std::string::npos) << name;
  JsonWriter wi;
  indices->Describe(wi);
  for (const char* name : {"IndexQuotePanel", "LeadValuePanel", "IndexRangePanel", "SupportPanel"})
    EXPECT_NE(wi.str().find(name), std::string::npos) << name;
}

// The replies of the analysis pages reach the panels through the page's one acceptance: each
// panel takes the types it shows, read through the protocol readers.
TEST_F(PanelPageTest, AnalysisKLineIndexAndLeadReplies) {
  namespace rt = protocol::request_type;
  const uint8_t seq = frame.sequence.Current();
  auto header = [&](protocol::RequestType type, int16_t sequence) {
    protocol::ReplyHeader h;
    h.type = type;
    h.sequence = sequence;
    h.snapshot.shanghai = {3050000, 8000, 123456};
    return h;
  };

  protocol::AnalysisQuote a;
  a.quote = yilan::testing::Quote(10200, 10100);
  a.minute = 5;
  a.outer_volume = 1000;
  a.inner_volume = 500;
  // Oldest first; with the last slot filled the first trade only gives the volume before.
  for (size_t i = 0; i < a.ticks.size(); ++i) {
    a.ticks[i] = {static_cast<uint16_t>(i), 10200, static_cast<int32_t>(1000 + 100 * i), 10190,
                  10210};
  }
  // An answer to an older request is ignored by every panel.
  Deliver(protocol::BuildAnalysisReply(header(rt::kAnalysis3, static_cast<uint8_t>(seq - 1)), a));
  EXPECT_EQ(page->quote_panel()->GetCellText(0, 8), "");
  EXPECT_TRUE(page->tick_panel()->ticks().rows().empty());
  Deliver(protocol::BuildAnalysisReply(header(rt::kAnalysis3, seq), a));
  EXPECT_EQ(page->quote_panel()->GetCellText(0, 8), "+10.20");
  EXPECT_EQ(page->quote_panel()->GetCellText(0, 12), "+1");   // 2000 - 1900 shares
  EXPECT_EQ(page->quote_panel()->GetCellText(0, 13), "+10");  // outer volume in hands
  ASSERT_EQ(page->tick_panel()->ticks().rows().size(), 10u);
  EXPECT_EQ(page->tick_panel()->GetCellText(2, 0),
            " 1");  // 1100 - 1000 shares, between bid and ask

  protocol::IndexBlock block{};
  block.rising = 300;
  block.falling = 200;
  block.count = 600;
  // Before any K-line reply, whose head the index panel reads too on a page of both.
  Deliver(protocol::BuildIndexHeadReply(header(rt::kIndexTrend, seq), block));
  EXPECT_EQ(indices->index()->GetCellText(0, 0), "+3050.00");  // the header's Shanghai figures
  EXPECT_EQ(indices->index()->GetCellText(0, 15), " 100  100");

  protocol::KLineQuote k;
  k.quote = yilan::testing::Quote(10300, 10100);
  k.volumes[0] = 1000;
  k.volumes[1] = 1500;
  k.minutes = 30;
  Deliver(protocol::BuildKLineQuoteReply(header(rt::kMinute5KLineFirst, seq), k));
  EXPECT_EQ(indices->kline_quote()->GetCellText(0, 8), "+10.30");
  EXPECT_EQ(indices->kline_quote()->GetCellText(0, 12), "+5");
  // The analysis page asks for no K-line: its panel keeps the analysis answer.
  EXPECT_EQ(page->quote_panel()->GetCellText(0, 8), "+10.20");
  // A follow-up K-line reply carries no quote for the panel.
  k.quote.last = 10400;
  Deliver(protocol::BuildKLineQuoteReply(header(rt::kMinute5KLineNext1, seq), k));
  EXPECT_EQ(indices->kline_quote()->GetCellText(0, 8), "+10.30");

  // The leading-indicator panels compare only the sequence byte; the others never see 0x0700.
  const protocol::LeadHead lead{3060000, 2990000, 3040000};
  Deliver(protocol::BuildLeadReply(header(rt::kLeadIndicator, 0x100 | seq), lead));
  EXPECT_EQ(indices->lead()->GetCellText(0, 0), "+3040.00");
  EXPECT_EQ(indices->range()->GetCellText(0, 0), "+3060.00");
  EXPECT_EQ(indices->range()->GetCellText(0, 1), "-2990.00");
  EXPECT_EQ(indices->kline_quote()->GetCellText(0, 8), "+10.30");
  EXPECT_EQ(page->quote_panel()->GetCellText(0, 8), "+10.20");
  // A short 0x0700 gives the range but no leading value.
  const protocol::LeadHead range_only{3070000, 2980000, std::nullopt};
  Deliver(protocol::BuildLeadReply(header(rt::kLeadIndicator, seq), range_only));
  EXPECT_EQ(indices->range()->GetCellText(0, 0), "+3070.00");
  EXPECT_EQ(indices->lead()->GetCellText(0, 0), "+3040.00");
}

TEST_F(PanelPageTest, NamePanelDrawsTheWholeNameBesideTheCode) {
  StockNamePanel* name = page->name_panel();
  const std::string gbk = base::Utf8ToGbk("沪股1");
  ASSERT_EQ(name->row_specs()[0].caption, gbk);
  const host::Font font = name->cell_font().IsNull() ? host::Font::System() : name->cell_font();
  EXPECT_EQ(name->caption_width(), font.TextExtent(gbk).cx) << "the column fits the name";
  const host::Rect code = name->TextRect(name->CellIndex(0, 0));
  EXPECT_GE(code.left, name->position().left + name->caption_width());

  // The caption column shows the name in caption colour 9, left of the code.
  host::Surface s(640, 640);
  page->PaintPage(s, {0, 0, 640, 640});
  const host::ColorRef caption = frame.GetColor(9);
  int name_pixels = 0;
  for (int y = name->position().top; y < name->position().bottom; ++y) {
    for (int x = name->position().left; x < code.left; ++x) {
      if (s.GetPixel(x, y) == caption) ++name_pixels;
    }
  }
  EXPECT_GT(name_pixels, 20) << "the name is drawn";
}

}  // namespace
}  // namespace yilan::pages
