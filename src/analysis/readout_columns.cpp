/*
 * Turns an indicator's lines into titled readout columns and formats its values as text. MIKE gets
 * six fixed titles, capped by its line count; other indicators split their semicolon-separated
 * names, converted from GBK to UTF-8, skipping empty names.
 */
#include "analysis/readout_columns.h"

#include <algorithm>
#include <cstdio>

#include "base/gbk_codec.h"

namespace yilan::analysis {

std::vector<ReadoutColumn> ReadoutColumns(const CTechAnalysisObj& indicator) {
  std::vector<ReadoutColumn> columns;
  if (indicator.Name() == "MIKE") {
    static constexpr const char* kTitles[6] = {"压力初级", "压力中级", "压力强力",
                                               "支撑初级", "支撑中级", "支撑强力"};
    for (int k = 0; k < 6 && k < indicator.LineCount(); ++k) columns.push_back({kTitles[k], k});
    return columns;
  }
  // Empty pieces keep their place, so that line k finds name k.
  const std::string& names = indicator.LineNames();
  size_t pos = 0;
  for (int k = 0; k < indicator.LineCount() && pos <= names.size(); ++k) {
    size_t semi = names.find(';', pos);
    if (semi == std::string::npos) semi = names.size();
    if (semi > pos) columns.push_back({base::GbkToUtf8(names.substr(pos, semi - pos)), k});
    pos = semi + 1;
  }
  return columns;
}

std::string FormatReadoutValue(int32_t value, const ValueScale& pane) {
  if (value == kUndefined) return {};
  // A divisor of 0 shows the raw value rather than dividing by zero.
  const double shown =
      pane.divisor == 0 ? static_cast<double>(value) : static_cast<double>(value) / pane.divisor;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(pane.decimals, 0, 9), shown);
  return text;
}

}  // namespace yilan::analysis
