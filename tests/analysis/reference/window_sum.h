// Window sums of doubles that are not whole numbers cannot slide (adding and removing terms
// changes the rounding), so every window is summed afresh, oldest term first. Four windows are
// summed side by side: each keeps its own order, so the results are those of one sum at a time.
#pragma once

namespace yilan::analysis_reference {

// out[i] = x[i] + x[i + 1] + ... + x[i + n - 1], summed from 0.0 left to right, for i < count.
inline void OrderedWindowSums(const double* x, int n, int count, double* out) {
  int i = 0;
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

}  // namespace yilan::analysis_reference
