/*
 * Turns ranking replies and pushed quote updates into the cell texts of a ranking screen.
 * ApplyReply replaces every row with the reply's records and looks each code up in the code table.
 * SetRow formats the quote columns through FormatReportCell, except the ranking column, which
 * RankingCellText fills according to the model's kind. ApplyUpdate later rewrites rows by their
 * position in that reply, so it relies on the rows from the last ApplyReply; before any reply,
 * every update is skipped.
 */
#include "pages/quotes/ranking_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "pages/framework/format_quote_number.h"
#include "protocol/code_table.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

// Static so Cell can return a reference to it for a cell outside the rows.
const std::string kNoCell;

// Returns a copy of the empty-field text that undefined cells show.
std::string Empty() {
  return kEmptyField;
}

// Sums in 64 bits, so adding the three level volumes cannot overflow.
int64_t LevelSum(const std::array<protocol::QuoteLevel, 3>& levels) {
  int64_t sum = 0;
  for (const protocol::QuoteLevel& l : levels) sum += l.volume;
  return sum;
}

// (num / den) in percent with two decimals, as the formatter shows (num x 100, 0, den, 2), with
// both halved together until they fit its 32-bit arguments.
std::string PercentText(int64_t num, int64_t den) {
  // A zero or negative sum, for example no bids and no asks, has no ratio.
  if (den <= 0) return Empty();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // num x 100 stays far inside 64 bits: num is a sum of six 32-bit volumes.
  int64_t value = num * 100;
  // Halving both keeps the ratio up to truncation: num 30000000 and den 60000000 give value
  // 3000000000, above the 32-bit maximum, and one halving makes it 1500000000 over 30000000.
  while (std::llabs(value) > kMax || den > kMax) {
    value /= 2;
    den /= 2;
  }
  // den reaches 0 only when it was 1 and value still needed halving; the ratio is then dropped.
  if (den <= 0) return Empty();
  return FormatQuoteNumber(static_cast<int32_t>(value), 0, static_cast<int32_t>(den), 2);
}

}  // namespace

// Codes 68 to 71 lie inside the numeric range yet have no kind; the cast is valid because each
// listed case equals an enumerator value.
std::optional<RankingKind> RankingKindOf(int code) {
  switch (code) {
    case 64:
    case 65:
    case 66:
    case 67:
    case 72:
    case 73:
    case 74:
      return static_cast<RankingKind>(code);
    default:
      return std::nullopt;
  }
}

// The request types do not follow kind order: kVolume uses kRanking4 and kVolumeRatio uses
// kRanking3.
protocol::RequestType RankingRequestType(RankingKind kind) {
  namespace rt = protocol::request_type;
  switch (kind) {
    case RankingKind::kChange:
      return rt::kRanking1;
    case RankingKind::kAmplitude:
      return rt::kRanking2;
    case RankingKind::kVolume:
      return rt::kRanking4;
    case RankingKind::kVolumeRatio:
      return rt::kRanking3;
    case RankingKind::kTurnover:
      return rt::kRanking8;
    case RankingKind::kOrderRatio:
      return rt::kRanking9;
    case RankingKind::kCombined:
      return rt::kRankingCombined;
  }
  // Reached only for a value outside the enumerators, such as one produced by an unchecked cast.
  return rt::kRanking1;
}

const char* RankingColumnCaption(RankingKind kind) {
  switch (kind) {
    case RankingKind::kAmplitude:
      return "\xD5\xF0\xB7\xF9";  // 震幅
    case RankingKind::kVolumeRatio:
      return "\xC1\xBF\xB1\xC8";  // 量比
    case RankingKind::kTurnover:
      return "\xD7\xDC\xD6\xB5";  // 总值
    case RankingKind::kOrderRatio:
      return "\xCE\xAF\xB1\xC8";  // 委比
    // kChange, kVolume and kCombined share this caption.
    default:
      return "\xD5\xC7\xB7\xF9";  // 涨幅
  }
}

// kChange and kVolume both show the percent change, and kCombined falls through to the empty
// field.
std::string RankingCellText(RankingKind kind, const ReportEntry& entry,
                            const protocol::QuoteBlock& q, int minute) {
  const int32_t c = entry.record.previous_close;
  switch (kind) {
    case RankingKind::kChange:
    case RankingKind::kVolume:
      if (c == 0 || q.last <= 0) return Empty();
      // Last 10500 and close 10000 give 50000, which is passed with the close as divisor and two
      // decimals.
      return FormatQuoteNumber(Saturate32((int64_t{q.last} - c) * 100), 0, c, 2);
    case RankingKind::kAmplitude:
      if (c == 0) return Empty();
      return FormatQuoteNumber(Saturate32((int64_t{q.high} - q.low) * 100), 0, c, 2);
    case RankingKind::kVolumeRatio: {
      const int32_t v5 = entry.record.second_value;
      // A minute index of -1 or below, or garbage, has no ratio.
      if (v5 == 0 || minute < 0) return Empty();
      // Adding 0.5 before the cast rounds a positive ratio to nearest: volume 1000, v5 2400 and
      // minute 9 give 1000*24000/2400/10 = 1000, plus 0.5, cast to 1000 and shown over a divisor
      // of 100.
      const double r = static_cast<double>(q.volume) * 24000.0 / v5 / (minute + 1.0) + 0.5;
      if (!std::isfinite(r)) return Empty();
      // Clamped so the double-to-int32 cast stays defined.
      const double clamped = std::clamp(r, double{std::numeric_limits<int32_t>::min()},
                                        double{std::numeric_limits<int32_t>::max()});
      return FormatQuoteNumber(static_cast<int32_t>(clamped), 0, 100, 2);
    }
    case RankingKind::kTurnover:
      return FormatQuoteNumber(static_cast<int32_t>(q.turnover / 100), 0, 100, 2);
    case RankingKind::kOrderRatio: {
      const int64_t a = LevelSum(q.ask);
      const int64_t b = LevelSum(q.bid);
      // Bids come first, so a heavier bid side gives a positive ratio.
      return PercentText(b - a, a + b);
    }
    case RankingKind::kCombined:
      break;
  }
  return Empty();
}

