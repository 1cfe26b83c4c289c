#include "analysis/tech_analysis_obv.h"

namespace yilan::analysis {

CTechAnalysisOBV::CTechAnalysisOBV() {
  ResetIndicator("OBV", 0, 1, 0);
  line_names_ = "OBV";
  SetRange(RangeRule::kLines, ValueUnit::kHundredths);
}

// The running sum leaves int32 on index data within days (close 3 000 000 × volume 3 × 10^8 ×
// 10^-6 adds about 9 × 10^8 a bar), so it is kept in 64 bits; a bar whose sum no int32 holds
// shows the undefined value, and later bars that fit again show their true value.
void CTechAnalysisOBV::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, false)) return;
  const KLineRecord* r = records.data();
  int32_t* obv = lines_[0].data();
  State s;
  int start = resume_.Start(first, Epoch(), s);
  if (start < first && obv[first - 1] != kUndefined) {
    start = first;  // the bar before holds the whole value
    s.obv = obv[first - 1];
  }
  for (int t = start; t < end; ++t) {
    if (t == end - 1) resume_.KeepBeforeLast(s);
    if (t == 0) {
      s.obv = 0;
    } else {
      const int64_t step = TruncateWide(static_cast<double>(r[t].close) * r[t].volume * 0.000001);
      // Masks, not branches: the close's move is unpredictable.
      s.obv +=
          (step & Mask(r[t].close > r[t - 1].close)) - (step & Mask(r[t].close < r[t - 1].close));
    }
    obv[t] = Narrow(s.obv);
  }
  resume_.KeepEnd(end, Epoch(), s);
}

}  // namespace yilan::analysis
