/*
 * Checks CodeTable against code-table replies built by the hand helpers: the reply header, two
 * 212-byte market descriptors (Shenzhen at 32, Shanghai at 244) and then the records. A load keeps
 * Shanghai's records before Shenzhen's and moves each Shenzhen category start past Shanghai's
 * records. A failed load returns a status and leaves any earlier table unchanged. The lookups work
 * on the loaded table: market ranges, finding by code, abbreviation or name, stepping within a
 * range, and trading minutes and price divisors. Each lookup falls back to a fixed answer when
 * there is no table or no matching market. The index panes combine the reply header's snapshot
 * with the previous closes and divisors in the table.
 */
#include "protocol/code_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "hand_packets.h"
#include "protocol/index_panes.h"
#include "protocol/reply_header.h"

namespace yilan::protocol {
namespace {

using testing::Gbk;
using testing::HandBytes;
using testing::HandCategory;
using testing::HandMarket;
using testing::HandSecurity;
using testing::MakeStandardTable;

// Byte offsets of the fields the bad-input cases corrupt.
constexpr size_t kShenzhenCountByte = 32 + 7;
// Each descriptor holds its category count at offset 7, and its 20-byte category records from
// offset 12.
constexpr size_t kShanghaiCountByte = 244 + 7;
// In a category record, field offset 2 holds the count and 4 the start, as the cases below use
// them. For example, ShanghaiCategoryField(3, 2) = 244 + 12 + 60 + 2 = 318.
size_t ShenzhenCategoryField(int k, int field_offset) {
  return 32 + 12 + 20 * k + field_offset;
}
size_t ShanghaiCategoryField(int k, int field_offset) {
  return 244 + 12 + 20 * k + field_offset;
}
// Writes the value low byte first, so -1 becomes FF FF and -7 becomes F9 FF, the wire form of a
// negative 16-bit field.
void Put16(std::vector<uint8_t>& bytes, size_t offset, int value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Uses EXPECT rather than ASSERT, so a failed load is reported and the test goes on with whatever
// the table holds.
CodeTable LoadedStandardTable() {
  CodeTable table;
  EXPECT_EQ(table.Load(MakeStandardTable().Reply()), CodeTableLoadStatus::kLoaded);
  return table;
}

// The standard reply gives seven Shanghai records (0..6) followed by seven Shenzhen records
// (7..13).
TEST(CodeTableLoad, HoldsShanghaiFirstThenShenzhenWithShiftedStarts) {
  CodeTable table = LoadedStandardTable();
  ASSERT_TRUE(table.HasTable());
  ASSERT_EQ(table.size(), 14);

  struct Expected {
    int index;
    uint8_t type;
    const char* code;
    const char* name_utf8;
    const char* abbreviation;
    int32_t previous_close;
    int32_t second_value;
  };
  const Expected expected[] = {
      {0, 0x10, "000001", "上证指数", "SZZS", 3050120, 11},
      {3, 0x11, "600000", "浦发银行", "PFYH", 10500, 14},
      {6, 0x13, "010107", "21国债", "GZ", 101230, 17},
      {7, 0x20, "399001", "深证成指", "SZCZ", 1000000, 21},
      {10, 0x21, "000002", "万科Ａ", "WKA", 8800, 24},
      {12, 0x23, "12345 ", "转债一", "ZZY", 100000, 26},
      {13, 0x24, "300001", "特锐德", "TRD", 21000, 27},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.index);
    const CodeRecord& r = *table.Record(e.index);
    EXPECT_EQ(r.code, SecurityCode::Make(e.type, e.code));
    EXPECT_EQ(r.NameText(), Gbk(e.name_utf8));
    // Abbreviation trimmed and NUL-terminated within its five bytes.
    EXPECT_STREQ(r.abbreviation.data(), e.abbreviation);
    EXPECT_EQ(r.previous_close, e.previous_close);
    EXPECT_EQ(r.second_value, e.second_value);
  }

  const MarketInfo& sz = table.Shenzhen();
  // The stored starts index the whole table. On the wire the Shenzhen starts are 0, 2, 4, 5, 6,
  // and each has 7 added for the Shanghai records in front.
  const int shifted_starts[] = {7, 9, 11, 12, 13};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(sz.categories[k].start, shifted_starts[k]) << k;
  EXPECT_EQ(table.Shanghai().categories[3].start, 6);
  // Descriptor bytes the client does not read are kept as received.
  EXPECT_EQ(sz.unused, (std::array<uint8_t, 4>{0xA5, 0xA5, 0xA5, 0xA5}));
  EXPECT_EQ(static_cast<uint16_t>(sz.categories[2].unused0), 0x7702);
  EXPECT_EQ(sz.date, 20240315u);
  EXPECT_EQ(sz.categories[0].price_divisor, 100);
}

TEST(CodeTableLoad, CleansCodeCharactersAndTrimsAbbreviations) {
  struct Case {
    const char* wire_code;
    const char* stored_code;
    const char* wire_abbreviation;
    const char* stored_abbreviation;  // compared over all five bytes
  };
  // For codes, trailing letters become spaces ("12345X" becomes "12345 "), a letter followed by
  // digits stays, and spaces stay. For abbreviations, trailing spaces become NULs, while leading
  // and inner spaces are kept.
  const Case cases[] = {
      {"12345X", "12345 ", "AB  ", "AB\0\0\0"}, {"1234XY", "1234  ", "A B ", "A B\0\0"},
      {"ABCDEF", "      ", "ABCD", "ABCD\0"},   {"1A3456", "1A3456", "    ", "\0\0\0\0\0"},
      {"12 45 ", "12 45 ", " X  ", " X\0\0\0"},
  };
  // Shanghai has an empty category 0 and a category 1 that holds all five records, and Shenzhen
  // has one empty category. The records are therefore indexes 0..4.
  HandMarket shanghai{20240315, {{0}, {static_cast<int>(std::size(cases))}}};
  HandMarket shenzhen{20240315, {{0}}};
  std::vector<HandSecurity> records;
  for (const Case& c : cases) records.push_back({0x11, c.wire_code, "NAME", c.wire_abbreviation});
  CodeTable table;
  ASSERT_EQ(table.Load(testing::HandCodeTableReply(shanghai, records, shenzhen, {})),
            CodeTableLoadStatus::kLoaded);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].wire_code);
    EXPECT_EQ(table.Record(static_cast<int>(i))->code.Chars(), cases[i].stored_code);
    EXPECT_EQ(std::memcmp(table.Record(static_cast<int>(i))->abbreviation.data(),
                          cases[i].stored_abbreviation, 5),
              0);
  }
}

