#include "protocol/index_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "hand_packets.h"

namespace yilan::protocol {
namespace {

using testing::Gbk;
using testing::HandMarket;
using testing::HandSecurity;

TEST(IndexKind, IndexRecordByNameThenPosition) {
  CodeTable table;
  ASSERT_EQ(table.Load(testing::MakeStandardTable().Reply()), CodeTableLoadStatus::kLoaded);
  struct Case {
    IndexKind kind;
    int expected;  // record index, -1 for none
  };
  const Case cases[] = {
      {17, 0},  {18, 0},  {21, 0},  {34, 0},
      {19, 1},  {20, 2},  {24, 0},  // looked up by the name 上证指数 first
      {16, -1},                     // 上证180 missing and position 8 beyond the index category
      {26, 7},  {33, 7},  {25, 8},  // 深证综指 by name; its position 10 does not exist here
      {28, 8},                      // 成份Ａ股 missing: position 1 of Shenzhen's index category
      {29, -1},                     // position 2 is beyond Shenzhen's two indices
      {35, -1},                     // 创业指数 missing and looked up by name only
      {15, -1}, {36, -1}, {96, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(IndexRecordOf(table, c.kind), table.Record(c.expected));
  }
  EXPECT_EQ(IndexRecordOf(CodeTable(), 17), nullptr);
}

// Index names that are not in the kind table, so positions decide.
CodeTable PositionTable() {
  HandMarket shanghai{20240315, {{9}, {1}}};
  HandMarket shenzhen{20240315, {{11}, {1}}};
  std::vector<HandSecurity> sh;
  for (int i = 0; i < 9; ++i)
    sh.push_back({0x10, "00000" + std::to_string(i), "IDX" + std::to_string(i), ""});
  sh.push_back({0x11, "600000", Gbk("浦发银行"), "PFYH"});
  std::vector<HandSecurity> sz;
  for (int i = 0; i < 11; ++i)
    sz.push_back({0x20, "3990" + std::to_string(10 + i), "SZ" + std::to_string(i), ""});
  sz.back().name_gbk = Gbk("创业指数");
  sz.push_back({0x21, "000002", Gbk("万科Ａ"), "WKA"});
  CodeTable table;
  EXPECT_EQ(table.Load(testing::HandCodeTableReply(shanghai, sh, shenzhen, sz)),
            CodeTableLoadStatus::kLoaded);
  return table;
}

TEST(IndexKind, IndexRecordFallsBackToFixedPositions) {
  CodeTable table = PositionTable();
  const std::pair<IndexKind, int> cases[] = {
      {16, 8},
      {17, 0},
      {19, 1},
      {20, 2},
      {24, 3},
      {26, 10},
      {28, 11},
      {29, 12},
      {33, 13},
      {25, 20},  // position 10 of Shenzhen's index category (which
                 // starts at 10)
      {35, 20},  // by name: the last Shenzhen index is called 创业指数
  };
  for (auto [kind, expected] : cases) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(IndexRecordOf(table, kind), table.Record(expected));
  }
}

TEST(IndexKind, KindOfARecord) {
  CodeTable standard;
  ASSERT_EQ(standard.Load(testing::MakeStandardTable().Reply()), CodeTableLoadStatus::kLoaded);
  const std::pair<int, IndexKind> by_name[] = {
      {0, 17}, {1, 19}, {2, 20}, {7, 26}, {8, 25}, {3, 96},  // an A share
  };
  for (auto [index, kind] : by_name) {
    EXPECT_EQ(IndexKindOf(standard, *standard.Record(index)), kind) << index;
  }

  CodeTable table = PositionTable();
  const std::pair<int, IndexKind> by_position[] = {
      {0, 17},  {1, 19},  {2, 20},  {8, 16},  {3, 96},  {7, 96},
      {10, 26}, {11, 28}, {12, 29}, {13, 96}, {20, 35},  // the name wins over position 10
      {9, 96},  // an A share at position 0 of its category is not an index
  };
  for (auto [index, kind] : by_position) {
    EXPECT_EQ(IndexKindOf(table, *table.Record(index)), kind) << index;
  }
}

}  // namespace
}  // namespace yilan::protocol
