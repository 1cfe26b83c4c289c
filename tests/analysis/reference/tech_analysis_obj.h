// The base of every technical indicator: its parameters, one int32 array per output line, the
// value range of the visible bars and the persistence of its parameters per K-line period.
// The formulas live in one derived class per indicator; the chart pane that hosts an indicator
// resizes its lines, calls Calc with the first changed bar, then CalcRange, then draws.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reference/indicator_math.h"
#include "reference/kline_record.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::analysis_reference {

// How CalcRange finds the value range of the visible bars.
enum class RangeRule {
  kLines,              // every line over the bars
  kPrice,              // highs and lows of the bars, lines not included
  kPriceAndFirstLine,  // the price rule, then line 0
  kPriceAndLines,      // the price rule, then every line
  kVolume,             // volumes; the minimum stays 0
  kFixed,              // 0 .. 10000
  kNone,               // nothing at all
};

// Whether the range rule also switches the pane to hundredths (divisor 100, 2 decimals).
enum class ValueUnit { kPaneUnit, kHundredths };

// The divisor and decimals with which a pane shows the values of its indicator.
struct ValueScale {
  int divisor = 1000;
  int decimals = 2;
};

// Axis option bits handed to the pane.
inline constexpr int32_t kAxisSmallFont = 0x01;
inline constexpr int32_t kAxisDottedGrid = 0x02;
inline constexpr int32_t kAxisSigned = 0x04;
inline constexpr int32_t kAxisLabelBottom = 0x08;
inline constexpr int32_t kAxisLabelTop = 0x10;
inline constexpr int32_t kAxisNone = 0x20;
inline constexpr int32_t kAxisInverted = 0x40;

// Display colour numbers used by the indicators (resolved by the display settings).
inline constexpr int kLabelColour = 20;
inline constexpr int kFirstLineColour = 35;

// A hand-edited profile could list any number of averages; the line names of the original
// record hold 127 characters, which sixteen "%dPMA;" pieces always fit.
inline constexpr int kMaxAverageLines = 16;

class CTechAnalysisObj {
 public:
  virtual ~CTechAnalysisObj() = default;
  CTechAnalysisObj(const CTechAnalysisObj&) = delete;
  CTechAnalysisObj& operator=(const CTechAnalysisObj&) = delete;

  // Loads the parameters stored for `period_name` (GBK) under the indicator's name. An absent or
  // empty entry leaves the indicator unchanged, its period name included.
  virtual void LoadParams(const base::SettingsStore& store, std::string_view period_name);
  // Stores the parameters as "%d;" pieces under (name, period name); false when the store
  // could not be saved.
  bool SaveParams(base::SettingsStore& store) const;
  // The stored form of the parameters: 12, 26, 9 gives "12;26;9;".
  std::string ParamString() const;
  // Takes the first min(parameter count, values) values as the parameters; the stored-profile
  // step of LoadParams. KLINE and VOL grow to more lines instead.
  virtual void ApplyParams(std::span<const int32_t> values);

  // Computes bars [first, end) of every line (some classes from bar 0, see each class). Bars
  // before `first` must be those of the previous computation. Nothing happens when first >= end,
  // first < 0, the bar count or the records are shorter than end, or a required parameter is
  // below 1.
  virtual void Calc(std::span<const KLineRecord> records, int first, int end) = 0;

  // Folds the values of bars [first, end) into Minimum()/Maximum() by the class's range rule;
  // `reset` restarts them first. Hundredths classes set the pane's divisor 100 and decimals 2.
  virtual void CalcRange(std::span<const KLineRecord> records, ValueScale& pane, int first, int end,
                         bool reset);

  // How many bars before the first visible one the indicator needs.
  virtual int32_t LookBack() const;

  // Whether every parameter must be at least 1 for Calc to compute anything. KLINE, VOL and W%R
  // answer false: a period below 1 only leaves its own line undefined (or, for VOL, as it was).
  virtual bool ParamsRequired() const { return true; }

  // The value the readout shows for a line at a bar (before the pane's divisor); the undefined
  // value when there is none. W%R shows 10000 minus the stored value.
  virtual int32_t ReadoutValue(int line, int bar) const;

  // Keeps the first min(n, bar count) values of every line; n <= 0 frees them.
  void ResizeLines(int n);

  const std::string& Name() const { return name_; }
  const std::string& PeriodName() const { return period_name_; }
  const std::string& LineNames() const { return line_names_; }
  int32_t AxisOptions() const { return axis_options_; }
  int GridRows() const { return grid_rows_; }
  int LabelColour() const { return label_colour_; }
  RangeRule Rule() const { return range_rule_; }
  ValueUnit Unit() const { return value_unit_; }

  int ParamCount() const { return static_cast<int>(params_.size()); }
  const std::vector<int32_t>& Params() const { return params_; }
  void SetParam(int k, int32_t value);

  int BarCount() const { return bar_count_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const std::vector<int32_t>& Line(int k) const { return lines_[k]; }
  int LineColour(int k) const { return line_colours_[k]; }
  const std::vector<int32_t>& ReferenceValues() const { return reference_values_; }

  int32_t Maximum() const { return maximum_; }
  int32_t Minimum() const { return minimum_; }

  // Changes whenever saved running state stops being valid (parameters, line shrink, reset).
  uint64_t Epoch() const { return epoch_; }

 protected:
  CTechAnalysisObj() = default;

  // Frees everything and sets up `name` with zeroed parameters and references, no bars, line
  // colours 35 + k, period "日线" (GBK) and the label colour.
  void ResetIndicator(std::string_view name, int param_count, int line_count, int reference_count);

  // The common entry checks of Calc; `required_params` adds "no parameter below 1".
  bool CanCalc(std::span<const KLineRecord> records, int first, int end,
               bool required_params) const;

  void SetRange(RangeRule rule, ValueUnit unit) {
    range_rule_ = rule;
    value_unit_ = unit;
  }
  // Starts the value range at 0 .. 10000 for the fixed-range classes.
  void SetFixedRange() {
    minimum_ = 0;
    maximum_ = 10000;
  }
  void BumpEpoch() { ++epoch_; }
  // The profile step of KLINE and VOL: `values` become the periods of price or volume averages,
  // growing the indicator to more lines when there are more values than parameters; the line
  // names become "%dPMA;" of each period. `lines_follow` (KLINE) also shrinks the lines.
  void ApplyAverageParams(std::span<const int32_t> values, bool lines_follow);
  // Exchanges parameters a and b when params[a] < params[b] (DMA, TRIX).
  void OrderParams(int low, int high);

  int32_t axis_options_ = 22;
  int label_colour_ = kLabelColour;
  int grid_rows_ = 5;
  std::string name_;
  std::string period_name_;
  std::string line_names_;
  std::vector<int32_t> params_;
  int bar_count_ = 0;
  std::vector<std::vector<int32_t>> lines_;
  std::vector<int> line_colours_;
  std::vector<int32_t> reference_values_;
  int32_t maximum_ = -2147483647 - 1;
  int32_t minimum_ = 2147483647;

 private:
  RangeRule range_rule_ = RangeRule::kLines;
  ValueUnit value_unit_ = ValueUnit::kPaneUnit;
  uint64_t epoch_ = 0;
};

// Splits a stored parameter string at ";" (empty pieces skipped) and converts each piece like
// the platform's text-to-integer conversion: leading blanks, an optional sign, leading digits,
// 0 when there are none; values beyond int32 saturate.
std::vector<int32_t> ParseParamString(std::string_view text);

}  // namespace yilan::analysis_reference