// Bytes 4..211 of the descriptor are filled with 0x33, so the count byte at offset 7 holds junk.
// The load still reports the tag 'A', length 212 and four categories, and a code can then be found
// through the moved categories.
TEST(CodeTableLoad, ConvertsOlderLayoutDescriptors) {
  std::vector<uint8_t> reply = MakeStandardTable().Reply();
  // Rewrite the Shanghai descriptor into the older layout: any tag but 'A', the four category
  // records at offset 132, junk where the current layout keeps them.
  uint8_t* shanghai = reply.data() + 244;
  uint8_t categories[80];
  std::memcpy(categories, shanghai + 12, 80);
  std::memset(shanghai + 4, 0x33, 208);
  std::memcpy(shanghai + 132, categories, 80);
  shanghai[4] = 0;

  CodeTable table;
  ASSERT_EQ(table.Load(reply), CodeTableLoadStatus::kLoaded);
  const MarketInfo& info = table.Shanghai();
  EXPECT_EQ(info.layout_tag, 'A');
  EXPECT_EQ(info.length, 212);
  EXPECT_EQ(info.category_count, 4);
  EXPECT_EQ(info.categories[1].start, 3);
  EXPECT_EQ(info.categories[1].count, 2);
  EXPECT_EQ(table.FindSecurity("600036", 0x11, FindMode::ByCode), 4);
}

