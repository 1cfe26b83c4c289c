// The descriptor of one market: trading date and the layout of its categories.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"

namespace yilan::protocol {

// One category of a market (20 bytes on the wire, all fields signed 16-bit). Fields the client
// does not read are kept as received.
struct CategoryInfo {
  static constexpr size_t kSize = 20;

  int16_t unused0 = 0;
  int16_t count = 0;  // records of this category
  int16_t start = 0;  // index of its first record in the code table
  int16_t price_divisor = 0;
  int16_t trading_minutes = 0;  // per day; trend charts have one point more
  int16_t unused10 = 0;
  int16_t morning_open = 0;  // minutes since midnight
  int16_t morning_close = 0;
  int16_t afternoon_open = 0;
  int16_t afternoon_close = 0;

  static CategoryInfo Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const CategoryInfo&, const CategoryInfo&) = default;
};

// 212 bytes on the wire. Default-constructed it is invalid (date 0), like a market that has not
// been described yet.
struct MarketInfo {
  static constexpr size_t kSize = 212;
  static constexpr uint8_t kLayoutTag = 'A';
  static constexpr int kMaxCategories = 10;
  static constexpr size_t kCategoriesOffset = 12;

  uint32_t date = 0;  // year * 10000 + month * 100 + day
  uint8_t layout_tag = kLayoutTag;
  uint8_t length = kSize;
  uint8_t reserved = 0;
  uint8_t category_count = 0;  // 1..10 in a usable descriptor
  std::array<uint8_t, 4> unused{};
  std::array<CategoryInfo, kMaxCategories> categories{};

  // Reads 212 bytes, converting a descriptor in the older layout (tag other than 'A').
  static MarketInfo Parse(std::span<const uint8_t, kSize> bytes);
  void Write(ByteWriter& writer) const;

  // A date of 0 or below (as a signed number) marks a market that is absent.
  bool IsValid() const { return static_cast<int32_t>(date) > 0; }
  // The number of categories that can be read (category_count capped at ten).
  int CategoryCount() const;
  // Category k; category 0 when k is not below the category count.
  const CategoryInfo& Category(int k) const;
  // Start of category 0 and the end (start + count) of the last category.
  int MarketStart() const { return categories[0].start; }
  int MarketEnd() const;

  friend bool operator==(const MarketInfo&, const MarketInfo&) = default;
};

// Rewrites a descriptor in the older layout in place: tag 'A', length 212, four categories, the
// four category records at offset 132 moved to offset 12. A current descriptor is left alone.
void ConvertOlderMarketInfoLayout(std::span<uint8_t, MarketInfo::kSize> bytes);

}  // namespace yilan::protocol
