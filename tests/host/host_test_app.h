// One headless application for all host tests of the process.
#pragma once

#include "host/application.h"

namespace yilan::host::testing {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "host_test";
  static char* argv[] = {name, nullptr};
  static Application app(argc, argv, /*headless=*/true);
}

}  // namespace yilan::host::testing