// Each case first loads the good reply, then the corrupted one. It checks the status, that the
// records and the Shenzhen descriptor are unchanged, and that a fresh table given the same bytes
// stays empty.
TEST(CodeTableLoad, RejectsBadRepliesAndKeepsThePreviousTable) {
  const std::vector<uint8_t> good = MakeStandardTable().Reply();
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> corrupt;
    CodeTableLoadStatus status;
  };
  const Case cases[] = {
      {"wrong type", [](auto& b) { b[0] = 0x01; }, CodeTableLoadStatus::kWrongType},
      {"empty", [](auto& b) { b.clear(); }, CodeTableLoadStatus::kWrongType},
      {"one record byte missing", [](auto& b) { b.pop_back(); }, CodeTableLoadStatus::kTruncated},
      {"no records", [](auto& b) { b.resize(456); }, CodeTableLoadStatus::kTruncated},
      {"cut inside the Shanghai descriptor", [](auto& b) { b.resize(300); },
       CodeTableLoadStatus::kTruncated},
      {"header only", [](auto& b) { b.resize(28); }, CodeTableLoadStatus::kTruncated},
      {"Shenzhen without categories", [](auto& b) { b[kShenzhenCountByte] = 0; },
       CodeTableLoadStatus::kBadCategoryCount},
      {"Shanghai with eleven categories", [](auto& b) { b[kShanghaiCountByte] = 11; },
       CodeTableLoadStatus::kBadCategoryCount},
      {"Shanghai with 255 categories", [](auto& b) { b[kShanghaiCountByte] = 255; },
       CodeTableLoadStatus::kBadCategoryCount},
      {"negative count", [](auto& b) { Put16(b, ShenzhenCategoryField(1, 2), -1); },
       CodeTableLoadStatus::kInconsistentCategories},
      {"negative count in the last category",
       [](auto& b) { Put16(b, ShanghaiCategoryField(3, 2), -5); },
       CodeTableLoadStatus::kInconsistentCategories},
      {"start outside the table", [](auto& b) { Put16(b, ShanghaiCategoryField(2, 4), 100); },
       CodeTableLoadStatus::kInconsistentCategories},
      {"negative start", [](auto& b) { Put16(b, ShenzhenCategoryField(0, 4), -7); },
       CodeTableLoadStatus::kInconsistentCategories},
      {"gap between categories", [](auto& b) { Put16(b, ShanghaiCategoryField(1, 4), 4); },
       CodeTableLoadStatus::kInconsistentCategories},
      {"overlapping categories", [](auto& b) { Put16(b, ShenzhenCategoryField(2, 4), 3); },
       CodeTableLoadStatus::kInconsistentCategories},
      {"count beyond the records present",
       [](auto& b) { Put16(b, ShenzhenCategoryField(4, 2), 50); }, CodeTableLoadStatus::kTruncated},
      {"more records than start fields address",
       [](auto& b) {
         // 20000 in the last category of each market gives more records than a signed 16-bit start
         // can reach. This is reported as kTooLarge, not kTruncated, even though those records are
         // not in the reply.
         Put16(b, ShanghaiCategoryField(3, 2), 20000);
         Put16(b, ShenzhenCategoryField(4, 2), 20000);
       },
       CodeTableLoadStatus::kTooLarge},
  };

  // In the wire starts the overlap case writes Shenzhen category 2's start as 3. Category 1 covers
  // 2..3 (start 2, count 2), so the two categories share record 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodeTable table;
    ASSERT_EQ(table.Load(good), CodeTableLoadStatus::kLoaded);
    const std::vector<CodeRecord> before(table.records().begin(), table.records().end());
    const MarketInfo shenzhen_before = table.Shenzhen();

    std::vector<uint8_t> bad = good;
    c.corrupt(bad);
    EXPECT_EQ(table.Load(bad), c.status);
    EXPECT_TRUE(table.HasTable());
    EXPECT_TRUE(
        std::equal(before.begin(), before.end(), table.records().begin(), table.records().end()));
    EXPECT_EQ(table.Shenzhen(), shenzhen_before);

    CodeTable fresh;
    EXPECT_EQ(fresh.Load(bad), c.status);
    EXPECT_FALSE(fresh.HasTable());
    EXPECT_EQ(fresh.FindSecurity("600000", 0, FindMode::ByCode), -1);
  }
}