void RankingModel::Clear() {
  codes_.clear();
  entries_.clear();
  cells_.clear();
}

const std::string& RankingModel::Cell(int column, int row) const {
  // Rows are checked against row_count, which is codes_.size(); cells_ holds exactly that many
  // rows.
  if (column < 0 || column >= kReportColumnCount || row < 0 || row >= row_count()) return kNoCell;
  return cells_[static_cast<size_t>(row) * kReportColumnCount + column];
}

int RankingModel::SetRow(int row, int32_t last_trade, const protocol::QuoteBlock& quote, int minute,
                         bool report_all, std::vector<ReportCellRef>& changed) {
  std::string* cells = &cells_[static_cast<size_t>(row) * kReportColumnCount];
  const std::optional<ReportEntry>& e = entries_[row];
  int n = 0;
  char buffer[32];
  // Starts after the name column, which only ApplyReply sets.
  for (int c = kReportOpen; c < kReportColumnCount; ++c) {
    std::string ranking;
    std::string_view text;
    if (!e) {
      // A row whose code the table does not know shows the empty field in every quote column.
      text = kEmptyField;
    } else if (c == kRankingColumn) {
      ranking = RankingCellText(kind_, *e, quote, minute);
      text = ranking;
    } else {
      // The view points into buffer (32 bytes, above the 20 FormatReportCell needs) and is copied
      // into the cell below before the next column reuses the buffer.
      text = std::string_view(buffer, FormatReportCell(c, *e, last_trade, quote, buffer));
    }
    const bool same = cells[c] == text;
    if (!same) cells[c].assign(text);
    // With report_all set, even unchanged cells are reported, as after a full reply.
    if (!same || report_all) {
      changed.push_back({c, row});
      ++n;
    }
  }
  return n;
}

int RankingModel::ApplyReply(std::span<const uint8_t> payload, const protocol::CodeTable* table,
                             std::vector<ReportCellRef>& changed) {
  // An unparsable payload leaves the rows as they were.
  const std::optional<protocol::RankingReplyView> view = protocol::RankingReplyView::Of(payload);
  if (!view) return -1;
  const size_t n = view->size();
  codes_.resize(n);
  // Every row is reset first, so entries and texts from an earlier reply do not survive.
  entries_.assign(n, std::nullopt);
  cells_.assign(n * kReportColumnCount, std::string());
  for (size_t i = 0; i < n; ++i) {
    const protocol::RankingRecord r = (*view)[i];
    protocol::SecurityCode code = r.code;
    // From the fifth character on, NUL bytes become blanks in the stored code, before the table
    // lookup.
    for (size_t k = 4; k < code.chars.size(); ++k) {
      if (code.chars[k] == '\0') code.chars[k] = ' ';
    }
    codes_[i] = code;
    const protocol::CodeRecord* record = table ? table->RecordOf(code) : nullptr;
    if (record) {
      entries_[i] =
          ReportEntry{*record, table->PriceDivisor(code.type), protocol::PriceDecimals(code)};
    }
    const int row = static_cast<int>(i);
    // The name column is set here, not by SetRow, and falls back to the code's text for an unknown
    // code.
    cells_[i * kReportColumnCount + kReportName] = record ? record->NameText() : code.Text();
    changed.push_back({kReportName, row});
    // One minute value from the reply serves every row.
    SetRow(row, r.last_volume, r.quote, view->minute(), /*report_all=*/true, changed);
  }
  return static_cast<int>(n);
}

int RankingModel::ApplyUpdate(std::span<const uint8_t> payload,
                              std::vector<ReportCellRef>& changed) {
  const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(payload);
  int n = 0;
  for (size_t i = 0; i < updates.size(); ++i) {
    const protocol::QuoteUpdate u = updates[i];
    // Positions at or beyond the last reply's row count are ignored; a position named twice in one
    // update is applied twice, in order.
    if (u.position >= codes_.size()) continue;
    n += SetRow(u.position, u.last_volume, u.quote, u.minute, /*report_all=*/false, changed);
  }
  return n;
}

}  // namespace yilan::pages
