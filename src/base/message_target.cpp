/*
 * Gives each new name the next id from 0xC000 up; a name already seen gets its earlier id.
 */
#include "base/message_target.h"

#include <map>
#include <string>

namespace yilan::base {

unsigned RegisterWindowMessage(std::string_view name) {
  static std::map<std::string, unsigned, std::less<>> ids;
  auto it = ids.find(name);
  if (it != ids.end()) return it->second;
  unsigned id = 0xC000u + static_cast<unsigned>(ids.size());
  ids.emplace(std::string(name), id);
  return id;
}

}  // namespace yilan::base
