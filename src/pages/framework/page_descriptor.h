// What a page shows: its kind, a kind-specific parameter and a security (or list selector).
#pragma once

#include <cstdint>

#include "protocol/security_code.h"

namespace yilan::pages {

struct PageDescriptor {
  int32_t kind = 1;  // the menu page until the main frame says otherwise
  int32_t param = 0;
  protocol::SecurityCode code{};
  uint8_t pad = 0;

  // The main frame compares descriptors whole to decide whether a new page is needed.
  friend bool operator==(const PageDescriptor&, const PageDescriptor&) = default;
};
static_assert(sizeof(PageDescriptor) == 16);

}  // namespace yilan::pages
