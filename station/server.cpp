/*
 * Serves every connection from one epoll loop. Accept registers sockets, ReadFrom decrypts (for
 * TLS), deframes and hands each message to HandleMessage, and replies go out through Send (fault
 * plan), SendNow (framing), QueueBytes (TLS) and QueueRaw (direct send, with the rest buffered).
 * UpdateInterest enables EPOLLOUT only while bytes wait, and FlushTo drains them. Close only marks
 * a connection dead; ReapClosed frees it at the end of each loop pass, so a Connection& held
 * during a pass stays valid. The push, keep-alive, housekeeping and delayed-reply deadlines set
 * the epoll_wait timeout, and Listen must succeed before Run.
 */
#include "station/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kernel/framing.h"
#include "station/connection.h"
#include "station/step_random.h"

namespace yilan::station {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
// With 64 KiB per recv, one event reads at most 1 MiB from a connection. The epoll registration is
// level-triggered, so any bytes left in the socket are reported again on the next pass.
constexpr int kReadsPerEvent = 16;  // then let the other connections have their turn

// Gives "host:port" for IPv4 and IPv6 (IPv6 without brackets, e.g. "::1:40000"). Any other family
// gives "?:0".
std::string PeerText(const sockaddr_storage& addr) {
  char host[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
    port = ntohs(a->sin6_port);
  }
  return std::string(host) + ":" + std::to_string(port);
}

void Log(const std::string& peer, const std::string& text) {
  std::fprintf(stderr, "yilan-station: [%s] %s\n", peer.c_str(), text.c_str());
}

void SetSocketOptions(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Half-open connections (a client that vanished without a FIN) are found by the kernel.
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  // After 60 idle seconds the kernel sends up to 3 probes 10 seconds apart, so a vanished peer is
  // reported about 90 seconds after the last traffic.
  const int idle = 60, interval = 10, count = 3;
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

// Tries the resolved addresses in order, and the first that binds and listens wins; on failure it
// returns the error of the last attempt. Success is judged by listen_fd, so it must be -1 on
// entry. With port 0 the kernel picks a port, and getsockname reports the one actually bound.
std::string BindListener(const std::string& host, int port_number, int& listen_fd,
                         int& bound_port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(port_number);
  if (int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    return "cannot resolve " + host + ": " + gai_strerror(rc);
  }
  std::string error = "no address to listen on";
  for (addrinfo* ai = found; ai; ai = ai->ai_next) {
    // Listening sockets are non-blocking because Accept loops until accept4 reports EAGAIN.
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = std::string("socket: ") + std::strerror(errno);
      continue;
    }
    const int on = 1;
    // SO_REUSEADDR lets a restarted station bind a port that still has connections in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, ai->ai_addr, ai->ai_addrlen) != 0 || listen(fd, 512) != 0) {
      error = "cannot listen on " + host + ":" + port + ": " + std::strerror(errno);
      ::close(fd);
      continue;
    }
    listen_fd = fd;
    break;
  }
  freeaddrinfo(found);
  if (listen_fd < 0) return error;
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  getsockname(listen_fd, reinterpret_cast<sockaddr*>(&bound), &len);
  bound_port = bound.ss_family == AF_INET6
                   ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                   : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

  return {};
}

}  // namespace

Server::Server(const StationOptions& options, StationService& service)
    : options_(options), service_(service) {}

// Connections are destroyed first, while the epoll and listening descriptors still exist.
Server::~Server() {
  connections_.clear();
  for (int fd : {listen_fd_, tls_listen_fd_, epoll_fd_, wake_fd_})
    if (fd >= 0) ::close(fd);
}

// Order: request log, plain listener (unless tls_only), TLS settings, TLS listener, then epoll
// with the listeners and the eventfd. It returns at the first failure, and the destructor closes
// whatever was already opened.
std::string Server::Listen() {
  if (!options_.request_log.empty()) {
    if (std::string error = request_log_.Open(options_.request_log); !error.empty()) return error;
  }
  if (!options_.tls_only) {
    if (std::string error =
            BindListener(options_.listen_host, options_.listen_port, listen_fd_, bound_port_);
        !error.empty()) {
      return error;
    }
  }
  if (options_.tls_listen_port >= 0) {
    tls_settings_.cert_file = options_.tls_cert;
    tls_settings_.key_file = options_.tls_key;
    tls_settings_.client_ca_file = options_.tls_client_ca;
    tls_settings_.crl_file = options_.tls_crl;
    tls_settings_.fail_status_check = options_.faults.tls_status;
    // Bad files are found before anyone connects.
    std::string error;
    if (!kernel::TlsEngine::Server(tls_settings_, error)) return error;
    if (error = BindListener(options_.tls_listen_host, options_.tls_listen_port, tls_listen_fd_,
                             tls_bound_port_);
        !error.empty()) {
      return error;
    }
  }

  epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_fd_ < 0 || wake_fd_ < 0) return std::string("epoll: ") + std::strerror(errno);
  // The eventfd sits in the same epoll set, so Stop's write wakes epoll_wait.
  for (int fd : {listen_fd_, tls_listen_fd_, wake_fd_}) {
    if (fd < 0) continue;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev);
  }
  return {};
}

