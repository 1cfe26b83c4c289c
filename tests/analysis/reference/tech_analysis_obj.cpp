/*
 * Holds what every indicator shares: its parameters, its int32 lines with one value per bar, its
 * display settings and a pane's value range. Parameters are read from and written to a settings
 * store as semicolon-separated text, keyed by the indicator and period names. New parameters,
 * fewer bars and a reset bump the epoch that Calc methods pass to their resume points. Calc
 * methods check their arguments with CanCalc.
 */
#include "reference/tech_analysis_obj.h"

#include <algorithm>
#include <climits>

#include "base/gbk_codec.h"
#include "base/settings_store.h"

namespace yilan::analysis_reference {
namespace {

// "日线" in GBK: the period whose parameters an indicator starts with.
constexpr std::string_view kDailyPeriodGbk = "\xC8\xD5\xCF\xDF";

// Undefined values are skipped, so they never widen the range.
void Fold(int32_t v, int32_t& minimum, int32_t& maximum) {
  if (v == kUndefined) return;
  if (v > maximum) maximum = v;
  if (v < minimum) minimum = v;
}

}  // namespace

// Each piece between semicolons becomes a value. Empty pieces are dropped, and leading blanks and
// one sign are skipped. Digits are read up to the first other character, so "20; 2;" gives {20, 2}
// and "x" gives 0. Magnitudes saturate at 2^31 before the sign is applied, so "-2147483648" gives
// INT32_MIN and larger numbers clamp to the int32 ends.
std::vector<int32_t> ParseParamString(std::string_view text) {
  std::vector<int32_t> values;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t semi = text.find(';', pos);
    if (semi == std::string_view::npos) semi = text.size();
    std::string_view piece = text.substr(pos, semi - pos);
    pos = semi + 1;
    if (piece.empty()) continue;
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    int64_t v = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
      v = std::min<int64_t>(v * 10 + (piece[i] - '0'), int64_t{INT32_MAX} + 1);
    }
    if (negative) v = -v;
    values.push_back(static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
  }
  return values;
}

void CTechAnalysisObj::ResetIndicator(std::string_view name, int param_count, int line_count,
                                      int reference_count) {
  // Negative counts give empty lists; new lines stay empty until ResizeLines.
  params_.assign(std::max(param_count, 0), 0);
  reference_values_.assign(std::max(reference_count, 0), 0);
  lines_.assign(std::max(line_count, 0), {});
  line_colours_.resize(lines_.size());
  for (size_t k = 0; k < line_colours_.size(); ++k) {
    line_colours_[k] = kFirstLineColour + static_cast<int>(k);
  }
  bar_count_ = 0;
  maximum_ = INT32_MIN;
  minimum_ = INT32_MAX;
  name_ = name;
  line_names_.clear();
  period_name_ = kDailyPeriodGbk;
  label_colour_ = kLabelColour;
  BumpEpoch();
}

void CTechAnalysisObj::ResizeLines(int n) {
  if (n <= 0) {
    for (auto& line : lines_) line = {};
    bar_count_ = 0;
    BumpEpoch();
    return;
  }
  if (n == bar_count_) return;
  // Only shrinking bumps the epoch; growing keeps the values already computed.
  if (n < bar_count_) BumpEpoch();
  // New bars start undefined until Calc fills them.
  for (auto& line : lines_) line.resize(n, kUndefined);
  bar_count_ = n;
}

void CTechAnalysisObj::SetParam(int k, int32_t value) {
  // Out-of-range indices and unchanged values are ignored, so they do not bump the epoch.
  if (k < 0 || k >= ParamCount() || params_[k] == value) return;
  params_[k] = value;
  BumpEpoch();
}

void CTechAnalysisObj::OrderParams(int low, int high) {
  if (params_[high] < params_[low]) {
    std::swap(params_[low], params_[high]);
    BumpEpoch();
  }
}

void CTechAnalysisObj::ApplyParams(std::span<const int32_t> values) {
  size_t n = std::min(params_.size(), values.size());
  for (size_t k = 0; k < n; ++k) SetParam(static_cast<int>(k), values[k]);
}

void CTechAnalysisObj::ApplyAverageParams(std::span<const int32_t> values, bool lines_follow) {
  // Values beyond kMaxAverageLines are ignored. More values than parameters rebuild the indicator,
  // which also resets its period name, and then restore the bar count with undefined values.
  const int n = std::min<int>(static_cast<int>(values.size()), kMaxAverageLines);
  if (n <= 0) return;
  if (n > ParamCount()) {
    const int bars = bar_count_;
    ResetIndicator(name_, n, n, 0);
    ResizeLines(bars);
    for (int k = 0; k < n; ++k) line_colours_[k] = kFirstLineColour + 1 + k;
  } else if (lines_follow) {
    params_.resize(n);
    lines_.resize(n);
    line_colours_.resize(n);
  } else {
    params_.resize(n);
  }
  line_names_.clear();
  for (int k = 0; k < n; ++k) {
    params_[k] = values[k];
    // For example, {5, 10} gives "5PMA;10PMA;".
    line_names_ += std::to_string(values[k]) + "PMA;";
  }
  BumpEpoch();
}

