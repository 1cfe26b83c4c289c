#include "protocol/code_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "protocol/byte_reader.h"
#include "protocol/request_type.h"

namespace yilan::protocol {

namespace {

constexpr int kDefaultDivisor = 1000;

// What makes a code-table reply consistent enough to use: every descriptor has 1..10
// categories; within a market the first n categories are contiguous and in order, category 0
// starting at 0 (each market's starts are relative to that market on the wire) and every
// further category starting where the previous one ends; no count is negative. The two market
// totals together must fit the 16-bit start fields, and the payload must hold at least that many
// 28-byte records after the descriptors (bytes beyond them are ignored). Returns the market's
// total record count, or the failure.
struct MarketCheck {
  CodeTableLoadStatus status = CodeTableLoadStatus::kLoaded;
  int total = 0;
};

MarketCheck CheckMarket(const MarketInfo& info) {
  if (info.category_count < 1 || info.category_count > MarketInfo::kMaxCategories) {
    return {CodeTableLoadStatus::kBadCategoryCount, 0};
  }
  int expected_start = 0;
  for (int k = 0; k < info.category_count; ++k) {
    const CategoryInfo& category = info.categories[k];
    if (category.count < 0 || category.start != expected_start) {
      return {CodeTableLoadStatus::kInconsistentCategories, 0};
    }
    expected_start += category.count;
  }
  return {CodeTableLoadStatus::kLoaded, expected_start};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Wire record: byte 0 unused, 1..8 name, 9..15 SecurityCode, 16..19 previous close,
// 20..23 second value, 24..27 abbreviation padded with spaces.
void DecodeWireRecord(const uint8_t* wire, CodeRecord& record) {
  // Fixed-size copies straight into the table; every byte of the record is written. (A local
  // record copied out whole stalls on store forwarding and costs twice as much.)
  record.code.type = wire[9];
  std::memcpy(record.code.chars.data(), wire + 10, SecurityCode::kCodeLength);
  // A code that arrives as five digits and a letter is kept as the five digits: trailing
  // non-digits become spaces.
  for (int i = SecurityCode::kCodeLength - 1; i >= 0 && !IsDigit(record.code.chars[i]); --i) {
    record.code.chars[i] = ' ';
  }
  std::memcpy(record.name.data(), wire + 1, CodeRecord::kNameWidth);
  record.previous_close = static_cast<int32_t>(LoadU32(wire + 16));
  record.second_value = static_cast<int32_t>(LoadU32(wire + 20));
  std::memcpy(record.abbreviation.data(), wire + 24, CodeRecord::kAbbreviationWidth);
  record.abbreviation[CodeRecord::kAbbreviationWidth] = '\0';
  for (int i = CodeRecord::kAbbreviationWidth - 1; i >= 0 && record.abbreviation[i] == ' '; --i) {
    record.abbreviation[i] = '\0';
  }
}

// The comparison of FindSecurity: byte by byte over the field width, stopping early (as a
// match) at a NUL in either buffer after the first byte.
bool FieldMatches(const char* query, const char* field, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    if (i > 0 && (query[i] == '\0' || field[i] == '\0')) return true;
    if (query[i] != field[i]) return false;
  }
  return true;
}

}  // namespace

const char* ToString(CodeTableLoadStatus status) {
  switch (status) {
    case CodeTableLoadStatus::kLoaded:
      return "loaded";
    case CodeTableLoadStatus::kWrongType:
      return "not a code-table reply";
    case CodeTableLoadStatus::kTruncated:
      return "code-table reply truncated";
    case CodeTableLoadStatus::kBadCategoryCount:
      return "bad category count";
    case CodeTableLoadStatus::kInconsistentCategories:
      return "inconsistent categories";
    case CodeTableLoadStatus::kTooLarge:
      return "code table too large";
  }
  return "unknown";
}

CodeTableLoadStatus CodeTable::Load(std::span<const uint8_t> payload) {
  if (payload.size() < 2 || LoadU16(payload.data()) != request_type::kCodeTable) {
    return CodeTableLoadStatus::kWrongType;
  }
  if (payload.size() < kRecordsOffset) return CodeTableLoadStatus::kTruncated;

  MarketInfo shenzhen =
      MarketInfo::Parse(payload.subspan(kShenzhenInfoOffset).first<MarketInfo::kSize>());
  MarketInfo shanghai =
      MarketInfo::Parse(payload.subspan(kShanghaiInfoOffset).first<MarketInfo::kSize>());

  const MarketCheck shanghai_check = CheckMarket(shanghai);
  if (shanghai_check.status != CodeTableLoadStatus::kLoaded) return shanghai_check.status;
  const MarketCheck shenzhen_check = CheckMarket(shenzhen);
  if (shenzhen_check.status != CodeTableLoadStatus::kLoaded) return shenzhen_check.status;

  const int shanghai_total = shanghai_check.total;
  const int shenzhen_total = shenzhen_check.total;
  const int length = shanghai_total + shenzhen_total;
  if (length > kMaxRecords) return CodeTableLoadStatus::kTooLarge;
  if (static_cast<size_t>(length) > (payload.size() - kRecordsOffset) / kWireRecordSize) {
    return CodeTableLoadStatus::kTruncated;
  }

  // In memory Shenzhen follows Shanghai. Only the categories in use are moved; the others are
  // kept as received.
  for (int k = 0; k < shenzhen.category_count; ++k) {
    shenzhen.categories[k].start =
        static_cast<int16_t>(shenzhen.categories[k].start + shanghai_total);
  }

  // Everything that can fail has been checked: from here the table in use is replaced. Its
  // storage is reused, so a reload of the same size allocates nothing.
  records_.resize(static_cast<size_t>(length));
  CodeRecord* records = records_.data();
  // The wire holds Shenzhen first: memory record j is wire record (shenzhen_total + j) mod length.
  const uint8_t* wire = payload.data() + kRecordsOffset;
  const uint8_t* wire_shanghai = wire + static_cast<size_t>(shenzhen_total) * kWireRecordSize;
  for (int j = 0; j < shanghai_total; ++j) {
    DecodeWireRecord(wire_shanghai + static_cast<size_t>(j) * kWireRecordSize, records[j]);
  }
  for (int j = 0; j < shenzhen_total; ++j) {
    DecodeWireRecord(wire + static_cast<size_t>(j) * kWireRecordSize, records[shanghai_total + j]);
  }

  shanghai_ = shanghai;
  shenzhen_ = shenzhen;
  has_table_ = true;
  return CodeTableLoadStatus::kLoaded;
}

const CodeRecord* CodeTable::Record(int index) const {
  if (index < 0 || index >= size()) return nullptr;
  return &records_[static_cast<size_t>(index)];
}

int CodeTable::IndexOf(const CodeRecord* record) const {
  // std::less gives a total order even for pointers into other objects.
  std::less<const CodeRecord*> before;
  if (records_.empty() || before(record, records_.data()) ||
      !before(record, records_.data() + records_.size())) {
    return -1;
  }
  return static_cast<int>(record - records_.data());
}

const MarketInfo* CodeTable::ValidMarket(SecurityType type) const {
  const MarketInfo* info = nullptr;
  if (IsShanghai(type)) info = &shanghai_;
  if (IsShenzhen(type)) info = &shenzhen_;
  return info != nullptr && info->IsValid() ? info : nullptr;
}

const CategoryInfo* CodeTable::CategoryOf(SecurityType type) const {
  const MarketInfo* market = ValidMarket(type);
  return market != nullptr ? &market->Category(protocol::CategoryOf(type)) : nullptr;
}

SecurityRange CodeTable::MarketRange(SecurityType type) const {
  if (!has_table_) return {};
  const MarketInfo* market = ValidMarket(type);
  if (market == nullptr) return {0, size()};
  SecurityRange range;
  const int k = protocol::CategoryOf(type);
  if (k < market->CategoryCount()) {
    range = {market->categories[k].start, market->categories[k].count};
  } else {
    range = {market->MarketStart(), market->MarketEnd() - market->MarketStart()};
  }
  // The loader only accepts descriptors whose ranges lie inside the table; clamp anyway so no
  // lookup can leave it.
  range.start = std::clamp(range.start, 0, size());
  range.count = std::clamp(range.count, 0, size() - range.start);
  return range;
}

int CodeTable::FindSecurity(std::string_view text, SecurityType type, FindMode mode) const {
  const SecurityRange range = MarketRange(type);
  if (range.count <= 0) return -1;
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return range.start;

  // The query is space padded in a 16-byte buffer (15 characters and a NUL at most).
  std::array<char, 16> query;
  query.fill(' ');
  query[15] = '\0';
  std::copy_n(text.begin(), std::min<size_t>(text.size(), 15), query.begin());
  if (mode == FindMode::ByAbbreviation) {
    for (char& c : query) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }

  for (int i = range.start; i < range.start + range.count; ++i) {
    const CodeRecord& record = records_[static_cast<size_t>(i)];
    bool match = false;
    switch (mode) {
      case FindMode::ByCode:
        match = FieldMatches(query.data(), record.code.chars.data(), SecurityCode::kCodeLength);
        break;
      case FindMode::ByName:
        match = FieldMatches(query.data(), record.name.data(), CodeRecord::kNameWidth);
        break;
      case FindMode::ByAbbreviation:
        match =
            FieldMatches(query.data(), record.abbreviation.data(), CodeRecord::kAbbreviationWidth);
        break;
    }
    if (match) return i;
  }
  return -1;
}

const CodeRecord* CodeTable::RecordOf(const SecurityCode& code) const {
  return Record(FindSecurity(code.Chars(), code.type, FindMode::ByCode));
}

const CodeRecord* CodeTable::NextSecurity(const CodeRecord& record) const {
  return StepSecurity(record, StepDirection::kNext);
}

const CodeRecord* CodeTable::PrevSecurity(const CodeRecord& record) const {
  return StepSecurity(record, StepDirection::kPrevious);
}

const CodeRecord* CodeTable::StepSecurity(const CodeRecord& record, StepDirection direction) const {
  const SecurityRange range = MarketRange(record.code.type);
  if (range.count <= 0) return nullptr;
  int index = IndexOf(&record);
  if (index < 0) index = FindSecurity(record.code.Chars(), record.code.type, FindMode::ByCode);
  if (index < 0) return nullptr;

  const int delta = direction == StepDirection::kNext ? 1 : -1;
  // Positions relative to the range; a record outside its own range still gets one full lap.
  const int origin = index - range.start;
  for (int step = 1; step <= range.count; ++step) {
    int position = (origin + delta * step) % range.count;
    if (position < 0) position += range.count;
    const int candidate = range.start + position;
    const CodeRecord& other = records_[static_cast<size_t>(candidate)];
    if (candidate == index) return other.IsValid() ? &other : nullptr;
    if (other.IsValid()) return &other;
  }
  return nullptr;
}

int CodeTable::PriceDivisor(SecurityType type) const {
  const CategoryInfo* category = CategoryOf(type);
  if (category == nullptr || category->price_divisor <= 0) return kDefaultDivisor;
  return category->price_divisor;
}

int CodeTable::TradingMinutes(SecurityType type) const {
  const CategoryInfo* category = CategoryOf(type);
  return category != nullptr ? category->trading_minutes : 1;
}

int CodeTable::MinuteIndexOf(SecurityType type, int m) const {
  const CategoryInfo* c = CategoryOf(type);
  if (c == nullptr) return 0;
  if (m <= c->morning_open) return 0;
  if (m <= c->morning_close) return m - c->morning_open;
  const int morning = c->morning_close - c->morning_open;
  if (m <= c->afternoon_open) return morning;
  if (m <= c->afternoon_close) return morning + (m - c->afternoon_open);
  return c->trading_minutes;
}

int CodeTable::ClockMinutesOf(SecurityType type, int minute_index) const {
  const CategoryInfo* c = CategoryOf(type);
  if (c == nullptr) return 0;
  int m = c->morning_open + minute_index;
  if (m > c->morning_close) m = c->afternoon_open + (m - c->morning_close);
  return std::min<int>(m, c->afternoon_close);
}

const CodeRecord* CodeTable::MainIndexRecord(SecurityType market) const {
  const MarketInfo* info = ValidMarket(market);
  if (info == nullptr || info->categories[0].count <= 0) return nullptr;
  return Record(info->categories[0].start);
}

bool CodeTable::GrowthBoardPresent() const {
  return shenzhen_.category_count > kCategoryGrowthBoard;
}

const CodeRecord* StepSecurity(const CodeTable& table, const CodeRecord& record,
                               StepDirection direction, const PageStep& page_step) {
  if (page_step) {
    if (const CodeRecord* answer = page_step(record, direction)) return answer;
  }
  return table.StepSecurity(record, direction);
}

}  // namespace yilan::protocol
