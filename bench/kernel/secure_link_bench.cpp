// The secure link's cost: the full code-table reply and 8 MiB of pushed updates downloaded
// through the kernel, once over plain loopback TCP and once through the secure relay and TLS, in
// the same run against the same peer. Counters: both times and their ratio (the aim
// is at most 2). A second benchmark times opening an SSL channel up to the login (relay, TCP
// connect, TLS handshake with verification, kernel login) against the plain one.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <time.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/message_target.h"
#include "base/settings_store.h"
#include "kernel/framing.h"
#include "kernel/kernel.h"
#include "kernel/login_message.h"
#include "kernel/secure_proxy/cert_store.h"
#include "kernel/secure_proxy/secure_proxy.h"
#include "kernel/secure_proxy/tls_engine.h"
#include "kernel/server_settings.h"
#include "protocol/market_info.h"
#include "protocol/reply_writer.h"
#include "protocol/request_type.h"
#include "station/account_book.h"
#include "station/station_service.h"
#include "test_certificates.h"

namespace {

using namespace yilan;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Compares downloading the same data over plain loopback TCP and through the secure relay with
// TLS, each from its own Peer that serves on a separate thread with blocking sockets. Download
// builds the frames once: the station's code-table reply, then pushes of 9032 bytes until 8 MiB is
// reached. A Client holds a settings store naming one peer, a kernel and a Window counting
// complete receives; Fetch sends one 13-byte request and pumps until every frame has arrived. The
// download benchmark fetches plain then secure in each iteration and reports wall-clock and CPU
// ratios; the open benchmark times opening a channel up to the login. Pki must exist, with the CA
// imported and the relay registered, before a secure client opens.
constexpr size_t kPushBytes = size_t{8} << 20;
constexpr size_t kRecordsPerPush = 100;
constexpr size_t kPushRecord = 90;
// Bounds each Pump wait; a download or login taking longer counts as failed.
constexpr int kTimeoutMs = 60000;

// Created once and never deleted, so all runs in the process share this application.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "kernel_secure_link_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// The station's real code-table reply, and pushes of 100 records each up to 8 MiB.
struct Download {
  Download() {
    station::StationOptions options;
    station::StationService service(options, station::AccountBook::Guest());
    const auto header = service.Header(protocol::request_type::kCodeTable, 1);
    frames.push_back(kernel::EncodeFrame(
        protocol::BuildCodeTableReply(header, protocol::MarketInfo{}, service.shanghai_records(),
                                      protocol::MarketInfo{}, service.shenzhen_records())));
    messages = 1;
    payload_bytes = frames.back().size();
    // Each push is 100 records of 90 bytes plus 32, 9032 bytes; reaching 8388608 bytes takes 929
    // pushes, so messages ends at 930 with the code table.
    const Bytes push(kRecordsPerPush * kPushRecord + 32, 0x35);
    for (size_t sent = 0; sent < kPushBytes; sent += push.size()) {
      frames.push_back(kernel::EncodeFrame(push));
      ++messages;
    }
  }
  std::vector<Bytes> frames;
  int messages = 0;
  size_t payload_bytes = 0;
};

// Answers the login, then every message with the whole download; TLS when given settings. It
// runs on a thread of its own with blocking sockets, so that the server's own encryption is not
// counted against the client.
class Peer : public kernel::FrameSink {
 public:
  // Binding to port 0 and reading the address back gives the system-chosen port; the thread starts
  // last, after every field it reads is set.
  Peer(const Download& download, const kernel::TlsServerSettings* tls)
      : download_(download), tls_settings_(tls) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // Shutting down the listening socket makes accept4 fail so Serve returns, and shutting down the
  // open connection ends a blocked recv; only then can join return and the socket be closed.
  ~Peer() override {
    stop_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(listen_fd_);
  }
  uint16_t port() const { return port_; }

  bool OnFrameBegun(const kernel::FrameDecoder&) override { return true; }
  bool OnFrameAbandoned(const kernel::FrameDecoder&) override { return true; }
  void OnFrameError(const kernel::FrameDecoder&) override {}
  // The first frame is the login; each later one is answered with the whole download, written by
  // blocking sends on the peer's thread.
  bool OnFrameComplete(const kernel::FrameDecoder&) override {
    if (!logged_in_) {
      logged_in_ = true;
      Write(kernel::EncodeFrame(kernel::BuildLoginReply({})));
      return true;
    }
    for (const Bytes& f : download_.frames) Write(f);
    return true;
  }

