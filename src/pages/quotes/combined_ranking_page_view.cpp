/*
 * Shows nine ranking boxes of one category in a 3 x 3 grid, each a CRankingBoxTable with a title
 * strip that the page draws above it. InitialUpdate creates and lays out the boxes and sends one
 * request for all of them. Each reply names its box, and only the table with the matching bit
 * fills its rows: it resolves each record's code through the frame's code table and formats the
 * cells with BoxCells. Selection and cursor live in one box at a time. Left and Right hand the
 * cursor row to a neighbouring box, and Enter opens a page for the record under the cursor.
 */
#include "pages/quotes/combined_ranking_page_view.h"

#include <algorithm>

#include "base/gbk_codec.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "pages/framework/format_quote_number.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "protocol/code_table.h"
#include "protocol/index_kind.h"
#include "protocol/ranking_packets.h"

namespace yilan::pages {

namespace {

// Font and colour numbers are looked up in the frame's tables by number, through ColorOf and
// GetFont.
constexpr int kCellFont = 18;
constexpr int kBorderColor = 21;
constexpr int kCaptionColor = 35;
constexpr int kNameColor = 9;
constexpr int kTitleFont = 9;
constexpr int kTitleColor = 9;
constexpr int kPlainValueColor = 6;
// The page kind used when there is no code table, and the only kind that gets a chart parameter on
// Enter.
constexpr int32_t kSingleSecurityKind = 96;
constexpr int32_t kTrendChart = 0x30;

// Pairs a box's bit, which is also how its reply is matched, with its UTF-8 title.
struct BoxDef {
  uint32_t bit;
  const char* title;
};

// Box order on screen: rise, five-minute rise, best order ratio; fall, five-minute fall, worst
// order ratio; amplitude, volume ratio, turnover.
constexpr BoxDef kBoxes[CSpecialReportPageView11::kBoxCount] = {
    {protocol::kBoxRise, "今日涨幅排名"},
    {protocol::kBoxFiveMinuteRise, "5分钟涨幅排名"},
    {protocol::kBoxOrderRatioBest, "今日委比前六名"},
    {protocol::kBoxFall, "今日跌幅排名"},
    {protocol::kBoxFiveMinuteFall, "5分钟跌幅排名"},
    {protocol::kBoxOrderRatioWorst, "今日委比后六名"},
    {protocol::kBoxAmplitude, "今日震幅排名"},
    {protocol::kBoxVolumeRatio, "今日量比排名"},
    {protocol::kBoxTurnover, "今日总金额排名"},
};

// Any bit not above kBoxAmplitude counts as a percent box and shows its value with a percent sign;
// the other boxes show plain values in a fixed colour.
bool PercentBox(uint32_t box) {
  return box <= protocol::kBoxAmplitude;
}

// Falls back to white when there is no page, no frame, or the frame returns kNoDisplayColor.
host::ColorRef ColorOf(const CBasePageView* page, int number) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

}  // namespace

BoxRowCells BoxCells(uint32_t box, const protocol::CodeRecord& record, int32_t divisor,
                     const protocol::BoxRecord& r) {
  BoxRowCells cells;
  cells.name = record.NameText();
  // The price is formatted against the previous close, with the market's divisor and the code's
  // decimal count.
  cells.price = FormatQuoteNumber(r.price, record.previous_close, divisor,
                                  protocol::PriceDecimals(record.code));
  if (box == protocol::kBoxTurnover) {
    // Turnover is divided by 100 before formatting, so 123456 is passed as 1234; integer division
    // drops the last two digits.
    cells.value = FormatQuoteNumber(r.value / 100, 0, 100, 2);
  } else {
    cells.value = FormatQuoteNumber(r.value, 0, 100, 2);
    if (PercentBox(box)) cells.value += "%";
  }
  return cells;
}

CRankingBoxTable::CRankingBoxTable(uint32_t box, std::string title)
    : CDrawTable(host::Rect{}), box_(box), title_(std::move(title)) {}

// Builds three columns (name, price, value) and one row spec. The value column takes a fixed
// colour in plain boxes and the marker colour in percent boxes. The result is whatever Setup
// returns.
bool CRankingBoxTable::SetupBox(CBasePageView* page) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::Font font = frame ? frame->GetFont(kCellFont) : host::Font();
  const TablePen border{kPenInsideFrame, 1, 1, ColorOf(page, kBorderColor)};
  const bool plain = !PercentBox(box_);
  const struct {
    uint16_t flags;
    uint16_t format;
    int color;
  } defs[3] = {
      {0x8300, 1, kNameColor},
      {0x4614, 2, kColorByMarker},
      {static_cast<uint16_t>(plain ? 0x0628 : 0x8628), 2,
       plain ? kPlainValueColor : kColorByMarker},
  };
  std::vector<TableSpec> columns;
  for (const auto& d : defs) {
    TableSpec s;
    s.flags = d.flags;
    s.format = d.format;
    s.color_id = d.color;
    s.caption_color = ColorOf(page, kCaptionColor);
    columns.push_back(std::move(s));
  }
  TableSpec row;
  row.flags = kSpecPercent;
  row.caption_color = ColorOf(page, kCaptionColor);
  const uint16_t flags = kTableCursor | kTableRowSpecs | kTableBorderLeft | kTableBorderRight |
                         kTableBorderTop | kTableBorderBottom;
  return Setup(flags, 3, kRows, 1, font, border, columns, std::span<const TableSpec>(&row, 1),
               page);
}

