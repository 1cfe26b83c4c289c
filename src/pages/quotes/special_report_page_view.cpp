/*
 * The ranking page shows one ranking kind, taken from the low byte of the descriptor parameter
 * with kChange as default, for one market category, kPageSize places at a time. Places are
 * requested from the server and asked for again by a timer while the page is visible. total_
 * starts at the category's size in the code table and shrinks when replies come back short. Tab
 * cycles the category, page keys move first_place_ with wrap-around, and Enter opens the security
 * under the cursor and enables stepping through the table's rows. DescribePage writes this state
 * as JSON.
 */
#include "pages/quotes/special_report_page_view.h"

#include <algorithm>

#include "host/virtual_keys.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/ranking_table.h"
#include "protocol/code_table.h"
#include "protocol/index_kind.h"
#include "protocol/ranking_packets.h"

namespace yilan::pages {

namespace {

constexpr int32_t kSingleSecurityKind = 96;
constexpr int32_t kTrendChart = 0x30;

}  // namespace

// Six types form the cycle 0x11, 0x12, 0x21, 0x22, 0x13, 0x23 and back to 0x11; any other type
// stays unchanged, so Tab then keeps the category.
protocol::SecurityType NextRankingCategory(protocol::SecurityType type) {
  switch (type) {
    case 0x11:
      return 0x12;
    case 0x12:
      return 0x21;
    case 0x21:
      return 0x22;
    case 0x22:
      return 0x13;
    case 0x13:
      return 0x23;
    case 0x23:
      return 0x11;
    default:
      return type;
  }
}

CSpecialReportPageView::CSpecialReportPageView() = default;
CSpecialReportPageView::~CSpecialReportPageView() = default;

// The static empty list lets callers hold a reference while no table exists.
const std::vector<protocol::SecurityCode>& CSpecialReportPageView::codes() const {
  static const std::vector<protocol::SecurityCode> kNone;
  return table_ ? table_->model().codes() : kNone;
}

// No frame or code table gives 0, and a negative range count is clamped to 0.
int CSpecialReportPageView::CategoryCount() const {
  const PageFrame* frame = Frame();
  const protocol::CodeTable* table = frame ? frame->Codes() : nullptr;
  if (!table) return 0;
  return std::max(table->MarketRange(category()).count, 0);
}

// The table exists before the first request, and the refresh timer starts only after it.
void CSpecialReportPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  kind_ = RankingKindOf(descriptor().param & 0xFF).value_or(RankingKind::kChange);
  table_ = Add(std::make_unique<CRankingTable>(kind_, ClientRect()));
  table_->SetupRanking(this);
  total_ = CategoryCount();
  first_place_ = 0;
  RequestData();
  SetTimer(kRankingRefreshTimer, kRankingRefreshMs);
}

// The timer is killed before the base class tears the page down.
void CSpecialReportPageView::OnDestroy() {
  KillTimer(kRankingRefreshTimer);
  CBasePageView::OnDestroy();
}

void CSpecialReportPageView::OnTimer(unsigned id) {
  if (id == kRankingRefreshTimer) {
    RefreshTick();
    return;
  }
  CBasePageView::OnTimer(id);
}

// Hidden pages send no refresh requests.
void CSpecialReportPageView::RefreshTick() {
  if (IsVisible()) RequestData();
}

bool CSpecialReportPageView::LayoutPage() {
  if (!table_ || grid().columns() > 0) return true;
  const host::Rect client = ClientRect();
  if (client.IsEmpty()) return true;
  table_->MoveTo(client, this);
  return true;
}

void CSpecialReportPageView::RequestData() {
  if (!table_) return;
  // With total_ 47 and first_place_ 40 this asks for places 40 to 46, 7 rows.
  const int n = std::min(total_, first_place_ + kPageSize) - first_place_;
  if (n <= 0) return;
  protocol::RankingRequest request;
  request.type = RankingRequestType(kind_);
  request.sequence = NextRequestSequence();
  request.category = category();
  request.first = static_cast<uint16_t>(first_place_);
  request.rows = static_cast<uint16_t>(n);
  SendRequest(protocol::BuildRankingRequest(request));
}

std::span<const ReplyRule> CSpecialReportPageView::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Group(protocol::GroupOf(protocol::request_type::kRanking1)),
      ReplyRule::Group(protocol::GroupOf(protocol::request_type::kQuoteUpdate)),
  };
  return kRules;
}

