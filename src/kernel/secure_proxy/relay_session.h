// One connection through the secure relay, without sockets: the SOCKS request of the local
// client, the connect to the server (through the user's proxy when configured), the TLS
// handshake with the server's verification, and then bytes both ways. The owner moves bytes and
// socket events in and carries out what the session asks of its RelayIo.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/secure_proxy/socks_server.h"
#include "kernel/secure_proxy/tls_engine.h"

namespace yilan::kernel {

class RelayIo {
 public:
  virtual ~RelayIo() = default;
  virtual void ToClient(std::span<const uint8_t> bytes) = 0;
  virtual void ToUpstream(std::span<const uint8_t> bytes) = 0;
  // Starts connecting; OnUpstreamConnected follows. False when it cannot even start.
  virtual bool ConnectUpstream(const std::string& host, uint16_t port) = 0;
  // Ends both sides once what is queued for the client has been written.
  virtual void Finish() = 0;
};

struct UpstreamProxy {
  bool http = false;  // HTTP CONNECT, else SOCKS 4/4A
  std::string address;
  uint16_t port = 0;
  std::string user;  // SOCKS user ID
};

struct RelaySettings {
  // The only credential: the SOCKS user must be exactly this text ("#N").
  std::string expected_user;
  // Asked once the user matches; false when another session holds the number.
  std::function<bool()> claim;
  TlsClientSettings tls;  // server_name is filled from the request
  std::optional<UpstreamProxy> proxy;
  int64_t timeout_ms = 30000;  // from accepting until the grant
};

class RelaySession {
 public:
  enum class Phase { kRequest, kConnecting, kProxy, kHandshake, kRelaying, kDone };

  RelaySession(RelayIo& io, RelaySettings settings, int64_t now_ms);

  void OnClientBytes(std::span<const uint8_t> bytes);
  void OnClientClosed();
  void OnUpstreamConnected(bool ok);
  void OnUpstreamBytes(std::span<const uint8_t> bytes);
  void OnUpstreamClosed();
  // Ends a session that has not been granted within the timeout.
  void OnTick(int64_t now_ms);

  Phase phase() const { return phase_; }
  bool claimed() const { return claimed_; }
  // The SOCKS answer given, 0 while none.
  uint8_t answer() const { return answer_; }
  const std::string& destination() const { return destination_; }
  const std::string& log_text() const { return log_text_; }
  const TlsEngine* tls() const { return tls_.get(); }

 private:
  void Answer(SocksCode code, std::string why);
  void StartTls();
  void PumpTls();
  void HandleProxyReply();

  RelayIo& io_;
  RelaySettings settings_;
  int64_t deadline_ms_;
  Phase phase_ = Phase::kRequest;
  SocksRequestParser parser_;
  std::unique_ptr<TlsEngine> tls_;
  std::vector<uint8_t> early_;  // client bytes before the grant
  std::vector<uint8_t> proxy_reply_;
  std::vector<uint8_t> scratch_;
  std::string destination_;
  std::string log_text_;
  uint8_t answer_ = 0;
  bool claimed_ = false;
};

}  // namespace yilan::kernel
