// The code table of both markets and the two market descriptors, with the lookups every page
// uses. Owned by the main frame; absent until the first code-table reply has been loaded.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/code_record.h"
#include "protocol/market_info.h"
#include "protocol/security_code.h"

namespace yilan::protocol {

enum class FindMode {
  ByCode,          // code characters, 6 bytes
  ByName,          // GBK name, 8 bytes
  ByAbbreviation,  // pinyin initials, 4 bytes, compared in capitals
};

// (start, count) in the code table.
struct SecurityRange {
  int start = 0;
  int count = 0;

  friend bool operator==(const SecurityRange&, const SecurityRange&) = default;
};

enum class StepDirection { kNext, kPrevious };

enum class CodeTableLoadStatus {
  kLoaded,
  kWrongType,               // not a 0x0102 reply
  kTruncated,               // shorter than the descriptors or the records they announce
  kBadCategoryCount,        // a descriptor with fewer than 1 or more than 10 categories
  kInconsistentCategories,  // negative counts, gaps, overlaps or starts out of order
  kTooLarge,                // more records than the 16-bit start fields can address
};

const char* ToString(CodeTableLoadStatus status);

class CodeTable {
 public:
  // Byte offsets inside a code-table reply payload.
  static constexpr size_t kShenzhenInfoOffset = 32;
  static constexpr size_t kShanghaiInfoOffset = 244;
  static constexpr size_t kRecordsOffset = 456;
  static constexpr size_t kWireRecordSize = 28;
  // Start fields are signed 16-bit, so no table can be longer.
  static constexpr int kMaxRecords = 32767;

  // Loads a code-table reply (the whole payload, from its ReplyHeader). The reply is checked in
  // full before anything changes, so on any failure the table in use, if any, is kept as it was.
  CodeTableLoadStatus Load(std::span<const uint8_t> payload);

  bool HasTable() const { return has_table_; }
  int size() const { return static_cast<int>(records_.size()); }
  std::span<const CodeRecord> records() const { return records_; }
  // nullptr when `index` is outside the table.
  const CodeRecord* Record(int index) const;
  // The index of a record that lives in this table, else -1.
  int IndexOf(const CodeRecord* record) const;

  const MarketInfo& Shanghai() const { return shanghai_; }
  const MarketInfo& Shenzhen() const { return shenzhen_; }
  // The descriptor of t's market when that market is Shanghai or Shenzhen and valid.
  const MarketInfo* ValidMarket(SecurityType type) const;

  // The records of t's category, the whole market when the category does not exist, the whole
  // table when t names no valid market; empty before the first table.
  SecurityRange MarketRange(SecurityType type) const;

  // Index of the first record in t's range whose field (chosen by `mode`) matches `text`, or -1.
  // An empty text gives the start of the range (-1 when the range is empty).
  int FindSecurity(std::string_view text, SecurityType type, FindMode mode) const;
  // The record of a SecurityCode, or nullptr.
  const CodeRecord* RecordOf(const SecurityCode& code) const;

  // The next (previous) valid record in the range of the record's SecurityType, wrapping around.
  // When the scan comes back to the record itself, that record is returned if it is valid.
  const CodeRecord* NextSecurity(const CodeRecord& record) const;
  const CodeRecord* PrevSecurity(const CodeRecord& record) const;
  const CodeRecord* StepSecurity(const CodeRecord& record, StepDirection direction) const;

  // CategoryInfo offset 6; 1000 when t names no valid market or the divisor is not positive.
  int PriceDivisor(SecurityType type) const;
  // Trading minutes per day; 1 when t names no valid market.
  int TradingMinutes(SecurityType type) const;
  // Trading-minute index of a clock time (minutes since midnight); 0 with no valid market.
  int MinuteIndexOf(SecurityType type, int clock_minutes) const;
  // Clock time of a trading-minute index; 0 with no valid market.
  int ClockMinutesOf(SecurityType type, int minute_index) const;

  // The first record of the market's index category, or nullptr.
  const CodeRecord* MainIndexRecord(SecurityType market) const;
  // Shenzhen describes a fifth category, the growth board.
  bool GrowthBoardPresent() const;

 private:
  const CategoryInfo* CategoryOf(SecurityType type) const;

  bool has_table_ = false;
  std::vector<CodeRecord> records_;
  MarketInfo shanghai_;
  MarketInfo shenzhen_;
};

// The page that is shown may answer first from a list of its own; nullptr means no answer.
using PageStep = std::function<const CodeRecord*(const CodeRecord& current, StepDirection)>;

// NextSecurity/PrevSecurity with the page's own answer in front of the code table's.
const CodeRecord* StepSecurity(const CodeTable& table, const CodeRecord& record,
                               StepDirection direction, const PageStep& page_step);

}  // namespace yilan::protocol
