/*
 * Checks the proxy handshake the kernel runs before its login: the bytes and text of SOCKS 4/4A
 * and HTTP CONNECT requests, how replies are judged, and whole logins through three kinds of
 * proxy. FakeProxy answers every read with one fixed reply and so serves for refusals; SocksRelay
 * parses a full request, connects onward and then copies bytes both ways, so a login and an echo
 * can pass through it. Real tinyproxy and dante processes run through ProxyProcess.
 * LoginThroughProxy is the shared success path: settings aimed at the peer, a proxy entry for
 * HQ_Server, then open, login and one echoed message.
 */
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <memory>

#include "kernel/proxy_handshake.h"
#include "kernel_harness.h"
#include "proxy_process.h"

namespace yilan::kernel::testing {
namespace {

// Port 8001 is 0x1F41, so every request starts with version 4, command 1, then 0x1F, 0x41
// big-endian, and the user ID "u" ends with a NUL.
TEST(ProxyRequests, SocksRequestBytes) {
  struct Case {
    const char* name;
    std::string address;
    Bytes expected;
  } cases[] = {
      {"dotted quad is SOCKS 4", "10.1.2.250", {4, 1, 0x1F, 0x41, 10, 1, 2, 250, 'u', 0}},
      {"host name is SOCKS 4A",
       "hq.example",
       {4, 1, 0x1F, 0x41, 0, 0, 0, 1, 'u', 0, 'h', 'q', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0}},
      {"four dots are a name", "1.2.3.4.",
       Cat2({4, 1, 0x1F, 0x41, 0, 0, 0, 1, 'u', 0}, Cat2(B("1.2.3.4."), {0}))},
      {"a number above 255 is a name", "1.2.3.256",
       Cat2({4, 1, 0x1F, 0x41, 0, 0, 0, 1, 'u', 0}, Cat2(B("1.2.3.256"), {0}))},
      // 0.0.0.x is the proxy's marker for a host name: such an address goes as a name.
      {"the 4A marker range is a name", "0.0.0.1",
       Cat2({4, 1, 0x1F, 0x41, 0, 0, 0, 1, 'u', 0}, Cat2(B("0.0.0.1"), {0}))},
      {"0.0.0.0 is an address", "0.0.0.0", {4, 1, 0x1F, 0x41, 0, 0, 0, 0, 'u', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildSocksRequest(c.address, 8001, "u"), c.expected);
  }
}

TEST(ProxyRequests, HttpConnectText) {
  // HTTP/1.0 with a fixed set of headers and a blank line at the end.
  EXPECT_EQ(BuildHttpConnectRequest("hq.example", 8001),
            "CONNECT hq.example:8001 HTTP/1.0\r\nUser-Agent: Mozilla/4.0\r\nHost: hq.example\r\n"
            "Proxy-Connection: Keep-Alive\r\n\r\n");
}

// Only 0x5A accepts; 0x5C puts the target as "<host:port>" in its text, and an unknown code such
// as 0x00 gets the 0x5B text.
TEST(ProxyReplies, SocksCodes) {
  struct Case {
    int code;
    bool accepted;
    std::string text;
  } cases[] = {
      {0x5A, true, ""},
      {0x5B, false, "SOCKS代理服务器拒绝提供服务或请求失败。"},
      {0x5C, false, "SOCKS代理服务器无法连接目的主机<h:7>。"},
      {0x5D, false, "SOCKS代理服务器拒绝服务：用户ID不一致。"},
      {0x64, false, "由于通讯链路问题导致的连接服务器失败"},
      {0x65, false, "客户证书已被吊销"},
      {0x66, false, "无法验证客户证书的状态"},
      {0x00, false, "SOCKS代理服务器拒绝提供服务或请求失败。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // An 8-byte reply with the code in its second byte.
    Bytes reply = {0, static_cast<uint8_t>(c.code), 0, 0, 0, 0, 0, 0};
    ProxyVerdict v = JudgeSocksReply(reply, "h", 7);
    EXPECT_EQ(v.accepted, c.accepted);
    EXPECT_EQ(v.error_text, c.text);
    // A SOCKS reply never asks to try elsewhere.
    EXPECT_FALSE(v.retry_elsewhere);
  }
  // A reply too short to hold the code is a refusal.
  EXPECT_FALSE(JudgeSocksReply(Bytes{0}, "h", 7).accepted);
}

// Acceptance needs "Connection established" after position 0; a 200 without it asks to try
// elsewhere.
TEST(ProxyReplies, HttpRules) {
  struct Case {
    const char* reply;
    bool accepted;
    bool retry;
  } cases[] = {
      {"HTTP/1.0 200 Connection established\r\n\r\n", true, false},
      {"HTTP/1.1 200 Connection established\r\nProxy-agent: x\r\n\r\n", true, false},
      {"Connection established", false, false},  // only at a position greater than 0
      {"HTTP/1.0 403 Forbidden\r\n\r\n", false, false},
      {"HTTP/1.0 200 OK\r\n\r\n", false, true},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ProxyVerdict v = JudgeHttpReply(B(c.reply), "10.0.0.9", 8001);
    EXPECT_EQ(v.accepted, c.accepted);
    EXPECT_EQ(v.retry_elsewhere, c.retry);
    if (!c.accepted) {
      // Every refusal carries the same text naming the target host and port.
      EXPECT_EQ(v.error_text, "HTTP代理服务器无法连接目的主机<10.0.0.9:8001>。");
    }
  }
}

// Answers the first bytes of each connection with `reply` and keeps what it was sent.
class FakeProxy {
 public:
  // Answers every read, not only the first, with the same reply, and counts connections.
  explicit FakeProxy(Bytes reply) : reply_(std::move(reply)) {
    App();
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        ++connections;
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
          QByteArray data = s->readAll();
          // Each read is kept as one request, however the bytes were split.
          requests.emplace_back(data.begin(), data.end());
          s->write(reinterpret_cast<const char*>(reply_.data()),
                   static_cast<qint64>(reply_.size()));
        });
      }
    });
  }
  uint16_t port() const { return server_.serverPort(); }
  int connections = 0;
  std::vector<Bytes> requests;

 private:
  Bytes reply_;
  QTcpServer server_;
};