std::string Server::BoundAddress() const {
  if (options_.tls_only) return TlsBoundAddress();
  return options_.listen_host + ":" + std::to_string(bound_port_);
}

std::string Server::TlsBoundAddress() const {
  if (tls_listen_fd_ < 0) return {};
  return options_.tls_listen_host + ":" + std::to_string(tls_bound_port_);
}

// A write to an eventfd is async-signal-safe, which is why Stop may run in a signal handler. Its
// result is ignored.
void Server::Stop() {
  const uint64_t one = 1;
  if (wake_fd_ >= 0) [[maybe_unused]]
    auto n = ::write(wake_fd_, &one, sizeof one);
}

// Example: clock_seconds 36000 (10:00), speed 2 and 1.5 real seconds elapsed give 36000 + 3 =
// 36003.
int64_t Server::SimulatedSecond() const {
  if (options_.frozen) return options_.clock_seconds;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  return options_.clock_seconds + static_cast<int64_t>(elapsed * options_.speed);
}

int Server::Run() {
  start_ = Clock::now();
  const auto push_interval = std::chrono::milliseconds(options_.push_interval_ms);
  const auto keepalive_interval = std::chrono::seconds(options_.keepalive_seconds);
  next_push_ = start_ + push_interval;
  next_keepalive_ = start_ + keepalive_interval;
  next_housekeeping_ = start_ + std::chrono::seconds(1);
  std::vector<epoll_event> events(256);
  for (;;) {
    auto now = Clock::now();
    // The wait ends at the earliest of the three timers and of each connection's oldest delayed
    // reply.
    auto next = std::min({next_push_, next_keepalive_, next_housekeeping_});
    for (const auto& [fd, c] : connections_)
      if (!c->delayed.empty()) next = std::min(next, c->delayed.front().first);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    const int n = epoll_wait(epoll_fd_, events.data(), static_cast<int>(events.size()),
                             static_cast<int>(std::clamp<int64_t>(wait + 1, 0, 1000)));
    if (n < 0) {
      if (errno == EINTR) continue;
      Log("station", std::string("epoll_wait: ") + std::strerror(errno));
      return 1;
    }
    for (int i = 0; i < n; ++i) {
      const int fd = events[static_cast<size_t>(i)].data.fd;
      // Stop ends the loop at once; the remaining events of this batch are not handled.
      if (fd == wake_fd_) return 0;
      if (fd == listen_fd_ || fd == tls_listen_fd_) {
        Accept(fd == tls_listen_fd_);
      } else {
        OnEvents(fd, events[static_cast<size_t>(i)].events);
      }
    }
    now = Clock::now();
    SendDelayed();
    if (now >= next_push_) {
      PushRound();
      // The fixed step keeps the push cadence, and max with now prevents a burst after a stall.
      // Example: interval 100 ms, due at 1000, run at 1350 gives next 1350, so one extra round
      // follows and the schedule then resumes at 1450.
      next_push_ = std::max(next_push_ + push_interval, now);
    }
    if (now >= next_keepalive_) {
      KeepAliveRound();
      // Keep-alive and housekeeping are scheduled from now, so a late run delays the following
      // ones too.
      next_keepalive_ = now + keepalive_interval;
    }
    if (now >= next_housekeeping_) {
      Housekeeping();
      next_housekeeping_ = now + std::chrono::seconds(1);
    }
    // Reaping comes last, after every handler of this pass has finished with its connections.
    ReapClosed();
  }
}