 private:
  // Serves one connection at a time; login state, decoder and TLS engine are reset for each, so a
  // client that reconnects starts afresh.
  void Serve() {
    while (!stop_) {
      const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      fd_ = fd;
      logged_in_ = false;
      decoder_.Reset();
      tls_.reset();
      if (tls_settings_) {
        std::string error;
        tls_ = kernel::TlsEngine::Server(*tls_settings_, error);
        tls_->Start();
      }
      uint8_t buf[65536];
      for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        const std::span<const uint8_t> bytes(buf, static_cast<size_t>(n));
        if (!tls_) {
          decoder_.Feed(bytes, *this);
          continue;
        }
        // Network bytes go into the engine and whatever it produced, such as handshake records, is
        // sent before the plaintext is read and decoded.
        tls_->FeedNetwork(bytes);
        Flush();
        Bytes plain;
        tls_->ReadPlain(plain);
        decoder_.Feed(plain, *this);
      }
      fd_ = -1;
      ::close(fd);
    }
  }

  // With TLS, plaintext goes into the engine and Flush sends the encrypted bytes at once.
  void Write(const Bytes& bytes) {
    if (!tls_) {
      SendAll(bytes.data(), bytes.size());
      return;
    }
    tls_->WritePlain(bytes);
    Flush();
  }

  void Flush() {
    out_.clear();
    if (tls_->TakeNetwork(out_) > 0) SendAll(out_.data(), out_.size());
  }

  // Loops over partial sends; MSG_NOSIGNAL keeps a closed connection from raising SIGPIPE, and any
  // error ends the write.
  void SendAll(const uint8_t* data, size_t len) {
    while (len > 0) {
      const ssize_t n = ::send(fd_, data, len, MSG_NOSIGNAL);
      if (n <= 0) return;
      data += n;
      len -= static_cast<size_t>(n);
    }
  }

  const Download& download_;
  const kernel::TlsServerSettings* tls_settings_;
  int listen_fd_ = -1;
  // Atomic because the destructor reads it on the benchmark's thread while Serve sets it.
  std::atomic<int> fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
  std::unique_ptr<kernel::TlsEngine> tls_;
  kernel::FrameDecoder decoder_;
  Bytes out_;
  bool logged_in_ = false;
};

class Window : public base::MessageTarget {
 public:
  base::LResult SendMessage(unsigned message, base::WParam, base::LParam lparam) override {
    if (message != base::RegisterWindowMessage("Clx Notify")) return 0;
    auto* n = reinterpret_cast<kernel::ClxNotification*>(lparam);
    if (n->event == kernel::kClxLoggedIn) logged_in = true;
    if (n->event == kernel::kClxOpenFailed || n->event == kernel::kClxClosed) failed = true;
    if (n->event == kernel::kClxReceive && n->status() == kernel::kRecvComplete) ++messages;
    return 0;
  }
  bool logged_in = false;
  bool failed = false;
  int messages = 0;
};