void CTechAnalysisObj::LoadParams(const base::SettingsStore& store, std::string_view period_name) {
  std::string text = store.ReadText(base::GbkToUtf8(name_), base::GbkToUtf8(period_name));
  std::vector<int32_t> values = ParseParamString(text);
  // Text with no values leaves the parameters and the period name unchanged.
  if (values.empty()) return;
  ApplyParams(values);
  period_name_ = period_name;
}

std::string CTechAnalysisObj::ParamString() const {
  std::string text;
  // Each value is followed by a semicolon, which ParseParamString skips as an empty piece.
  for (int32_t v : params_) text += std::to_string(v) + ";";
  return text;
}

bool CTechAnalysisObj::SaveParams(base::SettingsStore& store) const {
  return store.WriteText(base::GbkToUtf8(name_), base::GbkToUtf8(period_name_), ParamString());
}

bool CTechAnalysisObj::CanCalc(std::span<const KLineRecord> records, int first, int end,
                               bool required_params) const {
  // Rejects empty or negative ranges, and ends beyond the bars held or the records given.
  if (first >= end || first < 0 || bar_count_ < end) return false;
  if (records.size() < static_cast<size_t>(end)) return false;
  if (required_params) {
    for (int32_t p : params_) {
      if (p < 1) return false;
    }
  }
  return true;
}

void CTechAnalysisObj::CalcRange(std::span<const KLineRecord> records, ValueScale& pane, int first,
                                 int end, bool reset) {
  // Hundredths set the pane's divisor before any early return, so even an empty indicator shows
  // two decimals.
  if (value_unit_ == ValueUnit::kHundredths) {
    pane.divisor = 100;
    pane.decimals = 2;
  }
  if (bar_count_ == 0) {
    maximum_ = INT32_MIN;
    minimum_ = INT32_MAX;
    return;
  }
  if (range_rule_ == RangeRule::kNone) return;
  if (range_rule_ == RangeRule::kFixed) {
    // The fixed range does not depend on the bars; restoring it here keeps it after the
    // indicator was once empty.
    SetFixedRange();
    return;
  }
  if (first >= end || first < 0 || bar_count_ < end) return;
  if (records.size() < static_cast<size_t>(end)) return;
  // Without reset, the range only grows from its earlier extremes; a volume pane starts at 0.
  if (reset) {
    maximum_ = INT32_MIN;
    minimum_ = range_rule_ == RangeRule::kVolume ? 0 : INT32_MAX;
  }
  switch (range_rule_) {
    case RangeRule::kVolume:
      // A volume pane never folds the lines.
      for (int t = first; t < end; ++t) maximum_ = std::max(maximum_, records[t].volume);
      return;
    case RangeRule::kPrice:
    case RangeRule::kPriceAndFirstLine:
    case RangeRule::kPriceAndLines:
      for (int t = first; t < end; ++t) {
        maximum_ = std::max(maximum_, records[t].high);
        minimum_ = std::min(minimum_, records[t].low);
      }
      break;
    default:
      break;
  }
  int line_end = 0;
  if (range_rule_ == RangeRule::kLines || range_rule_ == RangeRule::kPriceAndLines) {
    line_end = LineCount();
  } else if (range_rule_ == RangeRule::kPriceAndFirstLine) {
    line_end = std::min(1, LineCount());
  }
  for (int k = 0; k < line_end; ++k) {
    for (int t = first; t < end; ++t) Fold(lines_[k][t], minimum_, maximum_);
  }
}

int32_t CTechAnalysisObj::LookBack() const {
  int32_t largest = 0;
  for (size_t k = 0; k < params_.size(); ++k) {
    // The first parameter seeds the maximum even when it is negative: {-3, -5} gives -3, and no
    // parameters give 0.
    if (k == 0 || params_[k] > largest) largest = params_[k];
  }
  return largest;
}

int32_t CTechAnalysisObj::ReadoutValue(int line, int bar) const {
  if (line < 0 || line >= LineCount() || bar < 0 || bar >= bar_count_) return kUndefined;
  return lines_[line][bar];
}

}  // namespace yilan::analysis_reference
