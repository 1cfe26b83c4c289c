// The receiving end of window messages, as the kernel and the pages address their windows.
#pragma once

#include <cstdint>
#include <string_view>

namespace yilan::base {

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  // Delivers `message` synchronously (a direct call on the UI thread) and returns the result.
  virtual LResult SendMessage(unsigned message, WParam wparam, LParam lparam) = 0;
};

// The same id for the same name for the life of the process, in the range 0xC000..0xFFFF.
unsigned RegisterWindowMessage(std::string_view name);

}  // namespace yilan::base
