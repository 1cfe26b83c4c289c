// The proxy handshakes on arbitrary bytes: the first read of an HTTP or SOCKS proxy is judged
// without reading past it, every verdict is consistent (accepted exactly when the status says so,
// an error text exactly when refused, never a retry after an acceptance), and the SOCKS request
// built for an address taken from the input keeps its layout.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "kernel/proxy_handshake.h"

namespace {

void CheckVerdict(const yilan::kernel::ProxyVerdict& v, bool accepted) {
  if (v.accepted != accepted) std::abort();
  if (v.accepted != v.error_text.empty()) std::abort();
  if (v.accepted && v.retry_elsewhere) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace yilan::kernel;
  // Copied so that a read past the end is caught by the sanitizers.
  const std::vector<uint8_t> copy(data, data + size);
  const std::span<const uint8_t> reply(copy);
  const std::string_view text(reinterpret_cast<const char*>(copy.data()), copy.size());

  const size_t established = text.find("Connection established");
  CheckVerdict(JudgeHttpReply(reply, "10.0.0.9", 8001),
               established != std::string_view::npos && established > 0);
  CheckVerdict(JudgeSocksReply(reply, "10.0.0.9", 8001), size >= 2 && copy[1] == 0x5A);

  // The input up to its first NUL as the target address, the rest as the user ID.
  const size_t nul = text.find('\0');
  const std::string_view address = text.substr(0, nul);
  const std::string_view user =
      nul == std::string_view::npos ? std::string_view() : text.substr(nul + 1);
  const std::string_view user_id = user.substr(0, user.find('\0'));
  const int port = size >= 2 ? (copy[0] << 8 | copy[1]) : 0;
  const std::vector<uint8_t> request = BuildSocksRequest(address, port, user_id);
  if (request.size() < 9 || request[0] != 0x04 || request[1] != 0x01) std::abort();
  if (((request[2] << 8) | request[3]) != port) std::abort();
  const bool socks4a = request[4] == 0 && request[5] == 0 && request[6] == 0 && request[7] == 1;
  const size_t want = 9 + user_id.size() + (socks4a ? address.size() + 1 : 0);
  if (request.size() != want || request.back() != 0) std::abort();
  const std::string_view sent_user(reinterpret_cast<const char*>(request.data()) + 8,
                                   user_id.size());
  if (sent_user != user_id) std::abort();
  return 0;
}
