/*
 * Computes Williams' %R for up to three periods. Each line is stored as 10000 minus the close's
 * distance below the window's highest high, taken as a share of the window's range. The line names
 * are rebuilt from the periods after each load or profile step.
 */
#include "reference/tech_analysis_wr.h"

#include <algorithm>

#include "reference/window_extremes.h"

namespace yilan::analysis_reference {

CTechAnalysisWR::CTechAnalysisWR() {
  ResetIndicator("W%R", 3, 3, 3);
  axis_options_ = 86;
  params_ = {10, 0, 0};
  line_names_ = "10WR;0WR;0WR";
  reference_values_ = {2000, 5000, 8000};
  SetRange(RangeRule::kFixed, ValueUnit::kHundredths);
  SetFixedRange();
}

void CTechAnalysisWR::RebuildLineNames() {
  line_names_.clear();
  for (int k = 0; k < 3; ++k) {
    if (k > 0) line_names_ += ';';
    line_names_ += std::to_string(params_[k]) + "WR";
  }
}

void CTechAnalysisWR::LoadParams(const base::SettingsStore& store, std::string_view period_name) {
  CTechAnalysisObj::LoadParams(store, period_name);
  RebuildLineNames();
}

void CTechAnalysisWR::ApplyParams(std::span<const int32_t> values) {
  CTechAnalysisObj::ApplyParams(values);
  RebuildLineNames();
}

int32_t CTechAnalysisWR::ReadoutValue(int line, int bar) const {
  const int32_t v = CTechAnalysisObj::ReadoutValue(line, bar);
  // An undefined value stays undefined; a stored 7000 reads as 3000.
  return v == kUndefined ? kUndefined : Narrow(10000 - int64_t{v});
}

void CTechAnalysisWR::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, false)) return;
  const KLineRecord* r = records.data();
  for (int k = 0; k < 3; ++k) {
    int32_t* wr = lines_[k].data();
    const int n = params_[k];
    // A period below 1 blanks only its own line; the other lines are still computed.
    if (n < 1) {
      std::fill(wr + first, wr + end, kUndefined);
      continue;
    }
    const int start = std::max(first, n - 1);
    for (int t = first; t < std::min(end, start); ++t) wr[t] = kUndefined;
    // Bars are taken in chunks of kExtremesChunk so that the buffers of the extremes stay small.
    for (int from = start; from < end; from += kExtremesChunk) {
      const int to = std::min(end, from + kExtremesChunk);
      extremes_.Compute(r, n, from, to);
      // Shifted back by `from` so that highest[t] and lowest[t] index by bar.
      const int32_t* highest = extremes_.HighestFrom() - from;
      const int32_t* lowest = extremes_.LowestFrom() - from;
      for (int t = from; t < to; ++t) {
        const int64_t range = int64_t{highest[t]} - lowest[t];
        // High 120, low 100 and close 105 give 15 × 10000 / 20 = 7500, stored as 2500; a flat
        // window gives 0 and stores 10000.
        const int32_t ratio = range == 0
                                  ? 0
                                  : Truncate(static_cast<double>(int64_t{highest[t]} - r[t].close) *
                                             10000.0 / static_cast<double>(range));
        wr[t] = ratio == kUndefined ? kUndefined : Narrow(10000 - int64_t{ratio});
      }
    }
  }
}

}  // namespace yilan::analysis_reference
