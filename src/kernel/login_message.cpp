/*
 * Encodes and decodes the two messages of the kernel login. The login message is a protocol byte
 * followed by three texts, each behind a two-byte little-endian length, and its parser fails on
 * any length that runs past the end. The reply is a status byte, then either three zero bytes
 * (accepted) or a NUL-terminated error text, then two NUL-terminated texts. Its parser reads
 * whatever is present.
 */
#include "kernel/login_message.h"

#include <algorithm>
#include <cstring>

namespace yilan::kernel {
namespace {

void PutText16(std::vector<uint8_t>& out, std::string_view text) {
  // The length goes low byte first, so a 300-byte text is preceded by 0x2C, 0x01; bytes past 65535
  // are dropped.
  const size_t n = std::min<size_t>(text.size(), 0xFFFF);
  out.push_back(static_cast<uint8_t>(n & 0xFF));
  out.push_back(static_cast<uint8_t>(n >> 8));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

bool GetText16(std::span<const uint8_t> bytes, size_t& pos, std::string& text) {
  // pos starts at 1 on a non-empty message, and each successful read leaves it at or before the
  // end, so the subtraction cannot wrap.
  if (bytes.size() - pos < 2) return false;
  const size_t n = bytes[pos] | (bytes[pos + 1] << 8);
  pos += 2;
  if (bytes.size() - pos < n) return false;
  text.assign(reinterpret_cast<const char*>(bytes.data() + pos), n);
  pos += n;
  return true;
}

void PutCText(std::vector<uint8_t>& out, std::string_view text) {
  // An embedded NUL would end the field early on the wire, so the text is cut there; with no NUL,
  // substr keeps it whole.
  text = text.substr(0, text.find('\0'));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// The text from `pos` up to its NUL or the end; `pos` moves past the NUL.
std::string GetCText(std::span<const uint8_t> bytes, size_t& pos) {
  // Reading past the end yields an empty text, which is how absent reply fields parse.
  if (pos >= bytes.size()) return {};
  const auto* begin = bytes.data() + pos;
  const auto* nul = static_cast<const uint8_t*>(std::memchr(begin, 0, bytes.size() - pos));
  const size_t n = nul ? static_cast<size_t>(nul - begin) : bytes.size() - pos;
  pos += n + (nul ? 1 : 0);
  return std::string(reinterpret_cast<const char*>(begin), n);
}

}  // namespace

std::vector<uint8_t> BuildLoginMessage(const LoginMessage& message) {
  std::vector<uint8_t> out;
  out.reserve(7 + message.user.size() + message.password.size() + message.third_text.size());
  out.push_back(message.protocol);
  PutText16(out, message.user);
  PutText16(out, message.password);
  PutText16(out, message.third_text);
  return out;
}

std::optional<LoginMessage> ParseLoginMessage(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  LoginMessage message;
  message.protocol = bytes[0];
  size_t pos = 1;
  if (!GetText16(bytes, pos, message.user) || !GetText16(bytes, pos, message.password) ||
      !GetText16(bytes, pos, message.third_text)) {
    return std::nullopt;
  }
  return message;
}

std::vector<uint8_t> BuildLoginReply(const LoginReply& reply) {
  std::vector<uint8_t> out;
  out.reserve(6 + reply.error_text.size() + reply.dynamic_addresses.size() +
              reply.branch_list.size());
  out.push_back(reply.status);
  if (reply.Accepted()) {
    out.resize(4, 0);
  } else {
    PutCText(out, reply.error_text);
  }
  PutCText(out, reply.dynamic_addresses);
  PutCText(out, reply.branch_list);
  return out;
}

std::optional<LoginReply> ParseLoginReply(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  LoginReply reply;
  reply.status = bytes[0];
  size_t pos = 1;
  if (reply.Accepted()) {
    // An accepted reply shorter than four bytes leaves pos past the end, so both texts come out
    // empty.
    pos = 4;
  } else {
    reply.error_text = GetCText(bytes, pos);
  }
  reply.dynamic_addresses = GetCText(bytes, pos);
  reply.branch_list = GetCText(bytes, pos);
  return reply;
}

}  // namespace yilan::kernel