// In these tests type 0 selects SOCKS and type 1 HTTP.
void UseProxy(base::SettingsStore& store, uint16_t port, int type, std::string user = "") {
  ProxyEntry p;
  p.address = "127.0.0.1";
  p.port = port;
  p.type = type;
  p.user = std::move(user);
  WriteProxy(store, "HQ_Server", p);
}

TEST(ProxyHandshake, RefusalsEndInEventTwo) {
  struct Case {
    const char* name;
    int type;
    Bytes reply;
    std::string text;
    // 2 when the close tried the stored dynamic address.
    int connections;  // 2 when the close tried the stored dynamic address
  } cases[] = {
      {"socks refused",
       0,
       {0, 0x5B, 0, 0, 0, 0, 0, 0},
       "SOCKS代理服务器拒绝提供服务或请求失败。",
       1},
      {"socks unreachable",
       0,
       {0, 0x5C, 0, 0, 0, 0, 0, 0},
       "SOCKS代理服务器无法连接目的主机<127.0.0.1:8001>。",
       1},
      {"http forbidden", 1, B("HTTP/1.0 403 Forbidden\r\n\r\n"),
       "HTTP代理服务器无法连接目的主机<127.0.0.1:8001>。", 1},
      {"http 200 OK retries", 1, B("HTTP/1.0 200 OK\r\n\r\n"),
       "HTTP代理服务器无法连接目的主机<127.0.0.2:8002>。", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProxy proxy(c.reply);
    TempSettings settings(8001);
    UseProxy(settings.store(), proxy.port(), c.type, "u");
    // The address a retry elsewhere goes to; only the HTTP 200 OK case reaches it, through the
    // same proxy, hence two connections and the second target in its text.
    StoreDynamicAddresses(settings.store(), "测试主站", "HQ_SERVER", "127.0.0.2:8002");
    RecordingWindow window;
    Kernel kernel(settings.store());
    kernel.KernelStartup(&window);
    ChannelHandle slot = 0;
    ASSERT_TRUE(kernel.OpenChannel(Request(window, slot)));
    ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed); }));
    EXPECT_EQ(window.Last(kClxOpenFailed)->text, c.text);
    // word16 0: proxy refusals are reported as failures before the login.
    EXPECT_EQ(window.Last(kClxOpenFailed)->word16, 0);
    EXPECT_EQ(proxy.connections, c.connections);
    ASSERT_FALSE(proxy.requests.empty());
    if (c.type == 1) {
      EXPECT_EQ(proxy.requests[0], B(BuildHttpConnectRequest("127.0.0.1", 8001)));
    } else {
      EXPECT_EQ(proxy.requests[0], BuildSocksRequest("127.0.0.1", 8001, "u"));
    }
  }
}

