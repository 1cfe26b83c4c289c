// Arithmetic shared by the indicators: the undefined value and the conversions of double and
// wide intermediate results into the int32 lines.
#pragma once

#include <cstdint>
#include <limits>

namespace yilan::analysis_reference {

// Marks a bar at which a line has no value; range scans, polylines and readouts skip it.
inline constexpr int32_t kUndefined = 0x7FFFFFFF;

// Double to int32 toward zero. A value no int32 can hold (or NaN) becomes the undefined value:
// a converted out-of-range double would be undefined behaviour and a meaningless number.
inline int32_t Truncate(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return kUndefined;
  return static_cast<int32_t>(x);
}

// Double to int64 toward zero, clamped, for running values that may leave the int32 range
// between bars but must keep their exact value for the next bar.
inline int64_t TruncateWide(double x) {
  if (x != x) return 0;
  if (x >= 9.2e18) return static_cast<int64_t>(9.2e18);
  if (x <= -9.2e18) return static_cast<int64_t>(-9.2e18);
  return static_cast<int64_t>(x);
}

// A wide integer result as a line value: itself when it fits, otherwise the undefined value.
inline int32_t Narrow(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v >= kUndefined) return kUndefined;
  return static_cast<int32_t>(v);
}

// x > 0: truncate(x + 0.5), otherwise truncate(x - 0.5).
inline int32_t RoundHalfAway(double x) {
  return x > 0 ? Truncate(x + 0.5) : Truncate(x - 0.5);
}

}  // namespace yilan::analysis_reference
