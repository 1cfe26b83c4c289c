#include "analysis/tech_analysis_sar.h"

#include <algorithm>
#include <bit>

#include "analysis/window_extremes.h"

namespace yilan::analysis {

CTechAnalysisSAR::CTechAnalysisSAR() {
  ResetIndicator("SAR", 1, 4, 0);
  params_ = {4};
  line_names_ = "SAR";
  line_colours_[2] = 49;
  line_colours_[3] = 50;
  SetRange(RangeRule::kPriceAndFirstLine, ValueUnit::kPaneUnit);
}

namespace {

constexpr int64_t kStepBits = std::bit_cast<int64_t>(0.02);

struct Lines {
  int32_t* stop;
  int32_t* flag;
  int32_t* rising;
  int32_t* falling;
};

// The bars [start, end) of the run. Each stop follows from the last: the chain from bar to bar
// is the subtraction, multiplication and addition of the new stop and its truncation. With
// kRoundInstruction the truncation stays in double (one rounding instruction instead of the
// conversions to int32 and back), and the int32 stop is taken off the chain.
template <bool kRoundInstruction, class State, class Resume>
[[gnu::always_inline]] inline void Run(const KLineRecord* r, int n, const Lines out, int start,
                                       int end, State& state, Resume& resume) {
  State s = state;  // a local copy stays in registers
  double last = start > 0 ? out.stop[start - 1] : 0;
  for (int t = start; t < end; ++t) {
    if (t == end - 1) resume.KeepBeforeLast(s);
    int32_t st, fl;  // this bar's stop and flag
    if (t < n) {
      st = fl = kUndefined;
      last = st;
    } else if (s.acceleration < 0) {
      // A run starts at the lowest low (rising) or highest high (falling) of the n bars before.
      const Extremes e = ExtremesOf(r, t - n, t - 1);
      fl = s.direction;
      st = s.direction == 0 ? e.highest : e.lowest;
      last = st;
      s.acceleration = 0.0;
      s.extreme = e.highest;
    } else {
      int32_t m = 0;  // a running maximum starting from 0
      for (int k = t - n - 1; k <= t - 2; ++k) m = std::max(m, r[k].high);
      // The step by a mask: a new extreme comes too irregularly for a branch. Adding +0.0
      // leaves the acceleration (>= +0) as it is. The bounds by branches: predicted, they keep
      // the acceleration off the chain of stops.
      s.acceleration += std::bit_cast<double>(kStepBits & Mask(m != s.extreme));
      s.extreme = m;
      if (s.direction == 1 && s.acceleration < 0.02) {
        s.acceleration = 0.02;
      } else if (s.acceleration > 0.2) {
        s.acceleration = 0.2;
      }
      const double x = (m - last) * s.acceleration + last;
      if constexpr (kRoundInstruction) {
        const double whole = __builtin_trunc(x);
        if (whole >= -2147483648.0 && whole <= 2147483647.0) [[likely]] {
          last = whole;
          st = static_cast<int32_t>(whole);
        } else {
          st = kUndefined;  // as Truncate gives it
          last = st;
        }
      } else {
        st = Truncate(x);
        last = st;
      }
      fl = st <= r[t - 1].close ? 1 : 0;
      if (fl != s.direction) {
        s.direction = fl;
        s.acceleration = -1.0;
      }
    }
    out.stop[t] = st;
    out.flag[t] = fl;
    if (st == kUndefined || fl == kUndefined || st < 1) {
      out.rising[t] = out.falling[t] = kUndefined;
    } else if (fl == 0) {
      out.rising[t] = kUndefined;
      out.falling[t] = st;
    } else {
      out.rising[t] = st;
      out.falling[t] = kUndefined;
    }
  }
  state = s;
}

#if defined(__x86_64__)
// The rounding instruction is not in the baseline instruction set; the processor is asked once.
template <class State, class Resume>
[[gnu::target("sse4.1")]] void RunRounding(const KLineRecord* r, int n, const Lines& out, int start,
                                           int end, State& s, Resume& resume) {
  Run<true>(r, n, out, start, end, s, resume);
}

bool HasRounding() {
  static const bool has = __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

}  // namespace

// The run (acceleration, direction, extreme) carries from bar 0 on; its state before the last
// bar is kept so that an update of the last bar continues from it with the values a computation
// from bar 0 gives.
void CTechAnalysisSAR::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const Lines out = {lines_[0].data(), lines_[1].data(), lines_[2].data(), lines_[3].data()};
  State s;
  const int start = resume_.Start(first, Epoch(), s);
#if defined(__x86_64__)
  if (HasRounding()) {
    RunRounding(records.data(), params_[0], out, start, end, s, resume_);
  } else {
    Run<false>(records.data(), params_[0], out, start, end, s, resume_);
  }
#else
  Run<false>(records.data(), params_[0], out, start, end, s, resume_);
#endif
  resume_.KeepEnd(end, Epoch(), s);
}

}  // namespace yilan::analysis