// Thirteen trailing bytes after the last record are ignored. A reply with one empty category per
// market and no records still loads and counts as a table, but no lookup finds anything in it.
TEST(CodeTableLoad, AcceptsExtraTrailingBytesAndAnEmptyTable) {
  std::vector<uint8_t> reply = MakeStandardTable().Reply();
  reply.resize(reply.size() + 13, 0x5A);
  CodeTable table;
  EXPECT_EQ(table.Load(reply), CodeTableLoadStatus::kLoaded);
  EXPECT_EQ(table.size(), 14);

  CodeTable empty;
  EXPECT_EQ(empty.Load(testing::HandCodeTableReply({20240315, {{0}}}, {}, {20240315, {{0}}}, {})),
            CodeTableLoadStatus::kLoaded);
  EXPECT_TRUE(empty.HasTable());
  EXPECT_EQ(empty.FindSecurity("", 0, FindMode::ByCode), -1);
  EXPECT_EQ(empty.MainIndexRecord(kMarketShanghai), nullptr);
}

// Before any table has loaded, lookups give fixed answers: -1, an empty range, a null record,
// divisor 1000, one trading minute and minute 0.
TEST(CodeTableLookups, FailBeforeTheFirstTable) {
  CodeTable table;
  EXPECT_FALSE(table.HasTable());
  EXPECT_EQ(table.FindSecurity("600000", 0x11, FindMode::ByCode), -1);
  EXPECT_EQ(table.FindSecurity("", 0, FindMode::ByCode), -1);
  EXPECT_EQ(table.MarketRange(0x11), (SecurityRange{0, 0}));
  EXPECT_EQ(table.MarketRange(0), (SecurityRange{0, 0}));
  EXPECT_EQ(table.RecordOf(SecurityCode::Make(0x11, "600000")), nullptr);
  CodeRecord record;
  record.code = SecurityCode::Make(0x11, "600000");
  record.name[0] = 'X';
  EXPECT_EQ(table.NextSecurity(record), nullptr);
  EXPECT_EQ(table.PriceDivisor(0x11), 1000);
  EXPECT_EQ(table.TradingMinutes(0x11), 1);
  EXPECT_EQ(table.MinuteIndexOf(0x11, 720), 0);
  EXPECT_EQ(table.ClockMinutesOf(0x11, 120), 0);
  EXPECT_FALSE(table.GrowthBoardPresent());
}

// The cases show types 0x1_ mapping to Shanghai and 0x2_ to Shenzhen, with the low nibble picking
// the category. A category the market lacks gives the whole market, and any other type gives the
// whole table.
TEST(CodeTableLookups, MarketRanges) {
  CodeTable table = LoadedStandardTable();
  struct Case {
    SecurityType type;
    SecurityRange range;
  };
  const Case cases[] = {
      {0x10, {0, 3}}, {0x11, {3, 2}},  {0x12, {5, 1}},  {0x13, {6, 1}},
      {0x14, {0, 7}},  // no growth board in Shanghai: the whole market
      {0x1F, {0, 7}}, {0x20, {7, 2}},  {0x21, {9, 2}},  {0x24, {13, 1}},
      {0x25, {7, 7}}, {0x00, {0, 14}}, {0x30, {0, 14}}, {0x0F, {0, 14}},
  };
  for (const Case& c : cases) EXPECT_EQ(table.MarketRange(c.type), c.range) << int(c.type);

  // A descriptor whose date is 0 or negative counts as absent: the whole table.
  for (uint32_t date : {0u, 0x80000000u}) {
    testing::StandardTable t = MakeStandardTable();
    t.shanghai.date = date;
    CodeTable stale;
    ASSERT_EQ(stale.Load(t.Reply()), CodeTableLoadStatus::kLoaded);
    EXPECT_EQ(stale.MarketRange(0x11), (SecurityRange{0, 14}));
    EXPECT_EQ(stale.MarketRange(0x21), (SecurityRange{9, 2}));
    EXPECT_EQ(stale.PriceDivisor(0x11), 1000);
    EXPECT_EQ(stale.TradingMinutes(0x11), 1);
  }
}

