// The initialization request (0x0101) that the main frame sends after the login.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/market_info.h"
#include "protocol/security_code.h"

namespace yilan::protocol {

// The date the client asks from: 0 forces a full reload, which happens when `full_reload` is
// set or the two descriptors are not both valid with the same date. Clears `full_reload`.
uint32_t InitializationDate(bool& full_reload, const MarketInfo& shanghai,
                            const MarketInfo& shenzhen);

// 13 + 7·m bytes: type, the current sequence (not advanced), count m + 1, the date in a 7-byte
// item, then the m additional codes.
std::vector<uint8_t> BuildInitializationRequest(uint8_t sequence, uint32_t date,
                                                std::span<const SecurityCode> extra_codes = {});

// The station's reading: the date of the first item, 0 (everything is sent) when the packet is
// too short to hold it.
uint32_t InitializationRequestDate(std::span<const uint8_t> packet);

}  // namespace yilan::protocol