// One EPOLLIN may stand for several pending connections, so this accepts until EAGAIN.
// ECONNABORTED only skips the aborted one. Connections beyond max_connections are closed
// immediately.
void Server::Accept(bool tls) {
  for (;;) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int fd = accept4(tls ? tls_listen_fd_ : listen_fd_, reinterpret_cast<sockaddr*>(&addr),
                           &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      if (errno == ECONNABORTED) continue;
      Log("station", std::string("accept: ") + std::strerror(errno));
      return;
    }
    const std::string peer = PeerText(addr);
    if (static_cast<int>(connections_.size()) >= options_.max_connections) {
      Log(peer, "refused: too many connections");
      ::close(fd);
      continue;
    }
    SetSocketOptions(fd);
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.fd = fd;
    if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      Log(peer, std::string("epoll_ctl: ") + std::strerror(errno));
      ::close(fd);
      continue;
    }
    // Serial numbers start at 1. The request log's "connection" field shows them.
    auto connection = std::make_unique<Connection>(fd, peer, Clock::now(), ++connections_accepted_);
    if (tls) {
      std::string error;
      connection->tls = kernel::TlsEngine::Server(tls_settings_, error);
      if (!connection->tls) {
        Log(peer, "refused: " + error);
        epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
        continue;
      }
      connection->tls->Start();
    }
    connections_[fd] = std::move(connection);
    service_.ConnectionOpened();
    if (!options_.quiet) Log(peer, tls ? "connected (TLS)" : "connected");
  }
}

// An fd that is unknown, or already closed earlier in the same batch, is ignored. Errors are read
// from SO_ERROR. Pending output is flushed before reading, and hang-ups go to ReadFrom so that
// recv returning 0 takes the normal close path.
void Server::OnEvents(int fd, uint32_t events) {
  auto it = connections_.find(fd);
  if (it == connections_.end() || it->second->dead) return;
  Connection& c = *it->second;
  if (events & EPOLLERR) {
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    Close(c, std::string("socket error: ") + std::strerror(err), true);
    return;
  }
  if (events & EPOLLOUT) FlushTo(c);
  if (!c.dead && (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP))) ReadFrom(c);
}

// Each chunk passes through the TLS engine if there is one, then Feed splits it into frames.
// Messages decoded before a malformed frame are still handled before the connection is closed.
// Handling stops once the connection is dead or closing.
void Server::ReadFrom(Connection& c) {
  uint8_t buffer[kReadChunk];
  std::vector<std::vector<uint8_t>> messages;
  for (int round = 0; round < kReadsPerEvent && !c.dead; ++round) {
    const ssize_t n = ::recv(c.fd(), buffer, sizeof buffer, 0);
    if (n == 0) {
      Close(c, "closed by the client", false);
      return;
    }
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      if (errno == EINTR) continue;
      Close(c, std::string("receive failed: ") + std::strerror(errno), true);
      return;
    }
    c.last_received_ = Clock::now();
    messages.clear();
    const uint8_t* plain = buffer;
    size_t plain_len = static_cast<size_t>(n);
    if (c.tls) {
      c.tls->FeedNetwork({buffer, plain_len});
      if (!FlushTls(c)) return;
      tls_plain_.clear();
      c.tls->ReadPlain(tls_plain_);
      plain = tls_plain_.data();
      plain_len = tls_plain_.size();
      // A TLS close with no plain data left counts as the client closing.
      if (c.tls->state() == kernel::TlsEngine::State::kClosed && plain_len == 0) {
        Close(c, "closed by the client", false);
        return;
      }
    }
    const bool ok = c.Feed(plain, plain_len, messages);
    for (const auto& m : messages) {
      if (c.dead || c.closing) break;
      HandleMessage(c, m);
    }
    if (!ok && !c.dead) {
      Close(c, "malformed frame", true);
      return;
    }
  }
}

// The first message is the login, and it never reaches the request log. A refused login still gets
// its reply. closing then blocks further replies and pushes, and the connection closes now if
// nothing is queued, or later in FlushTo or SendDelayed once it is drained. A request error closes
// the connection before any of its replies is sent.
void Server::HandleMessage(Connection& c, std::span<const uint8_t> payload) {
  ClientSession& session = c.session();
  if (!session.logged_in) {
    const LoginOutcome login = service_.Login(session, payload);
    Send(c, login.reply);
    if (login.accepted) {
      if (!options_.quiet) Log(c.peer(), "logged in");
    } else {
      Log(c.peer(), "login refused: " + login.log_text);
      c.closing = true;
      if (c.pending() == 0 && c.delayed.empty()) Close(c, "login refused", false);
    }
    return;
  }
  request_log_.Write(c.serial, c.peer(), payload);
  std::vector<Payload> replies;
  std::string log_text;
  const std::string error = service_.Handle(session, payload, replies, &log_text);
  // Recorded even when quiet: a notice is what the operator wanted the station to see.
  if (!log_text.empty()) Log(c.peer(), log_text);
  if (!error.empty()) {
    Close(c, "bad request: " + error, true);
    return;
  }
  for (const Payload& reply : replies) {
    if (c.dead || c.closing) break;
    Send(c, reply);
  }
}