// FindSecurity searches only MarketRange(type) and returns the first index that matches, or -1.
// For example, "000001" with type 0x00 finds Shanghai's index 0 before Shenzhen's 9.
TEST(CodeTableLookups, FindSecurity) {
  CodeTable table = LoadedStandardTable();
  struct Case {
    std::string text;
    SecurityType type;
    FindMode mode;
    int expected;
  };
  // Abbreviation queries ignore case and are space-padded, so "pf" fails. "深证成指" with type 0x10
  // fails because that range is {0, 3} and the record is at 7.
  const Case cases[] = {
      {"600000", 0x11, FindMode::ByCode, 3},
      {"600036", 0x11, FindMode::ByCode, 4},
      {"600000", 0x21, FindMode::ByCode, -1},  // outside the range
      {"60000", 0x11, FindMode::ByCode, -1},   // padded with a space, record has '0'
      {"12345", 0x23, FindMode::ByCode, 12},   // five digits and a letter on the wire
      {"12345X", 0x23, FindMode::ByCode, -1},  // the letter is gone
      {"123450", 0x23, FindMode::ByCode, -1},
      {"000001", 0x00, FindMode::ByCode, 0},  // Shanghai shadows Shenzhen
      {"000001", 0x21, FindMode::ByCode, 9},
      {"000001", 0x2F, FindMode::ByCode, 9},  // whole Shenzhen market
      {"399001", 0x30, FindMode::ByCode, 7},  // no such market: whole table
      {"", 0x21, FindMode::ByCode, 9},        // empty text: start of the range
      {"", 0x00, FindMode::ByAbbreviation, 0},
      {std::string("\0"
                   "600000",
                   7),
       0x24, FindMode::ByCode, 13},  // ends at the NUL: empty
      {"pfyh", 0x11, FindMode::ByAbbreviation, 3},
      {"PFYH", 0x00, FindMode::ByAbbreviation, 3},
      {"pFyH", 0x11, FindMode::ByAbbreviation, 3},
      {"pf", 0x11, FindMode::ByAbbreviation, -1},  // short query is space padded
      {"wka", 0x21, FindMode::ByAbbreviation, 10},
      {"wkax", 0x21, FindMode::ByAbbreviation, 10},  // record "WKA" stops at its NUL
      {"wk", 0x21, FindMode::ByAbbreviation, -1},
      {"gz12", 0x13, FindMode::ByAbbreviation, 6},
      {"zsyhzz", 0x11, FindMode::ByAbbreviation, 4},  // compared over four bytes only
      {"PFYH", 0x21, FindMode::ByAbbreviation, -1},
      {Gbk("浦发银行"), 0x11, FindMode::ByName, 3},
      {Gbk("万科Ａ"), 0x00, FindMode::ByName, 10},
      {Gbk("万科"), 0x00, FindMode::ByName, -1},
      {Gbk("深证成指"), 0x10, FindMode::ByName, -1},
      {"abcdefghijklmnopqrstuvwxyz", 0x00, FindMode::ByCode, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.FindSecurity(c.text, c.type, c.mode), c.expected)
        << "'" << c.text << "' type " << int(c.type) << " mode " << int(c.mode);
  }

  // RecordOf finds a record by its exact code, cleaned code included. Type 0x22 has the right
  // digits but is in the wrong category, so it finds nothing.
  EXPECT_EQ(table.RecordOf(SecurityCode::Make(0x21, "000001")), table.Record(9));
  EXPECT_EQ(table.RecordOf(SecurityCode::Make(0x23, "12345")), table.Record(12));
  EXPECT_EQ(table.RecordOf(SecurityCode::Make(0x22, "000001")), nullptr);
}

// A table with records that browsing skips: a name starting with a space or a NUL.
CodeTable TableWithInvalidRecords() {
  // Shanghai categories of 1, 4 and 1 records give ranges {0}, {1..4} and {5}, and Shenzhen's
  // single record is 6. Records 2 and 4 have names that stepping skips, and so does the lone
  // record 5.
  HandMarket shanghai{20240315, {{1}, {4}, {1}}};
  HandMarket shenzhen{20240315, {{1}}};
  std::vector<HandSecurity> sh = {
      {0x10, "000001", "IDX", "I"},
      {0x11, "600000", "A0", "A"},
      {0x11, "600001", " BAD", "B"},
      {0x11, "600002", "A2", "C"},
      {0x11, "600003", std::string("\0BAD", 4), "D"},
      {0x12, "900901", " ONLY", "E"},
  };
  std::vector<HandSecurity> sz = {{0x20, "399001", "SZ", "S"}};
  CodeTable table;
  EXPECT_EQ(table.Load(testing::HandCodeTableReply(shanghai, sh, shenzhen, sz)),
            CodeTableLoadStatus::kLoaded);
  return table;
}

