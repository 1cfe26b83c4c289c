// The headless client against a bare Qt Widgets program started in the same run:
// - start-up to the first painted frame (client_ms / bare_ms, target ratio below 1.5);
// - resident memory after the code table of the station's full market has arrived
//   (client VmHWM / bare VmHWM).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// YILAN_BIN_DIR is supplied at build time and is the directory that yilan, yilan-station and
// bare_qt_window are started from.
const std::string kBin = YILAN_BIN_DIR;

// ms is wall time from popen to pclose. hwm_kb and rss_kb stay 0 when the output has no memory
// line. status stays -1 when popen fails or the child does not exit normally.
struct RunResult {
  double ms = 0;
  long hwm_kb = 0;
  long rss_kb = 0;
  int status = -1;
};

// Runs a shell command, timing it and reading "VmHWM=.. VmRSS=.." from its output.
RunResult Run(const std::string& command) {
  RunResult r;
  const auto start = std::chrono::steady_clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int raw = pclose(pipe);
  r.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::smatch m;
  // Only the first match counts. For example, output containing "VmHWM=51200 VmRSS=48000" gives
  // hwm_kb 51200 and rss_kb 48000.
  if (std::regex_search(out, m, std::regex("VmHWM=([0-9]+) VmRSS=([0-9]+)"))) {
    r.hwm_kb = std::stol(m[1]);
    r.rss_kb = std::stol(m[2]);
  }
  return r;
}

class Station {
 public:
  // The child sends its stdout to the log file and execs the station. If execl fails it leaves
  // with _exit(127), so it never runs the parent's code.
  Station() {
    log_ = fs::temp_directory_path() / ("yilan-bench-station-" + std::to_string(getpid()));
    pid_ = fork();
    if (pid_ == 0) {
      std::freopen(log_.c_str(), "w", stdout);
      const std::string exe = kBin + "/yilan-station";
      execl(exe.c_str(), exe.c_str(), "--listen", "127.0.0.1:0", "--quiet", nullptr);
      _exit(127);
    }
    // Listening on port 0 lets the kernel pick the port, so the log is polled every 50 ms, up to
    // 100 times (about 5 s), for the number the station prints. port_ stays 0 if none appears.
    for (int i = 0; i < 100 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(log_);
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      std::smatch m;
      if (std::regex_search(s, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) {
        port_ = std::stoi(m[1]);
      }
    }
  }
  // SIGTERM, then waitpid to reap the child before its log file is removed.
  ~Station() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove(log_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  fs::path log_;
};

fs::path WorkDir() {
  // The name carries the pid, so concurrent runs get separate directories. The client is started
  // with cd into it, so "cfg" and a script name resolve there.
  const fs::path dir = fs::temp_directory_path() / ("yilan-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

std::string ClientCommand(const fs::path& dir, int port, const std::string& env,
                          const std::string& script) {
  // env is put in front as a variable assignment for the one command. stderr is discarded but
  // stdout is kept, because Run parses the memory line from it.
  return "cd " + dir.string() + " && QT_QPA_PLATFORM=offscreen " + env + " " + kBin +
         "/yilan --headless --config cfg --set StartInfo/IP=127.0.0.1 --set StartInfo/PORT=" +
         std::to_string(port) + (script.empty() ? "" : " --script " + script) +
         " start 2>/dev/null";
}

std::string BareCommand(const std::string& env) {
  return "QT_QPA_PLATFORM=offscreen " + env + " " + kBin + "/bare_qt_window 2>/dev/null";
}

// Each iteration runs the client and then the bare program, so any drift during the run affects
// both. The ratio of the two sums equals the ratio of the two means.
void BM_StartupToFirstPaint(benchmark::State& state) {
  Station station;
  const fs::path dir = WorkDir();
  double client_ms = 0;
  double bare_ms = 0;
  for (auto _ : state) {
    const RunResult c =
        Run(ClientCommand(dir, station.port(), "YILAN_EXIT_AFTER_FIRST_PAINT=1", ""));
    const RunResult b = Run(BareCommand(""));
    if (c.status != 0 || b.status != 0) {
      state.SkipWithError("a program failed");
      break;
    }
    client_ms += c.ms;
    bare_ms += b.ms;
  }
  fs::remove_all(dir);
  const double n = static_cast<double>(state.iterations());
  state.counters["client_ms"] = client_ms / n;
  state.counters["bare_qt_ms"] = bare_ms / n;
  // Guards the division when no bare run was timed.
  state.counters["ratio"] = bare_ms > 0 ? client_ms / bare_ms : 0;
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MemoryAfterCodeTable(benchmark::State& state) {
  Station station;
  const fs::path dir = WorkDir();
  {
    std::ofstream s(dir / "table.script");
    // The client waits for the 0x0102 reply, with 20000 as the script's limit, and then quits, so
    // its memory line is printed after that reply.
    s << "wait-reply 0x0102 20000\nquit\n";
  }
  long client_hwm = 0;
  long client_rss = 0;
  long bare_hwm = 0;
  long bare_rss = 0;
  for (auto _ : state) {
    const RunResult c =
        Run(ClientCommand(dir, station.port(), "YILAN_REPORT_MEMORY=1", "table.script"));
    const RunResult b = Run(BareCommand("YILAN_REPORT_MEMORY=1"));
    // A zero hwm_kb means the memory line was missing, which is treated as a failure like a
    // nonzero exit.
    if (c.status != 0 || b.status != 0 || c.hwm_kb == 0 || b.hwm_kb == 0) {
      state.SkipWithError("a program failed or reported no memory");
      break;
    }
    // The largest value over the runs is kept for each figure, not the mean.
    client_hwm = std::max(client_hwm, c.hwm_kb);
    client_rss = std::max(client_rss, c.rss_kb);
    bare_hwm = std::max(bare_hwm, b.hwm_kb);
    bare_rss = std::max(bare_rss, b.rss_kb);
  }
  fs::remove_all(dir);
  state.counters["client_hwm_kb"] = static_cast<double>(client_hwm);
  state.counters["client_rss_kb"] = static_cast<double>(client_rss);
  state.counters["bare_qt_hwm_kb"] = static_cast<double>(bare_hwm);
  state.counters["bare_qt_rss_kb"] = static_cast<double>(bare_rss);
  state.counters["hwm_ratio"] =
      bare_hwm > 0 ? static_cast<double>(client_hwm) / static_cast<double>(bare_hwm) : 0;
  state.counters["rss_ratio"] =
      bare_rss > 0 ? static_cast<double>(client_rss) / static_cast<double>(bare_rss) : 0;
}
BENCHMARK(BM_MemoryAfterCodeTable)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
