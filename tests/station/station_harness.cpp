/*
 * Runs a blocking test client that connects to the station over loopback TCP, sends framed
 * messages and rebuilds replies with the kernel's FrameDecoder. Read pulls bytes with poll and
 * recv and feeds them to the decoder, which calls back into the client's FrameSink overrides.
 * Completed payloads queue in ready_, and a frame error sets broken_. ReadType and Login are built
 * on Read. TypeOf and SequenceOf pick header fields out of a payload.
 */
#include "station_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace yilan::station::test {

TestClient::~TestClient() {
  if (fd_ >= 0) close(fd_);
}

bool TestClient::Connect(int port, int receive_buffer) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set before connect so the limit applies for the whole connection; a failing setsockopt is
  // ignored.
  if (fd_ >= 0 && receive_buffer > 0)
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // If socket failed, fd_ is -1 and this returns false without trying to connect.
  return fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

bool TestClient::SendRaw(const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a peer that has closed into an error return instead of SIGPIPE, so the
    // test process survives; partial sends loop until the whole buffer is out.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool TestClient::SendMessage(const std::vector<uint8_t>& payload) {
  return SendRaw(kernel::EncodeFrame(payload));
}

// Copies the payload out of the decoder into ready_, where Read hands queued messages out in
// arrival order.
bool TestClient::OnFrameComplete(const kernel::FrameDecoder& decoder) {
  const auto span = decoder.PayloadSpan();
  ready_.emplace_back(span.begin(), span.end());
  return true;
}

ReadResult TestClient::Read(std::vector<uint8_t>& payload, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Queued messages go out before broken_ or closed_ is reported, so frames decoded ahead of an
    // error or end of stream still reach the caller.
    if (!ready_.empty()) {
      payload = std::move(ready_.front());
      ready_.erase(ready_.begin());
      return ReadResult::kMessage;
    }
    if (broken_) return ReadResult::kBrokenFrame;
    if (closed_) return ReadResult::kClosed;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return ReadResult::kTimeout;
    pollfd p{fd_, POLLIN, 0};
    // A poll timeout or error loops back to recompute the time left, which ends in kTimeout once
    // the deadline passes.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    uint8_t buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    // Both an orderly shutdown (0) and an error mark the stream closed; the next pass still drains
    // ready_ first.
    if (n <= 0) {
      closed_ = true;
      continue;
    }
    // The decoder may call OnFrameComplete several times for one chunk, or not at all when the
    // chunk ends partway through a frame.
    decoder_.Feed(buffer, static_cast<size_t>(n), *this);
  }
}

std::optional<std::vector<uint8_t>> TestClient::ReadType(uint16_t type,
                                                         std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<uint8_t> payload;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Each Read gets only the time still left, so skipped messages never extend the overall
    // timeout; a close or broken frame also ends the search with nullopt.
    if (left.count() <= 0 || Read(payload, left) != ReadResult::kMessage) return std::nullopt;
    if (TypeOf(payload) == type) return payload;
  }
}

std::optional<kernel::LoginReply> TestClient::Login(const std::string& user,
                                                    const std::string& password) {
  if (!SendMessage(kernel::BuildLoginMessage({kernel::kLoginProtocolByte, user, password, ""}))) {
    return std::nullopt;
  }
  std::vector<uint8_t> payload;
  // The very next message is taken as the reply, with Read's default ten-second timeout.
  if (Read(payload) != ReadResult::kMessage) return std::nullopt;
  return kernel::ParseLoginReply(payload);
}

uint16_t TypeOf(const std::vector<uint8_t>& payload) {
  // Little-endian: bytes 0x34 0x12 give 0x1234; a payload shorter than two bytes gives 0.
  return payload.size() < 2 ? 0 : static_cast<uint16_t>(payload[0] | payload[1] << 8);
}

int16_t SequenceOf(const std::vector<uint8_t>& payload) {
  // Bytes 2 and 3 are read little-endian as signed, so 0x4D 0x00 gives 77; a short payload gives
  // -1, the same as bytes 0xFF 0xFF.
  return payload.size() < 4 ? -1 : static_cast<int16_t>(payload[2] | payload[3] << 8);
}

}  // namespace yilan::station::test
