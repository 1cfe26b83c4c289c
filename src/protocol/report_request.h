// Request 0x0300: the quote snapshot of a list of securities, 6 + 7n bytes. The report page
// writes it and the station reads it; the pushed updates 0x0500 then follow the same list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/security_code.h"

namespace yilan::protocol {

// The count value of the client's hidden full-count mode: the codes that follow are counted from
// the packet length instead.
inline constexpr uint16_t kFullCountMarker = 0x7D00;

enum class ReportCount {
  kReal,       // the count field holds the number of codes
  kFullCount,  // the count field holds kFullCountMarker
};

// Type, sequence, a zero byte, the count, then the codes in list order.
std::vector<uint8_t> BuildReportRequest(uint8_t sequence, std::span<const SecurityCode> codes,
                                        ReportCount count = ReportCount::kReal);

struct ReportRequest {
  uint8_t sequence = 0;
  ReportCount count = ReportCount::kReal;
  std::vector<SecurityCode> codes;
};

// The station's reading. nullopt when the packet is not a 0x0300 request, is shorter than its
// header, or announces more codes than it holds. With the full-count marker every whole code
// present is read. At most `limit` codes are kept.
std::optional<ReportRequest> ParseReportRequest(std::span<const uint8_t> packet,
                                                size_t limit = 32767);

}  // namespace yilan::protocol
