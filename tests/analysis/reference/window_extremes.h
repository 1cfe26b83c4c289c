// Highest high and lowest low over windows of bars: one window scanned afresh, or every window of
// a run of bars at a constant cost per bar.
#pragma once

#include <algorithm>
#include <vector>

#include "reference/kline_record.h"

namespace yilan::analysis_reference {

struct Extremes {
  int32_t highest;
  int32_t lowest;
};

// Over bars [from, to], which must not be empty.
inline Extremes ExtremesOf(const KLineRecord* r, int from, int to) {
  Extremes e{r[from].high, r[from].low};
  for (int k = from + 1; k <= to; ++k) {
    e.highest = std::max(e.highest, r[k].high);
    e.lowest = std::min(e.lowest, r[k].low);
  }
  return e;
}

// Runs of bars longer than this are best taken in pieces, so that the buffers stay in cache.
inline constexpr int kExtremesChunk = 4096;

// The extremes of every n-bar window ending in a run of bars. The bars are cut into blocks of n;
// a window covers the tail of one block and the head of the next, so its extremes are those of
// the block suffix and prefix it spans: three comparisons per bar whatever n is, no branches on
// the prices. Buffers are kept between calls.
class SlidingExtremes {
 public:
  // Windows [t - n + 1, t] for t in [first, end); first - n + 1 must be >= 0 and first < end.
  // Highest(t) and Lowest(t) then read the results.
  void Compute(const KLineRecord* r, int n, int first, int end) {
    first_ = first;
    const int count = end - first;
    highest_.resize(count);
    lowest_.resize(count);
    if (count <= 2 || n <= 2) {
      for (int t = first; t < end; ++t) {
        const Extremes e = ExtremesOf(r, t - n + 1, t);
        highest_[t - first] = e.highest;
        lowest_[t - first] = e.lowest;
      }
      return;
    }
    const int from = first - n + 1;
    const int length = end - from;
    suffix_high_.resize(length);
    suffix_low_.resize(length);
    int32_t* sh = suffix_high_.data();
    int32_t* sl = suffix_low_.data();
    const KLineRecord* b = r + from;
    // Suffix extremes within each block, walking every block from its end.
    for (int block = 0; block < length; block += n) {
      const int last = std::min(block + n, length) - 1;
      int32_t hi = b[last].high, lo = b[last].low;
      sh[last] = hi;
      sl[last] = lo;
      for (int i = last - 1; i >= block; --i) {
        hi = std::max(hi, b[i].high);
        lo = std::min(lo, b[i].low);
        sh[i] = hi;
        sl[i] = lo;
      }
    }
    // Prefix extremes of the block holding each window's last bar, carried forward.
    int32_t* out_high = highest_.data();
    int32_t* out_low = lowest_.data();
    int j = n - 1;  // the window's last bar, relative to `from`
    int in_block = j % n;
    int32_t ph = b[j - in_block].high, pl = b[j - in_block].low;
    for (int k = j - in_block + 1; k <= j; ++k) {
      ph = std::max(ph, b[k].high);
      pl = std::min(pl, b[k].low);
    }
    for (int i = 0; i < count; ++i, ++j) {
      if (i > 0) {
        if (++in_block == n) {
          in_block = 0;
          ph = b[j].high;
          pl = b[j].low;
        } else {
          ph = std::max(ph, b[j].high);
          pl = std::min(pl, b[j].low);
        }
      }
      out_high[i] = std::max(sh[i], ph);
      out_low[i] = std::min(sl[i], pl);
    }
  }

  int32_t Highest(int t) const { return highest_[t - first_]; }
  int32_t Lowest(int t) const { return lowest_[t - first_]; }
  const int32_t* HighestFrom() const { return highest_.data(); }
  const int32_t* LowestFrom() const { return lowest_.data(); }

 private:
  int first_ = 0;
  std::vector<int32_t> highest_, lowest_, suffix_high_, suffix_low_;
};

}  // namespace yilan::analysis_reference
