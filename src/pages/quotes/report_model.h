// The rows of a quote report screen without any drawing: the securities on screen and the text
// of every cell, filled from the snapshot reply 0x0300 and kept current by the pushed updates
// 0x0500. Plain C++ so the reply handling can be tested and fuzzed on its own; the report table
// copies the cells it is told have changed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pages/quotes/report_cells.h"

namespace yilan::pages {

struct ReportCellRef {
  int column = 0;
  int row = 0;

  friend bool operator==(const ReportCellRef&, const ReportCellRef&) = default;
};

class ReportModel {
 public:
  // `columns` counts the name column; a table of its own passes its width and formats its
  // cells through FormatCell.
  explicit ReportModel(int columns = kReportColumnCount);
  virtual ~ReportModel() = default;

  int column_count() const { return columns_; }

  // The securities of the screen, in row order. Names fill column 0; the quote cells are empty
  // and every row counts as filled.
  void SetEntries(std::span<const ReportEntry> entries);

  int entry_count() const { return static_cast<int>(entries_.size()); }
  const ReportEntry& entry(int row) const { return entries_[row]; }
  int filled_rows() const { return filled_rows_; }
  // Empty for a cell outside the screen.
  const std::string& Cell(int column, int row) const;

  // A complete reply payload (from its ReplyHeader) of group 0x03 or 0x05; the caller has
  // checked its type and sequence. Appends the cells whose text changed to `changed` and
  // returns how many were appended.
  //  - snapshot 0x0300: filled rows := min(entries, records); every cell of those rows is set;
  //  - update 0x0500: each record whose position is below the entry count sets its row's cells;
  //    a cell whose text is already the same is left alone and not reported.
  // A record count beyond what the payload holds uses the whole records present; a negative
  // count is an empty reply.
  int ApplySnapshot(std::span<const uint8_t> payload, std::vector<ReportCellRef>& changed);
  int ApplyUpdate(std::span<const uint8_t> payload, std::vector<ReportCellRef>& changed);
  // Either of the two by the reply's group; other replies change nothing.
  int ApplyReply(std::span<const uint8_t> payload, std::vector<ReportCellRef>& changed);

 protected:
  // Called once per record before the cells of `row` are formatted, so a table can work out
  // what several of its cells share.
  virtual void BeginRow(int row, int32_t last_trade, const protocol::QuoteBlock& quote,
                        bool update);
  // The text of quote cell `column` (1 .. columns - 1) of `row` into `out` (at least 32 bytes);
  // its length, or -1 when this kind of reply leaves the cell as it is.
  virtual int FormatCell(int column, int row, int32_t last_trade, const protocol::QuoteBlock& quote,
                         bool update, char* out);

 private:
  // Sets the quote cells of `row` from a record; returns the number of changed cells.
  int SetRow(int row, int32_t last_trade, const protocol::QuoteBlock& quote, bool update,
             std::vector<ReportCellRef>& changed);

  int columns_;
  std::vector<ReportEntry> entries_;
  std::vector<std::string> cells_;  // row-major, columns_ per row
  int filled_rows_ = 0;
};

}  // namespace yilan::pages
