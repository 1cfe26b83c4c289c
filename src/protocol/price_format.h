// Prices as text: integer units of 1/divisor shown with a fixed number of decimals.
#pragma once

#include <cstdint>
#include <string>

namespace yilan::protocol {

// Exact decimal text of raw / divisor with `decimals` places, extra digits truncated toward
// zero (385 / 1000 with 3 decimals is "0.385"; 10500 / 1000 with 2 is "10.50"). A divisor
// that is not positive counts as 1000.
std::string FormatPrice(int32_t raw, int divisor, int decimals);

}  // namespace yilan::protocol
