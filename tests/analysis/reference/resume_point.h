// Saved running state of an indicator whose bars depend on every bar before them (MACD's
// averages, RSI's smoothed rises and falls, SAR's run, ...). The state before the last computed
// bar and after it are kept, so that the update of the last bar after a pushed quote, or one
// appended bar, continues from there with exactly the values a computation from bar 0 gives.
// Any other first bar computes from bar 0.
#pragma once

#include <cstdint>

namespace yilan::analysis_reference {

template <class State>
class ResumePoint {
 public:
  // The bar to start from for a computation whose first changed bar is `first`, with `state`
  // set to the state before that bar. `epoch` is the indicator's data epoch (see
  // CTechAnalysisObj::Epoch): a change of parameters or a shrink of the lines forgets the state.
  int Start(int first, uint64_t epoch, State& state) const {
    if (valid_ && epoch == epoch_) {
      if (first == end_) {
        state = at_end_;
        return first;
      }
      if (first == end_ - 1) {
        state = before_last_;
        return first;
      }
    }
    state = State{};
    return 0;
  }

  // Called with the state before bar end - 1 while computing it.
  void KeepBeforeLast(const State& state) { before_last_ = state; }

  // Called once the bars up to `end` are computed.
  void KeepEnd(int end, uint64_t epoch, const State& state) {
    at_end_ = state;
    end_ = end;
    epoch_ = epoch;
    valid_ = true;
  }

 private:
  State before_last_{};
  State at_end_{};
  int end_ = 0;
  uint64_t epoch_ = 0;
  bool valid_ = false;
};

}  // namespace yilan::analysis_reference