void CRankingBoxTable::OnReply(const PageReply& reply, CBasePageView* page) {
  if (reply.type() != protocol::request_type::kRankingCombined) return;
  const std::optional<protocol::BoxReplyView> view = protocol::BoxReplyView::Of(reply.payload);
  // Every box's reply has the same type, so the box bit decides which table takes it.
  if (!view || view->box() != box_) return;
  PageFrame* frame = page ? page->Frame() : nullptr;
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  // Each row shows its own record: records whose codes are unknown are left out together with
  // their values.
  std::vector<protocol::CodeRecord> entries;
  std::vector<BoxRowCells> cells;
  // Reading stops after kRows kept records, so later records move up past unknown codes: with the
  // second record unknown, rows 0..5 show replies 0 and 2..6.
  for (size_t i = 0; i < view->size() && entries.size() < kRows; ++i) {
    const protocol::BoxRecord r = (*view)[i];
    const protocol::CodeRecord* record = codes ? codes->RecordOf(r.code) : nullptr;
    if (!record) continue;
    entries.push_back(*record);
    cells.push_back(BoxCells(box_, *record, codes->PriceDivisor(r.code.type), r));
  }
  // The cursor row from before the refill decides below whether the cursor returns to row 0
  // because its row no longer exists; with no rows at all the cursor is left as it was.
  const int keep_row = cursor_row();
  SetEntries(entries, nullptr);
  set_filled_rows(static_cast<int>(entries.size()));
  for (size_t i = 0; i < cells.size(); ++i) {
    const int row = static_cast<int>(i);
    SetCellText(0, row, cells[i].name, nullptr);
    SetCellText(1, row, cells[i].price, nullptr);
    SetCellText(2, row, cells[i].value, nullptr);
  }
  if (keep_row >= static_cast<int>(entries.size()) && !entries.empty()) SetCursor(0, 0, nullptr);
  if (page) {
    // Stores the current position as the last drawn one before the page invalidates just this
    // object.
    set_last_drawn(position());
    page->InvalidateObject(this);
  }
}

void CRankingBoxTable::Describe(JsonWriter& out) const {
  // The table's own description with the box's bit and title in front.
  out.BeginObject();
  out.Key("box").Int(box_);
  out.Key("title").StringGbk(title_);
  out.Key("table");
  CDrawTable::Describe(out);
  out.EndObject();
}

CSpecialReportPageView11::CSpecialReportPageView11() = default;
CSpecialReportPageView11::~CSpecialReportPageView11() = default;

void CSpecialReportPageView11::InitialUpdate() {
  CBasePageView::InitialUpdate();
  for (int i = 0; i < kBoxCount; ++i) {
    const std::string title = base::Utf8ToGbk(kBoxes[i].title);
    auto* table = Add(std::make_unique<CRankingBoxTable>(kBoxes[i].bit, title));
    table->SetupBox(this);
    // Every box starts without a cursor; only the first then gets row 0 and the selection.
    table->SetCursor(-1, this);
    boxes_[static_cast<size_t>(i)] = table;
  }
  boxes_[0]->SetCursor(0, 0, this);
  SelectObject(boxes_[0], false);
  const GridSpec columns[3] = {{0x100, 0, 0}, {0x421, 0, 0}, {0x421, 0, 0}};
  std::vector<GridCell> cells;
  // Box i sits in column i % 3 and row i / 3, so box 5 is at column 2, row 1.
  for (int i = 0; i < kBoxCount; ++i) cells.push_back({0, 1, i % 3, i / 3, 1, 1});
  SetGrid(3, 3, columns, columns, cells);
  // Sent last, because RequestData returns early while the first box does not yet exist.
  RequestData();
}

// The top kTitleHeight pixels of the box's grid cell, or the whole cell when the cell is shorter.
host::Rect CSpecialReportPageView11::TitleRect(int i) const {
  host::Rect cell = GetCellRect(i % 3, i / 3);
  cell.bottom = std::min(cell.bottom, cell.top + kTitleHeight);
  return cell;
}