// messages_sent is incremented before any fault check, so the N of each fault counts this message.
// Junk (40 to 239 random bytes, framed) can precede a garble, cut or delay of the same message.
// cut-once uses a server-wide flag, so it fires on the first connection only. With a delay every
// message is copied and left to SendDelayed.
void Server::Send(Connection& c, std::span<const uint8_t> payload) {
  if (c.dead || c.closing) return;
  const FaultPlan& f = options_.faults;
  const int number = ++c.messages_sent;
  if (f.junk_message == number) {
    StepRandom r(junk_counter_++, 0x1A2B, static_cast<uint64_t>(c.fd()));
    std::vector<uint8_t> junk(40 + r.Next() % 200);
    for (auto& b : junk) b = static_cast<uint8_t>(r.Next());
    Log(c.peer(), "fault: junk message before message " + std::to_string(number));
    SendNow(c, junk);
  }
  if (f.garble_message == number) {
    std::vector<uint8_t> frame = kernel::EncodeFrame(payload);
    // Overwrites bytes 4 through 11 of the encoded frame.
    std::fill(frame.begin() + 4, frame.begin() + 12, 'z');
    Log(c.peer(), "fault: garbled frame for message " + std::to_string(number));
    QueueBytes(c, frame.data(), frame.size());
    return;
  }
  const bool cut_once = f.cut_once_message == number && !cut_once_done_;
  if (f.cut_message == number || cut_once) {
    if (cut_once) cut_once_done_ = true;
    const std::vector<uint8_t> frame = kernel::EncodeFrame(payload);
    Log(c.peer(), "fault: cutting message " + std::to_string(number));
    // Half the frame rounded down: a 31-byte frame sends 15 bytes.
    QueueBytes(c, frame.data(), frame.size() / 2);
    c.closing = true;
    if (!c.dead && c.pending() == 0) Close(c, "fault: cut in the middle of a message", false);
    return;
  }
  if (f.delay_ms > 0) {
    c.delayed.emplace_back(Clock::now() + std::chrono::milliseconds(f.delay_ms),
                           std::vector<uint8_t>(payload.begin(), payload.end()));
    return;
  }
  SendNow(c, payload);
}

// One scratch buffer serves every frame; QueueBytes has finished with it before the next SendNow
// clears it.
void Server::SendNow(Connection& c, std::span<const uint8_t> payload) {
  frame_scratch_.clear();
  kernel::AppendFrame(frame_scratch_, payload);
  QueueBytes(c, frame_scratch_.data(), frame_scratch_.size());
}

// Queues whatever ciphertext the engine produced, including handshake records. It closes the
// connection on engine failure and logs the negotiated version, cipher and client subject once,
// when the engine first reports open or closed.
bool Server::FlushTls(Connection& c) {
  tls_out_.clear();
  if (c.tls->TakeNetwork(tls_out_) > 0) QueueRaw(c, tls_out_.data(), tls_out_.size());
  if (c.dead) return false;
  if (c.tls->state() == kernel::TlsEngine::State::kFailed) {
    Close(c, "TLS: " + c.tls->failure_text(), true);
    return false;
  }
  if (!c.tls_reported && (c.tls->state() == kernel::TlsEngine::State::kOpen ||
                          c.tls->state() == kernel::TlsEngine::State::kClosed)) {
    c.tls_reported = true;
    const std::string subject = c.tls->PeerSubject();
    Log(c.peer(), "TLS " + c.tls->Version() + " " + c.tls->Cipher() + ", client " +
                      (subject.empty() ? std::string("without certificate") : subject));
  }
  return true;
}

// With TLS the plain bytes are encrypted and the resulting records are queued by FlushTls; without
// TLS they go straight to QueueRaw.
void Server::QueueBytes(Connection& c, const uint8_t* data, size_t len) {
  if (c.dead) return;
  if (c.tls) {
    if (!c.tls->WritePlain({data, len})) {
      Close(c, "TLS: " + c.tls->failure_text(), true);
      return;
    }
    FlushTls(c);
    return;
  }
  QueueRaw(c, data, len);
}

