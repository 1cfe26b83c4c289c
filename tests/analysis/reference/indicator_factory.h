// Creates indicators by name or by their number in the code box's list of twenty.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

// "KLINE" and "VOL", then the twenty of IndicatorIndexOf; none for an unknown name.
std::unique_ptr<CTechAnalysisObj> CreateIndicator(std::string_view name);
// 1 "MACD" .. 20 "BOLL" by exact comparison, -1 for any other name.
int IndicatorIndexOf(std::string_view name);
// Entry i (1..20) of the table; none for any other i.
std::unique_ptr<CTechAnalysisObj> CreateIndicatorByIndex(int i);
// The name of entry i (1..20), empty for any other i.
std::string_view IndicatorNameAt(int i);
// The entry after `name`; after 20 or an unknown name, entry 1.
std::string_view NextIndicator(std::string_view name);
// The entry before `name`; an unknown name counts as 20, and entry 1 goes back to 20.
std::string_view PrevIndicator(std::string_view name);
// Every name CreateIndicator knows: "KLINE", "VOL", then the twenty in table order.
std::span<const std::string_view> AllIndicatorNames();

}  // namespace yilan::analysis_reference
