#include "analysis/tech_analysis_mike.h"

#include <algorithm>

namespace yilan::analysis {

CTechAnalysisMIKE::CTechAnalysisMIKE() {
  ResetIndicator("MIKE", 1, 7, 0);
  axis_options_ = kAxisNone;
  params_ = {25};
  line_names_ = "MIKE";
  SetRange(RangeRule::kNone, ValueUnit::kPaneUnit);
}

void CTechAnalysisMIKE::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  const int start = std::max(first, n);
  for (int t = first; t < std::min(end, start); ++t) {
    for (auto& line : lines_) line[t] = 0;  // zeros, not the undefined value
  }
  if (start >= end) return;
  // The sum of n typical prices and the products with n leave int32 for long periods or high
  // prices; they are formed in 64 and 128 bits, and a level no int32 holds is undefined.
  auto typical = [&](int k) { return (int64_t{r[k].low} + r[k].high + r[k].close) / 3; };
  int64_t sum = 0;
  for (int k = start - n; k < start; ++k) sum += typical(k);
  // Separate restricted pointers: the seven stores of a bar then need no reloads of the others.
  int32_t* __restrict o0 = lines_[0].data();
  int32_t* __restrict o1 = lines_[1].data();
  int32_t* __restrict o2 = lines_[2].data();
  int32_t* __restrict o3 = lines_[3].data();
  int32_t* __restrict o4 = lines_[4].data();
  int32_t* __restrict o5 = lines_[5].data();
  int32_t* __restrict o6 = lines_[6].data();
  using Wide = __int128;
  const Wide w = n;
  const int64_t w64 = n;
  const double wd = n;
  for (int from = start; from < end; from += kExtremesChunk) {
    // The windows end at the bar before; taken a chunk at a time so the buffers stay cached.
    const int to = std::min(end, from + kExtremesChunk);
    extremes_.Compute(r, n, from - 1, to - 1);
    const int32_t* highest = extremes_.HighestFrom() - from;
    const int32_t* lowest = extremes_.LowestFrom() - from;
    if (n < (1 << 20)) {
      // Below 2^20 bars every product stays under 2^53: 64 bits suffice. Each level is a whole
      // multiple of n plus S or 2S, so one floor division of S gives all six quotients; the
      // truncation toward zero is restored where the numerator is negative. First the floor
      // quotients of the running sum (|S| < 2^51: the double divider gives the truncated
      // quotient exactly), which lie between the lowest and highest typical price; then the
      // levels, a loop without a chain from bar to bar.
      quotients_.resize(2 * static_cast<size_t>(to - from));
      int32_t* __restrict qr = quotients_.data() - 2 * static_cast<ptrdiff_t>(from);
      for (int t = from; t < to; ++t) {
        const int64_t q = WholeQuotient(sum, wd);
        const int64_t rem = sum - q * w64;
        const int64_t negative = rem >> 63;  // all ones below zero
        qr[2 * t] = static_cast<int32_t>(q + negative);
        qr[2 * t + 1] = static_cast<int32_t>(rem + (negative & w64));
        sum += typical(t) - typical(t - n);  // the window of the next bar
      }
      for (int t = from; t < to; ++t) {
        const int64_t hh = highest[t], ll = lowest[t];
        const int64_t q = qr[2 * t], rem = qr[2 * t + 1];
        int64_t q2 = 2 * q, rem2 = 2 * rem;
        const int64_t carry = rem2 >= w64;
        q2 += carry;
        rem2 -= carry * w64;
        // trunc((rem + (base) * n) / n) for 0 <= rem < n
        auto quotient = [](int64_t base, int64_t rest) { return base + (rest != 0 && base < 0); };
        o0[t] = Narrow(quotient(q2 - ll, rem2));
        o1[t] = Narrow(quotient(q + (hh - ll), rem));
        o2[t] = Narrow(2 * hh - ll);
        o3[t] = Narrow(quotient(q2 - hh, rem2));
        o4[t] = Narrow(quotient(q + (ll - hh), rem));
        o5[t] = Narrow(2 * ll - hh);
        o6[t] = r[t].close;
      }
    } else {
      int32_t* out[6] = {o0, o1, o2, o3, o4, o5};
      for (int t = from; t < to; ++t) {
        const Wide hh = highest[t], ll = lowest[t], s = sum;
        const Wide levels[6] = {
            (2 * s - w * ll) / w, (s + (hh - ll) * w) / w, ((2 * hh - ll) * w) / w,
            (2 * s - hh * w) / w, (s + (ll - hh) * w) / w, ((2 * ll - hh) * w) / w,
        };
        for (int k = 0; k < 6; ++k) {
          // Every level lies within a few widths of the prices, so it fits in 64 bits.
          out[k][t] = Narrow(static_cast<int64_t>(levels[k]));
        }
        o6[t] = r[t].close;
        sum += typical(t) - typical(t - n);
      }
    }
  }
}

}  // namespace yilan::analysis
