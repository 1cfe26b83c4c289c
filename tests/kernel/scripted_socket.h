// A stream socket the test drives by hand, for the kernel's SocketFactory: no real sockets and
// no event loop. The test decides when a connect completes, what arrives, what each send takes
// and when the socket is writable again, and calls the kernel's socket notices itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/stream_socket.h"
#include "kernel/kernel.h"

namespace yilan::kernel::testing {

// One socket the kernel made. It stays readable by the test after the kernel dropped it.
struct ScriptedLine {
  std::string host;
  uint16_t port = 0;
  host::StreamSocketListener* listener = nullptr;
  bool alive = true;    // the kernel still holds the socket
  bool closed = false;  // the kernel called Close
  bool broken = false;  // after an error every call fails, as a real socket's would
  // What Receive hands out, in order; a null entry is a receive error.
  std::deque<std::unique_ptr<std::vector<uint8_t>>> incoming;
  std::vector<uint8_t> sent;
  // One entry per Send call: > 0 takes at most that many bytes, kWouldBlock, kError. Once
  // empty, every send takes all it is offered.
  std::deque<long> send_plan;
};

class ScriptedSocket : public host::StreamSocket {
 public:
  explicit ScriptedSocket(std::shared_ptr<ScriptedLine> line) : line_(std::move(line)) {}
  ~ScriptedSocket() override { line_->alive = false; }

  bool Connect(std::string_view host, uint16_t port) override {
    line_->host = std::string(host);
    line_->port = port;
    return !host.empty() && port != 0;
  }
  long Send(const uint8_t* data, size_t len) override {
    if (line_->broken) return kError;
    long take = static_cast<long>(len);
    if (!line_->send_plan.empty()) {
      const long step = line_->send_plan.front();
      line_->send_plan.pop_front();
      if (step == kError) line_->broken = true;
      if (step < 0) return step;
      take = std::min(take, step);
    }
    line_->sent.insert(line_->sent.end(), data, data + take);
    return take;
  }
  long Receive(uint8_t* buf, size_t max) override {
    if (line_->broken) return kError;
    if (line_->incoming.empty()) return 0;
    std::unique_ptr<std::vector<uint8_t>>& next = line_->incoming.front();
    if (!next) {
      line_->incoming.pop_front();
      line_->broken = true;
      return kError;
    }
    const size_t n = std::min(max, next->size());
    std::copy_n(next->begin(), n, buf);
    next->erase(next->begin(), next->begin() + static_cast<long>(n));
    if (next->empty()) line_->incoming.pop_front();
    return static_cast<long>(n);
  }
  void Close() override { line_->closed = true; }

 private:
  std::shared_ptr<ScriptedLine> line_;
};

// Every socket the kernel asked for, in order, and the notices the test sends through them.
class ScriptedNet {
 public:
  Kernel::SocketFactory Factory() {
    return [this](host::StreamSocketListener& listener) -> std::unique_ptr<host::StreamSocket> {
      auto line = std::make_shared<ScriptedLine>();
      line->listener = &listener;
      lines.push_back(line);
      return std::make_unique<ScriptedSocket>(line);
    };
  }

  ScriptedLine& Last() { return *lines.back(); }
  bool LastAlive() const { return !lines.empty() && lines.back()->alive; }

  // The notices go to the newest socket and only while the kernel holds it.
  void Connected(bool ok) {
    if (LastAlive()) Last().listener->OnConnected(ok);
  }
  void Arrive(const std::vector<uint8_t>& bytes) {
    if (!LastAlive()) return;
    Last().incoming.push_back(std::make_unique<std::vector<uint8_t>>(bytes));
    Last().listener->OnReadable();
  }
  void ReceiveError() {
    if (!LastAlive()) return;
    Last().incoming.push_back(nullptr);
    Last().listener->OnReadable();
  }
  void Writable() {
    if (LastAlive()) Last().listener->OnWritable();
  }
  void PeerClosed() {
    if (!LastAlive()) return;
    Last().broken = true;
    Last().listener->OnClosed("closed by the peer");
  }

  // "host:port" of every connect, in order.
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l->host + ":" + std::to_string(l->port));
    return out;
  }

  std::vector<std::shared_ptr<ScriptedLine>> lines;
};

}  // namespace yilan::kernel::testing
