// Requests and reply rules of the HTTP CONNECT and SOCKS 4/4A proxy handshakes. Pure: the
// kernel sends what these build and judges the proxy's first reply with them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::kernel {

std::string BuildHttpConnectRequest(std::string_view address, int port);

struct ProxyVerdict {
  bool accepted = false;
  bool retry_elsewhere = false;  // close tries the next dynamic address
  std::string error_text;        // UTF-8, when refused
};

// Judged on the first read only, as the proxy's status line and headers arrive together.
ProxyVerdict JudgeHttpReply(std::span<const uint8_t> reply, std::string_view address, int port);

// SOCKS 4 when `address` is a dotted quad (digits and exactly three dots), SOCKS 4A with the
// host name otherwise. `user_gbk` is the proxy user ID.
std::vector<uint8_t> BuildSocksRequest(std::string_view address, int port,
                                       std::string_view user_gbk);

ProxyVerdict JudgeSocksReply(std::span<const uint8_t> reply, std::string_view address, int port);

}  // namespace yilan::kernel
