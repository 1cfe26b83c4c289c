/*
 * Wraps an OpenSSL client or server connection around two memory BIOs, so no socket is involved:
 * the owner passes ciphertext in with FeedNetwork, sends what TakeNetwork returns, and exchanges
 * plaintext through WritePlain and ReadPlain. The order is Client or Server, then Start, then fed
 * batches, each of which runs Step to advance the handshake and drain decrypted records into a
 * buffer. A message callback records certificate requests, session tickets and fatal alerts, which
 * Step uses to decide when a TLS 1.3 client is confirmed and Fail uses to sort a failure.
 */
#include "kernel/secure_proxy/tls_engine.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cstring>

namespace yilan::kernel {
namespace {

// TLS alert description codes, as found in the second byte of a fatal alert record.
constexpr int kAlertCertificateUnknown = 46;
constexpr int kAlertCertificateRevoked = 44;
constexpr int kAlertBadCertificateStatus = 113;

// Only the oldest queued error goes into the text; the queue is then cleared so a later report
// cannot pick up stale entries.
std::string OpenSslError(std::string_view what) {
  std::string text(what);
  const unsigned long e = ERR_get_error();
  if (e != 0) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    text += ": ";
    text += buf;
  }
  ERR_clear_error();
  return text;
}

// a2i_IPADDRESS accepts IPv4 and IPv6 text, so anything it parses is matched as an address rather
// than a host name.
bool IsIpLiteral(const std::string& name) {
  ASN1_OCTET_STRING* ip = a2i_IPADDRESS(name.c_str());
  if (!ip) return false;
  ASN1_OCTET_STRING_free(ip);
  return true;
}

// With the status fault set (the context's app data), the client's own certificate fails as if
// its status could not be checked.
int VerifyWithStatusFault(int ok, X509_STORE_CTX* store) {
  // The fault is any non-null app data on the SSL's context; depth 0 is the peer's own
  // certificate, and only one that otherwise passed is turned into a failure.
  auto* ssl =
      static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  const bool fault = ssl && SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)) != nullptr;
  if (ok && fault && X509_STORE_CTX_get_error_depth(store) == 0) {
    X509_STORE_CTX_set_error(store, X509_V_ERR_OCSP_VERIFY_FAILED);
    return 0;
  }
  return ok;
}

}  // namespace

struct TlsEngine::Impl {
  SSL_CTX* ctx = nullptr;
  SSL* ssl = nullptr;
  BIO* net_in = nullptr;   // ciphertext from the peer (owned by ssl)
  BIO* net_out = nullptr;  // ciphertext to the peer (owned by ssl)
  std::vector<uint8_t> plain_in;
  bool cert_requested = false;
  bool post_handshake_seen = false;
  // -1 means no fatal alert received.
  int alert = -1;

  ~Impl() {
    // Both BIOs belong to ssl once SSL_set_bio has run, so freeing ssl frees them.
    if (ssl) SSL_free(ssl);
    if (ctx) SSL_CTX_free(ctx);
  }

  // Sees the handshake messages and alerts after decryption.
  static void OnMessage(int write_p, int, int content_type, const void* buf, size_t len, SSL*,
                        void* arg) {
    auto* self = static_cast<Impl*>(arg);
    const auto* b = static_cast<const uint8_t*>(buf);
    // write_p is set for messages we send; only received ones count. Handshake messages start with
    // their type, alerts with the level and then the description.
    if (write_p || len == 0) return;
    if (content_type == SSL3_RT_HANDSHAKE) {
      if (b[0] == SSL3_MT_CERTIFICATE_REQUEST) self->cert_requested = true;
      if (b[0] == SSL3_MT_NEWSESSION_TICKET) self->post_handshake_seen = true;
    } else if (content_type == SSL3_RT_ALERT && len >= 2 && b[0] == SSL3_AL_FATAL) {
      self->alert = b[1];
    }
  }
};

TlsEngine::TlsEngine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TlsEngine::~TlsEngine() = default;

