// The rows of a ranking screen without any drawing: one row per record of the latest ranking
// reply, in ranking order, with the text of every cell; the pushed updates then change rows by
// position. Plain C++ so the replies can be tested and fuzzed on their own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pages/quotes/report_cells.h"
#include "pages/quotes/report_model.h"
#include "protocol/ranking_packets.h"

namespace yilan::protocol {
class CodeTable;
}

namespace yilan::pages {

// The rankings by their code, the low byte of the page parameter.
enum class RankingKind : int {
  kChange = 64,       // 涨跌幅
  kAmplitude = 65,    // 成交价震幅
  kVolume = 66,       // 成交量
  kVolumeRatio = 67,  // 成交量变化(量比)
  kTurnover = 72,     // 资金流向
  kOrderRatio = 73,   // 买卖量差(委比)
  kCombined = 74,     // 综合指标: the nine boxes
};

// The ranking of a code, or none for codes without a ranking of their own (68..71 and others).
std::optional<RankingKind> RankingKindOf(int code);
// The request type of a single ranking (not kCombined).
protocol::RequestType RankingRequestType(RankingKind kind);
// The caption of the ranking column: "涨幅", "震幅", "量比", "总值" or "委比" (GBK).
const char* RankingColumnCaption(RankingKind kind);

// The ranking column of a row (GBK), empty-field text where the value is undefined:
//  - change and volume: the change in percent, empty without a trade or a previous close;
//  - amplitude: (high - low) in percent of the previous close;
//  - volume ratio: from the second code-record value and the trading-minute index; empty when
//    either does not allow it;
//  - turnover: in units of 100, unsigned;
//  - order ratio: (bids - asks) in percent of their sum over three levels, 64-bit sums.
std::string RankingCellText(RankingKind kind, const ReportEntry& entry,
                            const protocol::QuoteBlock& quote, int minute);

inline constexpr int kRankingColumn = kReportPercent;

class RankingModel {
 public:
  explicit RankingModel(RankingKind kind = RankingKind::kChange) : kind_(kind) {}

  RankingKind kind() const { return kind_; }
  void set_kind(RankingKind kind) { kind_ = kind; }

  // A complete ranking reply: the rows become its records, in order. A record whose code the
  // table does not know keeps its row (named by its code, quote cells empty) so rows, codes and
  // push positions stay aligned. Every cell of every row is reported in `changed`. Returns the
  // number of records, or -1 when the payload is no ranking reply.
  int ApplyReply(std::span<const uint8_t> payload, const protocol::CodeTable* table,
                 std::vector<ReportCellRef>& changed);
  // A pushed update 0x0500: records whose position is below the row count set their row; only
  // cells whose text changes are reported. Returns the number reported.
  int ApplyUpdate(std::span<const uint8_t> payload, std::vector<ReportCellRef>& changed);
  // Forgets the rows.
  void Clear();

  int row_count() const { return static_cast<int>(codes_.size()); }
  // The code of a row as the reply named it (a NUL in the last two code characters read as a
  // blank).
  const protocol::SecurityCode& code(int row) const { return codes_[row]; }
  const std::vector<protocol::SecurityCode>& codes() const { return codes_; }
  // The code-table entry of a row; none for a code the table does not know.
  const std::optional<ReportEntry>& entry(int row) const { return entries_[row]; }
  // Empty for a cell outside the rows.
  const std::string& Cell(int column, int row) const;

 private:
  int SetRow(int row, int32_t last_trade, const protocol::QuoteBlock& quote, int minute,
             bool report_all, std::vector<ReportCellRef>& changed);

  RankingKind kind_;
  std::vector<protocol::SecurityCode> codes_;
  std::vector<std::optional<ReportEntry>> entries_;
  std::vector<std::string> cells_;  // row-major, kReportColumnCount per row
};

}  // namespace yilan::pages
