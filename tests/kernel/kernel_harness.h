// Shared pieces of the kernel tests: a Qt event loop, a settings store in a temp file, a window
// that records notifications, and a framing peer on a loopback QTcpServer.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "base/message_target.h"
#include "base/settings_store.h"
#include "kernel/framing.h"
#include "kernel/kernel.h"
#include "kernel/login_message.h"
#include "kernel/server_settings.h"

namespace yilan::kernel::testing {

using Bytes = std::vector<uint8_t>;

inline QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "kernel_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// Pumps the event loop until `done` or the time runs out; returns done(). The bound only ends a
// test that is already failing, so it is generous for a loaded machine.
inline bool RunUntil(const std::function<bool()>& done, int ms = 30000) {
  App();
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

inline void RunFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Event {
  int32_t event = 0;
  int32_t channel = 0;
  int32_t word12 = 0;
  int32_t word16 = 0;
  int32_t total = 0;
  int32_t received = 0;
  std::string text;
  Bytes payload;  // the buffer's received bytes for events 32
};

// Records every "Clx Notify"; `on_event` may act inside the notification.
class RecordingWindow : public base::MessageTarget {
 public:
  base::LResult SendMessage(unsigned message, base::WParam wparam, base::LParam lparam) override {
    if (message != base::RegisterWindowMessage("Clx Notify")) return 0;
    auto* n = reinterpret_cast<ClxNotification*>(lparam);
    Event e;
    e.event = n->event;
    e.channel = n->channel;
    e.word12 = n->word12;
    e.word16 = n->word16;
    e.total = n->total;
    e.received = n->received;
    if (n->event == kClxOpenFailed && n->text) e.text = n->text;
    if (n->event == kClxReceive && n->buffer) e.payload.assign(n->buffer, n->buffer + n->received);
    if (n->event == kClxAskText && wparam == 1) {
      n->gbk_answer.Assign(third_text);
    }
    if (n->event == kClxSocketError) n->word12 = retry_answer;
    events.push_back(e);
    if (on_event) on_event(*n);
    return 0;
  }

  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> out;
    for (const Event& e : events) out.push_back(e.event);
    return out;
  }
  // Statuses of events `kind` (32 or 64).
  std::vector<int32_t> Statuses(int32_t kind) const {
    std::vector<int32_t> out;
    for (const Event& e : events)
      if (e.event == kind) out.push_back(e.word12);
    return out;
  }
  bool Has(int32_t kind) const {
    for (const Event& e : events)
      if (e.event == kind) return true;
    return false;
  }
  const Event* Last(int32_t kind) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->event == kind) return &*it;
    return nullptr;
  }
  std::vector<Bytes> Completed() const {
    std::vector<Bytes> out;
    for (const Event& e : events)
      if (e.event == kClxReceive && e.word12 == kRecvComplete) out.push_back(e.payload);
    return out;
  }

  std::vector<Event> events;
  std::string third_text = "0123";  // GBK
  int32_t retry_answer = 0;
  std::function<void(ClxNotification&)> on_event;
};

// A server speaking the kernel framing: answers the login with `login_reply`, then hands each
// message to `on_message` (default: nothing). Messages it got are kept in `received`.
class FramingPeer : public FrameSink {
 public:
  FramingPeer() {
    App();
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        ++connections;
        socket_ = s;
        decoder_.Reset();
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
          QByteArray data = s->readAll();
          decoder_.Feed(reinterpret_cast<const uint8_t*>(data.data()),
                        static_cast<size_t>(data.size()), *this);
        });
      }
    });
  }

  uint16_t port() const { return server_.serverPort(); }

  void SendRaw(const Bytes& bytes) {
    ASSERT_NE(socket_, nullptr);
    socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket_->flush();
  }
  void SendFrame(const Bytes& payload) { SendRaw(EncodeFrame(payload)); }
  void Disconnect() {
    if (socket_) socket_->disconnectFromHost();
  }

  bool OnFrameBegun(const FrameDecoder&) override { return true; }
  bool OnFrameAbandoned(const FrameDecoder& d) override {
    abandoned.emplace_back(d.Received(), d.Total());
    return true;
  }
  void OnFrameError(const FrameDecoder&) override { ++errors; }
  bool OnFrameComplete(const FrameDecoder& d) override {
    Bytes msg(d.Payload(), d.Payload() + d.Received());
    if (!logged_in_) {
      login = ParseLoginMessage(msg);
      logged_in_ = true;
      if (answer_login) SendRaw(EncodeFrame(BuildLoginReply(login_reply)));
      return true;
    }
    received.push_back(msg);
    if (on_message) on_message(msg);
    return true;
  }

  bool answer_login = true;
  LoginReply login_reply;  // accepted, no texts
  std::optional<LoginMessage> login;
  std::vector<Bytes> received;
  std::vector<std::pair<size_t, size_t>> abandoned;
  int errors = 0;
  int connections = 0;
  std::function<void(const Bytes&)> on_message;

 private:
  QTcpServer server_;
  QTcpSocket* socket_ = nullptr;
  FrameDecoder decoder_;
  bool logged_in_ = false;
};

// A settings store in a temp directory with server 0 of "HQ_Server" at 127.0.0.1:`port`.
class TempSettings {
 public:
  explicit TempSettings(uint16_t port, std::string kind = "")
      : store_(std::string(dir_.path().toStdString()) + "/settings.txt") {
    ServerEntry e;
    e.name = "测试主站";
    e.address = "127.0.0.1";
    e.port = port;
    e.protocol_kind = std::move(kind);
    WriteServer(store_, "HQ_Server", 0, e);
    SetServerCount(store_, "HQ_Server", 1);
    SetCurrentServer(store_, "HQ_Server", 0);
  }
  base::SettingsStore& store() { return store_; }

 private:
  QTemporaryDir dir_;
  base::SettingsStore store_;
};

inline ConnectRequest Request(RecordingWindow& window, ChannelHandle& slot) {
  ConnectRequest r;
  r.section = "HQ_Server";
  r.protocol_name = "TCP/IP";
  r.user = "张三";
  r.password = "secret";
  r.login_protocol = 10;
  r.window = &window;
  r.channel_slot = &slot;
  return r;
}

inline Bytes B(std::string_view s) {
  return Bytes(s.begin(), s.end());
}
inline Bytes Cat2(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace yilan::kernel::testing
