// One TLS connection on OpenSSL memory buffers: ciphertext goes in and out as bytes, so the relay
// decides where they travel and tests drive both ends without sockets. TLS 1.2 or later only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace yilan::kernel {

struct TlsClientSettings {
  std::string server_name;  // host name or IP address the certificate must name
  std::string ca_file;      // PEM bundle of trusted CAs; may be empty
  bool use_system_store = false;
  std::string cert_file;  // client certificate chain (PEM); empty: none
  std::string key_file;
};

struct TlsServerSettings {
  std::string cert_file;
  std::string key_file;
  std::string client_ca_file;      // not empty: a client certificate is required and verified
  std::string crl_file;            // revoked client certificates
  bool fail_status_check = false;  // a fault: every client certificate's status is unknown
};

class TlsEngine {
 public:
  enum class State { kHandshaking, kOpen, kFailed, kClosed };
  // Why the handshake failed, as the relay answers it.
  enum class Failure { kNone, kVerify, kRevoked, kStatus, kOther };

  // Nullptr and `error` when the settings cannot be loaded (missing or bad files).
  static std::unique_ptr<TlsEngine> Client(const TlsClientSettings& settings, std::string& error);
  static std::unique_ptr<TlsEngine> Server(const TlsServerSettings& settings, std::string& error);
  ~TlsEngine();
  TlsEngine(const TlsEngine&) = delete;
  TlsEngine& operator=(const TlsEngine&) = delete;

  // Starts (or continues) the handshake; a client writes its hello.
  void Start();
  // Ciphertext from the peer.
  void FeedNetwork(std::span<const uint8_t> bytes);
  // Ciphertext to send to the peer, appended to `out`; returns how many bytes.
  size_t TakeNetwork(std::vector<uint8_t>& out);
  bool HasNetworkOutput() const;
  // Plain bytes to send; only once open. False when the link has failed.
  bool WritePlain(std::span<const uint8_t> bytes);
  // Plain bytes received, appended to `out`; returns how many.
  size_t ReadPlain(std::vector<uint8_t>& out);
  // Sends close_notify.
  void Shutdown();

  State state() const { return state_; }
  Failure failure() const { return failure_; }
  const std::string& failure_text() const { return failure_text_; }
  // The peer is known to have accepted us too: for TLS 1.3 with a client certificate the server's
  // verdict comes after our side is done, so this waits for its first record after that.
  bool Confirmed() const { return state_ == State::kOpen && confirmed_; }

  std::string Version() const;
  std::string Cipher() const;
  std::string PeerSubject() const;
  bool PeerVerified() const;

 private:
  struct Impl;
  explicit TlsEngine(std::unique_ptr<Impl> impl);
  void Step();
  void Fail();
  friend struct Impl;

  std::unique_ptr<Impl> impl_;
  State state_ = State::kHandshaking;
  Failure failure_ = Failure::kNone;
  std::string failure_text_;
  bool confirmed_ = false;
  bool is_server_ = false;
  int alert_received_ = -1;
};

}  // namespace yilan::kernel
