#include "pages/framework/format_quote_number.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace yilan::pages {
namespace {

constexpr int kMaxPadding = 12;
constexpr int kMaxDecimals = 6;

// The text printf gives, without printf, where integer arithmetic gets the same digits: an
// integer quotient, or a divisor 10^k. The quotient then has at most k decimals, and the double
// nearest to it lies far closer to it than to any other text of the decimals shown, except at a
// tie (exactly half way between two last digits), where printf's rounding of the double decides.
// Writes the text with its terminating zero and returns its length, or -1 when printf is needed.
int Exact(long long magnitude, int32_t divisor, int decimals, char* out) {
  if (decimals <= 0) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude / divisor);
    if (ec != std::errc()) return -1;
    const int length = static_cast<int>(end - digits);
    const int width = std::max(length, std::min(-decimals, kMaxPadding));
    std::memset(out, '0', static_cast<size_t>(width - length));
    std::memcpy(out + (width - length), digits, static_cast<size_t>(length));
    out[width] = '\0';
    return width;
  }
  decimals = std::min(decimals, kMaxDecimals);
  int k = 0;
  long long power = 1;
  while (power < divisor) {
    power *= 10;
    ++k;
  }
  if (power != divisor) return -1;
  // The quotient in units of the last decimal shown, rounded half up; a tie goes to printf.
  long long units = magnitude;
  long long unit = 1;  // 10^decimals
  for (int i = 0; i < decimals; ++i) unit *= 10;
  if (k > decimals) {
    long long drop = 1;
    for (int i = decimals; i < k; ++i) drop *= 10;
    const long long rest = magnitude % drop;
    if (rest * 2 == drop) return -1;
    units = magnitude / drop + (rest * 2 > drop ? 1 : 0);
  } else {
    for (int i = k; i < decimals; ++i) units *= 10;
  }
  const auto [end, ec] = std::to_chars(out, out + 11, units / unit);
  if (ec != std::errc()) return -1;
  char* p = end;
  *p++ = '.';
  long long fraction = units % unit;
  for (int i = decimals - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  p += decimals;
  *p = '\0';
  return static_cast<int>(p - out);
}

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
  if (const int fast = Exact(magnitude, divisor, decimals, out + 1); fast >= 0) return 1 + fast;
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
