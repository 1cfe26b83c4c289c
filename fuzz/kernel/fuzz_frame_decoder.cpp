// Feeds arbitrary bytes to the frame decoder in a split chosen by the input, checks that the
// events are the same as for one whole feed, and that the input itself survives a round trip.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/framing.h"

namespace {

using yilan::kernel::FrameDecoder;

class Log : public yilan::kernel::FrameSink {
 public:
  bool OnFrameBegun(const FrameDecoder& d) override {
    text += "b" + std::to_string(d.Total());
    return true;
  }
  bool OnFrameComplete(const FrameDecoder& d) override {
    text += "c";
    text.append(reinterpret_cast<const char*>(d.Payload()), d.Received());
    last.assign(d.Payload(), d.Payload() + d.Received());
    return true;
  }
  bool OnFrameAbandoned(const FrameDecoder& d) override {
    text += "a" + std::to_string(d.Received()) + "/" + std::to_string(d.Total());
    return true;
  }
  void OnFrameError(const FrameDecoder&) override { text += "e"; }
  std::string text;
  std::vector<uint8_t> last;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t seed = data[0];
  const uint8_t* body = data + 1;
  size_t len = size - 1;

  Log whole;
  FrameDecoder a;
  a.Feed(body, len, whole);

  Log pieces;
  FrameDecoder b;
  size_t pos = 0;
  size_t step = (seed % 17) + 1;
  while (pos < len) {
    size_t n = std::min(step, len - pos);
    b.Feed(body + pos, n, pieces);
    pos += n;
    step = (step * 7 + seed) % 23 + 1;
  }
  if (whole.text != pieces.text) std::abort();

  Log round;
  FrameDecoder c;
  std::vector<uint8_t> frame = yilan::kernel::EncodeFrame({body, len});
  c.Feed(frame.data(), frame.size(), round);
  if (round.last != std::vector<uint8_t>(body, body + len)) std::abort();
  return 0;
}
