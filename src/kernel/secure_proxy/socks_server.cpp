/*
 * Parses a SOCKS 4 or 4A CONNECT request one byte at a time, so a request split across reads
 * resumes where it stopped, and builds the fixed eight-byte reply.
 */
#include "kernel/secure_proxy/socks_server.h"

namespace yilan::kernel {

void SocksRequestParser::Fail(const char* why) {
  state_ = State::kBad;
  error_ = why;
}

size_t SocksRequestParser::Feed(std::span<const uint8_t> bytes) {
  size_t used = 0;
  while (state_ == State::kNeedMore && used < bytes.size()) {
    const uint8_t b = bytes[used++];
    switch (step_) {
      case Step::kHeader:
        // The eight header bytes are version, command, big-endian port and IPv4 address; port
        // bytes 00 50 give 80.
        header_[header_have_++] = b;
        if (header_have_ == 1 && b != 0x04) {
          Fail("not SOCKS version 4");
          return used;
        }
        if (header_have_ == 2 && b != 0x01) {
          Fail("not a CONNECT");
          return used;
        }
        if (header_have_ == header_.size()) {
          request_.port = static_cast<uint16_t>(header_[2] << 8 | header_[3]);
          for (size_t i = 0; i < 4; ++i) request_.address[i] = header_[4 + i];
          const auto& a = request_.address;
          // 0.0.0.x with x > 0 marks a host name after the user (4A).
          request_.named = a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] != 0;
          // Only a plain address becomes the host here; a 4A name is read after the user.
          if (!request_.named) {
            request_.host = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." +
                            std::to_string(a[2]) + "." + std::to_string(a[3]);
          }
          step_ = Step::kUser;
        }
        break;
      case Step::kUser:
        if (b == 0) {
          // For 4A the user's terminating zero is followed by the host name; otherwise the request
          // ends here.
          if (!request_.named) state_ = State::kDone;
          step_ = Step::kHost;
        } else if (request_.user.size() == kSocksMaxName) {
          {
            // A 256th non-zero byte fails, since 255 bytes is the limit.
            Fail("user ID too long");
            return used;
          }
        } else {
          request_.user.push_back(static_cast<char>(b));
        }
        break;
      case Step::kHost:
        if (b == 0) {
          if (request_.host.empty()) {
            Fail("empty host name");
            return used;
          }
          state_ = State::kDone;
        } else if (request_.host.size() == kSocksMaxName) {
          {
            Fail("host name too long");
            return used;
          }
        } else {
          request_.host.push_back(static_cast<char>(b));
        }
        break;
    }
  }
  // A zero port is refused only once the whole request is read, so the used count still covers it.
  if (state_ == State::kDone && request_.port == 0) Fail("port 0");
  return used;
}

std::array<uint8_t, 8> BuildSocksReply(SocksCode code) {
  return {0, static_cast<uint8_t>(code), 0, 0, 0, 0, 0, 0};
}

}  // namespace yilan::kernel
