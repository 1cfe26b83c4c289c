/*
 * Chooses the date the initialization request asks from and packs it. The date goes into the first
 * 7-byte item, low byte first, with the extra security codes after it. The station side reads
 * those 4 bytes back from just after the request header.
 */
#include "protocol/init_request.h"

#include <array>

#include "protocol/byte_reader.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"

namespace yilan::protocol {

uint32_t InitializationDate(bool& full_reload, const MarketInfo& shanghai,
                            const MarketInfo& shenzhen) {
  // The flag is read and cleared before anything else, so a forced reload is asked for once. The
  // next call falls back to the descriptors' shared date.
  const bool reload = full_reload;
  full_reload = false;
  if (reload) return 0;
  if (shanghai.IsValid() && shenzhen.IsValid() && shanghai.date == shenzhen.date) {
    return shanghai.date;
  }
  return 0;
}

std::vector<uint8_t> BuildInitializationRequest(uint8_t sequence, uint32_t date,
                                                std::span<const SecurityCode> extra_codes) {
  // Low byte first. The last three bytes of the item stay zero, so the item has the size of a
  // security code.
  const std::array<uint8_t, SecurityCode::kSize> date_item = {static_cast<uint8_t>(date),
                                                              static_cast<uint8_t>(date >> 8),
                                                              static_cast<uint8_t>(date >> 16),
                                                              static_cast<uint8_t>(date >> 24),
                                                              0,
                                                              0,
                                                              0};
  RequestBuilder builder(request_type::kInitialization, sequence);
  builder.AddItemBytes(date_item);
  for (const SecurityCode& code : extra_codes) builder.AddCode(code);
  return builder.Build();
}

uint32_t InitializationRequestDate(std::span<const uint8_t> packet) {
  ByteReader reader(packet);
  reader.Seek(RequestHeader::kSize);
  const uint32_t date = reader.U32();
  return reader.ok() ? date : 0;
}

}  // namespace yilan::protocol
