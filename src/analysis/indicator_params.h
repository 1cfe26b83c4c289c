// The rules of the indicator parameter dialogs, without any window: which dialog edits which
// indicator, its fields and defaults, the values a dialog opens with, the checks on OK and the
// stored "%d;" text. The dialogs themselves only move texts between these rules and controls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::analysis {

// Control ids shared by every parameter dialog.
inline constexpr int kFirstParamField = 1002;  // fields 1002, 1003, ... in parameter order
inline constexpr int kLineCountField = 1043;   // the K-line averages dialog's line count
inline constexpr int kTheoryButton = 1007;
inline constexpr int kAveragesTheoryButton = 1000;  // the K-line averages dialog's, no action

// Every edited period lies in 1..365; the averages dialog's line count in 0..5.
inline constexpr int32_t kParamMin = 1;
inline constexpr int32_t kParamMax = 365;
inline constexpr int kMaxParamFields = 5;

struct ParamDialogRules {
  unsigned dialog_id = 0;
  std::string_view indicator;  // the indicator's name (ASCII, so GBK and UTF-8 alike)
  int field_count = 0;
  std::array<int32_t, kMaxParamFields> defaults{};
  bool line_count = false;    // KLINE: field 1043 says how many averages are shown and written
  bool ordered = false;       // DMA: the second value may not be smaller than the first
  bool theory_action = true;  // VOL and KLINE: the theory button does nothing
};

// The nineteen dialogs in dialog-number order.
std::span<const ParamDialogRules> ParamDialogTable();
// The dialog of `indicator`; null for OBV, ASI, SAR and unknown names.
const ParamDialogRules* ParamDialogOf(std::string_view indicator);

// Stored parameter values are hand-editable text: a value outside 1..365 at a position the
// dialog edits takes the dialog's default there; beyond the dialog's fields (averages grown
// by hand) the list ends before the first such value. Indicators without a dialog keep
// `current` at a bad position. A default below 1 (W%R's unused lines) stays what it is.
std::vector<int32_t> SanitizeStoredParams(std::string_view indicator,
                                          std::span<const int32_t> values,
                                          std::span<const int32_t> current);

// What a dialog shows when it opens: the defaults, the first values of the stored text in
// their place, and for the averages dialog the line count (values read, at most 5; 3 when none).
struct DialogValues {
  std::vector<int32_t> values;  // one per field
  int line_count = 0;
};
DialogValues OpeningValues(const ParamDialogRules& rules, std::string_view stored_text);

// A field's text as a decimal integer: blanks around, an optional sign, digits only.
bool ParseFieldInt(std::string_view text, int32_t& value);

enum class ParamCheck {
  kOk,
  kOutOfRange,  // `field` failed 1..365 (or 0..5 for the line count); the host's range message
  kOrder,       // DMA: the second value is smaller than the first
};
struct ParamVerdict {
  ParamCheck check = ParamCheck::kOk;
  int field = 0;  // control id of the field to select
  int32_t low = 0, high = 0;
  std::vector<int32_t> values;  // the values to write when kOk
};
// Checks the typed texts (one per field, in field order; `line_count_text` only for the averages
// dialog). The averages dialog checks its line count first and then only the fields shown.
ParamVerdict CheckParams(const ParamDialogRules& rules, std::span<const std::string> texts,
                         std::string_view line_count_text = {});

// The stored form: "%d;" per value (12, 26, 9 gives "12;26;9;"; none gives "").
std::string FormatParamString(std::span<const int32_t> values);

// The host's range message for a field.
std::string RangeMessage(int32_t low, int32_t high);
// The DMA order message and its caption.
inline constexpr std::string_view kOrderMessage = "第二个参数必须大于第一个参数";
inline constexpr std::string_view kOrderCaption = "DMA参数修改";

// The explanatory text of the indicator's "理论说明" button (UTF-8, lines joined by "\r\n");
// empty for indicators whose button does nothing or that have no dialog.
std::string_view TheoryText(std::string_view indicator);

}  // namespace yilan::analysis