// The client's own work, which the machine's other load does not stretch.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Done>
bool Pump(Window& window, Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (window.failed || timer.elapsed() > kTimeoutMs) return false;
    // The 50 ms limit on each wait lets the time-out check run without a timer of its own.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// One client: a settings store naming the peer, a kernel and a window.
struct Client {
  // dir is declared before store, so it exists when the store's path is taken from it; the two
  // clients differ only in protocol_kind.
  Client(uint16_t port, bool ssl) : store(dir.filePath("settings.txt").toStdString()) {
    kernel::ServerEntry server;
    server.name = "bench";
    server.address = "127.0.0.1";
    server.port = port;
    server.protocol_kind = ssl ? "SSL" : "";
    kernel::WriteServer(store, "HQ_Server", 0, server);
    kernel::SetServerCount(store, "HQ_Server", 1);
    kernel::SetCurrentServer(store, "HQ_Server", 0);
    k = std::make_unique<kernel::Kernel>(store);
    k->KernelStartup(&window);
  }
  bool Open() {
    // A fresh Window clears the flags and count, so a failed flag left by the previous close does
    // not end this Pump at once.
    window = Window();
    kernel::ConnectRequest request;
    request.section = "HQ_Server";
    request.protocol_name = "TCP/IP";
    request.user = "bench";
    request.password = "bench";
    request.login_protocol = 10;
    request.window = &window;
    request.channel_slot = &channel;
    return k->OpenChannel(request) && Pump(window, [this] { return window.logged_in; });
  }
  // Seconds for the whole download after one request; `cpu` gets this thread's CPU seconds.
  double Fetch(int messages, double& cpu) {
    const int before = window.messages;
    const uint8_t request[13] = {1};
    const auto start = Clock::now();
    const double cpu_start = ThreadCpuSeconds();
    if (!k->ChannelSend(channel, request, sizeof request)) return -1;
    if (!Pump(window, [&] { return window.messages - before >= messages; })) return -1;
    cpu = ThreadCpuSeconds() - cpu_start;
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  void Close() {
    // A handle of 0 means no channel is open.
    if (channel) k->CloseChannel(channel);
    channel = 0;
  }

  QTemporaryDir dir;
  base::SettingsStore store;
  Window window;
  std::unique_ptr<kernel::Kernel> k;
  kernel::ChannelHandle channel = 0;
};

// Certificates and the relay's registration, once per run.
struct Pki {
  Pki() {
    kernel::CertStore certs(config.path().toStdString());
    std::string error;
    ok = certificates.ok() && certs.ImportCa(certificates.Pem("ca"), error);
    tls.cert_file = certificates.Pem("station");
    tls.key_file = certificates.Key("station");
    kernel::SecureProxyOptions options;
    options.config_dir = config.path().toStdString();
    kernel::RegisterSecureProxy(options);
  }
  support::TestCertificates certificates;
  QTemporaryDir config;
  kernel::TlsServerSettings tls;
  bool ok = false;
};

void BM_SecureLinkDownload(benchmark::State& state) {
  App();
  // Static, so certificates, relay registration and download are built on the first run and reused
  // by later repetitions.
  static Pki pki;
  static Download download;
  if (!pki.ok) {
    state.SkipWithError("no test certificates (the openssl command is needed)");
    return;
  }
  Peer plain_peer(download, nullptr);
  Peer tls_peer(download, &pki.tls);
  Client plain(plain_peer.port(), false);
  Client secure(tls_peer.port(), true);
  // Both clients log in before timing starts, so handshake and login stay out of the download
  // times.
  if (!plain.Open() || !secure.Open()) {
    state.SkipWithError("cannot log in");
    return;
  }
  double plain_total = 0, tls_total = 0, plain_cpu = 0, tls_cpu = 0;
  for (auto _ : state) {
    double pc = 0, tc = 0;
    // Plain and secure fetches alternate within each iteration, so load from elsewhere on the
    // machine falls on both alike.
    const double p = plain.Fetch(download.messages, pc);
    const double t = secure.Fetch(download.messages, tc);
    if (p < 0 || t < 0) {
      state.SkipWithError("download failed");
      return;
    }
    plain_total += p;
    tls_total += t;
    plain_cpu += pc;
    tls_cpu += tc;
    // The reported iteration time is the secure download alone.
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plain_ms"] = plain_total / n * 1000;
  state.counters["tls_ms"] = tls_total / n * 1000;
  // A ratio of totals over all iterations, not a mean of per-iteration ratios.
  state.counters["ratio"] = tls_total / plain_total;
  // The relay and the TLS decryption run on the client's thread: its CPU time is the cost that
  // does not depend on how loaded the machine is.
  state.counters["cpu_ratio"] = tls_cpu / plain_cpu;
  state.counters["MiB"] = static_cast<double>(download.payload_bytes + kPushBytes) / (1 << 20);
  plain.Close();
  secure.Close();
}
BENCHMARK(BM_SecureLinkDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SecureLinkOpen(benchmark::State& state) {
  App();
  static Pki pki;
  static Download download;
  if (!pki.ok) {
    state.SkipWithError("no test certificates (the openssl command is needed)");
    return;
  }
  // Argument 1 selects the TLS peer and the SSL client; 0 the plain ones.
  const bool ssl = state.range(0) == 1;
  Peer peer(download, ssl ? &pki.tls : nullptr);
  Client client(peer.port(), ssl);
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!client.Open()) {
      state.SkipWithError("cannot log in");
      return;
    }
    // Covers OpenChannel up to the login notification.
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    client.Close();
    Pump(client.window, [] { return true; });
  }
}
BENCHMARK(BM_SecureLinkOpen)
    ->ArgName("ssl")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
