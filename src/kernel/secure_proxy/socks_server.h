// The listening side of SOCKS 4/4A, as the secure relay reads the kernel's request. Pure and
// bounded: the parser holds at most one request (user and host name at most 255 bytes each) and
// never looks past the bytes it was given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace yilan::kernel {

inline constexpr size_t kSocksMaxName = 255;

// SOCKS 4 reply codes, including the relay's own ones for the TLS link.
enum class SocksCode : uint8_t {
  kGranted = 0x5A,
  kRejected = 0x5B,
  kUnreachable = 0x5C,
  kUserMismatch = 0x5D,
  kLinkFailure = 0x64,
  kCertificateRevoked = 0x65,
  kStatusUnverifiable = 0x66,
};

struct SocksRequest {
  uint16_t port = 0;
  std::array<uint8_t, 4> address{};
  std::string user;  // bytes as sent
  std::string host;  // SOCKS 4A: the name after the user; else the dotted address
  bool named = false;
};

class SocksRequestParser {
 public:
  enum class State { kNeedMore, kDone, kBad };

  // Takes bytes from the client; returns how many were used (the rest belong to the relay once
  // the request is done). After kBad or kDone nothing more is taken.
  size_t Feed(std::span<const uint8_t> bytes);
  State state() const { return state_; }
  const SocksRequest& request() const { return request_; }
  // Why the request was refused, for the log.
  const char* error() const { return error_; }

 private:
  enum class Step { kHeader, kUser, kHost };
  void Fail(const char* why);

  State state_ = State::kNeedMore;
  Step step_ = Step::kHeader;
  std::array<uint8_t, 8> header_{};
  size_t header_have_ = 0;
  SocksRequest request_;
  const char* error_ = "";
};

// The eight reply bytes: 0, code, then port and address left 0.
std::array<uint8_t, 8> BuildSocksReply(SocksCode code);

}  // namespace yilan::kernel
