/*
 * Holds each indicator dialog's parameter rules in one fixed table and answers from it. It looks
 * dialogs up by indicator name, repairs stored values, works out the values a dialog opens with
 * and checks typed field texts. OpeningValues passes stored text through SanitizeStoredParams
 * before laying it over the defaults. CheckParams yields the values that FormatParamString turns
 * back into stored text.
 */
#include "analysis/indicator_params.h"

#include <algorithm>

#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis {

namespace {

// After the defaults the fields are positional: line_count, ordered, theory_action, and omitted
// ones take false, false, true. So DMA is ordered, VOL and KLINE have no theory action, and only
// KLINE has a line count.
constexpr ParamDialogRules kDialogs[] = {
    {104, "MACD", 3, {12, 26, 9}},
    {105, "DMI", 1, {7}},
    {106, "DMA", 2, {10, 50}, false, true},
    {107, "EXPMA", 2, {12, 50}},
    {108, "TRIX", 2, {12, 9}},
    {109, "BRAR", 1, {26}},
    {111, "VR", 1, {24}},
    {112, "EMV", 2, {14, 9}},
    {113, "WVAD", 1, {24}},
    {114, "RSI", 2, {6, 12}},
    {115, "W%R", 3, {10, 0, 0}},
    {116, "KDJ", 1, {9}},
    {117, "CCI", 1, {14}},
    {118, "ROC", 1, {12}},
    {119, "MIKE", 1, {25}},
    {120, "BOLL", 1, {20}},
    {145, "VOL", 2, {5, 10}, false, false, false},
    {156, "CR", 5, {26, 10, 20, 40, 62}},
    {190, "KLINE", 5, {5, 10, 20, 30, 60}, true, false, false},
};

constexpr int kDefaultLineCount = 3;

bool InRange(int32_t v) {
  return v >= kParamMin && v <= kParamMax;
}

}  // namespace

std::span<const ParamDialogRules> ParamDialogTable() {
  return kDialogs;
}

// Linear scan with an exact, case-sensitive name comparison; the first match wins.
const ParamDialogRules* ParamDialogOf(std::string_view indicator) {
  for (const ParamDialogRules& s : kDialogs) {
    if (s.indicator == indicator) return &s;
  }
  return nullptr;
}

// E.g. MACD values 12, 0, 9 give 12, 26, 9. For KLINE, whose dialog has five fields, values 5, 10,
// 20, 30, 60, 400, 90 stop at the 400 and give five values.
std::vector<int32_t> SanitizeStoredParams(std::string_view indicator,
                                          std::span<const int32_t> values,
                                          std::span<const int32_t> current) {
  const ParamDialogRules* rules = ParamDialogOf(indicator);
  std::vector<int32_t> out;
  out.reserve(values.size());
  for (size_t k = 0; k < values.size(); ++k) {
    const int32_t v = values[k];
    if (InRange(v)) {
      out.push_back(v);
    } else if (rules && k < static_cast<size_t>(rules->field_count)) {
      out.push_back(rules->defaults[k]);
    } else if (!rules && k < current.size()) {
      out.push_back(current[k]);
    } else {
      break;
    }
  }
  return out;
}

DialogValues OpeningValues(const ParamDialogRules& rules, std::string_view stored_text) {
  DialogValues d;
  d.values.assign(rules.defaults.begin(), rules.defaults.begin() + rules.field_count);
  const std::vector<int32_t> stored =
      SanitizeStoredParams(rules.indicator, ParseParamString(stored_text), d.values);
  // Stored values beyond the dialog's fields are dropped. E.g. KLINE with stored values 7, 14, 28
  // opens with 7, 14, 28, 30, 60 and a line count of 3.
  const size_t n = std::min(stored.size(), d.values.size());
  std::copy_n(stored.begin(), n, d.values.begin());
  if (rules.line_count) d.line_count = n > 0 ? static_cast<int>(n) : kDefaultLineCount;
  return d;
}

bool ParseFieldInt(std::string_view text, int32_t& value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Stops once the value passes INT32_MAX + 1, so the 64-bit accumulator cannot overflow on long
    // digit runs, and the bound still lets -2147483648 through.
    if (v > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int32_t>(v);
  return true;
}

ParamVerdict CheckParams(const ParamDialogRules& rules, std::span<const std::string> texts,
                         std::string_view line_count_text) {
  ParamVerdict verdict;
  int shown = rules.field_count;
  // The line count is checked first; a count of 0 leaves no field to check, so the verdict is kOk
  // with no values.
  if (rules.line_count) {
    int32_t count = 0;
    if (!ParseFieldInt(line_count_text, count) || count < 0 || count > kMaxParamFields) {
      verdict.check = ParamCheck::kOutOfRange;
      verdict.field = kLineCountField;
      verdict.low = 0;
      verdict.high = kMaxParamFields;
      return verdict;
    }
    shown = count;
  }
  for (int k = 0; k < shown; ++k) {
    int32_t v = 0;
    // A missing text counts as a failure; the reported field is a control id, e.g. 1004 for the
    // third field.
    const bool typed = static_cast<size_t>(k) < texts.size() && ParseFieldInt(texts[k], v);
    if (!typed || !InRange(v)) {
      verdict.check = ParamCheck::kOutOfRange;
      verdict.field = kFirstParamField + k;
      verdict.low = kParamMin;
      verdict.high = kParamMax;
      verdict.values.clear();
      return verdict;
    }
    verdict.values.push_back(v);
  }
  // Equal values pass; a kOrder verdict points at the second field and leaves low and high at 0.
  if (rules.ordered && verdict.values.size() >= 2 && verdict.values[1] < verdict.values[0]) {
    verdict.check = ParamCheck::kOrder;
    verdict.field = kFirstParamField + 1;
    verdict.values.clear();
  }
  return verdict;
}

std::string FormatParamString(std::span<const int32_t> values) {
  std::string text;
  for (int32_t v : values) text += std::to_string(v) + ";";
  return text;
}

std::string RangeMessage(int32_t low, int32_t high) {
  return "请输入一个介于 " + std::to_string(low) + " 和 " + std::to_string(high) + " 之间的整数。";
}

}  // namespace yilan::analysis
