// The window tests use the shared headless application.
#pragma once

#include "../support/test_application.h"

namespace yilan::shell::testing {

using support::EnsureApplication;

}  // namespace yilan::shell::testing
