// Window sums of doubles that are not whole numbers cannot slide (adding and removing terms
// changes the rounding), so every window is summed afresh, oldest term first. Many windows are
// summed side by side, two to a vector register: each lane keeps its own window's order, so the
// results are those of one sum at a time.
#pragma once

#include "analysis/indicator_math.h"

namespace yilan::analysis {

// out[i] = x[i] + x[i + 1] + ... + x[i + n - 1], summed from 0.0 left to right, for i < count.
inline void OrderedWindowSums(const double* x, int n, int count, double* out) {
  int i = 0;
  // Sixteen windows at a time in eight independent registers: enough sums in flight to keep
  // both adders busy while each sum waits for its previous add.
  for (; i + 16 <= count; i += 16) {
    DoublePair a0{}, a1{}, a2{}, a3{}, a4{}, a5{}, a6{}, a7{};
    const double* p = x + i;
    for (int j = 0; j < n; ++j, ++p) {
      a0 += LoadPair(p);
      a1 += LoadPair(p + 2);
      a2 += LoadPair(p + 4);
      a3 += LoadPair(p + 6);
      a4 += LoadPair(p + 8);
      a5 += LoadPair(p + 10);
      a6 += LoadPair(p + 12);
      a7 += LoadPair(p + 14);
    }
    StorePair(out + i, a0);
    StorePair(out + i + 2, a1);
    StorePair(out + i + 4, a2);
    StorePair(out + i + 6, a3);
    StorePair(out + i + 8, a4);
    StorePair(out + i + 10, a5);
    StorePair(out + i + 12, a6);
    StorePair(out + i + 14, a7);
  }
  for (; i + 4 <= count; i += 4) {
    double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
    const double* p = x + i;
    for (int j = 0; j < n; ++j) {
      a0 += p[j];
      a1 += p[j + 1];
      a2 += p[j + 2];
      a3 += p[j + 3];
    }
    out[i] = a0;
    out[i + 1] = a1;
    out[i + 2] = a2;
    out[i + 3] = a3;
  }
  for (; i < count; ++i) {
    double a = 0;
    for (int j = 0; j < n; ++j) a += x[i + j];
    out[i] = a;
  }
}

}  // namespace yilan::analysis
