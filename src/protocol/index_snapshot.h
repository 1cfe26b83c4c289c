// The two main-index figures that every reply header carries (24 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"

namespace yilan::protocol {

struct IndexSnapshot {
  static constexpr size_t kSize = 24;

  struct Market {
    int32_t value = 0;     // units of 1/divisor of the market's index category
    int32_t fourth = 0;    // shown as an integer, as is
    int32_t turnover = 0;  // shown multiplied by 0.01

    friend bool operator==(const Market&, const Market&) = default;
  };

  Market shenzhen;  // first on the wire
  Market shanghai;

  static IndexSnapshot Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const IndexSnapshot&, const IndexSnapshot&) = default;
};

}  // namespace yilan::protocol