// A direct send is tried only when nothing is pending, otherwise new bytes would overtake queued
// ones. The remainder is buffered unless that would exceed max_queue_bytes: with 4 MiB allowed and
// 10 bytes short of it pending, 20 more bytes drop the client.
void Server::QueueRaw(Connection& c, const uint8_t* data, size_t len) {
  if (c.dead) return;
  size_t sent = 0;
  if (c.pending() == 0) {
    while (sent < len) {
      const ssize_t n = ::send(c.fd(), data + sent, len - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      Close(c, std::string("send failed: ") + std::strerror(errno), true);
      return;
    }
    // Stamped even when nothing was sent, so bytes that start to queue now count as fresh
    // progress.
    c.last_progress_ = Clock::now();
    if (sent > 0) c.last_sent_ = c.last_progress_;
  }
  if (sent < len) {
    if (c.pending() + (len - sent) > options_.max_queue_bytes) {
      Close(c, "dropped: client too slow (" + std::to_string(c.pending()) + " bytes unsent)", true);
      return;
    }
    c.Append(data + sent, len - sent);
  }
  UpdateInterest(c);
}

// Runs on EPOLLOUT. A connection marked closing is closed once its queue and its delayed replies
// are both empty.
void Server::FlushTo(Connection& c) {
  while (c.pending() > 0) {
    const ssize_t n = ::send(c.fd(), c.pending_data(), c.pending(), MSG_NOSIGNAL);
    if (n > 0) {
      c.Consume(static_cast<size_t>(n), Clock::now());
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Close(c, std::string("send failed: ") + std::strerror(errno), true);
    return;
  }
  if (c.pending() == 0 && c.closing && c.delayed.empty()) {
    Close(c, "closed after its last message", false);
    return;
  }
  UpdateInterest(c);
}

// epoll_ctl is called only when the want-write state changes. EPOLLOUT stays off while nothing is
// pending, because level-triggered writability would otherwise wake the loop constantly.
void Server::UpdateInterest(Connection& c) {
  if (c.dead) return;
  const bool want = c.pending() > 0;
  if (want == c.want_write) return;
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | (want ? EPOLLOUT : 0u);
  ev.data.fd = c.fd();
  epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, c.fd(), &ev);
  c.want_write = want;
}

// Only marks the connection dead and removes it from epoll; the object lives until ReapClosed. The
// dead guard makes ConnectionClosed run once per connection. Quiet suppresses normal closes in the
// log, never errors.
void Server::Close(Connection& c, const std::string& reason, bool error) {
  if (c.dead) return;
  if (error || !options_.quiet) Log(c.peer(), (error ? "error, closing: " : "closing: ") + reason);
  epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, c.fd(), nullptr);
  c.dead = true;
  service_.ConnectionClosed();
}

void Server::ReapClosed() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->second->dead) {
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void Server::PushRound() {
  service_.AdvanceTo(SimulatedSecond());
  // Pushes wait while a client's queue is backed up; the next round then carries everything
  // that changed in between, so a slow reader gets fewer, fuller updates.
  const size_t backlog_limit = std::min<size_t>(options_.max_queue_bytes / 4, 256 * 1024);
  protocol::ByteWriter writer;
  for (auto& [fd, c] : connections_) {
    if (c->dead || c->closing || !c->session().logged_in) continue;
    if (c->pending() > backlog_limit) continue;
    if (service_.BuildPush(c->session(), writer)) Send(*c, writer.bytes());
  }
}

// Keep-alives ignore the backlog limit and go through Send, so the fault plan counts and delays
// them like any other message.
void Server::KeepAliveRound() {
  const Payload keepalive = service_.KeepAlive();
  for (auto& [fd, c] : connections_) {
    if (c->dead || c->closing || !c->session().logged_in) continue;
    Send(*c, keepalive);
  }
}

// Every message is held for the same delay, so each deque is in time order and only its front
// needs checking. It also closes closing connections whose last delayed reply has just gone out.
void Server::SendDelayed() {
  const auto now = Clock::now();
  for (auto& [fd, c] : connections_) {
    while (!c->dead && !c->delayed.empty() && c->delayed.front().first <= now) {
      const std::vector<uint8_t> payload = std::move(c->delayed.front().second);
      c->delayed.pop_front();
      SendNow(*c, payload);
    }
    if (!c->dead && c->closing && c->delayed.empty() && c->pending() == 0) {
      Close(*c, "closed after its last message", false);
    }
  }
}

// Any non-empty reason from HousekeepingVerdict closes the connection as an error.
void Server::Housekeeping() {
  const auto now = Clock::now();
  for (auto& [fd, c] : connections_) {
    if (c->dead) continue;
    if (const std::string reason = HousekeepingVerdict(*c, now, options_); !reason.empty())
      Close(*c, reason, true);
  }
}

}  // namespace yilan::station
