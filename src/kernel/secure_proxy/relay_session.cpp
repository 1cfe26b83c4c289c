/*
 * Drives one client connection of the secure relay through a phase machine. It parses a SOCKS
 * request, checks the user ID and optional claim, connects upstream directly or through an HTTP or
 * SOCKS proxy, runs a TLS client handshake, then relays plaintext between the client and the TLS
 * engine. All I/O goes through RelayIo: ToClient and ToUpstream send, ConnectUpstream starts a
 * connection whose result comes back in OnUpstreamConnected, and Finish is called at every ending.
 * The SOCKS reply goes out only once TLS is confirmed, so client bytes arriving earlier wait in
 * early_ and are replayed after the grant. Every ending records its reason in log_text_ and sets
 * kDone, after which further events do nothing.
 */
#include "kernel/secure_proxy/relay_session.h"

#include "kernel/proxy_handshake.h"

namespace yilan::kernel {
namespace {

// Bytes a well-behaved client sends before it is granted: none. Some slack, then it is cut.
constexpr size_t kMaxEarlyBytes = 64 * 1024;
// An HTTP proxy reply still lacking its blank line is judged anyway once it reaches this size, so
// an endless header cannot grow the buffer.
constexpr size_t kMaxProxyReply = 1024;

}  // namespace

// One deadline, fixed here, covers every phase before relaying; OnTick enforces it.
RelaySession::RelaySession(RelayIo& io, RelaySettings settings, int64_t now_ms)
    : io_(io), settings_(std::move(settings)), deadline_ms_(now_ms + settings_.timeout_ms) {}

void RelaySession::Answer(SocksCode code, std::string why) {
  answer_ = static_cast<uint8_t>(code);
  const auto reply = BuildSocksReply(code);
  io_.ToClient(reply);
  if (code == SocksCode::kGranted) {
    phase_ = Phase::kRelaying;
    log_text_ = "relaying to " + destination_;
    if (!early_.empty()) {
      // The buffer is taken out before the replay, which in kRelaying writes the bytes into TLS;
      // clear() gives the moved-from vector a definite empty state.
      std::vector<uint8_t> early = std::move(early_);
      early_.clear();
      OnClientBytes(early);
    }
    return;
  }
  log_text_ = std::move(why);
  phase_ = Phase::kDone;
  io_.Finish();
}

void RelaySession::OnClientBytes(std::span<const uint8_t> bytes) {
  switch (phase_) {
    case Phase::kRequest: {
      // Feed reports how many bytes the request used; the rest of this read is early data kept
      // below.
      const size_t used = parser_.Feed(bytes);
      if (parser_.state() == SocksRequestParser::State::kBad) {
        Answer(SocksCode::kRejected, std::string("bad request: ") + parser_.error());
        return;
      }
      if (parser_.state() != SocksRequestParser::State::kDone) return;
      const SocksRequest& r = parser_.request();
      destination_ = r.host + ":" + std::to_string(r.port);
      if (r.user != settings_.expected_user) {
        Answer(SocksCode::kUserMismatch, "user ID does not match");
        return;
      }
      if (settings_.claim && !settings_.claim()) {
        Answer(SocksCode::kUserMismatch, "the connection number is already in use");
        return;
      }
      claimed_ = true;
      early_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end());
      phase_ = Phase::kConnecting;
      // With a proxy, the TCP connection goes to the proxy itself; the real target is requested
      // once it connects.
      const bool started =
          settings_.proxy ? io_.ConnectUpstream(settings_.proxy->address, settings_.proxy->port)
                          : io_.ConnectUpstream(r.host, r.port);
      if (!started) Answer(SocksCode::kUnreachable, "cannot connect to " + destination_);
      return;
    }
    case Phase::kConnecting:
    case Phase::kProxy:
    case Phase::kHandshake:
      // For example, 60 KiB already buffered plus an 8 KiB read exceeds 64 KiB, and the client is
      // refused.
      if (early_.size() + bytes.size() > kMaxEarlyBytes) {
        Answer(SocksCode::kRejected, "too many bytes before the grant");
        return;
      }
      early_.insert(early_.end(), bytes.begin(), bytes.end());
      return;
    case Phase::kRelaying:
      if (!tls_->WritePlain(bytes)) {
        phase_ = Phase::kDone;
        log_text_ = "TLS write failed: " + tls_->failure_text();
        io_.Finish();
        return;
      }
      PumpTls();
      return;
    case Phase::kDone:
      return;
  }
}

