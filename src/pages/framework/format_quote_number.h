// The display text of a quote number: a trend marker followed by the magnitude.
#pragma once

#include <cstdint>
#include <string>

namespace yilan::pages {

// The text of an empty field: a blank and the full-width dash (GB2312 0xA3 0xAD).
inline constexpr char kEmptyField[] = " \xA3\xAD";

// "+" when value > reference, " " when equal, "-" when below, followed by |value| / divisor:
// decimals < 0 zero-pads the integer quotient to -decimals digits, 0 prints the integer quotient,
// decimals > 0 prints the double-precision quotient with that many decimals. A value of 0 or a
// divisor that is not positive gives kEmptyField. The result is at most 19 bytes: padding is
// capped at 12 digits and decimals at 6, which no table asks for.
std::string FormatQuoteNumber(int32_t value, int32_t reference, int32_t divisor, int decimals);

// The same into `out` (at least 20 bytes); returns the length written.
int FormatQuoteNumber(int32_t value, int32_t reference, int32_t divisor, int decimals, char* out);

}  // namespace yilan::pages
