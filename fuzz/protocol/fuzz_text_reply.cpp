// Text replies (0x0C00, 0x0C01) and station information (0x0CC0) from untrusted bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/operator_notice.h"
#include "protocol/station_info.h"
#include "protocol/text_reply.h"

using namespace yilan::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  // The raw input, and the same bytes under each text type.
  std::vector<uint8_t> typed(input.begin(), input.end());
  for (uint16_t type : {uint16_t{0}, uint16_t{0x0C00}, uint16_t{0x0C01}, uint16_t{0x0CC0}}) {
    if (type != 0 && typed.size() >= 2) {
      typed[0] = static_cast<uint8_t>(type);
      typed[1] = static_cast<uint8_t>(type >> 8);
    }
    std::span<const uint8_t> payload = type == 0 ? input : std::span<const uint8_t>(typed);
    if (std::optional<std::string> text = ParseTextReply(payload)) {
      // The text lies inside the payload and is shorter than 1000 bytes.
      if (text->size() >= 999 || 32 + text->size() >= payload.size()) std::abort();
      // The same text sent back as an operator notice reads the same at the station.
      if (!text->empty() && ParseOperatorNotice(BuildOperatorNotice(*text).value()) != text) {
        std::abort();
      }
    }
    if (std::optional<StationInfo> info = StationInfo::Parse(payload)) {
      if (info->name.size() > 32 || info->web_text.size() > 10) std::abort();
      for (int bits = 0; bits < 8; ++bits) {
        StationOutcome outcome =
            HandleStationInfo(*info, {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0});
        if (outcome.first_web_address.size() > 10 || outcome.second_web_address.size() > 10) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
