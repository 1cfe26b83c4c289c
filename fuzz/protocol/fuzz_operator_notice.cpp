// The operator notice request (0x0C00) on arbitrary bytes, read as the station reads it: no read
// past the input, and a text the reader accepts is written back by the writer into the same
// bytes (but for the sequence byte and the one after it, which the reader leaves alone).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/operator_notice.h"

namespace {

using namespace yilan::protocol;

void Require(bool condition) {
  if (!condition) std::abort();
}

void RoundTrip(std::span<const uint8_t> packet) {
  const std::optional<std::string> text = ParseOperatorNotice(packet);
  if (!text) return;
  Require(!text->empty() && text->size() + 7 == packet.size());
  const std::optional<std::vector<uint8_t>> rebuilt = BuildOperatorNotice(*text);
  Require(rebuilt.has_value() && rebuilt->size() == packet.size());
  Require(std::equal(rebuilt->begin(), rebuilt->begin() + 2, packet.begin()));
  Require(std::equal(rebuilt->begin() + 4, rebuilt->end(), packet.begin() + 4));
  Require(ParseOperatorNotice(*rebuilt) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  RoundTrip(input);
  // The same bytes as a notice whose length field agrees with the size, so the fuzzer reaches
  // the text checks without having to find the length itself.
  if (size >= 7 && size - 7 <= 0xFFFF) {
    std::vector<uint8_t> framed(input.begin(), input.end());
    framed[0] = 0x00;
    framed[1] = 0x0C;
    framed[4] = static_cast<uint8_t>(size - 7);
    framed[5] = static_cast<uint8_t>((size - 7) >> 8);
    RoundTrip(framed);
  }
  return 0;
}
