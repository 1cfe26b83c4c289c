// The one 8-bit request counter of the program.
#pragma once

#include <cstdint>

namespace yilan::protocol {

// Starts at 0. A page that builds a request takes Next(); the initialization request reuses
// Current(). Pages accept only replies whose sequence word equals Current(). The main frame owns
// the program's one counter and lends it to the session and, through the page frame, to pages.
class RequestSequence {
 public:
  // Advances by one, wrapping from 255 to 0, and returns the new value.
  uint8_t Next() { return ++value_; }
  uint8_t Current() const { return value_; }

 private:
  uint8_t value_ = 0;
};

}  // namespace yilan::protocol
