// Request and reply 0x1400: today's accrued interest of every treasury bond of a market, per
// 100 yuan, as the server computes it. The client's bond interest window sends the request and
// reads the reply; the station writes the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/reply_header.h"
#include "protocol/security_code.h"

namespace yilan::protocol {

inline constexpr size_t kBondInterestRecordsOffset = 34;
// The bytes of a record the client reads; a server may send longer records.
inline constexpr size_t kBondInterestRecordSize = 20;
inline constexpr size_t kBondNameWidth = 9;

struct BondInterestRow {
  SecurityCode code;
  std::string name;      // GBK, at most kBondNameWidth bytes, without its NUL
  int32_t interest = 0;  // thousandths of a yuan

  friend bool operator==(const BondInterestRow&, const BondInterestRow&) = default;
};

// 13 bytes: the header (0x1400, the sequence, 0, one item) and the item: the market's type
// byte and six zero bytes.
std::vector<uint8_t> BuildBondInterestRequest(uint8_t sequence, SecurityType market = 0x10);
// The station's reading: the type byte of the item; nullopt when the packet is not a 0x1400
// request holding its item.
std::optional<SecurityType> ParseBondInterestRequest(std::span<const uint8_t> packet);

// The reply with records of `record_length` bytes (at least kBondInterestRecordSize; the bytes
// beyond 20 are zeros). Names are cut to eight bytes so that a NUL always ends them.
std::vector<uint8_t> BuildBondInterestReply(ReplyHeader header,
                                            std::span<const BondInterestRow> rows,
                                            uint16_t record_length = kBondInterestRecordSize);

// The client's reading. nullopt (a bad reply, ignored) when the type is not 0x1400, the payload
// is shorter than its 34-byte head, the record length R is below 20, or the record count N is
// more than (L - 34) / R records. A count of 0 or less gives no rows. A name ends at its first
// NUL or after its nine bytes.
std::optional<std::vector<BondInterestRow>> ParseBondInterestReply(
    std::span<const uint8_t> payload);

}  // namespace yilan::protocol
