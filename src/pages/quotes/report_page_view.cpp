/*
 * The quote report page builds its list of securities once from the frame's code table and the
 * settings, then shows it one screen of kPageSize rows at a time in a table made by the optional
 * TableMaker. Each RequestData hands the screen's entries to the table and sends one report
 * request for their codes. Page Up and Page Down move first_row_ with wrap-around and request
 * again. Enter opens the security under the cursor through the frame and turns stepping on, so
 * NextStock and PrevStock can walk this list for the opened page until the next request clears it.
 */
#include "pages/quotes/report_page_view.h"

#include <cstring>

#include "base/settings_store.h"
#include "host/virtual_keys.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/profit_loss_table.h"
#include "pages/quotes/report_source.h"
#include "pages/quotes/report_table.h"
#include "protocol/code_table.h"
#include "protocol/index_kind.h"
#include "protocol/report_request.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

// The descriptor kind chosen when no code table can give an index kind; OpenDescriptor adds list
// and chart bits only for this kind.
constexpr int32_t kSingleSecurityKind = 96;
constexpr int32_t kTrendChart = 0x30;

// Stepping identifies its starting point with this; a security listed twice with equal fields
// matches at its first position.
bool SameRecord(const protocol::CodeRecord& a, const protocol::CodeRecord& b) {
  // The code, the name and the abbreviation: the first 24 bytes of the record.
  return a.code == b.code && a.name == b.name && a.abbreviation == b.abbreviation &&
         a.previous_close == b.previous_close;
}

}  // namespace

// A null make_table_ makes InitialUpdate build the plain CReportTable.
CReportPageView::CReportPageView(TableMaker make_table) : make_table_(make_table) {}
CReportPageView::~CReportPageView() = default;

std::unique_ptr<CBasePageView> CreateReportPage() {
  return std::make_unique<CReportPageView>();
}

// The captureless lambda converts to the TableMaker function pointer.
std::unique_ptr<CBasePageView> CreateProfitLossPage() {
  return std::make_unique<CReportPageView>(
      [](const host::Rect& rect) -> std::unique_ptr<CReportTable> {
        return std::make_unique<CProfitLossTable>(rect);
      });
}

// The table is created and set up before the list is shown, because RequestData returns at once
// while table_ is null.
void CReportPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  table_ =
      Add(make_table_ ? make_table_(ClientRect()) : std::make_unique<CReportTable>(ClientRect()));
  table_->SetupReport(this);
  list_ = BuildList();
  first_row_ = 0;
  RequestData();
}

// The descriptor is passed by reference because a block source can rewrite its code text;
// SetDescriptor stores that change back on the page. Without a frame the code table is null and
// the list is empty.
std::vector<ReportEntry> CReportPageView::BuildList() {
  PageFrame* frame = Frame();
  PageDescriptor d = descriptor();
  std::vector<ReportEntry> list =
      BuildReportList(frame ? frame->Codes() : nullptr, base::Settings(), d);
  SetDescriptor(d);
  return list;
}

void CReportPageView::SetList(std::vector<ReportEntry> list) {
  list_ = std::move(list);
  first_row_ = 0;
  stepping_ = false;
}

bool CReportPageView::LayoutPage() {
  if (!table_ || grid().columns() > 0) return true;
  const host::Rect client = ClientRect();
  if (client.IsEmpty()) return true;
  table_->MoveTo(client, this);
  return true;
}

// The screen holds n = min(size, first_row_ + 20) - first_row_ rows; with 45 entries and
// first_row_ 40 that is 5.
void CReportPageView::RequestData() {
  if (list_.empty() || !table_) return;
  const int size = static_cast<int>(list_.size());
  const int n = std::min(size, first_row_ + kPageSize) - first_row_;
  if (n < 1) return;
  stepping_ = false;
  table_->SetReportEntries(std::span<const ReportEntry>(list_).subspan(first_row_, n), this);
  // A cursor left below the new screen's rows, such as row 15 on a 5-row last screen, returns to
  // the top-left cell.
  if (table_->cursor_row() < 0 || table_->cursor_row() >= n) table_->SetCursor(0, 0, this);

  std::vector<protocol::SecurityCode> codes;
  codes.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) codes.push_back(list_[first_row_ + i].record.code);
  const PageFrame* frame = Frame();
  const auto count = frame != nullptr && frame->FullListRequests()
                         ? protocol::ReportCount::kFullCount
                         : protocol::ReportCount::kReal;
  SendRequest(protocol::BuildReportRequest(NextRequestSequence(), codes, count));
}

