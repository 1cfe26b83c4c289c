// The host's loopback listener, the sockets it hands over, and the component registry: bytes and
// closes that come before a connection is taken over still get their notices, a close after
// sending lets the queued bytes out first, and only registered names can be created.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <string>

#include "host/component.h"
#include "host/listening_socket.h"
#include "host/stream_socket.h"

namespace yilan::host {
namespace {

// One QCoreApplication for the whole binary, created on first use and never destroyed; argc and
// argv are static because Qt keeps referring to them.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "loopback_listener_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// Runs the event loop in 20 ms slices until done holds, and returns false after 30 seconds so a
// stuck test fails instead of hanging.
bool RunUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 30000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The tests wait for one OnIncoming notice before calling Accept.
struct Accepting : ListeningSocketListener {
  void OnIncoming() override { ++incoming; }
  int incoming = 0;
};

struct Recording : StreamSocketListener {
  void OnConnected(bool) override {}
  // Reads until Receive returns zero or less. socket is set only after Accept returns, so a notice
  // that comes earlier reads nothing and the test relies on a later one.
  void OnReadable() override {
    uint8_t buf[256];
    for (long n; socket && (n = socket->Receive(buf, sizeof buf)) > 0;)
      received.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  void OnWritable() override {}
  void OnClosed(std::string_view) override { closed = true; }
  StreamSocket* socket = nullptr;
  std::string received;
  bool closed = false;
};

TEST(LoopbackListener, WhatCameBeforeTheTakeOverIsNotLost) {
  App();
  struct Case {
    const char* name;
    bool peer_closes;
  } cases[] = {{"bytes", false}, {"bytes and a close", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Accepting accepting;
    auto listener = CreateLoopbackListener(accepting);
    ASSERT_GT(listener->Port(), 0);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, listener->Port());
    ASSERT_TRUE(RunUntil([&] { return accepting.incoming > 0; }));
    peer.write("early");
    peer.flush();
    if (c.peer_closes) peer.disconnectFromHost();
    // Let the bytes (and the close) arrive before the connection is taken.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Recording recording;
    // The early bytes and close must still be announced to recording after this point, or the
    // waits below time out.
    auto socket = listener->Accept(recording);
    ASSERT_TRUE(socket);
    recording.socket = socket.get();
    ASSERT_TRUE(RunUntil([&] { return recording.received == "early"; })) << recording.received;
    if (c.peer_closes) {
      EXPECT_TRUE(RunUntil([&] { return recording.closed; }));
    }
    // A listener hands over a single connection; a second Accept returns null.
    EXPECT_FALSE(listener->Accept(recording)) << "one connection only";
  }
}

TEST(LoopbackListener, CloseAfterSendingLetsTheBytesOut) {
  App();
  Accepting accepting;
  auto listener = CreateLoopbackListener(accepting);
  QTcpSocket peer;
  peer.connectToHost(QHostAddress::LocalHost, listener->Port());
  ASSERT_TRUE(RunUntil([&] { return accepting.incoming > 0; }));
  Recording recording;
  auto socket = listener->Accept(recording);
  ASSERT_TRUE(socket);
  // A large reply, so bytes are likely still queued when the socket is released right after
  // CloseAfterSending.
  const std::string reply(200000, 'r');
  ASSERT_EQ(socket->Send(reinterpret_cast<const uint8_t*>(reply.data()), reply.size()),
            static_cast<long>(reply.size()));
  socket->CloseAfterSending();
  socket.reset();
  QByteArray got;
  // Reads until the peer disconnects or has everything; the size check then shows that no bytes
  // were cut off by the close.
  ASSERT_TRUE(RunUntil([&] {
    got += peer.readAll();
    return peer.state() == QAbstractSocket::UnconnectedState || got.size() >= 200000;
  }));
  EXPECT_EQ(got.size(), 200000);
  ASSERT_TRUE(RunUntil([&] { return peer.state() == QAbstractSocket::UnconnectedState; }));
}

TEST(LoopbackListener, ReleasedListenerRefuses) {
  App();
  Accepting accepting;
  auto listener = CreateLoopbackListener(accepting);
  const uint16_t port = listener->Port();
  // Releasing the listener closes its port, so a later connect is refused.
  listener.reset();
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(RunUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(late.error(), QAbstractSocket::ConnectionRefusedError);
}

// Method id 1 increments the counter and returns it; any other id returns false.
class Counter : public Component {
 public:
  explicit Counter(int start) : value_(start) {}
  bool Invoke(int id, std::span<const Variant>, Variant& result) override {
    if (id != 1) return false;
    result = ++value_;
    return true;
  }

 private:
  int32_t value_;
};

TEST(ComponentRegistry, CreatedByNameReplacedAndRemoved) {
  EXPECT_FALSE(CreateComponent("Test.Counter")) << "not registered";
  // Each CreateComponent calls this factory, so a and b are separate objects with separate counts.
  RegisterComponent("Test.Counter", [] { return std::make_unique<Counter>(0); });
  auto a = CreateComponent("Test.Counter");
  auto b = CreateComponent("Test.Counter");
  ASSERT_TRUE(a && b);
  Variant r;
  ASSERT_TRUE(a->Invoke(1, {}, r));
  ASSERT_TRUE(a->Invoke(1, {}, r));
  EXPECT_EQ(std::get<int32_t>(r), 2);
  ASSERT_TRUE(b->Invoke(1, {}, r));
  EXPECT_EQ(std::get<int32_t>(r), 1) << "each object its own state";
  EXPECT_FALSE(a->Invoke(2, {}, r));
  // Registering again replaces the factory: new objects start at 10, so the first call gives 11.
  RegisterComponent("Test.Counter", [] { return std::make_unique<Counter>(10); });
  ASSERT_TRUE(CreateComponent("Test.Counter")->Invoke(1, {}, r));
  EXPECT_EQ(std::get<int32_t>(r), 11);
  // An empty factory unregisters the name.
  RegisterComponent("Test.Counter", {});
  EXPECT_FALSE(CreateComponent("Test.Counter"));
}

}  // namespace
}  // namespace yilan::host
