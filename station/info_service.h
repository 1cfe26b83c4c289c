// The station's information documents (requests 0x0B01..0x0B08), written in the viewer's
// dialect: tags without blanks, attributes joined by "=", "+" or "-", newlines as line breaks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/info_packets.h"
#include "station/market.h"

namespace yilan::station {

class StationService;

// The document a request names, in GBK: a category's "HOME", one of its pages, a security's
// profile (category 5), or a short "not found" document for an address nobody wrote.
std::string InfoDocument(const Market& market, uint32_t trading_date,
                         const protocol::InfoRequest& request);

// Every address the station answers for a category besides "HOME" (for tests and fuzz seeds).
std::vector<std::string> InfoAddresses(int category);

// Answers an information request; an error text when it is malformed.
std::string HandleInfoRequest(StationService& service, std::span<const uint8_t> request,
                              std::vector<std::vector<uint8_t>>& replies);

}  // namespace yilan::station
