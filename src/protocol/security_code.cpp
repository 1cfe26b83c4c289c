/*
 * Builds, prints and classifies seven-byte security codes.
 */
#include "protocol/security_code.h"

namespace yilan::protocol {

SecurityCode SecurityCode::Make(SecurityType type, std::string_view code) {
  SecurityCode result;
  result.type = type;
  // Spaces, not NULs, pad the code, so Make with "600" gives "600" and three spaces; characters
  // past the sixth are dropped.
  result.chars.fill(' ');
  for (size_t i = 0; i < code.size() && i < kCodeLength; ++i) result.chars[i] = code[i];
  return result;
}

std::string SecurityCode::Text() const {
  std::string_view text = Chars();
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return std::string(text);
}

int PriceDecimals(const SecurityCode& code) {
  const bool shanghai_b = code.type == MakeSecurityType(kMarketShanghai, kCategoryBShares);
  // Only the first two characters decide here; Shanghai B shares get 3 decimals whatever their
  // code.
  const bool starts_42 = code.chars[0] == '4' && code.chars[1] == '2';
  return shanghai_b || starts_42 ? 3 : 2;
}

}  // namespace yilan::protocol
