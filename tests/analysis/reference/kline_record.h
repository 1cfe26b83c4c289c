// The frozen indicators read the same bars as the engine.
#pragma once

#include "analysis/kline_record.h"

namespace yilan::analysis_reference {
using analysis::KLineRecord;
}  // namespace yilan::analysis_reference
