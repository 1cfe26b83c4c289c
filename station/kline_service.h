// The station's answers to the K-line requests of every period and to the history-day trend
// request 0x0F00, from the generated price history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "station/price_history.h"

namespace yilan::station {

struct ClientSession;
class StationService;

// Per connection: for each (security, period) the index of the oldest bar sent, from which a
// continuing request goes on into the past.
struct KLineMarks {
  std::map<std::pair<int, int>, size_t> oldest;
};

class KLineService {
 public:
  // Bars answered to a request with a count of 0 (the period report's first request).
  static constexpr size_t kDefaultBars = 500;

  KLineService(uint64_t seed, uint32_t trading_date, int minute_history_days);

  PriceHistory& history() { return history_; }

  // Both set the connection's push subscription to the security (position 0) with the request's
  // sequence. They return an error text when the request is malformed.
  std::string HandleKLine(ClientSession& session, const StationService& station,
                          std::span<const uint8_t> request,
                          std::vector<std::vector<uint8_t>>& replies);
  std::string HandleHistoryDay(ClientSession& session, const StationService& station,
                               std::span<const uint8_t> request,
                               std::vector<std::vector<uint8_t>>& replies);

 private:
  PriceHistory history_;
};

}  // namespace yilan::station
