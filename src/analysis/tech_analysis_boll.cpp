#include "analysis/tech_analysis_boll.h"

#include <algorithm>
#include <cmath>

namespace yilan::analysis {

CTechAnalysisBOLL::CTechAnalysisBOLL() {
  ResetIndicator("BOLL", 2, 3, 0);
  params_ = {20, 2};
  line_names_ = "MB;UP;DOWN";
  SetRange(RangeRule::kPriceAndLines, ValueUnit::kPaneUnit);
}

// Closes within 2^21 of each other: measured from the lowest close K, with D = C - K, the total
// is Σ D² - (M - K) × (2 Σ D - n (M - K)), every term of which 64 bits hold for n below 2^19.
// The same whole number as the wide form gives, with no 128-bit arithmetic.
void CTechAnalysisBOLL::CalcNarrow(const KLineRecord* r, int n, double width, int start, int end,
                                   int32_t base) {
  int32_t* mb = lines_[0].data();
  int32_t* up = lines_[1].data();
  int32_t* down = lines_[2].data();
  // The closes are whole numbers below 2^31 and n is below 2^19: their double sum is exact, so
  // it is kept as an integer, and the truncated double quotient by n is the integer one.
  int64_t sum = 0, offset_sum = 0, square_sum = 0;
  for (int k = start - n + 1; k < start; ++k) {
    const int64_t d = int64_t{r[k].close} - base;
    sum += r[k].close;
    offset_sum += d;
    square_sum += d * d;
  }
  constexpr int64_t kExact = int64_t{1} << 53;
  const DoublePair per_bar = {static_cast<double>(n), static_cast<double>(n)};
  constexpr int kChunk = 2048;
  squares_.resize(std::min(end - start, kChunk) + 1);
  double* squares = squares_.data();
  for (int from = start; from < end; from += kChunk) {
    const int to = std::min(end, from + kChunk);
    // First the middles and the totals of squares, then the bands two bars at a time: the
    // divider and the square root take a pair in the time of one.
    for (int t = from; t < to; ++t) {
      const int64_t in = int64_t{r[t].close} - base;
      sum += r[t].close;
      offset_sum += in;
      square_sum += in * in;
      if (t > start) {
        const int64_t out = int64_t{r[t - n].close} - base;
        sum -= r[t - n].close;
        offset_sum -= out;
        square_sum -= out * out;
      }
      const int64_t middle = WholeQuotient(sum, per_bar[0]);
      const int64_t shift = middle - base;
      const int64_t exact = square_sum - shift * (2 * offset_sum - int64_t{n} * shift);
      double total = 0;
      if (exact < kExact) {
        total = static_cast<double>(exact);
      } else {
        for (int k = t - n + 1; k <= t; ++k) {
          const double d = static_cast<double>(r[k].close - middle);
          total += d * d;
        }
      }
      squares[t - from] = total;
      mb[t] = static_cast<int32_t>(middle);
    }
    squares[to - from] = 0;  // the partner of an odd last bar
    for (int t = from; t < to; t += 2) {
      const DoublePair deviation = SqrtPair(LoadPair(squares + (t - from)) / per_bar);
      for (int k = 0; k < 2 && t + k < to; ++k) {
        const int64_t middle = mb[t + k];
        const int64_t band = TruncateWide(width * deviation[k]);
        up[t + k] = Narrow(middle + band);
        down[t + k] = Narrow(middle - band);
      }
    }
  }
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
  const int from = start - n + 1;
  int32_t lowest = r[from].close, highest = lowest;
  for (int k = from + 1; k < end; ++k) {
    lowest = std::min(lowest, r[k].close);
    highest = std::max(highest, r[k].close);
  }
  if (n < (1 << 19) && int64_t{highest} - lowest < (1 << 21)) {
    CalcNarrow(r, n, width, start, end, lowest);
    return;
  }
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

}  // namespace yilan::analysis
