// Packets written byte by byte, independently of the encoders under test, so an encoder and a
// parser cannot agree on the same mistake.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/gbk_codec.h"

namespace yilan::protocol::testing {

inline std::string Gbk(std::string_view utf8) {
  return base::Utf8ToGbk(utf8);
}

struct HandBytes {
  std::vector<uint8_t> bytes;

  HandBytes& U8(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    return *this;
  }
  HandBytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
  HandBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  HandBytes& Text(std::string_view text, size_t width, char pad) {
    for (size_t i = 0; i < width; ++i) U8(static_cast<uint8_t>(i < text.size() ? text[i] : pad));
    return *this;
  }
  // A reply header: type, sequence word and the six snapshot figures (Shenzhen first).
  HandBytes& Header(uint16_t type, uint16_t sequence = 0, std::vector<int32_t> snapshot = {}) {
    U16(type).U16(sequence);
    snapshot.resize(6, 0);
    for (int32_t v : snapshot) U32(static_cast<uint32_t>(v));
    return *this;
  }
};

struct HandCategory {
  int count = 0;
  int start = 0;
  int divisor = 1000;
  int minutes = 240;
  int open1 = 570, close1 = 690, open2 = 780, close2 = 900;
};

struct HandMarket {
  uint32_t date = 20240315;
  std::vector<HandCategory> categories;
};

// A 212-byte descriptor in the current layout.
inline void WriteHandMarket(HandBytes& out, const HandMarket& market) {
  out.U32(market.date).U8('A').U8(212).U8(0).U8(static_cast<uint32_t>(market.categories.size()));
  out.U32(0xA5A5A5A5);  // not read by the client: kept as received
  for (size_t k = 0; k < 10; ++k) {
    HandCategory c =
        k < market.categories.size() ? market.categories[k] : HandCategory{0, 0, 0, 0, 0, 0, 0, 0};
    out.U16(0x7700 + k).U16(c.count).U16(c.start).U16(c.divisor).U16(c.minutes).U16(0);
    out.U16(c.open1).U16(c.close1).U16(c.open2).U16(c.close2);
  }
}

struct HandSecurity {
  uint8_t type;
  std::string code;  // six characters as they travel (may hold letters)
  std::string name_gbk;
  std::string abbreviation;  // space padded on the wire
  int32_t previous_close = 0;
  int32_t second_value = 0;
};

inline void WriteHandRecord(HandBytes& out, const HandSecurity& s) {
  out.U8(0xEE);  // unused byte
  out.Text(s.name_gbk, 8, ' ');
  out.U8(s.type);
  out.Text(s.code, 6, ' ');
  out.U32(static_cast<uint32_t>(s.previous_close));
  out.U32(static_cast<uint32_t>(s.second_value));
  out.Text(s.abbreviation, 4, ' ');
}

// Starts of each market's categories are computed here (contiguous, from 0) unless `keep_starts`.
inline std::vector<uint8_t> HandCodeTableReply(HandMarket shanghai,
                                               const std::vector<HandSecurity>& shanghai_records,
                                               HandMarket shenzhen,
                                               const std::vector<HandSecurity>& shenzhen_records,
                                               bool keep_starts = false) {
  for (HandMarket* m : {&shanghai, &shenzhen}) {
    if (keep_starts) break;
    int start = 0;
    for (HandCategory& c : m->categories) {
      c.start = start;
      start += c.count;
    }
  }
  HandBytes out;
  out.Header(0x0102, 0, {1, 2, 3, 4, 5, 6});
  out.U32(static_cast<uint32_t>(shanghai_records.size() + shenzhen_records.size()));
  WriteHandMarket(out, shenzhen);
  WriteHandMarket(out, shanghai);
  for (const HandSecurity& s : shenzhen_records) WriteHandRecord(out, s);
  for (const HandSecurity& s : shanghai_records) WriteHandRecord(out, s);
  return out.bytes;
}

// Two markets small enough to reason about:
//   Shanghai (4 categories): 0 上证指数 000001, 1 上证Ａ股 000002, 2 上证Ｂ股 000003 | A 600000
//   浦发银行 PFYH, 600036 招商银行 ZSYH | B 900901 (0.385) | bond 010107.
//   Shenzhen (5 categories): 7 深证成指 399001, 8 深证综指 399106 | A 000001 平安银行 PAYH,
//   000002 万科Ａ WKA | B 200002 | bond 12345X (five digits and a letter) | growth 300001.
struct StandardTable {
  HandMarket shanghai;
  std::vector<HandSecurity> shanghai_records;
  HandMarket shenzhen;
  std::vector<HandSecurity> shenzhen_records;

  std::vector<uint8_t> Reply(bool keep_starts = false) const {
    return HandCodeTableReply(shanghai, shanghai_records, shenzhen, shenzhen_records, keep_starts);
  }
};

inline StandardTable MakeStandardTable() {
  StandardTable t;
  t.shanghai.categories = {{3}, {2}, {1}, {1}};
  t.shanghai.categories[1].divisor = 1000;
  t.shanghai_records = {
      {0x10, "000001", Gbk("上证指数"), "SZZS", 3050120, 11},
      {0x10, "000002", Gbk("上证Ａ股"), "SZAG", 3200000, 12},
      {0x10, "000003", Gbk("上证Ｂ股"), "SZBG", 250000, 13},
      {0x11, "600000", Gbk("浦发银行"), "PFYH", 10500, 14},
      {0x11, "600036", Gbk("招商银行"), "ZSYH", 35210, 15},
      {0x12, "900901", Gbk("云赛Ｂ股"), "YSBG", 385, 16},
      {0x13, "010107", Gbk("21国债"), "GZ", 101230, 17},
  };
  t.shenzhen.categories = {{2}, {2}, {1}, {1}, {1}};
  t.shenzhen.categories[0].divisor = 100;
  t.shenzhen_records = {
      {0x20, "399001", Gbk("深证成指"), "SZCZ", 1000000, 21},
      {0x20, "399106", Gbk("深证综指"), "SZZZ", 190000, 22},
      {0x21, "000001", Gbk("平安银行"), "PAYH", 11020, 23},
      {0x21, "000002", Gbk("万科Ａ"), "WKA", 8800, 24},
      {0x22, "200002", Gbk("万科Ｂ"), "WKB", 5120, 25},
      {0x23, "12345X", Gbk("转债一"), "ZZY", 100000, 26},
      {0x24, "300001", Gbk("特锐德"), "TRD", 21000, 27},
  };
  return t;
}

}  // namespace yilan::protocol::testing
