/*
 * Runs a SOCKS relay component on a loopback listener. Each accepted connection becomes a Link
 * that joins the client socket, an upstream socket and a RelaySession, and turns the session's
 * RelayIo calls into sends with one waiting queue per direction. A random connection number, drawn
 * once per instance, becomes the "#N" user ID every session must present, and Claim ends an older
 * claimed session when a new one matches. A 500 ms timer ticks each session for its timeout and
 * reaps dead links. Invoke answers the kernel's numbered methods that set the upstream proxy,
 * manage certificates and report state.
 */
#include "kernel/secure_proxy/secure_proxy.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <random>
#include <vector>

#include "host/listening_socket.h"
#include "host/stream_socket.h"
#include "host/tick_timer.h"
#include "kernel/secure_proxy/cert_store.h"
#include "kernel/secure_proxy/relay_session.h"

namespace yilan::kernel {
namespace {

std::string JsonText(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Null when the argument is missing or not text, so callers can test all required arguments in one
// condition.
const std::string* TextArg(std::span<const host::Variant> args, size_t i) {
  return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

// Both 16- and 32-bit integers are accepted; any other type or a missing argument gives nullopt.
std::optional<int> IntArg(std::span<const host::Variant> args, size_t i) {
  if (i >= args.size()) return std::nullopt;
  if (auto* v = std::get_if<int16_t>(&args[i])) return *v;
  if (auto* v = std::get_if<int32_t>(&args[i])) return *v;
  return std::nullopt;
}

// One accepted connection: the local client, the upstream socket and the session between.
class Link : public RelayIo {
 public:
  // The claim callback replaces whatever the settings carried, so every session asks the owning
  // proxy; the session's timeout clock starts here, before the socket is adopted.
  Link(std::function<bool()> claim, RelaySettings settings)
      : client_events_(*this, true), upstream_events_(*this, false) {
    settings.claim = std::move(claim);
    session_ =
        std::make_unique<RelaySession>(*this, std::move(settings), host::SteadyMilliseconds());
  }

  void Adopt(std::unique_ptr<host::StreamSocket> client) { client_ = std::move(client); }
  host::StreamSocketListener& client_events() { return client_events_; }
  RelaySession& session() { return *session_; }
  bool dead() const { return dead_; }

  // Called from the proxy's 500 ms timer, so a session's timeout acts up to half a second late.
  void Tick() {
    if (!dead_) session_->OnTick(host::SteadyMilliseconds());
  }

  // RelayIo
  void ToClient(std::span<const uint8_t> bytes) override { Queue(client_, to_client_, bytes); }
  void ToUpstream(std::span<const uint8_t> bytes) override {
    Queue(upstream_, to_upstream_, bytes);
  }
  // Each call replaces any earlier upstream socket; the connect result arrives later through
  // upstream_events_ as OnConnected.
  bool ConnectUpstream(const std::string& host, uint16_t port) override {
    upstream_ = host::CreateStreamSocket(upstream_events_);
    return upstream_->Connect(host, port);
  }
  // Bytes queued for the upstream get one last write attempt before it closes; the client stays
  // open until its queue drains, and Writable then calls CloseAll, so dead_ stays false until
  // then.
  void Finish() override {
    finishing_ = true;
    Flush(upstream_, to_upstream_);
    if (upstream_) upstream_->Close();
    upstream_.reset();
    if (to_client_.empty()) CloseAll();
  }

 private:
  struct Events : host::StreamSocketListener {
    Events(Link& link, bool client) : link(link), client(client) {}
    void OnConnected(bool ok) override {
      if (!client) link.session_->OnUpstreamConnected(ok);
    }
    void OnReadable() override { link.Read(client); }
    void OnWritable() override { link.Writable(client); }
    void OnClosed(std::string_view) override {
      if (client) {
        // The socket is reset first so that anything the session sends from OnClientClosed is
        // dropped by Queue, and the queue is cleared because nothing can write it any more.
        link.client_.reset();
        link.to_client_.clear();
        link.session_->OnClientClosed();
      } else {
        link.upstream_.reset();
        link.session_->OnUpstreamClosed();
      }
    }
    Link& link;
    bool client;
  };

  // Reads until Receive returns zero or less; the socket is looked up again on each pass because
  // the session's callbacks may close or replace it, or end the link, while handling the bytes.
  void Read(bool client) {
    uint8_t buf[65536];
    for (;;) {
      host::StreamSocket* s = client ? client_.get() : upstream_.get();
      if (!s || dead_) return;
      const long n = s->Receive(buf, sizeof buf);
      if (n <= 0) return;
      const std::span<const uint8_t> bytes(buf, static_cast<size_t>(n));
      if (client) {
        session_->OnClientBytes(bytes);
      } else {
        session_->OnUpstreamBytes(bytes);
      }
    }
  }

  void Writable(bool client) {
    if (client) {
      Flush(client_, to_client_);
      // A writable client socket is where a pending Finish completes: once its queue is empty,
      // CloseAll runs.
      if (finishing_ && to_client_.empty()) CloseAll();
    } else {
      Flush(upstream_, to_upstream_);
    }
  }

  // Bytes waiting for a socket: written from `sent` on, compacted once half of it is out.
  struct Pending {
    std::vector<uint8_t> bytes;
    size_t sent = 0;
    bool empty() const { return sent == bytes.size(); }
    void clear() {
      bytes.clear();
      sent = 0;
    }
  };

  // Keeps byte order: with nothing waiting, bytes go straight to the socket and only the unsent
  // tail is queued; with bytes already waiting, new ones go behind them and are flushed together.
  // Without a socket the bytes are dropped.
  void Queue(std::unique_ptr<host::StreamSocket>& s, Pending& queue,
             std::span<const uint8_t> bytes) {
    if (!s) return;
    if (queue.empty()) {
      // Straight to the socket; only what it does not take waits.
      size_t done = 0;
      while (done < bytes.size()) {
        const long n = s->Send(bytes.data() + done, bytes.size() - done);
        if (n == host::StreamSocket::kWouldBlock) break;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
      }
      queue.clear();
      queue.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end());
      return;
    }
    queue.bytes.insert(queue.bytes.end(), bytes.begin(), bytes.end());
    Flush(s, queue);
  }

  // Sends from `sent` until the socket would block or fails; a failure drops the whole queue.
  // Compaction: with 10 bytes and 6 sent, 6 > 5, so the 6 are erased and 4 remain at sent 0; with
  // 4 sent nothing moves.
  void Flush(std::unique_ptr<host::StreamSocket>& s, Pending& queue) {
    while (s && !queue.empty()) {
      const long n = s->Send(queue.bytes.data() + queue.sent, queue.bytes.size() - queue.sent);
      if (n == host::StreamSocket::kWouldBlock) break;
      if (n <= 0) {
        queue.clear();
        return;
      }
      queue.sent += static_cast<size_t>(n);
    }
    if (queue.empty()) {
      queue.clear();
    } else if (queue.sent > queue.bytes.size() / 2) {
      queue.bytes.erase(queue.bytes.begin(),
                        queue.bytes.begin() + static_cast<std::ptrdiff_t>(queue.sent));
      queue.sent = 0;
    }
  }

  // dead_ marks the link for Reap and stops further reads and ticks.
  void CloseAll() {
    if (client_) client_->CloseAfterSending();
    if (upstream_) upstream_->Close();
    dead_ = true;
  }

  Events client_events_;
  Events upstream_events_;
  std::unique_ptr<RelaySession> session_;
  std::unique_ptr<host::StreamSocket> client_;
  std::unique_ptr<host::StreamSocket> upstream_;
  Pending to_client_;
  Pending to_upstream_;
  bool finishing_ = false;
  bool dead_ = false;
};

class SecureProxy : public host::Component, public host::ListeningSocketListener {
 public:
  explicit SecureProxy(SecureProxyOptions options)
      : options_(std::move(options)), certs_(options_.config_dir) {
    std::random_device rd;
    std::uniform_int_distribution<int32_t> pick(1, 0x7FFFFFFF);
    // The range 1 to 0x7FFFFFFF keeps the number positive, so "#N" never carries a sign.
    number_ = pick(rd);
    listener_ = host::CreateLoopbackListener(*this);
    timer_ = host::StartTickTimer(500, [this] { Tick(); });
  }

  ~SecureProxy() override {
    // The listener goes first, so that nothing new arrives while the links close.
    listener_.reset();
    links_.clear();
  }

  bool Invoke(int id, std::span<const host::Variant> args, host::Variant& result) override {
    // Returning false means an unknown method or a missing or mistyped argument; true means
    // handled, even when the method's own result is false.
    result = std::monostate{};
    switch (id) {
      case kMethodListenerPort:
        // The port travels as int16_t, so ports above 32767 come out negative: 50000 as -15536.
        result = static_cast<int16_t>(listener_ ? listener_->Port() : 0);
        return true;
      case kMethodUpstreamProxy: {
        const std::string* kind = TextArg(args, 0);
        const std::string* address = TextArg(args, 1);
        const std::optional<int> port = IntArg(args, 2);
        const std::string* user = TextArg(args, 4);
        // Argument 3 is not read. Any kind other than "HTTP" selects SOCKS.
        if (!kind || !address || !port || !user) return false;
        UpstreamProxy p;
        p.http = *kind == "HTTP";
        p.address = *address;
        p.port = static_cast<uint16_t>(*port);
        p.user = *user;
        // Applies to connections accepted from now on; running sessions keep the copy they were
        // given.
        proxy_ = p;
        return true;
      }
      case kMethodImportCa: {
        const std::string path = Choose("CA 证书");
        std::string error;
        // A cancelled choice (empty path) gives false without touching the store.
        result = !path.empty() && certs_.ImportCa(path, error);
        return true;
      }
      case kMethodNewKey: {
        std::string error;
        // Without a stored user name, "yilan" is passed as the name.
        result = certs_.NewKeyAndRequest(user_.empty() ? "yilan" : user_, error);
        return true;
      }
      case kMethodImportClientCert: {
        const std::string* text = TextArg(args, 0);
        if (!text) return false;
        // The text names the file; empty asks the user for one.
        const std::string path = text->empty() ? Choose("客户证书") : *text;
        std::string error;
        result = !path.empty() && certs_.ImportClientCertificate(path, error);
        return true;
      }
      case kMethodLoginValues:
        return true;
      case kMethodConnectionNumber:
        result = number_;
        return true;
      case kMethodClientIdentity: {
        const std::string* type = TextArg(args, 0);
        const std::string* cert_text = TextArg(args, 1);
        const std::string* user = TextArg(args, 2);
        // Only the type and the user are kept; the certificate text is required but not stored.
        if (!type || !cert_text || !user) return false;
        cert_type_ = *type;
        user_ = *user;
        return true;
      }
      case kMethodLoggedIn:
        logged_in_ = true;
        return true;
      case kMethodDescribe:
        result = Describe();
        return true;
      default:
        return false;
    }
  }

  // host::ListeningSocketListener
  void OnIncoming() override {
    Reap();
    while (listener_) {
      // Settings are rebuilt for each connection from the current certificates and proxy, so an
      // import affects only later connections.
      RelaySettings settings;
      settings.expected_user = "#" + std::to_string(number_);
      settings.tls.ca_file = certs_.HasCa() ? certs_.CaFile() : std::string();
      settings.tls.use_system_store = options_.use_system_store && options_.use_system_store();
      if (certs_.HasClientCertificate()) {
        settings.tls.cert_file = certs_.CertFile();
        settings.tls.key_file = certs_.KeyFile();
      }
      settings.proxy = proxy_;
      settings.timeout_ms = options_.timeout_ms;
      // The link exists before the accept because the socket takes its event listener from the
      // start; when no connection is waiting, the unused link is discarded.
      auto link = std::make_unique<Link>([this] { return Claim(); }, std::move(settings));
      auto socket = listener_->Accept(link->client_events());
      if (!socket) return;
      link->Adopt(std::move(socket));
      links_.push_back(std::move(link));
    }
  }

 private:
  std::string Choose(std::string_view title) {
    return options_.choose_file ? options_.choose_file(title) : std::string();
  }

  // One session per connection number at a time. The kernel opens a new one only after it has
  // dropped the last (a retry at another address), which the relay may not have seen yet: the
  // newer request wins and the older session ends.
  bool Claim() {
    // Finish lets each older claimed link drain to its client before closing; dead links are
    // skipped.
    for (const auto& l : links_) {
      if (l->session().claimed() && !l->dead()) l->Finish();
    }
    return true;
  }

  void Tick() {
    for (auto& l : links_) l->Tick();
    Reap();
  }

  void Reap() {
    // The last session is kept for the dump even when it has ended.
    for (auto it = links_.begin(); it != links_.end();) {
      if ((*it)->dead() && std::next(it) != links_.end()) {
        it = links_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Builds the JSON by hand, e.g. {"port":1234,"connection":42,"upstream":null,...}; session
  // fields appear only when some link exists, the TLS fields only once that session has an engine.
  std::string Describe() const {
    std::string j = "{\"port\":" + std::to_string(listener_ ? listener_->Port() : 0) +
                    ",\"connection\":" + std::to_string(number_) + ",\"upstream\":";
    j += proxy_ ? JsonText((proxy_->http ? "HTTP " : "SOCKS ") + proxy_->address + ":" +
                           std::to_string(proxy_->port))
                : "null";
    j += ",\"ca\":" + std::string(certs_.HasCa() ? "true" : "false");
    j += ",\"client_certificate\":" + std::string(certs_.HasClientCertificate() ? "true" : "false");
    j += ",\"cert_type\":" + JsonText(cert_type_);
    j += ",\"logged_in\":" + std::string(logged_in_ ? "true" : "false");
    const RelaySession* last = nullptr;
    for (const auto& l : links_) {
      // The first link is taken unconditionally and later ones only if claimed, giving the last
      // claimed session in the list, or the first when none is claimed.
      if (l->session().claimed() || !last) last = &l->session();
    }
    if (last) {
      j += ",\"destination\":" + JsonText(last->destination());
      j += ",\"answer\":" + std::to_string(last->answer());
      j += ",\"log\":" + JsonText(last->log_text());
      if (const TlsEngine* tls = last->tls()) {
        j += ",\"tls_version\":" + JsonText(tls->Version());
        j += ",\"cipher\":" + JsonText(tls->Cipher());
        j += ",\"peer_subject\":" + JsonText(tls->PeerSubject());
        j += ",\"verified\":" + std::string(tls->PeerVerified() ? "true" : "false");
      }
    }
    return j + "}";
  }

  SecureProxyOptions options_;
  CertStore certs_;
  int32_t number_ = 0;
  std::unique_ptr<host::ListeningSocket> listener_;
  std::unique_ptr<host::TickTimer> timer_;
  std::list<std::unique_ptr<Link>> links_;
  std::optional<UpstreamProxy> proxy_;
  std::string cert_type_;
  std::string user_;
  bool logged_in_ = false;
};

}  // namespace

std::unique_ptr<host::Component> CreateSecureProxy(const SecureProxyOptions& options) {
  return std::make_unique<SecureProxy>(options);
}

void RegisterSecureProxy(SecureProxyOptions options) {
  // The options are moved into the factory, which copies them into each instance it creates.
  host::RegisterComponent(kSecureProxyName,
                          [options = std::move(options)] { return CreateSecureProxy(options); });
}

}  // namespace yilan::kernel
