// One client connection of the station: its socket, the frame decoder of its input, its queue
// of unsent bytes and its protocol session.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kernel/framing.h"
#include "kernel/secure_proxy/tls_engine.h"
#include "station/station_options.h"
#include "station/station_service.h"

namespace yilan::station {

class Connection : public kernel::FrameSink {
 public:
  using Clock = std::chrono::steady_clock;

  Connection(int fd, std::string peer, Clock::time_point now, int serial = 0)
      : serial(serial),
        opened_(now),
        last_received_(now),
        last_sent_(now),
        last_progress_(now),
        fd_(fd),
        peer_(std::move(peer)) {
    session_.connection = serial;
  }
  ~Connection() override;

  int fd() const { return fd_; }
  const std::string& peer() const { return peer_; }
  ClientSession& session() { return session_; }
  const ClientSession& session() const { return session_; }

  // Feeds received bytes; the complete messages are collected in `messages`. False when the
  // framing is broken.
  bool Feed(const uint8_t* data, size_t len, std::vector<std::vector<uint8_t>>& messages);

  // Unsent bytes.
  size_t pending() const { return out_.size() - out_offset_; }
  const uint8_t* pending_data() const { return out_.data() + out_offset_; }
  void Append(const uint8_t* data, size_t len);
  void Consume(size_t n, Clock::time_point now);

  bool closing = false;     // close once the queue is empty (after a cut fault)
  bool dead = false;        // closed; waiting to be freed
  bool want_write = false;  // EPOLLOUT registered
  int messages_sent = 0;    // for the fault plan
  int serial = 0;           // 1 for the station's first connection, then 2, ...
  Clock::time_point opened_;
  Clock::time_point last_received_;
  Clock::time_point last_sent_;      // last time bytes went out: replies, pushes, keep-alives
  Clock::time_point last_progress_;  // last time unsent bytes moved (or the queue was empty)
  std::deque<std::pair<Clock::time_point, std::vector<uint8_t>>> delayed;
  // TLS connections: the engine between the socket and the framing.
  std::unique_ptr<kernel::TlsEngine> tls;
  bool tls_reported = false;

 private:
  bool OnFrameBegun(const kernel::FrameDecoder&) override { return true; }
  bool OnFrameComplete(const kernel::FrameDecoder& decoder) override;
  bool OnFrameAbandoned(const kernel::FrameDecoder&) override { return true; }
  void OnFrameError(const kernel::FrameDecoder&) override { broken_ = true; }

  int fd_;
  std::string peer_;
  kernel::FrameDecoder decoder_;
  ClientSession session_;
  std::vector<uint8_t> out_;
  size_t out_offset_ = 0;
  bool broken_ = false;
  std::vector<std::vector<uint8_t>>* messages_ = nullptr;
};

// Why the once-a-second housekeeping closes `c` at `now` (the log text), or empty when it stays.
// A connection is idle only when nothing moved either way: a client that only watches pushed
// updates and keep-alives is not idle.
std::string HousekeepingVerdict(const Connection& c, Connection::Clock::time_point now,
                                const StationOptions& options);

}  // namespace yilan::station