std::unique_ptr<TlsEngine> TlsEngine::Client(const TlsClientSettings& s, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->ctx = SSL_CTX_new(TLS_client_method());
  if (!impl->ctx) {
    error = OpenSslError("SSL_CTX_new");
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(impl->ctx, TLS1_2_VERSION);
  // With SSL_VERIFY_PEER and no callback, a server chain that fails verification aborts the
  // handshake.
  SSL_CTX_set_verify(impl->ctx, SSL_VERIFY_PEER, nullptr);
  if (!s.ca_file.empty() &&
      SSL_CTX_load_verify_locations(impl->ctx, s.ca_file.c_str(), nullptr) != 1) {
    error = OpenSslError("cannot load the CA certificates");
    return nullptr;
  }
  if (s.use_system_store && SSL_CTX_set_default_verify_paths(impl->ctx) != 1) {
    error = OpenSslError("cannot load the system store");
    return nullptr;
  }
  if (!s.cert_file.empty()) {
    if (SSL_CTX_use_certificate_chain_file(impl->ctx, s.cert_file.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(impl->ctx, s.key_file.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(impl->ctx) != 1) {
      error = OpenSslError("cannot load the client certificate");
      return nullptr;
    }
  }
  impl->ssl = SSL_new(impl->ctx);
  // An empty server name is refused because nothing could be checked against it; the ssl already
  // made is freed with impl.
  if (!impl->ssl || s.server_name.empty()) {
    error = impl->ssl ? "no server name to verify" : OpenSslError("SSL_new");
    return nullptr;
  }
  // The certificate must name the destination the kernel asked for.
  if (IsIpLiteral(s.server_name)) {
    // An IP address is matched against the certificate's IP entries and sent without SNI, which
    // carries only host names.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(impl->ssl), s.server_name.c_str());
  } else {
    SSL_set_tlsext_host_name(impl->ssl, s.server_name.c_str());
    // A wildcard must be the whole leftmost label, so "w*.example.com" matches nothing.
    SSL_set_hostflags(impl->ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (SSL_set1_host(impl->ssl, s.server_name.c_str()) != 1) {
      error = OpenSslError("bad server name");
      return nullptr;
    }
  }
  SSL_set_connect_state(impl->ssl);
  auto engine = std::unique_ptr<TlsEngine>(new TlsEngine(std::move(impl)));
  engine->is_server_ = false;
  return engine;
}

std::unique_ptr<TlsEngine> TlsEngine::Server(const TlsServerSettings& s, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->ctx = SSL_CTX_new(TLS_server_method());
  if (!impl->ctx) {
    error = OpenSslError("SSL_CTX_new");
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(impl->ctx, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate_chain_file(impl->ctx, s.cert_file.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(impl->ctx, s.key_file.c_str(), SSL_FILETYPE_PEM) != 1) {
    error = OpenSslError("cannot load the server certificate");
    return nullptr;
  }
  // Client certificates are demanded only when a client CA is given; the CRL and the status fault
  // apply only then.
  if (!s.client_ca_file.empty()) {
    if (SSL_CTX_load_verify_locations(impl->ctx, s.client_ca_file.c_str(), nullptr) != 1) {
      error = OpenSslError("cannot load the client CA");
      return nullptr;
    }
    // Only the marker's address matters, as a non-null flag for VerifyWithStatusFault.
    static char fault_marker;
    if (s.fail_status_check) SSL_CTX_set_app_data(impl->ctx, &fault_marker);
    SSL_CTX_set_verify(impl->ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                       &VerifyWithStatusFault);
    if (!s.crl_file.empty()) {
      X509_STORE* store = SSL_CTX_get_cert_store(impl->ctx);
      if (X509_STORE_load_file(store, s.crl_file.c_str()) != 1) {
        error = OpenSslError("cannot load the CRL");
        return nullptr;
      }
      // X509_V_FLAG_CRL_CHECK checks the leaf certificate, and a missing CRL for its issuer then
      // fails verification.
      X509_STORE_set_flags(store, X509_V_FLAG_CRL_CHECK);
    }
  }
  impl->ssl = SSL_new(impl->ctx);
  if (!impl->ssl) {
    error = OpenSslError("SSL_new");
    return nullptr;
  }
  SSL_set_accept_state(impl->ssl);
  auto engine = std::unique_ptr<TlsEngine>(new TlsEngine(std::move(impl)));
  engine->is_server_ = true;
  return engine;
}

void TlsEngine::Start() {
  Impl& d = *impl_;
  // The BIOs are made once, so a second Start only steps again.
  if (!d.net_in) {
    d.net_in = BIO_new(BIO_s_mem());
    d.net_out = BIO_new(BIO_s_mem());
    // With -1 an empty input buffer reads as "try again" rather than end of file, so SSL reports
    // WANT_READ until more bytes are fed.
    BIO_set_mem_eof_return(d.net_in, -1);
    SSL_set_bio(d.ssl, d.net_in, d.net_out);
    SSL_set_msg_callback(d.ssl, &Impl::OnMessage);
    SSL_set_msg_callback_arg(d.ssl, &d);
  }
  Step();
}

void TlsEngine::Fail() {
  Impl& d = *impl_;
  state_ = State::kFailed;
  alert_received_ = d.alert;
  const long verify = SSL_get_verify_result(d.ssl);
  // A client's verification error takes precedence over any alert; a server's verify result is not
  // consulted here.
  if (!is_server_ && verify != X509_V_OK) {
    failure_ = Failure::kVerify;
    failure_text_ =
        std::string("certificate verification failed: ") + X509_verify_cert_error_string(verify);
  } else if (d.alert == kAlertCertificateRevoked) {
    failure_ = Failure::kRevoked;
    failure_text_ = "the peer revoked our certificate";
  } else if (d.alert == kAlertBadCertificateStatus || d.alert == kAlertCertificateUnknown) {
    failure_ = Failure::kStatus;
    failure_text_ = "the peer could not check our certificate's status";
  } else {
    failure_ = Failure::kOther;
    failure_text_ = OpenSslError("TLS failure");
    // OpenSslError has already cleared the error queue.
    return;
  }
  ERR_clear_error();
}

void TlsEngine::Step() {
  Impl& d = *impl_;
  if (state_ == State::kFailed || state_ == State::kClosed || !d.net_in) return;
  if (state_ == State::kHandshaking) {
    const int rc = SSL_do_handshake(d.ssl);
    if (rc != 1) {
      const int e = SSL_get_error(d.ssl, rc);
      // WANT_READ and WANT_WRITE mean the handshake waits for the owner to send what TakeNetwork
      // holds and feed the reply.
      if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) Fail();
      return;
    }
    state_ = State::kOpen;
  }
  // Records after the handshake: data, tickets and alerts. Read straight into the buffer.
  constexpr size_t kRecord = 16384;
  for (;;) {
    const size_t at = d.plain_in.size();
    // Each pass reserves one maximum-size record and shrinks back to what SSL_read delivered; 300
    // bytes leave the buffer 300 longer.
    d.plain_in.resize(at + kRecord);
    const int n = SSL_read(d.ssl, d.plain_in.data() + at, static_cast<int>(kRecord));
    d.plain_in.resize(at + static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) {
      d.post_handshake_seen = true;
      continue;
    }
    const int e = SSL_get_error(d.ssl, n);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) break;
    // The peer's close_notify ends the engine as closed, not failed.
    if (e == SSL_ERROR_ZERO_RETURN) {
      state_ = State::kClosed;
      break;
    }
    Fail();
    break;
  }
  const bool tls13 = SSL_version(d.ssl) >= TLS1_3_VERSION;
  // A TLS 1.3 client finishes its handshake before the server has judged the client certificate,
  // so when one was requested the link is confirmed only after a ticket or data arrives; under TLS
  // 1.2, for a server, or with no request it is confirmed at once.
  confirmed_ = is_server_ || !tls13 || !d.cert_requested || d.post_handshake_seen;
}

void TlsEngine::FeedNetwork(std::span<const uint8_t> bytes) {
  Impl& d = *impl_;
  if (!d.net_in || bytes.empty()) return;
  // The memory BIO grows to take the whole batch; bytes fed before Start are ignored.
  BIO_write(d.net_in, bytes.data(), static_cast<int>(bytes.size()));
  Step();
}

// Appends all pending ciphertext after what out already holds and returns how much was added.
size_t TlsEngine::TakeNetwork(std::vector<uint8_t>& out) {
  Impl& d = *impl_;
  if (!d.net_out) return 0;
  const size_t pending = BIO_ctrl_pending(d.net_out);
  if (pending == 0) return 0;
  const size_t at = out.size();
  out.resize(at + pending);
  const int n = BIO_read(d.net_out, out.data() + at, static_cast<int>(pending));
  out.resize(at + static_cast<size_t>(n > 0 ? n : 0));
  return out.size() - at;
}

bool TlsEngine::HasNetworkOutput() const {
  return impl_->net_out && BIO_ctrl_pending(impl_->net_out) > 0;
}

// Output lands in net_out, so the owner must call TakeNetwork afterwards; a failed write marks the
// engine failed.
bool TlsEngine::WritePlain(std::span<const uint8_t> bytes) {
  if (state_ != State::kOpen) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    size_t written = 0;
    // Memory buffers grow as needed, so a write never waits.
    if (SSL_write_ex(impl_->ssl, bytes.data() + done, bytes.size() - done, &written) != 1) {
      Fail();
      return false;
    }
    done += written;
  }
  return true;
}

size_t TlsEngine::ReadPlain(std::vector<uint8_t>& out) {
  std::vector<uint8_t>& in = impl_->plain_in;
  const size_t n = in.size();
  if (n == 0) return 0;
  if (out.empty()) {
    // With an empty out the buffers are swapped instead of copied, leaving plain_in with out's old
    // empty storage.
    out.swap(in);
  } else {
    out.insert(out.end(), in.begin(), in.end());
    in.clear();
  }
  return n;
}

void TlsEngine::Shutdown() {
  // close_notify is produced only on an open link and still has to be taken with TakeNetwork; a
  // failed engine stays failed so its failure text remains.
  if (state_ == State::kOpen) SSL_shutdown(impl_->ssl);
  if (state_ != State::kFailed) state_ = State::kClosed;
}

std::string TlsEngine::Version() const {
  return SSL_get_version(impl_->ssl);
}

std::string TlsEngine::Cipher() const {
  const char* name = SSL_get_cipher_name(impl_->ssl);
  return name ? name : "";
}

std::string TlsEngine::PeerSubject() const {
  X509* peer = SSL_get1_peer_certificate(impl_->ssl);
  if (!peer) return {};
  // Longer subjects are truncated to the buffer; get1 took a reference, hence the X509_free.
  char buf[512];
  X509_NAME_oneline(X509_get_subject_name(peer), buf, sizeof buf);
  X509_free(peer);
  return buf;
}

bool TlsEngine::PeerVerified() const {
  X509* peer = SSL_get1_peer_certificate(impl_->ssl);
  // A peer certificate is required because the verify result reads X509_V_OK when none was
  // presented.
  if (!peer) return false;
  X509_free(peer);
  return SSL_get_verify_result(impl_->ssl) == X509_V_OK;
}

}  // namespace yilan::kernel
