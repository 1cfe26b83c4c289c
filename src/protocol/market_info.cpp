/*
 * Reads and writes the 212-byte market descriptor and answers questions about its category table.
 * Parse copies the bytes and rewrites an older-layout descriptor into the current one first, so
 * the field reader only ever sees tag 'A' with the categories at offset 12. Write emits fields in
 * the order Parse reads them. The accessors cap the count byte at ten.
 */
#include "protocol/market_info.h"

#include <algorithm>
#include <cstring>

namespace yilan::protocol {

namespace {
// The older layout keeps exactly four records here: 132 + 4 × 20 = 212, so they run to the
// descriptor's last byte.
constexpr size_t kOlderCategoriesOffset = 132;
constexpr int kOlderCategoryCount = 4;
}  // namespace

CategoryInfo CategoryInfo::Read(ByteReader& reader) {
  CategoryInfo info;
  info.unused0 = reader.I16();
  info.count = reader.I16();
  info.start = reader.I16();
  info.price_divisor = reader.I16();
  info.trading_minutes = reader.I16();
  info.unused10 = reader.I16();
  info.morning_open = reader.I16();
  info.morning_close = reader.I16();
  info.afternoon_open = reader.I16();
  info.afternoon_close = reader.I16();
  return info;
}

void CategoryInfo::Write(ByteWriter& writer) const {
  for (int16_t field : {unused0, count, start, price_divisor, trading_minutes, unused10,
                        morning_open, morning_close, afternoon_open, afternoon_close}) {
    writer.I16(field);
  }
}

void ConvertOlderMarketInfoLayout(std::span<uint8_t, MarketInfo::kSize> bytes) {
  // Only the tag byte decides, so converting an already converted descriptor changes nothing.
  if (bytes[4] == MarketInfo::kLayoutTag) return;
  bytes[4] = MarketInfo::kLayoutTag;
  bytes[5] = static_cast<uint8_t>(MarketInfo::kSize);
  bytes[6] = 0;
  bytes[7] = kOlderCategoryCount;
  // Bytes 92..211 keep their old contents; the count of 4 set above keeps CategoryCount from
  // reaching the records later read from them.
  std::memmove(bytes.data() + MarketInfo::kCategoriesOffset, bytes.data() + kOlderCategoriesOffset,
               kOlderCategoryCount * CategoryInfo::kSize);
}

MarketInfo MarketInfo::Parse(std::span<const uint8_t, kSize> bytes) {
  // The input is read-only, so the conversion runs on a local copy.
  std::array<uint8_t, kSize> copy;
  std::copy(bytes.begin(), bytes.end(), copy.begin());
  ConvertOlderMarketInfoLayout(copy);

  ByteReader reader(copy);
  MarketInfo info;
  info.date = reader.U32();
  info.layout_tag = reader.U8();
  info.length = reader.U8();
  info.reserved = reader.U8();
  info.category_count = reader.U8();
  for (uint8_t& b : info.unused) b = reader.U8();
  // Ten 20-byte records after the 12-byte prefix end at 12 + 200 = 212, the whole descriptor.
  for (CategoryInfo& category : info.categories) category = CategoryInfo::Read(reader);
  return info;
}

void MarketInfo::Write(ByteWriter& writer) const {
  writer.U32(date);
  writer.U8(layout_tag);
  writer.U8(length);
  writer.U8(reserved);
  writer.U8(category_count);
  writer.Bytes(unused);
  for (const CategoryInfo& category : categories) category.Write(writer);
}

int MarketInfo::CategoryCount() const {
  return std::min<int>(category_count, kMaxCategories);
}

const CategoryInfo& MarketInfo::Category(int k) const {
  if (k < 0 || k >= CategoryCount()) return categories[0];
  return categories[k];
}

int MarketInfo::MarketEnd() const {
  // With a count of 0 the max keeps the index at 0. For example, a count of 3 whose category 2
  // starts at 500 with 120 records gives 620.
  const CategoryInfo& last = categories[std::max(CategoryCount(), 1) - 1];
  return last.start + last.count;
}

}  // namespace yilan::protocol
