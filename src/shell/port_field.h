// Reading a port number typed into a dialog field.
#pragma once

#include <optional>
#include <string_view>

namespace yilan::shell {

// The port in a field's text: decimal digits (blanks around them allowed) giving 0..65535.
// None for a negative number, an empty field, other characters or a number too large for a
// port, so that nothing unusable reaches the settings store.
std::optional<int> ParsePortField(std::string_view text);

}  // namespace yilan::shell
