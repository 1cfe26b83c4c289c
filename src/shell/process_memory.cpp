/*
 * Takes the VmHWM and VmRSS values from /proc/self/status and joins them into one line of text.
 */
#include "shell/process_memory.h"

#include <fstream>

namespace yilan::shell {

std::string ResidentMemoryReport() {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::string hwm;
  std::string rss;
  while (std::getline(status, line)) {
    // Skips the blanks after the key and stops before " kB": "VmRSS:\t  1234 kB" gives "1234".
    const auto value = [&line](std::string_view key) {
      std::string v = line.substr(key.size());
      const size_t first = v.find_first_not_of(" \t");
      const size_t end = v.find(" kB");
      return first == std::string::npos ? std::string() : v.substr(first, end - first);
    };
    if (line.starts_with("VmHWM:")) hwm = value("VmHWM:");
    if (line.starts_with("VmRSS:")) rss = value("VmRSS:");
  }
  // A missing file or either missing value gives an empty report.
  if (hwm.empty() || rss.empty()) return {};
  return "VmHWM=" + hwm + " VmRSS=" + rss;
}

}  // namespace yilan::shell
