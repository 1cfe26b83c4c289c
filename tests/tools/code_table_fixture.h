// Code tables for the list, page and routing tests, loaded from a reply built the way the
// station builds it. MakeCodeTable is the common one: three Shanghai indices, 45 Shanghai A shares,
// two Shanghai B shares, a bond whose code begins "42", and a few Shenzhen securities; tests that
// need other securities list their own records and load them with BuildCodeTable.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "protocol/code_table.h"
#include "protocol/reply_writer.h"

namespace yilan::testing {

inline protocol::CodeRecord Rec(protocol::SecurityType type, std::string_view code,
                                std::string_view name_utf8, std::string_view abbreviation,
                                int32_t previous_close = 1000, int32_t second_value = 0) {
  protocol::CodeRecord r;
  r.code = protocol::SecurityCode::Make(type, code);
  const std::string name = base::Utf8ToGbk(name_utf8);
  r.name.fill(' ');
  for (size_t i = 0; i < name.size() && i < r.name.size(); ++i) r.name[i] = name[i];
  for (size_t i = 0; i < abbreviation.size() && i < 4; ++i) r.abbreviation[i] = abbreviation[i];
  r.previous_close = previous_close;
  r.second_value = second_value;
  return r;
}

inline protocol::MarketInfo Market(int categories) {
  protocol::MarketInfo m;
  m.date = 20240315;
  m.category_count = static_cast<uint8_t>(categories);
  for (int k = 0; k < categories; ++k) {
    auto& c = m.categories[k];
    c.price_divisor = 1000;
    c.trading_minutes = 240;
    c.morning_open = 570;
    c.morning_close = 690;
    c.afternoon_open = 780;
    c.afternoon_close = 900;
  }
  return m;
}

inline std::vector<protocol::CodeRecord> ShanghaiRecords() {
  std::vector<protocol::CodeRecord> r = {
      Rec(0x10, "000001", "上证指数", "SZZS", 3000000),
      Rec(0x10, "000002", "上证Ａ股", "SZAG", 3100000),
      Rec(0x10, "000003", "上证Ｂ股", "SZBG", 250000),
  };
  for (int i = 0; i < 45; ++i) {
    const std::string code = std::to_string(600000 + i);
    const char a = static_cast<char>('A' + i % 26), b = static_cast<char>('A' + i / 26);
    r.push_back(Rec(0x11, code, "沪股" + std::to_string(i), std::string("H") + b + a,
                    10000 + i * 100, 500000));
  }
  r.push_back(Rec(0x12, "900901", "云赛Ｂ股", "YSBG", 385));
  r.push_back(Rec(0x12, "900902", "市北Ｂ股", "SBBG", 1200));
  r.push_back(Rec(0x13, "420001", "国债一号", "GZYH", 100500));
  return r;
}

inline std::vector<protocol::CodeRecord> ShenzhenRecords() {
  return {
      Rec(0x20, "399001", "深证成指", "SZCZ", 10000000),
      Rec(0x21, "000001", "平安银行", "PAYH", 12340),
      Rec(0x21, "000002", "万科Ａ", "WKA", 8000),
      Rec(0x21, "000004", "国农", "GN", 2000),
      Rec(0x22, "200002", "万科Ｂ", "WKB", 5000),
      Rec(0x23, "100001", "深债一号", "SZYH", 99000),
  };
}

// Loads the two markets' records, with `shanghai_categories` and `shenzhen_categories`
// categories, and fails the calling test when the table is refused.
inline protocol::CodeTable BuildCodeTable(const std::vector<protocol::CodeRecord>& shanghai,
                                          const std::vector<protocol::CodeRecord>& shenzhen,
                                          int shanghai_categories = 4,
                                          int shenzhen_categories = 4) {
  protocol::MarketInfo shm = Market(shanghai_categories), szm = Market(shenzhen_categories);
  protocol::FillCategoryRanges(shm, shanghai);
  protocol::FillCategoryRanges(szm, shenzhen);
  protocol::ReplyHeader h;
  h.type = 0x0102;
  protocol::CodeTable table;
  EXPECT_EQ(table.Load(protocol::BuildCodeTableReply(h, shm, shanghai, szm, shenzhen)),
            protocol::CodeTableLoadStatus::kLoaded);
  return table;
}

inline protocol::CodeTable MakeCodeTable() {
  return BuildCodeTable(ShanghaiRecords(), ShenzhenRecords());
}

}  // namespace yilan::testing
