// Programs started by path: detached (left running when this program ends) or kept (ended with
// the Process object unless detached).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::host {

enum class ProcessMode { kKept, kDetached };

class Process {
 public:
  Process();
  // A kept program still running is terminated.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Starts `program` with `args`; false (with ErrorText) when it cannot be started.
  bool Start(std::string_view program, const std::vector<std::string>& args = {},
             ProcessMode mode = ProcessMode::kKept);
  bool IsRunning() const;
  // Asks the program to end, and kills it if it has not ended within `wait_ms`.
  void Terminate(int wait_ms = 1000);
  // Waits until the program ends; false on time-out. Its exit code then.
  bool WaitForExit(int timeout_ms);
  int ExitCode() const;
  long long ProcessId() const;
  std::string ErrorText() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace yilan::host
