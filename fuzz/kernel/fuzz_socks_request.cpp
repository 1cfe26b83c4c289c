// The relay's SOCKS request parser on arbitrary bytes, whole and in two pieces: it never takes
// more than it was given, both ways reach the same verdict, and a finished request keeps its
// bounds (names of at most 255 bytes, a port that is not 0, a 4A host that is not empty).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "kernel/secure_proxy/socks_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using yilan::kernel::SocksRequestParser;
  const std::vector<uint8_t> copy(data, data + size);
  const std::span<const uint8_t> bytes(copy);

  SocksRequestParser whole;
  const size_t used = whole.Feed(bytes);
  if (used > size) std::abort();

  const size_t cut = size == 0 ? 0 : copy[0] % (size + 1);
  SocksRequestParser split;
  size_t split_used = split.Feed(bytes.first(cut));
  if (split.state() == SocksRequestParser::State::kNeedMore)
    split_used += split.Feed(bytes.subspan(cut));
  if (split.state() != whole.state() || split_used != used) std::abort();

  if (whole.state() == SocksRequestParser::State::kDone) {
    const auto& r = whole.request();
    if (r.user.size() > yilan::kernel::kSocksMaxName) std::abort();
    if (r.host.empty() || r.host.size() > yilan::kernel::kSocksMaxName) std::abort();
    if (r.port == 0) std::abort();
    if (split.request().host != r.host || split.request().user != r.user) std::abort();
  }
  return 0;
}