void RelaySession::OnClientClosed() {
  if (phase_ == Phase::kDone) return;
  // A client close during relaying lets the TLS engine produce its closing bytes and forwards them
  // upstream before finishing.
  if (tls_ && phase_ == Phase::kRelaying) {
    tls_->Shutdown();
    scratch_.clear();
    if (tls_->TakeNetwork(scratch_) > 0) io_.ToUpstream(scratch_);
  }
  phase_ = Phase::kDone;
  log_text_ = "closed by the client";
  io_.Finish();
}

void RelaySession::OnUpstreamConnected(bool ok) {
  // A connect result arriving after a timeout or another answer is ignored.
  if (phase_ != Phase::kConnecting) return;
  if (!ok) {
    Answer(SocksCode::kUnreachable, "cannot connect to " + destination_);
    return;
  }
  if (settings_.proxy) {
    phase_ = Phase::kProxy;
    const SocksRequest& r = parser_.request();
    if (settings_.proxy->http) {
      const std::string req = BuildHttpConnectRequest(r.host, r.port);
      io_.ToUpstream({reinterpret_cast<const uint8_t*>(req.data()), req.size()});
    } else {
      io_.ToUpstream(BuildSocksRequest(r.host, r.port, settings_.proxy->user));
    }
    return;
  }
  StartTls();
}

void RelaySession::HandleProxyReply() {
  const SocksRequest& r = parser_.request();
  ProxyVerdict v;
  if (settings_.proxy->http) {
    const std::string_view text(reinterpret_cast<const char*>(proxy_reply_.data()),
                                proxy_reply_.size());
    const size_t end = text.find("\r\n\r\n");
    // Waits for the end of the header unless the reply has already reached kMaxProxyReply.
    if (end == std::string_view::npos && proxy_reply_.size() < kMaxProxyReply) return;
    v = JudgeHttpReply(proxy_reply_, r.host, r.port);
    // Whatever follows the header already belongs to the server.
    proxy_reply_.erase(proxy_reply_.begin(),
                       end == std::string_view::npos
                           ? proxy_reply_.end()
                           : proxy_reply_.begin() + static_cast<std::ptrdiff_t>(end + 4));
  } else {
    // A SOCKS 4 reply is exactly eight bytes; anything after them is the server's.
    if (proxy_reply_.size() < 8) return;
    v = JudgeSocksReply(proxy_reply_, r.host, r.port);
    proxy_reply_.erase(proxy_reply_.begin(), proxy_reply_.begin() + 8);
  }
  if (!v.accepted) {
    Answer(SocksCode::kUnreachable, "the upstream proxy refused " + destination_);
    return;
  }
  std::vector<uint8_t> rest = std::move(proxy_reply_);
  proxy_reply_.clear();
  StartTls();
  // Bytes that came with the proxy reply are the server's first TLS bytes; they are fed only if
  // StartTls left the handshake running rather than answering a failure.
  if (!rest.empty() && phase_ == Phase::kHandshake) OnUpstreamBytes(rest);
}

void RelaySession::StartTls() {
  phase_ = Phase::kHandshake;
  TlsClientSettings tls = settings_.tls;
  // The TLS server name is the host the client asked for, not the proxy's.
  tls.server_name = parser_.request().host;
  std::string error;
  tls_ = TlsEngine::Client(tls, error);
  if (!tls_) {
    Answer(SocksCode::kLinkFailure, "TLS set-up failed: " + error);
    return;
  }
  tls_->Start();
  PumpTls();
}

