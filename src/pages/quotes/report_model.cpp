/*
 * Keeps the cell texts of a quote report for a fixed list of securities, one row per entry in the
 * order SetEntries received them. Snapshot replies fill rows from the top in that order, pushed
 * updates rewrite rows by position, and ApplyReply chooses between the two by reply group. SetRow
 * reports the cells it touched in changed: every cell after a snapshot, and only changed ones
 * after an update.
 */
#include "pages/quotes/report_model.h"

#include <algorithm>
#include <cstring>

#include "pages/framework/format_quote_number.h"
#include "protocol/quote_records.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {
const std::string kNoCell;
}  // namespace

// At least one column, so the row stride is never zero.
ReportModel::ReportModel(int columns) : columns_(columns < 1 ? 1 : columns) {}

void ReportModel::SetEntries(std::span<const ReportEntry> entries) {
  entries_.assign(entries.begin(), entries.end());
  // Resets all texts; only the name column is filled here.
  cells_.assign(entries_.size() * static_cast<size_t>(columns_), std::string());
  for (size_t r = 0; r < entries_.size(); ++r) {
    cells_[r * static_cast<size_t>(columns_) + kReportName] = entries_[r].record.NameText();
  }
  // Every entry counts as filled until a snapshot lowers the count.
  filled_rows_ = entry_count();
}

const std::string& ReportModel::Cell(int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= entry_count()) {
    return kNoCell;
  }
  return cells_[static_cast<size_t>(row) * columns_ + column];
}

// Does nothing here; it is called before each row's cells are formatted.
void ReportModel::BeginRow(int, int32_t, const protocol::QuoteBlock&, bool) {}

int ReportModel::FormatCell(int column, int row, int32_t last_trade,
                            const protocol::QuoteBlock& quote, bool, char* out) {
  return FormatReportCell(column, entries_[row], last_trade, quote, out);
}

int ReportModel::SetRow(int row, int32_t last_trade, const protocol::QuoteBlock& quote, bool update,
                        std::vector<ReportCellRef>& changed) {
  std::string* cells = &cells_[static_cast<size_t>(row) * columns_];
  // The whole rows are repainted after a snapshot, changed or not.
  const bool report_all = !update;
  int n = 0;
  char text[32];
  BeginRow(row, last_trade, quote, update);
  for (int c = kReportName + 1; c < columns_; ++c) {
    const int len = FormatCell(c, row, last_trade, quote, update, text);
    // A negative length skips the cell and leaves its old text.
    if (len < 0) continue;
    std::string& cell = cells[c];
    const bool same =
        cell.size() == static_cast<size_t>(len) && std::memcmp(cell.data(), text, len) == 0;
    if (!same) cell.assign(text, len);
    if (!same || report_all) {
      changed.push_back({c, row});
      ++n;
    }
  }
  return n;
}

int ReportModel::ApplySnapshot(std::span<const uint8_t> payload,
                               std::vector<ReportCellRef>& changed) {
  const protocol::QuoteRowList rows = protocol::QuoteRowList::Of(payload);
  // Snapshot row i belongs to entry i; extra rows or extra entries are left out.
  filled_rows_ = std::min(entry_count(), static_cast<int>(rows.size()));
  int n = 0;
  for (int i = 0; i < filled_rows_; ++i) {
    const protocol::QuoteRow row = rows[static_cast<size_t>(i)];
    n += SetRow(i, row.last_volume, row.quote, /*update=*/false, changed);
  }
  return n;
}

int ReportModel::ApplyUpdate(std::span<const uint8_t> payload,
                             std::vector<ReportCellRef>& changed) {
  const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(payload);
  int n = 0;
  for (size_t i = 0; i < updates.size(); ++i) {
    const protocol::QuoteUpdate u = updates[i];
    // Positions at or past the entry count are ignored.
    if (u.position >= entries_.size()) continue;
    n += SetRow(u.position, u.last_volume, u.quote, /*update=*/true, changed);
  }
  return n;
}

int ReportModel::ApplyReply(std::span<const uint8_t> payload, std::vector<ReportCellRef>& changed) {
  const auto type = protocol::PeekReplyType(payload);
  // An unreadable type changes nothing and reports zero.
  if (!type) return 0;
  switch (protocol::GroupOf(*type)) {
    case protocol::GroupOf(protocol::request_type::kReport):
      return ApplySnapshot(payload, changed);
    case protocol::GroupOf(protocol::request_type::kQuoteUpdate):
      return ApplyUpdate(payload, changed);
    default:
      return 0;
  }
}

}  // namespace yilan::pages