void LoginThroughProxy(int type, uint16_t proxy_port, const std::string& address,
                       FramingPeer& peer) {
  TempSettings settings(peer.port());
  // "yilan" is the user ID the SOCKS requests carry.
  UseProxy(settings.store(), proxy_port, type, "yilan");
  RecordingWindow window;
  Kernel kernel(settings.store());
  kernel.KernelStartup(&window);
  ChannelHandle slot = 0;
  ConnectRequest r = Request(window, slot);
  r.address_override = address;
  ASSERT_TRUE(kernel.OpenChannel(r));
  ASSERT_TRUE(RunUntil([&] { return window.Has(kClxLoggedIn) || window.Has(kClxOpenFailed); }));
  // On failure the failed-open text is printed.
  ASSERT_TRUE(window.Has(kClxLoggedIn)) << window.Last(kClxOpenFailed)->text;
  Bytes msg = B("via proxy");
  // Set only after the login, so only the test message is echoed.
  peer.on_message = [&](const Bytes& m) { peer.SendFrame(m); };
  ASSERT_TRUE(kernel.ChannelSend(slot, msg.data(), msg.size()));
  ASSERT_TRUE(RunUntil([&] { return !window.Completed().empty(); }));
  EXPECT_EQ(window.Completed()[0], msg);
}

TEST(RealProxies, TinyproxyHttpConnect) {
  App();
  FramingPeer peer;
  uint16_t port = FreePort();
  // ConnectPort lets tinyproxy CONNECT to the peer's port.
  std::string config = "Port " + std::to_string(port) +
                       "\nListen 127.0.0.1\nTimeout 60\nAllow 127.0.0.1\nConnectPort " +
                       std::to_string(peer.port()) + "\nMaxClients 10\nLogLevel Info\n";
  // %CONF% becomes the path of the written configuration file.
  ProxyProcess proxy("tinyproxy", {"-d", "-c", "%CONF%"}, "tinyproxy.conf", config, port);
  std::string output;
  ASSERT_TRUE(proxy.Ready(output))
      << "tinyproxy did not start (scripts/deps installs it): " << output;
  LoginThroughProxy(1, port, "127.0.0.1", peer);
}

// A SOCKS 4/4A proxy that really relays: reads the whole request, resolves a 4A host name,
// connects, answers 0x5A (or 0x5B when the target cannot be reached) and then copies bytes both
// ways. Keeps every request it read.
class SocksRelay {
 public:
  SocksRelay() {
    App();
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* client = server_.nextPendingConnection()) Accept(client);
    });
  }
  uint16_t port() const { return server_.serverPort(); }
  std::vector<Bytes> requests;
  // "host:port" as the relay connected to it.
  std::vector<std::string> targets;  // "host:port" as the relay connected to it

 private:
  // Bytes of a complete request, 0 while more must arrive.
  static size_t RequestLength(const QByteArray& b) {
    if (b.size() < 9) return 0;
    qsizetype user_end = b.indexOf('\0', 8);
    if (user_end < 0) return 0;
    bool socks4a = b[4] == 0 && b[5] == 0 && b[6] == 0 && b[7] != 0;
    if (!socks4a) return static_cast<size_t>(user_end + 1);
    qsizetype host_end = b.indexOf('\0', user_end + 1);
    return host_end < 0 ? 0 : static_cast<size_t>(host_end + 1);
  }

  void Accept(QTcpSocket* client) {
    // Shared by the handler's copies so bytes build up across reads.
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, pending] {
      pending->append(client->readAll());
      size_t n = RequestLength(*pending);
      if (n == 0) return;
      // Once the request is complete, later reads from the client go to the relay handlers
      // instead.
      QObject::disconnect(client, &QTcpSocket::readyRead, nullptr, nullptr);
      Bytes request(pending->begin(), pending->begin() + static_cast<qsizetype>(n));
      requests.push_back(request);
      // The port is big-endian in bytes 2 and 3.
      uint16_t port = static_cast<uint16_t>(request[2] << 8 | request[3]);
      QString host;
      if (request[4] == 0 && request[5] == 0 && request[6] == 0 && request[7] != 0) {
        // The name starts right after the user ID's NUL.
        size_t name = std::find(request.begin() + 8, request.end(), 0) - request.begin() + 1;
        host = QString::fromLatin1(reinterpret_cast<const char*>(&request[name]));
      } else {
        host = QStringLiteral("%1.%2.%3.%4")
                   .arg(request[4])
                   .arg(request[5])
                   .arg(request[6])
                   .arg(request[7]);
      }
      targets.push_back(host.toStdString() + ":" + std::to_string(port));
      // Bytes that came in the same read after the request are passed on once the target connects.
      Relay(client, host, port, pending->mid(static_cast<qsizetype>(n)));
    });
  }

  void Relay(QTcpSocket* client, const QString& host, uint16_t port, QByteArray early) {
    // Parented to the client, so it is deleted along with it.
    auto* target = new QTcpSocket(client);
    QObject::connect(target, &QTcpSocket::connected, client, [client, target, early] {
      // Success is answered only once the target has connected.
      client->write(QByteArray("\x00\x5A\0\0\0\0\0\0", 8));
      if (!early.isEmpty()) target->write(early);
      QObject::connect(client, &QTcpSocket::readyRead, target,
                       [client, target] { target->write(client->readAll()); });
      QObject::connect(target, &QTcpSocket::readyRead, client,
                       [client, target] { client->write(target->readAll()); });
      // Forwards client bytes that arrived before the relay handlers were connected.
      if (client->bytesAvailable() > 0) target->write(client->readAll());
    });
    QObject::connect(target, &QTcpSocket::errorOccurred, client, [client, target] {
      // An error before connecting gets a 0x5B reply; in either case the client is disconnected.
      if (target->state() != QAbstractSocket::ConnectedState) {
        client->write(QByteArray("\x00\x5B\0\0\0\0\0\0", 8));
      }
      client->disconnectFromHost();
    });
    target->connectToHost(host, port);
  }

  QTcpServer server_;
};

