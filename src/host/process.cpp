/*
 * Starts programs either as a QProcess child owned by the object or detached, keeping only the
 * pid. A nonzero detached_pid sends every query down the detached branch. Detached programs are
 * watched with kill(pid, 0) and /proc, which assumes a POSIX system with procfs.
 */
#include "host/process.h"

#include <QProcess>
#include <csignal>
#include <fstream>
#include <string>

#include "host/qt_bridge.h"

namespace yilan::host {

struct Process::Impl {
  QProcess process;
  qint64 detached_pid = 0;
  std::string error;
};

Process::Process() : impl_(std::make_unique<Impl>()) {}

Process::~Process() {
  // Terminate(500) sends a terminate request and waits up to 500 ms, then kills the program and
  // waits up to 500 ms more.
  if (impl_->process.state() != QProcess::NotRunning) Terminate(500);
}

bool Process::Start(std::string_view program, const std::vector<std::string>& args,
                    ProcessMode mode) {
  if (IsRunning()) {
    impl_->error = "already running";
    return false;
  }
  QStringList qargs;
  for (const std::string& a : args) qargs << QString::fromStdString(a);
  // Cleared so that an earlier detached pid does not make a kept program look detached.
  impl_->detached_pid = 0;
  if (mode == ProcessMode::kDetached) {
    qint64 pid = 0;
    if (!QProcess::startDetached(QStringFromUtf8(program), qargs, QString(), &pid)) {
      impl_->error = "cannot start " + std::string(program);
      return false;
    }
    impl_->detached_pid = pid;
    impl_->error.clear();
    return true;
  }
  impl_->process.start(QStringFromUtf8(program), qargs);
  // Waits up to five seconds; a failed launch leaves Qt's error text.
  if (!impl_->process.waitForStarted(5000)) {
    impl_->error = Utf8FromQString(impl_->process.errorString());
    return false;
  }
  impl_->error.clear();
  return true;
}

bool Process::IsRunning() const {
  if (impl_->detached_pid > 0) {
    if (::kill(static_cast<pid_t>(impl_->detached_pid), 0) != 0) return false;
    // A detached program that ended may linger as a zombie when nobody reaps orphans.
    std::ifstream stat("/proc/" + std::to_string(impl_->detached_pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state letter follows the last ')' and a space, because the name in parentheses may
    // itself hold ')': '12 (a) b) Z' gives 'Z'. An unreadable stat file counts as running.
    const size_t paren = line.rfind(')');
    return paren == std::string::npos || paren + 2 >= line.size() ||
           (line[paren + 2] != 'Z' && line[paren + 2] != 'X');
  }
  return impl_->process.state() == QProcess::Running;
}

void Process::Terminate(int wait_ms) {
  if (impl_->detached_pid > 0) {
    ::kill(static_cast<pid_t>(impl_->detached_pid), SIGTERM);
    return;
  }
  if (impl_->process.state() == QProcess::NotRunning) return;
  impl_->process.terminate();
  if (!impl_->process.waitForFinished(wait_ms)) {
    impl_->process.kill();
    impl_->process.waitForFinished(wait_ms);
  }
}

bool Process::WaitForExit(int timeout_ms) {
  if (impl_->detached_pid > 0) return false;
  if (impl_->process.state() == QProcess::NotRunning) return true;
  return impl_->process.waitForFinished(timeout_ms);
}

int Process::ExitCode() const {
  return impl_->process.exitCode();
}

long long Process::ProcessId() const {
  return impl_->detached_pid > 0 ? impl_->detached_pid : impl_->process.processId();
}

std::string Process::ErrorText() const {
  return impl_->error;
}

}  // namespace yilan::host
