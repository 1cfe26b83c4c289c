// The program's own resident memory, for benchmarks.
#pragma once

#include <string>

namespace yilan::shell {

// "VmHWM=<kB> VmRSS=<kB>" from /proc/self/status; empty when it cannot be read.
std::string ResidentMemoryReport();

}  // namespace yilan::shell
