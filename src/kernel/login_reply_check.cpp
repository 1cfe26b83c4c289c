#include "kernel/login_reply_check.h"

#include <cstring>

namespace yilan::kernel {

namespace {

// Skips a NUL-terminated text at `pos`; false when it runs off the end.
bool SkipText(std::span<const uint8_t> bytes, size_t& pos) {
  const void* nul = std::memchr(bytes.data() + pos, 0, bytes.size() - pos);
  if (!nul) return false;
  pos = static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes.data()) + 1;
  return true;
}

}  // namespace

bool LoginReplyWellFormed(std::span<const uint8_t> reply) {
  if (reply.empty()) return false;
  size_t pos = 1;
  if (reply[0] == 0) {
    if (reply.size() < 4) return false;
    pos = 4;
  } else if (!SkipText(reply, pos)) {
    return false;
  }
  // The dynamic address and branch texts may be absent, but not cut.
  for (int i = 0; i < 2 && pos < reply.size(); ++i) {
    if (!SkipText(reply, pos)) return false;
  }
  return true;
}

}  // namespace yilan::kernel
