// Arithmetic shared by the indicators: the undefined value and the conversions of double and
// wide intermediate results into the int32 lines.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace yilan::analysis {

// Marks a bar at which a line has no value; range scans, polylines and readouts skip it.
inline constexpr int32_t kUndefined = 0x7FFFFFFF;

// Double to int32 toward zero. A value no int32 can hold (or NaN) becomes the undefined value:
// a converted out-of-range double would be undefined behaviour and a meaningless number.
inline int32_t Truncate(double x) {
#if defined(__SSE2__)
  // The conversion instruction answers INT32_MIN for every double it cannot convert, so the
  // range is looked at only then: one test per value instead of two.
  const int32_t v = _mm_cvttsd_si32(_mm_set_sd(x));
  if (v != INT32_MIN) [[likely]] {
    return v;
  }
  return x > -2147483649.0 && x < 2147483648.0 ? v : kUndefined;
#else
  if (!(x > -2147483649.0 && x < 2147483648.0)) return kUndefined;
  return static_cast<int32_t>(x);
#endif
}

// Double to int64 toward zero, clamped, for running values that may leave the int32 range
// between bars but must keep their exact value for the next bar.
inline int64_t TruncateWide(double x) {
#if defined(__SSE2__) && defined(__x86_64__)
  // Within ±9.2e18 (a whole number in double) the conversion is the answer; INT64_MIN, the
  // instruction's answer for NaN and beyond int64, lies outside, so one unsigned test decides.
  constexpr int64_t kLimit = 9200000000000000000;
  const int64_t v = _mm_cvttsd_si64(_mm_set_sd(x));
  if (static_cast<uint64_t>(v) + (kLimit - 1) < 2 * static_cast<uint64_t>(kLimit) - 1) [[likely]] {
    return v;
  }
#endif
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

// Two doubles in one SSE2 register; the arithmetic of each lane is that of a scalar double. Two
// independent divisions of a bar go to the divider as one: it takes a pair in the time of one.
using DoublePair = double __attribute__((vector_size(16)));
using MaskPair = unsigned long long __attribute__((vector_size(16)));

inline DoublePair LoadPair(const double* p) {
  DoublePair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void StorePair(double* p, DoublePair v) {
  std::memcpy(p, &v, sizeof v);
}

// The square roots of both lanes, each correctly rounded as std::sqrt gives it.
inline DoublePair SqrtPair(DoublePair v) {
#if defined(__SSE2__)
  return _mm_sqrt_pd(v);
#else
  return DoublePair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

// a / d as C++ divides integers (truncated toward zero), for whole numbers with
// |a| + |d| <= 2^53, d != 0, taken by the double divider, which is quicker than the integer one.
// Both are exact in double; a quotient that is not whole lies at least 1/|d| from the next whole
// number, more than the rounding can move it, so truncating the rounded quotient gives a / d.
inline int64_t WholeQuotient(int64_t a, double d) {
  return static_cast<int64_t>(static_cast<double>(a) / d);
}

// a / d as C++ divides integers (truncated toward zero) by one multiplication, for a divisor d
// in [3, 2^29] fixed over many divisions and |a| < 2^34: on a chain from bar to bar the
// multiplication takes a fraction of the divider's latency. With m = floor(2^64 / d) + 1 =
// (2^64 + e) / d, 0 < e <= d, a × m / 2^64 is a / d plus less than 1/d toward +inf for a >= 0
// and toward -inf for a < 0: its floor is floor(a / d) for a >= 0 and one below trunc(a / d)
// for a < 0, put right by subtracting the sign.
class ShortDivisor {
 public:
  explicit ShortDivisor(int64_t d)
      : multiplier_(
            d >= 3 && d <= (int64_t{1} << 29)
                ? static_cast<int64_t>(
                      (static_cast<unsigned __int128>(1) << 64) / static_cast<uint64_t>(d) + 1)
                : 0) {}

  // Whether d is within [3, 2^29]; otherwise Divide must not be used.
  bool Usable() const { return multiplier_ != 0; }

  int64_t Divide(int64_t a) const {
    return static_cast<int64_t>((static_cast<__int128>(a) * multiplier_) >> 64) - (a >> 63);
  }

 private:
  int64_t multiplier_;
};

// All ones when `condition` holds, otherwise zero. `value & Mask(c)` is a select the compiler
// keeps as arithmetic: a conditional expression may become a branch, and a branch on the
// direction of prices mispredicts about every other bar once the predictor serves many loops.
inline int64_t Mask(bool condition) {
  return -static_cast<int64_t>(condition);
}

// x > 0: truncate(x + 0.5), otherwise truncate(x - 0.5). The half takes the sign of x without a
// branch (a sign that flips from bar to bar defeats prediction); at ±0 either half gives 0.
inline int32_t RoundHalfAway(double x) {
  return Truncate(x + std::copysign(0.5, x));
}

}  // namespace yilan::analysis