// Stepping stays inside the record's category range and wraps at its ends. A valid record that is
// alone in its range returns itself, while an invalid one returns no record.
TEST(CodeTableLookups, NextAndPrevSecurityWrapWithinTheRangeAndSkipInvalidRecords) {
  CodeTable table = TableWithInvalidRecords();
  struct Case {
    int from;
    StepDirection direction;
    int expected;  // -1 for none
  };
  const Case cases[] = {
      {1, StepDirection::kNext, 3},      // skips " BAD"
      {3, StepDirection::kNext, 1},      // skips the NUL name and wraps
      {1, StepDirection::kPrevious, 3},  // wraps backwards, skips the NUL name
      {3, StepDirection::kPrevious, 1},
      {2, StepDirection::kNext, 3},  // starting from an invalid record is fine
      {0, StepDirection::kNext, 0},  // alone in its range: itself
      {0, StepDirection::kPrevious, 0},
      {5, StepDirection::kNext, -1},  // alone and invalid: none
      {6, StepDirection::kPrevious, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const CodeRecord* got = table.StepSecurity(*table.Record(c.from), c.direction);
    EXPECT_EQ(got, table.Record(c.expected));
  }
  EXPECT_EQ(table.NextSecurity(*table.Record(1)), table.Record(3));

  // Shenzhen indices (type 0x20, a space) can be browsed.
  CodeTable standard = LoadedStandardTable();
  // Shenzhen's index category holds records 7 and 8, so with two records Next and Prev from 7 both
  // land on 8.
  EXPECT_EQ(standard.NextSecurity(*standard.Record(7)), standard.Record(8));
  EXPECT_EQ(standard.PrevSecurity(*standard.Record(7)), standard.Record(8));
  EXPECT_EQ(table.PrevSecurity(*table.Record(1)), table.Record(3));

  // A copy of a record (as a page keeps it) is found by its code.
  CodeRecord copy = *table.Record(3);
  EXPECT_EQ(table.NextSecurity(copy), table.Record(1));
}

// The free StepSecurity asks the page first and uses a non-null answer. A null answer, or no page
// at all, falls back to the table's own step.
TEST(CodeTableLookups, PageAnswersBeforeTheTable) {
  CodeTable table = TableWithInvalidRecords();
  const CodeRecord& current = *table.Record(1);
  const CodeRecord* page_choice = table.Record(6);
  int asked = 0;
  PageStep page = [&](const CodeRecord& record, StepDirection direction) -> const CodeRecord* {
    ++asked;
    EXPECT_EQ(&record, &current);
    return direction == StepDirection::kNext ? page_choice : nullptr;
  };
  EXPECT_EQ(StepSecurity(table, current, StepDirection::kNext, page), page_choice);
  EXPECT_EQ(StepSecurity(table, current, StepDirection::kPrevious, page), table.Record(3));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(StepSecurity(table, current, StepDirection::kNext, nullptr), table.Record(3));
}

TEST(CodeTableLookups, TradingMinutes) {
  CodeTable table = LoadedStandardTable();
  const std::pair<int, int> minute_index_of[] = {
      {500, 0},   {570, 0},   {571, 1},   {690, 120}, {720, 120},
      {780, 120}, {781, 121}, {899, 239}, {900, 240}, {930, 240},
  };
  // Clock minutes map to trading-minute indexes. Up to 570 gives 0, and each minute through 690
  // adds one, reaching 120. From 690 to 780 the index holds at 120, resumes at 121 from 781, and
  // stops at 240 from 900.
  for (auto [clock, index] : minute_index_of) {
    EXPECT_EQ(table.MinuteIndexOf(0x11, clock), index) << clock;
  }
  // The inverse maps index 120 to 690 and 121 to 781, skipping the pause. Indexes of 240 and
  // beyond clamp to 900.
  const std::pair<int, int> clock_minutes_of[] = {
      {0, 570}, {1, 571}, {120, 690}, {121, 781}, {239, 899}, {240, 900}, {300, 900},
  };
  for (auto [index, clock] : clock_minutes_of) {
    EXPECT_EQ(table.ClockMinutesOf(0x11, index), clock) << index;
  }
  EXPECT_EQ(table.TradingMinutes(0x11), 240);
  // A category past the market's last uses category 0.
  EXPECT_EQ(table.MinuteIndexOf(0x17, 720), 120);
}

// Shanghai prices use divisor 1000 and Shenzhen's 100. A category the market lacks falls back to
// its category 0, and type 0x00 to 1000. The growth board counts as present here, where Shenzhen
// has five categories.
TEST(CodeTableLookups, PriceDivisorAndGrowthBoard) {
  CodeTable table = LoadedStandardTable();
  EXPECT_EQ(table.PriceDivisor(0x11), 1000);
  EXPECT_EQ(table.PriceDivisor(0x20), 100);
  EXPECT_EQ(table.PriceDivisor(0x26), 100);  // no category 6: category 0
  EXPECT_EQ(table.PriceDivisor(0x00), 1000);
  EXPECT_TRUE(table.GrowthBoardPresent());

  // Cutting Shenzhen to four categories, and dropping its last record so the counts still match
  // the records, removes the growth board. Category 2's divisor of 0 then falls back to 1000.
  testing::StandardTable t = MakeStandardTable();
  t.shenzhen.categories[2].divisor = 0;
  t.shenzhen.categories.resize(4);
  t.shenzhen_records.pop_back();
  CodeTable four;
  ASSERT_EQ(four.Load(t.Reply()), CodeTableLoadStatus::kLoaded);
  EXPECT_FALSE(four.GrowthBoardPresent());
  EXPECT_EQ(four.PriceDivisor(0x22), 1000);  // a zero divisor would divide by zero
}

TEST(IndexPanes, FiguresFromTheReplyHeader) {
  CodeTable table = LoadedStandardTable();
  // Shenzhen value, fourth, turnover, then Shanghai's, as the header carries them.
  HandBytes header;
  // The six snapshot values are Shenzhen's value, fourth and turnover, then Shanghai's. For
  // example, Shanghai 3061500 / 1000 = 3061.5, its change is (3061500 - 3050120) / 1000 = 11.38,
  // and its turnover is 12345678 / 100.
  header.Header(0x0300, 4, {1001000, 77, 1234567, 3061500, -8, 12345678});
  std::optional<ReplyHeader> parsed = ReplyHeader::Parse(header.bytes);
  ASSERT_TRUE(parsed);

  IndexPanes panes = ComputeIndexPanes(table, parsed->snapshot);
  EXPECT_DOUBLE_EQ(panes.shanghai.value, 3061.5);
  EXPECT_DOUBLE_EQ(panes.shanghai.change, (3061500.0 - 3050120.0) / 1000);
  EXPECT_EQ(panes.shanghai.fourth, -8);
  EXPECT_DOUBLE_EQ(panes.shanghai.turnover, 123456.78);
  EXPECT_TRUE(panes.shanghai.has_previous_close);
  // Shenzhen 1001000 / 100 = 10010. The previous close of record 7 is 1000000, which gives a
  // change of 1000 / 100 = 10.
  EXPECT_DOUBLE_EQ(panes.shenzhen.value, 10010.0);  // divisor 100
  EXPECT_DOUBLE_EQ(panes.shenzhen.change, 10.0);
  EXPECT_EQ(panes.shenzhen.fourth, 77);
  EXPECT_DOUBLE_EQ(panes.shenzhen.turnover, 12345.67);

  // Without a table the divisor falls back to 1000, so 1001000 reads as 1001. With no previous
  // close the change stays 0.
  CodeTable none;
  IndexPanes bare = ComputeIndexPanes(none, parsed->snapshot);
  EXPECT_DOUBLE_EQ(bare.shenzhen.value, 1001.0);
  EXPECT_DOUBLE_EQ(bare.shenzhen.change, 0.0);
  EXPECT_FALSE(bare.shenzhen.has_previous_close);
}

}  // namespace
}  // namespace yilan::protocol
