// Starts yilan-station as a child process on a free loopback port, for the end-to-end tests and
// the benchmarks. The station's error output and its request log (--log-requests) go to scratch
// files that the launcher reads back and removes when it stops the station.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace yilan::support {

class StationLauncher {
 public:
  // Starts the station with "--listen 127.0.0.1:0 --log-requests FILE" and `args`, and waits
  // for the port it prints (up to 120 s: a sanitizer build on a loaded machine runs the day up to its clock slowly).
  explicit StationLauncher(std::vector<std::string> args);
  // Stops the station (SIGTERM) and waits for it.
  ~StationLauncher();
  StationLauncher(const StationLauncher&) = delete;
  StationLauncher& operator=(const StationLauncher&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Everything the station wrote to its error output so far.
  std::string Log() const;
  // The request log so far, one JSON text per request received.
  std::vector<std::string> Requests() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string log_path_;
  std::string requests_path_;
};

}  // namespace yilan::support
