// The host tests use the shared headless application.
#pragma once

#include "../support/test_application.h"

namespace yilan::host::testing {

using support::EnsureApplication;

}  // namespace yilan::host::testing