bool CSpecialReportPageView11::LayoutPage() {
  for (int i = 0; i < kBoxCount; ++i) {
    // Returns early if a layout comes before InitialUpdate has created the boxes.
    if (!boxes_[static_cast<size_t>(i)]) return true;
    host::Rect cell = GetCellRect(i % 3, i / 3);
    // The box takes the part of the cell below the title strip; in a cell shorter than the strip,
    // top meets bottom and the box is moved to an empty rect.
    cell.top = std::min(cell.bottom, cell.top + kTitleHeight);
    if (cell.IsEmpty()) cell = {};
    boxes_[static_cast<size_t>(i)]->MoveTo(cell, this);
  }
  Invalidate();
  return true;
}

void CSpecialReportPageView11::DrawPage(host::Surface& surface) {
  // The guard restores the pen, brush, font and text settings chosen below when drawing ends.
  host::SurfaceStateGuard guard(surface);
  PageFrame* frame = Frame();
  surface.SelectPen({host::PenStyle::kSolid, 1, ColorOf(this, kBorderColor)});
  surface.SelectBrush(host::Brush::Null());
  if (frame) surface.SelectFont(frame->GetFont(kTitleFont));
  surface.SetTextColor(ColorOf(this, kTitleColor));
  surface.SetBkMode(host::BkMode::kTransparent);
  for (int i = 0; i < kBoxCount; ++i) {
    host::Rect strip = TitleRect(i);
    if (strip.IsEmpty() || !boxes_[static_cast<size_t>(i)]) continue;
    surface.Rectangle(strip);
    surface.DrawText(boxes_[static_cast<size_t>(i)]->title(), strip,
                     host::DT_CENTER | host::DT_VCENTER | host::DT_SINGLELINE);
  }
}

void CSpecialReportPageView11::RequestData() {
  if (!boxes_[0]) return;
  protocol::BoxRequest request;
  request.sequence = NextRequestSequence();
  // The category comes from the descriptor's code type, and one request asks for all boxes with
  // kRows rows each.
  request.category = descriptor().code.type;
  request.rows = CRankingBoxTable::kRows;
  request.boxes = protocol::kAllRankingBoxes;
  SendRequest(protocol::BuildBoxRequest(request));
}

std::span<const ReplyRule> CSpecialReportPageView11::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Type(protocol::request_type::kRankingCombined),
  };
  return kRules;
}

int CSpecialReportPageView11::selected_box() const {
  for (int i = 0; i < kBoxCount; ++i) {
    if (boxes_[static_cast<size_t>(i)] && IsSelected(boxes_[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

int CSpecialReportPageView11::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  if (const int handled = CBasePageView::OnPageKey(vk, repeat, flags)) return handled;
  const int current = selected_box();
  // With no box selected, the key is left unhandled.
  if (current < 0) return 0;
  CRankingBoxTable* from = boxes_[static_cast<size_t>(current)];
  switch (vk) {
    case host::VK_LEFT:
    case host::VK_RIGHT: {
      // Adding kBoxCount - 1 steps back by one without a negative remainder: from box 0, Left
      // gives (0 + 8) % 9 = 8, and from box 8, Right gives 0.
      const int next = (current + (vk == host::VK_RIGHT ? 1 : kBoxCount - 1)) % kBoxCount;
      CRankingBoxTable* to = boxes_[static_cast<size_t>(next)];
      // The row carries over so the cursor keeps its height; a box that has no cursor hands over
      // row 0.
      const int row = std::max(from->cursor_row(), 0);
      from->SetCursor(-1, this);
      to->SetCursor(0, row, this);
      SelectObject(to, false);
      return 1;
    }
    case host::VK_RETURN: {
      PageFrame* frame = Frame();
      // Enter opens nothing while the frame's code box holds text or while more than one object is
      // selected.
      if (!frame || !frame->CodeBoxText().empty() || selection().size() != 1) return 0;
      const int row = from->cursor_row();
      if (row < 0 || row >= static_cast<int>(from->entries().size())) return 0;
      const protocol::CodeRecord& record = from->entries()[static_cast<size_t>(row)];
      PageDescriptor d;
      d.code = record.code;
      const protocol::CodeTable* table = frame->Codes();
      d.kind = table ? protocol::IndexKindOf(*table, record) : kSingleSecurityKind;
      // Only single-security pages get a parameter, built from this page's list bits and the trend
      // chart: descriptor param 0x0312 gives 0x0330. Index pages get 0.
      d.param = d.kind == kSingleSecurityKind ? ((descriptor().param & 0x0F00) | kTrendChart) : 0;
      frame->ShowPage(d);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace yilan::pages
