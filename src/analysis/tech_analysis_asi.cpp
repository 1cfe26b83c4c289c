#include "analysis/tech_analysis_asi.h"

#include <algorithm>
#include <cstdlib>

namespace yilan::analysis {
namespace {

// The swing index of a bar against the bar before. The differences of int32 prices are taken
// in 64 bits, where they cannot overflow; the results are the same wherever int32 holds them.
int64_t SwingIndex(const KLineRecord& bar, const KLineRecord& prev) {
  const int64_t a = std::llabs(int64_t{bar.high} - prev.close);
  const int64_t b = std::llabs(int64_t{bar.low} - prev.close);
  const int64_t e = std::llabs(int64_t{bar.high} - prev.low);
  const int64_t d = std::llabs(int64_t{prev.close} - prev.open);
  const int64_t x = bar.close + (int64_t{bar.close} - bar.open) / 2 - prev.open;
  const int64_t k = std::max(a, b);
  // Masks, not selects (which the compiler makes branches of): which difference is largest
  // changes from bar to bar.
  const int64_t a_first = Mask(a >= b);
  const int64_t larger_first = ((a + b / 2) & a_first) | ((b + a / 2) & ~a_first);
  const int64_t e_largest = Mask(k < e);
  const int64_t range = ((e & e_largest) | (larger_first & ~e_largest)) + d / 4;
  if (3 * range == 0) return 0;
  return TruncateWide(static_cast<double>(k) * static_cast<double>(x) * 50.0 /
                      static_cast<double>(3 * range));
}

}  // namespace

CTechAnalysisASI::CTechAnalysisASI() {
  ResetIndicator("ASI", 0, 1, 0);
  line_names_ = "ASI";
  SetRange(RangeRule::kLines, ValueUnit::kHundredths);
}

// A running sum like OBV's: kept in 64 bits so that it never wraps, shown as undefined on a bar
// whose sum no int32 holds.
void CTechAnalysisASI::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, false)) return;
  const KLineRecord* r = records.data();
  int32_t* asi = lines_[0].data();
  State s;
  int start = resume_.Start(first, Epoch(), s);
  if (start < first && first >= 2 && asi[first - 1] != kUndefined) {
    start = first;
    s.asi = asi[first - 1];
  }
  for (int t = start; t < end; ++t) {
    if (t == end - 1) resume_.KeepBeforeLast(s);
    if (t == 0) {
      asi[0] = kUndefined;
      continue;
    }
    // Bar 1 does not add to bar 0, which has no value.
    s.asi = (t == 1 ? 0 : s.asi) + SwingIndex(r[t], r[t - 1]);
    asi[t] = Narrow(s.asi);
  }
  resume_.KeepEnd(end, Epoch(), s);
}

}  // namespace yilan::analysis
