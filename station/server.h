// The station's network side: one epoll loop on one thread serving every connection. A slow
// client never stalls the others: each connection has a bounded queue of unsent bytes, pushed
// updates are skipped (and coalesced into the next round) while a queue is backed up, and a
// client whose queue overflows or does not move for the stall timeout is dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "kernel/secure_proxy/tls_engine.h"
#include "station/request_log.h"
#include "station/station_options.h"
#include "station/station_service.h"

namespace yilan::station {

class Connection;

class Server {
 public:
  Server(const StationOptions& options, StationService& service);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and listens; an error text on failure.
  std::string Listen();
  // The bound address, e.g. "127.0.0.1:8001" (the real port when 0 was asked for).
  // With --tls-only the TLS address.
  std::string BoundAddress() const;
  int BoundPort() const { return options_.tls_only ? tls_bound_port_ : bound_port_; }
  // The TLS address, empty without a TLS listener.
  std::string TlsBoundAddress() const;

  // Serves until Stop() (callable from any thread or a signal handler). Returns 0, or 1 when the
  // loop itself failed.
  int Run();
  void Stop();

  size_t connection_count() const { return connections_.size(); }

 private:
  using Clock = std::chrono::steady_clock;

  void Accept(bool tls);
  // Bytes that go out as they are (after TLS, when the connection has it).
  void QueueRaw(Connection& c, const uint8_t* data, size_t len);
  // Sends what the TLS engine has written; false when the connection was closed.
  bool FlushTls(Connection& c);
  void OnEvents(int fd, uint32_t events);
  void ReadFrom(Connection& c);
  void FlushTo(Connection& c);
  void HandleMessage(Connection& c, std::span<const uint8_t> payload);
  // Counts the message for the fault plan, then queues it (or holds it for the delay fault).
  void Send(Connection& c, std::span<const uint8_t> payload);
  void SendNow(Connection& c, std::span<const uint8_t> payload);
  void QueueBytes(Connection& c, const uint8_t* data, size_t len);
  void UpdateInterest(Connection& c);
  void Close(Connection& c, const std::string& reason, bool error);
  void ReapClosed();
  void PushRound();
  void KeepAliveRound();
  void Housekeeping();
  void SendDelayed();
  int64_t SimulatedSecond() const;

  StationOptions options_;
  StationService& service_;
  int listen_fd_ = -1;
  int epoll_fd_ = -1;
  int wake_fd_ = -1;  // eventfd: Stop()
  int bound_port_ = 0;
  int tls_listen_fd_ = -1;
  int tls_bound_port_ = 0;
  kernel::TlsServerSettings tls_settings_;
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  Clock::time_point start_;
  Clock::time_point next_push_;
  Clock::time_point next_keepalive_;
  Clock::time_point next_housekeeping_;
  std::vector<uint8_t> frame_scratch_;
  std::vector<uint8_t> tls_plain_;
  std::vector<uint8_t> tls_out_;
  uint64_t junk_counter_ = 0;
  bool cut_once_done_ = false;
  int connections_accepted_ = 0;
  RequestLog request_log_;
};

}  // namespace yilan::station
