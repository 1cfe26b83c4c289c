// Talks to yilan-station (started by the shared launcher) through a plain socket with the
// kernel's framing codec.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/framing.h"
#include "kernel/login_message.h"
#include "station_launcher.h"

namespace yilan::station::test {

// The station program, started the way every test and benchmark starts it.
using StationProcess = support::StationLauncher;

enum class ReadResult { kMessage, kClosed, kTimeout, kBrokenFrame };

class TestClient : private kernel::FrameSink {
 public:
  TestClient() = default;
  ~TestClient() override;
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // `receive_buffer` > 0 shrinks the socket's receive buffer first, so that a client that stops
  // reading backs the station up quickly.
  bool Connect(int port, int receive_buffer = 0);
  bool SendMessage(const std::vector<uint8_t>& payload);
  bool SendRaw(const std::vector<uint8_t>& bytes);
  // The next complete message into `payload`.
  ReadResult Read(std::vector<uint8_t>& payload,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads until a message of `type` arrives (other messages are skipped).
  std::optional<std::vector<uint8_t>> ReadType(
      uint16_t type, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::optional<kernel::LoginReply> Login(const std::string& user, const std::string& password);
  // Bytes of the message that was being received when the stream ended.
  // The socket, for callers that poll many clients themselves.
  int fd_for_bench() const { return fd_; }
  size_t partial_bytes() const { return decoder_.InMessage() ? decoder_.Received() : 0; }

 private:
  bool OnFrameBegun(const kernel::FrameDecoder&) override { return true; }
  bool OnFrameComplete(const kernel::FrameDecoder& decoder) override;
  bool OnFrameAbandoned(const kernel::FrameDecoder&) override { return true; }
  void OnFrameError(const kernel::FrameDecoder&) override { broken_ = true; }

  int fd_ = -1;
  kernel::FrameDecoder decoder_;
  std::vector<std::vector<uint8_t>> ready_;
  std::vector<uint8_t> pending_input_;
  bool broken_ = false;
  bool closed_ = false;
};

uint16_t TypeOf(const std::vector<uint8_t>& payload);
int16_t SequenceOf(const std::vector<uint8_t>& payload);

}  // namespace yilan::station::test
