// The one headless application of a test process, for every test that needs windows, fonts or
// timers on the offscreen platform.
#pragma once

#include "host/application.h"

namespace yilan::support {

// Creates the application on first use; later calls return at once. An inline function, so
// every test file of a program shares the one instance.
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "yilan_test";
  static char* argv[] = {name, nullptr};
  // Kept until the process ends: destroying it among the static destructors, after Qt's own
  // globals are gone, crashes in Qt's input-device teardown.
  static host::Application* const app = new host::Application(argc, argv, /*headless=*/true);
  (void)app;
}

}  // namespace yilan::support
