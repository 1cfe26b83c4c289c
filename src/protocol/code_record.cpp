#include "protocol/code_record.h"

namespace yilan::protocol {

namespace {
std::string TrimPadding(std::string_view text) {
  size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}
}  // namespace

bool CodeRecord::IsValid() const {
  // The type byte is tested for 0 only: 0x20, a space, is the Shenzhen index type, and those
  // records must stay reachable.
  return code.type != 0 && name[0] != '\0' && name[0] != ' ';
}

std::string CodeRecord::NameText() const {
  return TrimPadding(std::string_view(name.data(), name.size()));
}

std::string CodeRecord::AbbreviationText() const {
  return TrimPadding(std::string_view(abbreviation.data(), abbreviation.size()));
}

}  // namespace yilan::protocol