// Outgoing TLS bytes are flushed first, so whatever the engine produced, even on failure, still
// goes upstream. Failures are judged next, then confirmation grants the client, and plaintext is
// read only in kRelaying.
void RelaySession::PumpTls() {
  scratch_.clear();
  if (tls_->TakeNetwork(scratch_) > 0) io_.ToUpstream(scratch_);
  if (tls_->state() == TlsEngine::State::kFailed) {
    if (phase_ == Phase::kRelaying) {
      phase_ = Phase::kDone;
      log_text_ = "TLS failure: " + tls_->failure_text();
      io_.Finish();
      return;
    }
    const SocksCode code =
        tls_->failure() == TlsEngine::Failure::kRevoked  ? SocksCode::kCertificateRevoked
        : tls_->failure() == TlsEngine::Failure::kStatus ? SocksCode::kStatusUnverifiable
                                                         : SocksCode::kLinkFailure;
    Answer(code, tls_->failure_text());
    return;
  }
  // A grant switches to kRelaying and may replay early bytes, which re-enters PumpTls; execution
  // then goes on to read plaintext that arrived with the end of the handshake.
  if (phase_ == Phase::kHandshake && tls_->Confirmed()) Answer(SocksCode::kGranted, {});
  if (phase_ == Phase::kHandshake && tls_->state() == TlsEngine::State::kClosed) {
    Answer(SocksCode::kLinkFailure, "the server closed the TLS link during the handshake");
    return;
  }
  if (phase_ != Phase::kRelaying) return;
  scratch_.clear();
  if (tls_->ReadPlain(scratch_) > 0) io_.ToClient(scratch_);
  if (tls_->state() == TlsEngine::State::kClosed) {
    phase_ = Phase::kDone;
    log_text_ = "the server closed the link";
    io_.Finish();
  }
}

void RelaySession::OnUpstreamBytes(std::span<const uint8_t> bytes) {
  if (phase_ == Phase::kProxy) {
    proxy_reply_.insert(proxy_reply_.end(), bytes.begin(), bytes.end());
    HandleProxyReply();
    return;
  }
  // Upstream bytes in other phases are dropped.
  if (phase_ != Phase::kHandshake && phase_ != Phase::kRelaying) return;
  tls_->FeedNetwork(bytes);
  PumpTls();
}

void RelaySession::OnUpstreamClosed() {
  switch (phase_) {
    case Phase::kConnecting:
    case Phase::kProxy:
      Answer(SocksCode::kUnreachable, "the connection to " + destination_ + " was lost");
      return;
    case Phase::kHandshake:
      // A server that rejects us may just hang up after its alert; judge what arrived.
      if (tls_ && tls_->state() == TlsEngine::State::kFailed) {
        // PumpTls reports the engine's own failure, such as a revoked certificate, instead of the
        // generic link failure below.
        PumpTls();
        return;
      }
      Answer(SocksCode::kLinkFailure, "the server closed the link during the handshake");
      return;
    case Phase::kRelaying:
      phase_ = Phase::kDone;
      log_text_ = "the server closed the link";
      io_.Finish();
      return;
    default:
      return;
  }
}

void RelaySession::OnTick(int64_t now_ms) {
  // Once relaying, a session never times out.
  if (phase_ == Phase::kRelaying || phase_ == Phase::kDone || now_ms < deadline_ms_) return;
  // Without a request there is nothing to answer, so the session ends without a SOCKS reply.
  if (phase_ == Phase::kRequest) {
    phase_ = Phase::kDone;
    log_text_ = "no SOCKS request within the timeout";
    io_.Finish();
    return;
  }
  // A timeout during the handshake reports a link failure; one while connecting or talking to the
  // proxy reports the destination unreachable.
  Answer(phase_ == Phase::kHandshake ? SocksCode::kLinkFailure : SocksCode::kUnreachable,
         "no link to " + destination_ + " within the timeout");
}

}  // namespace yilan::kernel
