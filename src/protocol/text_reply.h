// The text replies of the main frame: server messages and status-line messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::protocol {

inline constexpr size_t kTextLengthOffset = 28;
inline constexpr size_t kTextOffset = 32;
// Longer texts (this length or more) are ignored.
inline constexpr int32_t kMaxTextLength = 1000;

// The GBK text of a server message (0x0C00) or status-line message (0x0C01): L at offset 28
// counts the text and its terminator, the text starts at 32 and ends at the first NUL or at
// 31 + L. nullopt for other types, unless 0 < L < 1000, or when the payload is shorter than
// 32 + L bytes.
std::optional<std::string> ParseTextReply(std::span<const uint8_t> payload);

}  // namespace yilan::protocol
