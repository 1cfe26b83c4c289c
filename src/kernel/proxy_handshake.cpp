#include "kernel/proxy_handshake.h"

#include <array>
#include <optional>

namespace yilan::kernel {

namespace {

std::string Format(std::string_view pattern_before, std::string_view address, int port,
                   std::string_view pattern_after) {
  std::string s(pattern_before);
  s += address;
  s += ':';
  s += std::to_string(port);
  s += pattern_after;
  return s;
}

// Position of `needle` in the reply taken as 8-bit text; npos when absent.
size_t Find(std::span<const uint8_t> reply, std::string_view needle) {
  std::string_view text(reinterpret_cast<const char*>(reply.data()), reply.size());
  return text.find(needle);
}

std::optional<std::array<uint8_t, 4>> DottedQuad(std::string_view address) {
  std::array<uint8_t, 4> out{};
  int part = 0;
  int value = 0;
  int digits = 0;
  for (char c : address) {
    if (c == '.') {
      if (digits == 0 || part == 3) return std::nullopt;
      out[part++] = static_cast<uint8_t>(value);
      value = 0;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // A value above 255 would wrap in a byte; such an address is not a dotted quad.
      if (++digits > 3 || value > 255) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (part != 3 || digits == 0) return std::nullopt;
  out[3] = static_cast<uint8_t>(value);
  return out;
}

}  // namespace

std::string BuildHttpConnectRequest(std::string_view address, int port) {
  std::string s = Format("CONNECT ", address, port, " HTTP/1.0\r\n");
  s += "User-Agent: Mozilla/4.0\r\n";
  s += "Host: ";
  s += address;
  s += "\r\nProxy-Connection: Keep-Alive\r\n\r\n";
  return s;
}

ProxyVerdict JudgeHttpReply(std::span<const uint8_t> reply, std::string_view address, int port) {
  ProxyVerdict v;
  size_t at = Find(reply, "Connection established");
  if (at != std::string_view::npos && at > 0) {
    v.accepted = true;
    return v;
  }
  v.error_text = Format("HTTP代理服务器无法连接目的主机<", address, port, ">。");
  size_t ok = Find(reply, "200 OK");
  v.retry_elsewhere = ok != std::string_view::npos && ok > 0;
  return v;
}

std::vector<uint8_t> BuildSocksRequest(std::string_view address, int port,
                                       std::string_view user_gbk) {
  auto quad = DottedQuad(address);
  // SOCKS 4A: the address 0.0.0.1 tells the proxy that the host name follows the user ID. A
  // literal 0.0.0.x (x > 0) cannot be sent as an address, since the proxy would read it as that
  // marker and look for a host name that is not there: it goes as a host name instead.
  if (quad && (*quad)[0] == 0 && (*quad)[1] == 0 && (*quad)[2] == 0 && (*quad)[3] != 0) {
    quad.reset();
  }
  std::array<uint8_t, 4> target = quad ? *quad : std::array<uint8_t, 4>{0, 0, 0, 1};
  std::vector<uint8_t> out;
  out.reserve(8 + user_gbk.size() + 1 + (quad ? 0 : address.size() + 1));
  out.push_back(0x04);
  out.push_back(0x01);
  out.push_back(static_cast<uint8_t>((port >> 8) & 0xFF));
  out.push_back(static_cast<uint8_t>(port & 0xFF));
  for (uint8_t b : target) out.push_back(b);
  for (char c : user_gbk) out.push_back(static_cast<uint8_t>(c));
  out.push_back(0);
  if (!quad) {
    for (char c : address) out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  return out;
}

ProxyVerdict JudgeSocksReply(std::span<const uint8_t> reply, std::string_view address, int port) {
  ProxyVerdict v;
  int code = reply.size() >= 2 ? reply[1] : -1;
  switch (code) {
    case 0x5A:
      v.accepted = true;
      break;
    case 0x5C:
      v.error_text = Format("SOCKS代理服务器无法连接目的主机<", address, port, ">。");
      break;
    case 0x5D:
      v.error_text = "SOCKS代理服务器拒绝服务：用户ID不一致。";
      break;
    case 0x64:
      v.error_text = "由于通讯链路问题导致的连接服务器失败";
      break;
    case 0x65:
      v.error_text = "客户证书已被吊销";
      break;
    case 0x66:
      v.error_text = "无法验证客户证书的状态";
      break;
    default:
      v.error_text = "SOCKS代理服务器拒绝提供服务或请求失败。";
      break;
  }
  return v;
}

}  // namespace yilan::kernel
