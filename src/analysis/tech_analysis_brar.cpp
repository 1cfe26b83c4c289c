/*
 * Computes BR and AR over a window of n bars: each bar's four pressures against the bar before are
 * kept in a ring and summed, and each later bar adds its own and drops the oldest. BR divides
 * summed rises by summed falls, and AR divides summed pushes by summed pulls, both scaled by 20000
 * and truncated.
 */
#include "analysis/tech_analysis_brar.h"

#include <algorithm>

namespace yilan::analysis {
namespace {

struct Pressure {
  double rise, fall, push, pull;
};

// Each part is clipped at zero, and the differences are taken in 64 bits so int32 prices cannot
// overflow them.
Pressure PressureOf(const KLineRecord& bar, const KLineRecord& prev) {
  return {static_cast<double>(std::max<int64_t>(0, int64_t{bar.high} - prev.close)),
          static_cast<double>(std::max<int64_t>(0, int64_t{prev.close} - bar.low)),
          static_cast<double>(std::max<int64_t>(0, int64_t{bar.high} - bar.open)),
          static_cast<double>(std::max<int64_t>(0, int64_t{bar.open} - bar.low))};
}

}  // namespace

CTechAnalysisBRAR::CTechAnalysisBRAR() {
  ResetIndicator("BRAR", 1, 2, 0);
  params_ = {26};
  line_names_ = "BR;AR";
  SetRange(RangeRule::kLines, ValueUnit::kHundredths);
}

void CTechAnalysisBRAR::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  int32_t* br = lines_[0].data();
  int32_t* ar = lines_[1].data();
  // Bar k reads bar k - 1, so a full window exists only from bar n on, and earlier bars get the
  // undefined value.
  const int start = std::max(first, n);
  for (int t = first; t < std::min(end, start); ++t) br[t] = ar[t] = kUndefined;
  if (start >= end) return;
  // Sums of whole numbers in double are exact, so the window slides.
  window_.resize(static_cast<size_t>(n) * 4);
  double* slot = window_.data();
  Pressure sum{0, 0, 0, 0};
  // Fills slots 0 to n - 1 with the window ending at start, oldest first, so slot 0 is the first
  // to leave.
  for (int k = start - n + 1; k <= start; ++k) {
    const Pressure p = PressureOf(r[k], r[k - 1]);
    sum.rise += p.rise;
    sum.fall += p.fall;
    sum.push += p.push;
    sum.pull += p.pull;
    double* s = slot + 4 * (k - (start - n + 1));
    s[0] = p.rise;
    s[1] = p.fall;
    s[2] = p.push;
    s[3] = p.pull;
  }
  int oldest = 0;  // the slot of bar t - n
  for (int t = start; t < end; ++t) {
    if (t > start) {
      const Pressure in = PressureOf(r[t], r[t - 1]);
      double* out = slot + 4 * oldest;
      sum.rise += in.rise - out[0];
      sum.fall += in.fall - out[1];
      sum.push += in.push - out[2];
      sum.pull += in.pull - out[3];
      out[0] = in.rise;
      out[1] = in.fall;
      out[2] = in.push;
      out[3] = in.pull;
      if (++oldest == n) oldest = 0;
    }
    // Both quotients in one division; a zero sum gives a quotient that is not used.
    const DoublePair q = DoublePair{sum.rise, sum.push} / DoublePair{sum.fall, sum.pull};
    // For example, rises summing to 30 over falls summing to 20 give 1.5 × 20000 = 30000, and a
    // zero on either side gives 0.
    br[t] = sum.rise != 0 && sum.fall != 0 ? Truncate(q[0] * 20000.0) : 0;
    ar[t] = sum.push != 0 && sum.pull != 0 ? Truncate(q[1] * 20000.0) : 0;
  }
}

}  // namespace yilan::analysis