TEST(ProxyHandshake, Socks4aRelayResolvesTheHostName) {
  // Both forms end to end through a relaying proxy: the login and an echo pass, and the proxy
  // saw exactly the request bytes of its form.
  for (std::string address : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(address);
    FramingPeer peer;
    SocksRelay relay;
    LoginThroughProxy(0, relay.port(), address, peer);
    ASSERT_EQ(relay.requests.size(), 1u);
    EXPECT_EQ(relay.requests[0], BuildSocksRequest(address, peer.port(), "yilan"));
    EXPECT_EQ(relay.targets, std::vector<std::string>{address + ":" + std::to_string(peer.port())});
    // One connection: the relay passed login and echo over the same socket.
    EXPECT_EQ(peer.connections, 1);
  }
}

TEST(ProxyHandshake, Socks4aUnknownHostIsRefused) {
  SocksRelay relay;
  TempSettings settings(8001);
  UseProxy(settings.store(), relay.port(), 0, "yilan");
  RecordingWindow window;
  Kernel kernel(settings.store());
  kernel.KernelStartup(&window);
  ChannelHandle slot = 0;
  ConnectRequest r = Request(window, slot);
  // The relay cannot resolve this name, so it answers 0x5B.
  r.address_override = "no-such-host.invalid";
  ASSERT_TRUE(kernel.OpenChannel(r));
  ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed); }));
  EXPECT_EQ(window.Last(kClxOpenFailed)->text, "SOCKS代理服务器拒绝提供服务或请求失败。");
  ASSERT_EQ(relay.requests.size(), 1u);
  EXPECT_EQ(relay.requests[0], BuildSocksRequest("no-such-host.invalid", 8001, "yilan"));
}

TEST(RealProxies, DanteSocks) {
  App();
  // dante (1.4) speaks SOCKS 4 and 5 but not the 4A extension: it reads a version 4 request only
  // up to the user ID's NUL and then connects to the address field itself, 0.0.0.1, which fails
  // (connect: Invalid argument) and is answered with 0x5B. No setting changes that, so a host
  // name through dante is a refusal; 4A end to end is covered by the relay above.
  struct Case {
    std::string address;
    bool accepted;
  } cases[] = {{"127.0.0.1", true}, {"localhost", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    FramingPeer peer;
    // The proxy's port is picked free before dante starts.
    uint16_t port = FreePort();
    // Loopback is the only interface in a container; as root dante needs its users named.
    std::string config = "logoutput: stderr\ninternal: 127.0.0.1 port = " + std::to_string(port) +
                         "\nexternal: 127.0.0.1\nsocksmethod: none\nclientmethod: none\n"
                         "user.privileged: root\nuser.unprivileged: root\n"
                         "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                         "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 protocol: tcp }\n";
    // The pid file goes in the process's temp directory.
    ProxyProcess proxy("danted", {"-f", "%CONF%", "-p", "%DIR%/danted.pid"}, "danted.conf", config,
                       port);
    std::string output;
    ASSERT_TRUE(proxy.Ready(output))
        << "danted did not start (scripts/deps installs it): " << output;
    if (c.accepted) {
      LoginThroughProxy(0, port, c.address, peer);
      continue;
    }
    TempSettings settings(peer.port());
    UseProxy(settings.store(), port, 0, "yilan");
    RecordingWindow window;
    Kernel kernel(settings.store());
    kernel.KernelStartup(&window);
    ChannelHandle slot = 0;
    ConnectRequest r = Request(window, slot);
    r.address_override = c.address;
    ASSERT_TRUE(kernel.OpenChannel(r));
    ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed) || window.Has(kClxLoggedIn); }));
    ASSERT_TRUE(window.Has(kClxOpenFailed));
    EXPECT_EQ(window.Last(kClxOpenFailed)->text, "SOCKS代理服务器拒绝提供服务或请求失败。");
    // The refusal comes from the proxy, so the peer is never reached.
    EXPECT_EQ(peer.connections, 0);
  }
}

}  // namespace
}  // namespace yilan::kernel::testing
