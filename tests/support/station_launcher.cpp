/*
 * Launches the station binary in a forked child, with its standard output on a pipe and its error
 * output on a scratch file, then reads the child's first output line to learn the port it bound.
 * If either scratch file or the pipe cannot be made, no child starts: pid_ stays -1 and port_
 * stays 0, so started() is false and the destructor only removes files. Log() and Requests() read
 * their scratch files afresh on each call. The destructor signals and reaps the child before it
 * unlinks both files.
 */
#include "station_launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace yilan::support {
namespace {

// mkstemp replaces the six X's in place and creates the file, so the name is taken. The descriptor
// is closed at once because only the path is passed on, and an empty string reports failure.
std::string ScratchFile(const char* stem) {
  std::string path = std::string("/tmp/") + stem + "-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  close(fd);
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

StationLauncher::StationLauncher(std::vector<std::string> args) {
  log_path_ = ScratchFile("yilan-station-log");
  requests_path_ = ScratchFile("yilan-station-requests");
  int out[2];
  if (log_path_.empty() || requests_path_.empty() || pipe(out) != 0) return;
  args.insert(args.begin(), {std::string(YILAN_BIN_DIR) + "/yilan-station", "--listen",
                             "127.0.0.1:0", "--log-requests", requests_path_});
  // In the child, stdout goes to the pipe's write end and stderr to the log file. execv returns
  // only on failure, and _exit(127) then leaves without running the parent's exit handlers.
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    // O_TRUNC without O_CREAT, because ScratchFile has already created the file.
    const int log_fd = open(log_path_.c_str(), O_WRONLY | O_TRUNC);
    if (log_fd >= 0) dup2(log_fd, 2);
    close(out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent closes its copy of the write end, so read sees end of file if the child exits
  // before writing a line.
  close(out[1]);
  // The first line on the station's output names the bound port.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::string line;
  char c = 0;
  // Reads one byte at a time, and each poll waits only for the time left before the deadline. A
  // timeout, a poll or read error, end of file or a newline all end the line.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    if (read(out[0], &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  close(out[0]);
  const size_t colon = line.rfind(':');
  if (line.starts_with("listening on ") && colon != std::string::npos) {
    port_ = std::atoi(line.c_str() + colon + 1);
  }
}

StationLauncher::~StationLauncher() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!log_path_.empty()) unlink(log_path_.c_str());
  if (!requests_path_.empty()) unlink(requests_path_.c_str());
}

std::string StationLauncher::Log() const {
  return ReadAll(log_path_);
}

std::vector<std::string> StationLauncher::Requests() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadAll(requests_path_));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace yilan::support
