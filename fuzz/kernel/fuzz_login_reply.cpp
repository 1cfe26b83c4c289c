// The client's reading of the login reply: the strict check and the parser must never read past
// the reply, and a reply the check accepts must parse.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "kernel/login_message.h"
#include "kernel/login_reply_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  bool ok = yilan::kernel::LoginReplyWellFormed(bytes);
  auto reply = yilan::kernel::ParseLoginReply(bytes);
  if (ok && !reply) std::abort();
  return 0;
}
