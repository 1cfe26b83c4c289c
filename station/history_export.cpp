/*
 * Resolves an export code to a security index, then writes that security's bars for the period
 * from the station's K-line history as CSV lines under a fixed header.
 */
#include "station/history_export.h"

#include <cctype>

namespace yilan::station {

int FindExportCode(const Market& market, const std::string& code) {
  std::string digits = code;
  std::vector<uint8_t> markets = {kShanghaiMarket, kShenzhenMarket};
  // Eight characters mean a two-letter market prefix: "sz000001" searches Shenzhen for "000001",
  // while "XY000001" fails at once.
  if (digits.size() == 8) {
    const std::string prefix = {
        static_cast<char>(std::toupper(static_cast<unsigned char>(digits[0]))),
        static_cast<char>(std::toupper(static_cast<unsigned char>(digits[1])))};
    if (prefix == "SH") {
      markets = {kShanghaiMarket};
    } else if (prefix == "SZ") {
      markets = {kShenzhenMarket};
    } else {
      return -1;
    }
    digits = digits.substr(2);
  }
  // Any other length, such as 7 characters, is unknown.
  if (digits.size() != 6) return -1;
  for (uint8_t m : markets) {
    // Tries categories 0 to 4 within each market, and the markets in order; the first match wins.
    for (uint8_t category = 0; category <= 4; ++category) {
      const int i = market.Find(static_cast<uint8_t>(m | category), digits);
      if (i >= 0) return i;
    }
  }
  return -1;
}

std::string ExportHistory(StationService& service, const std::string& code, int period,
                          std::string& error) {
  const int security = FindExportCode(service.market(), code);
  // `error` is written only on failure; the CSV then stays empty.
  if (security < 0) {
    error = "no security with the code " + code;
    return {};
  }
  std::string csv = "date,open,high,low,close,volume,amount\n";
  for (const Bar& b : service.kline().history().Bars(service.market(), security, period)) {
    csv += std::to_string(b.date) + ',' + std::to_string(b.open) + ',' + std::to_string(b.high) +
           ',' + std::to_string(b.low) + ',' + std::to_string(b.close) + ',' +
           std::to_string(b.volume) + ',' + std::to_string(b.amount) + '\n';
  }
  return csv;
}

}  // namespace yilan::station
