/*
 * Renders a fixed-point price as text with integer arithmetic only; the sign is split off so both
 * sides truncate toward zero.
 */
#include "protocol/price_format.h"

#include <algorithm>
#include <cstdio>

namespace yilan::protocol {

std::string FormatPrice(int32_t raw, int divisor, int decimals) {
  // A divisor of zero or below falls back to 1000, which avoids division by zero.
  if (divisor <= 0) divisor = 1000;
  decimals = std::clamp(decimals, 0, 9);
  const int64_t value = raw;
  const bool negative = value < 0;
  const int64_t magnitude = negative ? -value : value;
  const int64_t whole = magnitude / divisor;
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // raw −12345, divisor 1000, decimals 2: whole 12, fraction 345 × 100 / 1000 = 34, giving
  // "-12.34"; the extra digits are truncated.
  const int64_t fraction = (magnitude % divisor) * scale / divisor;

  char text[48];
  if (decimals == 0) {
    // The sign is dropped when nothing nonzero prints: raw −5 with divisor 1000 and 0 decimals
    // gives "0".
    std::snprintf(text, sizeof(text), "%s%lld", negative && whole != 0 ? "-" : "",
                  static_cast<long long>(whole));
  } else {
    std::snprintf(text, sizeof(text), "%s%lld.%0*lld",
                  negative && (whole != 0 || fraction != 0) ? "-" : "",
                  static_cast<long long>(whole), decimals, static_cast<long long>(fraction));
  }
  return text;
}

}  // namespace yilan::protocol
