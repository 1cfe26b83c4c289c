// The information requests 0x0B01..0x0B08 and their replies: a category's document named by an
// address ("HOME" for the category's start page), answered by the document's GBK text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/reply_header.h"
#include "protocol/request_type.h"
#include "protocol/security_code.h"

namespace yilan::protocol {

inline constexpr size_t kInfoRequestSize = 41;
// Addresses longer than this are cut.
inline constexpr size_t kInfoAddressMax = 26;
inline constexpr int kInfoFirstCategory = 1;
inline constexpr int kInfoLastCategory = 8;
// The category that names a security.
inline constexpr int kInfoSecurityCategory = 5;
inline constexpr std::string_view kInfoHome = "HOME";
// The text of an information reply starts here; its length is the u32 at 28.
inline constexpr size_t kInfoLengthOffset = 28;
inline constexpr size_t kInfoTextOffset = 32;

// 41 bytes, zero-filled: type 0x0B00 + category, sequence, 0, item count 5; for category 5 the
// security's code at 6; then, unless the address is "HOME", '@' and the address cut at 26 bytes.
// `code` is read for category 5 only.
std::vector<uint8_t> BuildInfoRequest(int category, uint8_t sequence, const SecurityCode& code,
                                      std::string_view address_gbk);

struct InfoRequest {
  int category = 0;
  uint8_t sequence = 0;
  SecurityCode code;    // category 5 only
  std::string address;  // "HOME" when the request names none
};

// The station's reading; nullopt for another type or a packet shorter than its fields. The
// address ends at the first NUL or at 26 bytes.
std::optional<InfoRequest> ParseInfoRequest(std::span<const uint8_t> packet);

// A reply: header, the text's length at 28 and the text from 32.
std::vector<uint8_t> BuildInfoReply(ReplyHeader header, std::string_view gbk);

struct InfoReplyText {
  ReplyHeader header;
  std::span<const uint8_t> text;
};

// The text of an information reply or of the first part of one: the length at 28 is believed
// only as far as the bytes at hand go. nullopt when the payload is not of group 0x0B, holds
// less than 32 bytes, or carries no text.
std::optional<InfoReplyText> ReadInfoReply(std::span<const uint8_t> payload);

}  // namespace yilan::protocol
