// How a security is named: its type byte (market and category) and six code characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace yilan::protocol {

// High nibble = market, low nibble = category. 0 stands for both markets in searches.
using SecurityType = uint8_t;

inline constexpr SecurityType kMarketShanghai = 0x10;
inline constexpr SecurityType kMarketShenzhen = 0x20;

inline constexpr uint8_t kCategoryIndex = 0;
inline constexpr uint8_t kCategoryAShares = 1;
inline constexpr uint8_t kCategoryBShares = 2;
inline constexpr uint8_t kCategoryBonds = 3;
inline constexpr uint8_t kCategoryGrowthBoard = 4;  // Shenzhen only

constexpr SecurityType MarketOf(SecurityType type) {
  return type & 0xF0;
}
constexpr uint8_t CategoryOf(SecurityType type) {
  return type & 0x0F;
}
// Pages choose between index pages and stock pages with this test.
constexpr bool IsIndex(SecurityType type) {
  return CategoryOf(type) == kCategoryIndex;
}
constexpr bool IsShanghai(SecurityType type) {
  return MarketOf(type) == kMarketShanghai;
}
constexpr bool IsShenzhen(SecurityType type) {
  return MarketOf(type) == kMarketShenzhen;
}
constexpr SecurityType MakeSecurityType(SecurityType market, uint8_t category) {
  return static_cast<SecurityType>(MarketOf(market) | CategoryOf(category));
}

// Seven bytes copied as a unit; the code characters are ASCII digits padded with spaces and
// never NUL-terminated.
struct SecurityCode {
  static constexpr size_t kSize = 7;
  static constexpr size_t kCodeLength = 6;

  SecurityType type = 0;
  std::array<char, kCodeLength> chars{};

  // `code` is cut to six characters and padded with spaces.
  static SecurityCode Make(SecurityType type, std::string_view code);

  // The code characters without the right-hand padding.
  std::string Text() const;
  std::string_view Chars() const { return std::string_view(chars.data(), chars.size()); }

  friend bool operator==(const SecurityCode&, const SecurityCode&) = default;
};
static_assert(sizeof(SecurityCode) == SecurityCode::kSize);

// 3 for Shanghai B shares and codes beginning "42", otherwise 2.
int PriceDecimals(const SecurityCode& code);

}  // namespace yilan::protocol
