// The six bytes that open every request, and a builder for whole requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/byte_writer.h"
#include "protocol/request_type.h"
#include "protocol/security_code.h"

namespace yilan::protocol {

struct RequestHeader {
  static constexpr size_t kSize = 6;

  RequestType type = 0;
  uint8_t sequence = 0;
  uint16_t count = 0;  // number of items that follow

  // Reads the header of a received request (the station's side); nullopt when too short.
  static std::optional<RequestHeader> Parse(std::span<const uint8_t> packet);

  friend bool operator==(const RequestHeader&, const RequestHeader&) = default;
};

// Builds type, sequence, a zero byte and the item count, then the items. The count is the
// number of items added unless SetCount overrides it.
class RequestBuilder {
 public:
  RequestBuilder(RequestType type, uint8_t sequence);

  RequestBuilder& AddCode(const SecurityCode& code);
  // Raw item bytes that count as `items` items.
  RequestBuilder& AddItemBytes(std::span<const uint8_t> bytes, uint16_t items = 1);
  RequestBuilder& SetCount(uint16_t count);
  // The packet, zero-filled up to `minimum_size` bytes; the builder is left empty.
  std::vector<uint8_t> Build(size_t minimum_size = 0);

 private:
  ByteWriter writer_;
  uint16_t count_ = 0;
  std::optional<uint16_t> count_override_;
};

// The usual single-security request: 13 bytes.
std::vector<uint8_t> BuildCodeRequest(RequestType type, uint8_t sequence, const SecurityCode& code);

// Reads the SecurityCode items of a request starting at `offset` (the station's side); stops at
// the announced count or at the end of the packet, whichever comes first.
std::vector<SecurityCode> ReadRequestCodes(std::span<const uint8_t> packet,
                                           size_t offset = RequestHeader::kSize);

}  // namespace yilan::protocol
