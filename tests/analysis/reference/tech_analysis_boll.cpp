#include "reference/tech_analysis_boll.h"

#include <algorithm>
#include <cmath>

namespace yilan::analysis_reference {

CTechAnalysisBOLL::CTechAnalysisBOLL() {
  ResetIndicator("BOLL", 2, 3, 0);
  params_ = {20, 2};
  line_names_ = "MB;UP;DOWN";
  SetRange(RangeRule::kPriceAndLines, ValueUnit::kPaneUnit);
}

void CTechAnalysisBOLL::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  const double width = params_[1];
  int32_t* mb = lines_[0].data();
  int32_t* up = lines_[1].data();
  int32_t* down = lines_[2].data();
  const int start = std::max(first, n - 1);
  for (int t = first; t < std::min(end, start); ++t) mb[t] = up[t] = down[t] = kUndefined;
  if (start >= end) return;
  // The closes are whole numbers, so their sum slides. The squared deviations from each bar's
  // own middle are whole numbers too: while their total stays below 2^53 every term and partial
  // sum is exact in double, so the total follows exactly from the sliding sums of the closes and
  // of their squares. A larger total is summed afresh, oldest close first.
  double sum = 0;
  int64_t close_sum = 0;
  __int128 square_sum = 0;
  for (int k = start - n + 1; k < start; ++k) {
    sum += r[k].close;
    close_sum += r[k].close;
    square_sum += int64_t{r[k].close} * r[k].close;
  }
  constexpr __int128 kExact = __int128{1} << 53;
  for (int t = start; t < end; ++t) {
    const int64_t in = r[t].close;
    sum += r[t].close;
    close_sum += in;
    square_sum += in * in;
    if (t > start) {
      const int64_t out = r[t - n].close;
      sum -= r[t - n].close;
      close_sum -= out;
      square_sum -= out * out;
    }
    const int64_t middle = static_cast<int64_t>(sum / n);  // an average of int32 closes
    // Σ (C - M)² = Σ C² - M × (2 Σ C - n M)
    const __int128 exact =
        square_sum - middle * (2 * static_cast<__int128>(close_sum) - __int128{n} * middle);
    double squares = 0;
    if (exact < kExact) {
      squares = static_cast<double>(static_cast<int64_t>(exact));
    } else {
      for (int k = t - n + 1; k <= t; ++k) {
        const double d = static_cast<double>(r[k].close - middle);
        squares += d * d;
      }
    }
    // A width large enough to push a band out of int32 makes that band undefined.
    const int64_t band = TruncateWide(width * std::sqrt(squares / n));
    mb[t] = static_cast<int32_t>(middle);
    up[t] = Narrow(middle + band);
    down[t] = Narrow(middle - band);
  }
}

}  // namespace yilan::analysis_reference
