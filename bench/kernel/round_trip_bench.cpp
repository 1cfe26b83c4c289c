// Round trip of a 13-byte request and a 1 KiB reply through the whole kernel on a Qt event loop:
// ChannelSend, framing, the loopback socket, a framing peer that answers at once, the incremental
// decoder and the event-32 notification. Each round trip is timed on its own; the counters give
// the median and the 90th and 99th percentiles in microseconds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "base/message_target.h"
#include "base/settings_store.h"
#include "kernel/framing.h"
#include "kernel/kernel.h"
#include "kernel/login_message.h"
#include "kernel/server_settings.h"

namespace {

using namespace yilan;
using Bytes = std::vector<uint8_t>;

// Times one 13-byte request answered by a 1 KiB reply through the kernel, all on the one thread's
// Qt event loop. An EchoPeer listens on a loopback port that the settings store names as the only
// server, the kernel opens a channel to it and logs in, and a Window target counts the
// notifications the kernel sends. Each iteration sends through ChannelSend and pumps events until
// the reply count rises; the elapsed time becomes the manual iteration time and a microsecond
// sample. The samples are sorted after the loop for the percentile counters.
constexpr size_t kRequestSize = 13;
constexpr size_t kReplySize = 1024;
// Bounds each Pump wait; past it the login or the round trip counts as failed.
constexpr int kTimeoutMs = 5000;

// Created once and never deleted, so every run in the process shares this application and its
// event loop.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "kernel_round_trip_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// Accepts the login, then answers every message with one 1 KiB message.
class EchoPeer : public kernel::FrameSink {
 public:
  // The reply frame is encoded once and written unchanged for each answer; port 0 lets the system
  // pick a free port, read back through port().
  EchoPeer() : reply_(kernel::EncodeFrame(Bytes(kReplySize, 0x5A))) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        socket_ = s;
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
          // readAll may hold part of a frame or several frames; the decoder keeps its state across
          // Feed calls and completes each whole frame once.
          QByteArray data = s->readAll();
          decoder_.Feed(reinterpret_cast<const uint8_t*>(data.data()),
                        static_cast<size_t>(data.size()), *this);
        });
      }
    });
  }
  uint16_t port() const { return server_.serverPort(); }

  bool OnFrameBegun(const kernel::FrameDecoder&) override { return true; }
  bool OnFrameAbandoned(const kernel::FrameDecoder&) override { return true; }
  void OnFrameError(const kernel::FrameDecoder&) override {}
  // The first complete frame is taken as the login and answered with a login reply; every later
  // frame gets the 1 KiB reply, whatever it holds.
  bool OnFrameComplete(const kernel::FrameDecoder&) override {
    if (!logged_in_) {
      logged_in_ = true;
      Send(kernel::EncodeFrame(kernel::BuildLoginReply({})));
    } else {
      Send(reply_);
    }
    return true;
  }

 private:
  // The bytes leave the socket only when the event loop runs, which Pump does while the client
  // waits.
  void Send(const Bytes& bytes) {
    socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }

  QTcpServer server_;
  QTcpSocket* socket_ = nullptr;
  kernel::FrameDecoder decoder_;
  bool logged_in_ = false;
  Bytes reply_;
};

class Window : public base::MessageTarget {
 public:
  // Only "Clx Notify" messages are read; for those, lparam carries a ClxNotification.
  base::LResult SendMessage(unsigned message, base::WParam, base::LParam lparam) override {
    if (message != base::RegisterWindowMessage("Clx Notify")) return 0;
    auto* n = reinterpret_cast<kernel::ClxNotification*>(lparam);
    switch (n->event) {
      case kernel::kClxLoggedIn:
        logged_in = true;
        break;
      case kernel::kClxOpenFailed:
      case kernel::kClxClosed:
        failed = true;
        break;
      case kernel::kClxReceive:
        // Only complete receives count, so a reply delivered in pieces raises replies once.
        if (n->status() == kernel::kRecvComplete) {
          ++replies;
          last_size = static_cast<size_t>(n->received);
        }
        break;
      default:
        break;
    }
    return 0;
  }
  bool logged_in = false;
  // Set by an open failure or a close; it ends any Pump at once with false.
  bool failed = false;
  int replies = 0;
  size_t last_size = 0;
};

// Runs the event loop until `done` (true) or failure/time-out (false). The peer lives on the same
// thread, so waiting for events never misses the answer; the heartbeat timer bounds each wait.
template <typename Done>
bool Pump(Window& window, Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (window.failed || timer.elapsed() > kTimeoutMs) return false;
    // WaitForMoreEvents blocks until an event arrives, so the time-out check runs only between
    // events.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void BM_KernelRoundTrip13To1KiB(benchmark::State& state) {
  App();
  // The settings file lives in a temporary directory that is removed when the benchmark returns.
  QTemporaryDir dir;
  base::SettingsStore store(dir.filePath("settings.txt").toStdString());
  EchoPeer peer;
  kernel::ServerEntry server;
  server.name = "bench";
  server.address = "127.0.0.1";
  server.port = peer.port();
  // Entry 0 of HQ_Server is the peer and the only, current entry, so OpenChannel with that section
  // connects to it.
  kernel::WriteServer(store, "HQ_Server", 0, server);
  kernel::SetServerCount(store, "HQ_Server", 1);
  kernel::SetCurrentServer(store, "HQ_Server", 0);

  Window window;
  kernel::Kernel k(store);
  k.KernelStartup(&window);
  kernel::ChannelHandle channel = 0;
  kernel::ConnectRequest request;
  request.section = "HQ_Server";
  request.protocol_name = "TCP/IP";
  request.user = "bench";
  request.password = "bench";
  request.login_protocol = kernel::kLoginProtocolByte;
  request.window = &window;
  request.channel_slot = &channel;
  if (!k.OpenChannel(request) || !Pump(window, [&] { return window.logged_in; })) {
    state.SkipWithError("login failed");
    return;
  }

  // Firing every 100 ms, it wakes processEvents so the time-out check runs even when no socket
  // event comes.
  QTimer heartbeat;
  heartbeat.start(100);
  Bytes message(kRequestSize, 0x01);
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    // A reply counts only if it raises the count above this snapshot, so one that arrived earlier
    // does not end the wait.
    int before = window.replies;
    auto start = std::chrono::steady_clock::now();
    if (!k.ChannelSend(channel, message.data(), message.size()) ||
        !Pump(window, [&] { return window.replies > before; })) {
      state.SkipWithError("round trip failed");
      break;
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    samples.push_back(took.count() * 1e6);
  }
  // Only the last reply's size is checked.
  if (window.last_size != kReplySize && !samples.empty()) state.SkipWithError("short reply");
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  // The index is q times (size - 1), truncated: with 1000 samples the median is sample 499, p90
  // sample 899 and p99 sample 989.
  auto at = [&](double q) { return samples[static_cast<size_t>(q * (samples.size() - 1))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p90_us"] = at(0.9);
  state.counters["p99_us"] = at(0.99);
  k.ShutdownAll(&window);
}
BENCHMARK(BM_KernelRoundTrip13To1KiB)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
