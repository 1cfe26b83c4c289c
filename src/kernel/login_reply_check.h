// The client's stricter reading of the login reply: fields that are cut short are a refusal,
// never something to guess at.
#pragma once

#include <cstdint>
#include <span>

namespace yilan::kernel {

// True when `reply` holds every field it announces: an accepted reply has its four fixed bytes,
// a refusal its NUL-terminated reason, and each text that is present ends with its NUL.
bool LoginReplyWellFormed(std::span<const uint8_t> reply);

}  // namespace yilan::kernel
