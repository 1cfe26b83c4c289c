// The one 8-bit request counter of the program.
#pragma once

#include <cstdint>

namespace yilan::protocol {

// Starts at 0. A page that builds a request takes Next(); the initialization request reuses
// Current(). Page objects accept only replies whose sequence word equals Current().
class RequestSequence {
 public:
  // Advances by one, wrapping from 255 to 0, and returns the new value.
  uint8_t Next() { return ++value_; }
  uint8_t Current() const { return value_; }

  // The counter shared by the whole program (everything runs on the one UI thread).
  static RequestSequence& Global();

 private:
  uint8_t value_ = 0;
};

}  // namespace yilan::protocol
