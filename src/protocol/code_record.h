// One security of the code table as the client keeps it (28 bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/security_code.h"

namespace yilan::protocol {

struct CodeRecord {
  static constexpr size_t kSize = 28;
  static constexpr size_t kNameWidth = 8;
  static constexpr size_t kAbbreviationWidth = 4;

  SecurityCode code;                    // bytes 0..6
  std::array<char, kNameWidth> name{};  // bytes 7..14, GBK, padded with spaces or NULs
  // Bytes 15..19: pinyin initials, trailing spaces removed, NUL-terminated.
  std::array<char, kAbbreviationWidth + 1> abbreviation{};
  int32_t previous_close = 0;  // in units of the category's price divisor
  int32_t second_value = 0;    // delivered with the code; kept as received

  // Browsing skips records whose type is 0 or whose name starts with a NUL or a space.
  bool IsValid() const;
  // The name without its padding of spaces or NULs.
  std::string NameText() const;
  std::string AbbreviationText() const;

  friend bool operator==(const CodeRecord&, const CodeRecord&) = default;
};
static_assert(sizeof(CodeRecord) == CodeRecord::kSize);
static_assert(offsetof(CodeRecord, name) == 7);
static_assert(offsetof(CodeRecord, abbreviation) == 15);
static_assert(offsetof(CodeRecord, previous_close) == 20);
static_assert(offsetof(CodeRecord, second_value) == 24);

}  // namespace yilan::protocol