host::LResult CSpecialReportPageView::OnClxNotify(host::WParam flag,
                                                  const kernel::ClxNotification& n) {
  // Only replies to the latest request sequence are handled.
  const std::optional<PageReply> reply = AcceptReply(n, ReplyRules(), CurrentRequestSequence());
  if (!reply) return 0;
  // Replies of this ranking's type adjust the count before the base class handles them; quote
  // updates pass straight through, and any other ranking's reply is dropped.
  if (reply->type() == RankingRequestType(kind_)) {
    const std::optional<protocol::RankingReplyView> view =
        protocol::RankingReplyView::Of(reply->payload);
    if (!view) return 0;
    const int c = static_cast<int>(view->size());
    // A short reply shrinks total_: with total_ 47, first_place_ 40 and 4 rows returned, 7 - 4
    // leaves total_ 44.
    const int expected = std::min(total_ - first_place_, kPageSize);
    if (c < expected) total_ -= expected - c;
    // An empty reply moves to the start of the last screen of the shrunk total, 40 for 44, and
    // requests again; a total of 0 gives place 0, and RequestData then sends nothing.
    if (c == 0) {
      first_place_ = total_ > 0 ? kPageSize * ((total_ - 1) / kPageSize) : 0;
      RequestData();
      return 0;
    }
  } else if (protocol::GroupOf(reply->type()) !=
             protocol::GroupOf(protocol::request_type::kQuoteUpdate)) {
    // Another ranking's reply (an earlier page of this stack) is not ours.
    return 0;
  }
  return CBasePageView::OnClxNotify(flag, n);
}

int CSpecialReportPageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  if (const int handled = CBasePageView::OnPageKey(vk, repeat, flags)) return handled;
  if (!table_) return 0;
  switch (vk) {
    // Tab stores the next category in the descriptor, then restarts at place 0 with that
    // category's count.
    case host::VK_TAB: {
      PageDescriptor d = descriptor();
      d.code.type = NextRankingCategory(d.code.type);
      SetDescriptor(d);
      first_place_ = 0;
      total_ = CategoryCount();
      RequestData();
      return 1;
    }
    case host::VK_PRIOR:
      first_place_ -= kPageSize;
      // Going back past the first screen jumps to the last screen's start, or 0 when total_ is 0.
      if (first_place_ < 0) first_place_ = total_ > 0 ? kPageSize * ((total_ - 1) / kPageSize) : 0;
      RequestData();
      return 1;
    case host::VK_NEXT:
      first_place_ += kPageSize;
      // Going forward past total_ returns to the first screen.
      if (first_place_ >= total_) first_place_ = 0;
      RequestData();
      return 1;
    case host::VK_RETURN: {
      PageFrame* frame = Frame();
      // Enter opens a row only when the frame's code box is empty.
      if (!frame || !frame->CodeBoxText().empty()) return 0;
      const RankingModel& model = table_->model();
      if (model.row_count() == 0) return 0;
      int row = table_->cursor_row();
      if (row < 0 || row >= model.row_count()) row = 0;
      // A row whose code the table does not know opens nothing.
      if (!model.entry(row)) return 0;
      const protocol::CodeRecord& record = model.entry(row)->record;
      PageDescriptor d;
      d.code = record.code;
      const protocol::CodeTable* table = frame->Codes();
      d.kind = table ? protocol::IndexKindOf(*table, record) : kSingleSecurityKind;
      // A single security keeps this page's list source bits and adds the trend chart; other kinds
      // get param 0.
      d.param = d.kind == kSingleSecurityKind ? ((descriptor().param & 0x0F00) | kTrendChart) : 0;
      stepping_ = true;
      frame->ShowPage(d);
      return 0;  // the main frame sees Enter too
    }
    default:
      return 0;
  }
}

std::optional<protocol::CodeRecord> CSpecialReportPageView::NextStock(
    const protocol::CodeRecord& from) {
  return Step(from, 1);
}

std::optional<protocol::CodeRecord> CSpecialReportPageView::PrevStock(
    const protocol::CodeRecord& from) {
  return Step(from, -1);
}

std::optional<protocol::CodeRecord> CSpecialReportPageView::Step(const protocol::CodeRecord& from,
                                                                 int direction) {
  // Rows are matched by code alone; the walk runs as a circle in `direction`, skipping rows with
  // the same code and rows the table has no entry for. A code not among the rows turns stepping
  // off.
  if (!stepping_ || !table_) return std::nullopt;
  const RankingModel& model = table_->model();
  const int size = model.row_count();
  if (size == 0) return std::nullopt;
  int start = -1;
  for (int i = 0; i < size && start < 0; ++i) {
    if (model.code(i) == from.code) start = i;
  }
  if (start < 0) {
    stepping_ = false;
    return std::nullopt;
  }
  for (int i = (start + direction + size) % size; i != start; i = (i + direction + size) % size) {
    if (model.code(i) == from.code || !model.entry(i)) continue;
    return model.entry(i)->record;
  }
  return std::nullopt;
}

// Writes the ranking kind, category, first place, total, stepping flag and the table's codes under
// the "ranking" key.
void CSpecialReportPageView::DescribePage(JsonWriter& out) const {
  out.Key("ranking").BeginObject();
  out.Key("code").Int(static_cast<int>(kind_));
  out.Key("category").Int(category());
  out.Key("first_place").Int(first_place_);
  out.Key("total").Int(total_);
  out.Key("stepping").Bool(stepping_);
  out.Key("codes").BeginArray();
  for (const protocol::SecurityCode& c : codes()) out.String(c.Text());
  out.EndArray();
  out.EndObject();
}

}  // namespace yilan::pages
