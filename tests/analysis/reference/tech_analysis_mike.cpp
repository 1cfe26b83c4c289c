#include "reference/tech_analysis_mike.h"

#include <algorithm>

namespace yilan::analysis_reference {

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
  const int32_t* highest = nullptr;
  const int32_t* lowest = nullptr;
  int32_t* out[7];
  for (int k = 0; k < 7; ++k) out[k] = lines_[k].data();
  using Wide = __int128;
  const Wide w = n;
  for (int t = start; t < end; ++t) {
    if ((t - start) % kExtremesChunk == 0) {
      // The windows end at the bar before; taken a chunk at a time so the buffers stay cached.
      const int chunk_end = std::min(end, t + kExtremesChunk);
      extremes_.Compute(r, n, t - 1, chunk_end - 1);
      highest = extremes_.HighestFrom() - t;
      lowest = extremes_.LowestFrom() - t;
    }
    if (t > start) sum += typical(t - 1) - typical(t - n - 1);
    if (n < (1 << 20)) {
      // Below 2^20 bars every product stays under 2^53: 64 bits suffice. Each level is a whole
      // multiple of n plus S or 2S, so one floor division of S gives all six quotients; the
      // truncation toward zero is restored where the numerator is negative.
      const int64_t hh = highest[t], ll = lowest[t], w64 = n;
      int64_t q = sum / w64, rem = sum % w64;
      if (rem < 0) {
        q -= 1;
        rem += w64;
      }
      int64_t q2 = 2 * q, rem2 = 2 * rem;
      if (rem2 >= w64) {
        q2 += 1;
        rem2 -= w64;
      }
      // trunc((rem + (base) * n) / n) for 0 <= rem < n
      auto quotient = [](int64_t base, int64_t rest) { return base + (rest != 0 && base < 0); };
      out[0][t] = Narrow(quotient(q2 - ll, rem2));
      out[1][t] = Narrow(quotient(q + (hh - ll), rem));
      out[2][t] = Narrow(2 * hh - ll);
      out[3][t] = Narrow(quotient(q2 - hh, rem2));
      out[4][t] = Narrow(quotient(q + (ll - hh), rem));
      out[5][t] = Narrow(2 * ll - hh);
    } else {
      const Wide hh = highest[t], ll = lowest[t], s = sum;
      const Wide levels[6] = {
          (2 * s - w * ll) / w, (s + (hh - ll) * w) / w, ((2 * hh - ll) * w) / w,
          (2 * s - hh * w) / w, (s + (ll - hh) * w) / w, ((2 * ll - hh) * w) / w,
      };
      for (int k = 0; k < 6; ++k) {
        // Every level lies within a few widths of the prices, so it fits in 64 bits.
        out[k][t] = Narrow(static_cast<int64_t>(levels[k]));
      }
    }
    out[6][t] = r[t].close;
  }
}

}  // namespace yilan::analysis_reference
