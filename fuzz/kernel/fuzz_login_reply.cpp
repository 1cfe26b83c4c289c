// The client's reading of the login reply: the strict check and the parser must never read past
// the reply, a reply the check accepts must parse, and what was parsed must be what was sent:
// rebuilding it gives the reply's bytes again (bytes 1..3 of an accepted reply are not read and
// come back as zeros; texts that were absent come back as a lone NUL each).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "kernel/login_message.h"
#include "kernel/login_reply_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  bool ok = yilan::kernel::LoginReplyWellFormed(bytes);
  auto reply = yilan::kernel::ParseLoginReply(bytes);
  if (ok && !reply) std::abort();
  if (!reply) return 0;
  size_t texts =
      reply->error_text.size() + reply->dynamic_addresses.size() + reply->branch_list.size();
  if (texts > size) std::abort();
  if (!ok) return 0;

  std::vector<uint8_t> sent(bytes.begin(), bytes.end());
  if (reply->Accepted()) std::fill(sent.begin() + 1, sent.begin() + 4, 0);
  std::vector<uint8_t> rebuilt = yilan::kernel::BuildLoginReply(*reply);
  size_t common = std::min(sent.size(), rebuilt.size());
  if (!std::equal(sent.begin(), sent.begin() + common, rebuilt.begin())) std::abort();
  // Only missing terminated texts may be added; bytes after the branch list are ignored.
  if (rebuilt.size() > sent.size() + 2) std::abort();
  if (std::any_of(rebuilt.begin() + common, rebuilt.end(), [](uint8_t b) { return b != 0; })) {
    std::abort();
  }
  return 0;
}