std::span<const ReplyRule> CReportPageView::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Group(protocol::GroupOf(protocol::request_type::kReport)),
      ReplyRule::Group(protocol::GroupOf(protocol::request_type::kQuoteUpdate)),
  };
  return kRules;
}

// With this page's param 0x0300 a single security opens with param 0x0330, keeping the list source
// so the opened page can step through it.
PageDescriptor CReportPageView::OpenDescriptor(const protocol::CodeRecord& record) const {
  PageDescriptor d;
  d.code = record.code;
  PageFrame* frame = Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  d.kind = codes ? protocol::IndexKindOf(*codes, record) : kSingleSecurityKind;
  d.param = d.kind == kSingleSecurityKind ? (ListSourceOf(descriptor().param) | kTrendChart) : 0;
  return d;
}

int CReportPageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  if (const int handled = CBasePageView::OnPageKey(vk, repeat, flags)) return handled;
  if (list_.empty()) return 0;
  const int size = static_cast<int>(list_.size());
  switch (vk) {
    case host::VK_PRIOR:
      // Going back past the first screen jumps to the last one: with 45 entries (44 / 20) * 20 =
      // 40.
      first_row_ -= kPageSize;
      if (first_row_ < 0) first_row_ = kPageSize * ((size - 1) / kPageSize);
      RequestData();
      return 1;
    case host::VK_NEXT:
      // Going forward past the end returns to the first screen: 40 + 20 = 60 is at least 45,
      // giving 0.
      first_row_ += kPageSize;
      if (first_row_ >= size) first_row_ = 0;
      RequestData();
      return 1;
    case host::VK_RETURN: {
      PageFrame* frame = Frame();
      if (!frame || !frame->CodeBoxText().empty()) return 0;
      // The list position is the cursor row on screen plus first_row_; an out-of-range result
      // opens the list's first entry.
      int index = (table_ ? table_->cursor_row() : 0) + first_row_;
      if (index < 0 || index >= size) index = 0;
      frame->ShowPage(OpenDescriptor(list_[index].record));
      // stepping_ stays on until the next RequestData or SetList, or until Step cannot find its
      // record.
      stepping_ = true;
      return 0;  // the main frame sees Enter too
    }
    default:
      return 0;
  }
}

// Stepping forward is offered only for the block, user and holdings sources.
std::optional<protocol::CodeRecord> CReportPageView::NextStock(const protocol::CodeRecord& from) {
  const int32_t source = ListSourceOf(descriptor().param);
  if (source != kListBlock && source != kListUser && source != kListHoldings) return std::nullopt;
  return Step(from, 1);
}

std::optional<protocol::CodeRecord> CReportPageView::PrevStock(const protocol::CodeRecord& from) {
  return Step(from, -1);
}

// Step finds the first list position equal to `from`, then walks the list as a circle in
// `direction`, skipping equal and invalid records; for 5 entries, start 0 and direction -1 the
// walk begins at (0 - 1 + 5) % 5 = 4. A record not in the list turns stepping off; a full circle
// with nothing usable returns nothing.
std::optional<protocol::CodeRecord> CReportPageView::Step(const protocol::CodeRecord& from,
                                                          int direction) {
  if (!stepping_ || list_.empty()) return std::nullopt;
  const int size = static_cast<int>(list_.size());
  int start = -1;
  for (int i = 0; i < size && start < 0; ++i) {
    if (SameRecord(list_[i].record, from)) start = i;
  }
  if (start < 0) {
    stepping_ = false;
    return std::nullopt;
  }
  for (int i = (start + direction + size) % size; i != start; i = (i + direction + size) % size) {
    const protocol::CodeRecord& r = list_[i].record;
    if (!SameRecord(r, from) && r.IsValid()) return r;
  }
  return std::nullopt;
}

}  // namespace yilan::pages
