// One headless application for all host tests of the process.
#pragma once

#include "host/application.h"

namespace yilan::host::testing {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "host_test";
  static char* argv[] = {name, nullptr};
  // Kept until the process ends: destroying QApplication among the static destructors, after
  // Qt's own globals are gone, crashes in its input-device teardown.
  static Application* const app = new Application(argc, argv, /*headless=*/true);
  (void)app;
}

}  // namespace yilan::host::testing
