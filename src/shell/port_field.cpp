/*
 * Reads a port number from field text: blanks and tabs around it are dropped, and only digits in
 * 0..65535 are accepted.
 */
#include "shell/port_field.h"

namespace yilan::shell {

std::optional<int> ParsePortField(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // At most five digits keep the value at 99999 or below, so the int cannot overflow before the
  // range check.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 65535) return std::nullopt;
  return value;
}

}  // namespace yilan::shell
