// --export-history: the bars the station serves for one security and period, as the CSV that
// yilan-calc --raw reads.
#pragma once

#include <string>

#include "station/station_service.h"

namespace yilan::station {

// The security of an export code: 6 digits, "SH" or "SZ" (any case) before them to pick the
// market; without one Shanghai is searched first. -1 when unknown.
int FindExportCode(const Market& market, const std::string& code);

// The CSV text, or an empty text with `error` set.
std::string ExportHistory(StationService& service, const std::string& code, int period,
                          std::string& error);

}  // namespace yilan::station
