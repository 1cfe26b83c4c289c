// The simple moving average of one bar field, shared by the price averages over the candles
// (KLINE) and the volume averages over the volume bars (VOL).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "analysis/indicator_math.h"
#include "analysis/kline_record.h"

namespace yilan::analysis {

// Fills line[first, end) with the int32 average of `Field` over the n bars ending at each bar;
// bars before the first full window are undefined. n must be at least 1: what a shorter period
// means is each indicator's own rule. The sum of n int32 values can leave int32 (index volumes
// in lots reach 10^9 a day, long periods of high prices), so it is kept in 64 bits; the average
// of int32 values always fits. The sum slides: integer sums are exact in any order.
template <int32_t KLineRecord::*Field>
void SimpleAverage(std::span<const KLineRecord> records, int n, int first, int end, int32_t* line) {
  const KLineRecord* r = records.data();
  const int start = std::max(first, n - 1);
  for (int t = first; t < std::min(end, start); ++t) line[t] = kUndefined;
  if (start >= end) return;
  if (n < (1 << 21)) {
    // Below 2^21 bars the sum of n int32 values is a whole number under 2^52: exact in double,
    // and the truncated double quotient of such a number by n is its integer quotient. The
    // double division is the quicker of the two.
    const double per = n;
    double sum = 0;
    for (int t = start - n + 1; t <= start; ++t) sum += r[t].*Field;
    line[start] = static_cast<int32_t>(sum / per);
    // Two bars per division: the divider takes a pair in the time of one.
    const DoublePair per_pair = {per, per};
    int t = start + 1;
    for (; t + 2 <= end; t += 2) {
      DoublePair sums;
      sum += static_cast<double>(r[t].*Field - int64_t{r[t - n].*Field});
      sums[0] = sum;
      sum += static_cast<double>(r[t + 1].*Field - int64_t{r[t + 1 - n].*Field});
      sums[1] = sum;
      const DoublePair q = sums / per_pair;
      line[t] = static_cast<int32_t>(q[0]);
      line[t + 1] = static_cast<int32_t>(q[1]);
    }
    for (; t < end; ++t) {
      sum += static_cast<double>(r[t].*Field - int64_t{r[t - n].*Field});
      line[t] = static_cast<int32_t>(sum / per);
    }
    return;
  }
  int64_t sum = 0;
  for (int t = start - n + 1; t <= start; ++t) sum += r[t].*Field;
  line[start] = static_cast<int32_t>(sum / n);
  for (int t = start + 1; t < end; ++t) {
    sum += r[t].*Field - int64_t{r[t - n].*Field};
    line[t] = static_cast<int32_t>(sum / n);
  }
}

}  // namespace yilan::analysis
