// One headless application for all window tests of the process.
#pragma once

#include "host/application.h"

namespace yilan::shell::testing {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "shell_window_test";
  static char* argv[] = {name, nullptr};
  // Kept until the process ends: Qt's teardown among static destructors is not safe.
  static host::Application* const app = new host::Application(argc, argv, /*headless=*/true);
  (void)app;
}

}  // namespace yilan::shell::testing
