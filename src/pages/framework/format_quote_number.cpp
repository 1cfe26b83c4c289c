#include "pages/framework/format_quote_number.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace yilan::pages {
namespace {

constexpr int kMaxPadding = 12;
constexpr int kMaxDecimals = 6;

}  // namespace

int FormatQuoteNumber(int32_t value, int32_t reference, int32_t divisor, int decimals, char* out) {
  if (value == 0 || divisor <= 0) {
    std::memcpy(out, kEmptyField, sizeof(kEmptyField));
    return static_cast<int>(sizeof(kEmptyField) - 1);
  }
  out[0] = value > reference ? '+' : (value == reference ? ' ' : '-');
  // |INT32_MIN| does not fit an int32.
  const long long magnitude = std::llabs(static_cast<long long>(value));
  // 19 bytes after the marker: a quotient of at most 10 digits with 6 decimals still fits.
  constexpr size_t kRoom = 19;
  int n;
  if (decimals < 0) {
    n = std::snprintf(out + 1, kRoom, "%0*lld", std::min(-decimals, kMaxPadding),
                      magnitude / divisor);
  } else if (decimals == 0) {
    n = std::snprintf(out + 1, kRoom, "%lld", magnitude / divisor);
  } else {
    n = std::snprintf(out + 1, kRoom, "%.*f", std::min(decimals, kMaxDecimals),
                      static_cast<double>(magnitude) / static_cast<double>(divisor));
  }
  return 1 + std::clamp(n, 0, static_cast<int>(kRoom) - 1);
}

std::string FormatQuoteNumber(int32_t value, int32_t reference, int32_t divisor, int decimals) {
  char buffer[20];
  const int n = FormatQuoteNumber(value, reference, divisor, decimals, buffer);
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace yilan::pages
