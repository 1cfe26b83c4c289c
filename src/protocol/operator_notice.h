// Request 0x0C00: the operator notice, a text the operator sends to the station. The client's
// notice dialog writes it and the station reads it; nothing answers it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::protocol {

// The header (type, sequence 0, a zero byte, the text length L) and the text's NUL.
inline constexpr size_t kOperatorNoticeOverhead = 7;
inline constexpr size_t kMaxOperatorNoticeLength = 0xFFFF;

// L + 7 bytes for a GBK text of L bytes: 0x0C00, 0, 0, L (16 bits), the text, NUL. The text
// ends at its first NUL. nullopt, meaning nothing is sent, for an empty text or one longer
// than the 16-bit length can say (such a text is not cut: the operator would not know).
std::optional<std::vector<uint8_t>> BuildOperatorNotice(std::string_view gbk);

// The station's reading: the GBK text. nullopt when the packet is not a 0x0C00 request, is
// shorter than its header, or its length field disagrees with what the packet holds: the
// packet is not exactly L + 7 bytes, L is 0, the byte after the text is not a NUL or the text
// holds a NUL of its own. The sequence byte and the byte after it are not checked.
std::optional<std::string> ParseOperatorNotice(std::span<const uint8_t> packet);

}  // namespace yilan::protocol
