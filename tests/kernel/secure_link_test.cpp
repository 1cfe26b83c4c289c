// The kernel's SSL servers end to end: the secure-proxy component from the registry, its SOCKS
// listener on 127.0.0.1, TLS to a real yilan-station started with --tls-only, and every answer
// of the relay as the kernel reports it. Certificates are made for the run.
#include <QTcpSocket>
#include <memory>
#include <string>

#include "host/component.h"
#include "kernel/proxy_handshake.h"
#include "kernel/secure_proxy/cert_store.h"
#include "kernel/secure_proxy/secure_proxy.h"
#include "kernel_harness.h"
#include "proxy_process.h"
#include "station_launcher.h"
#include "test_certificates.h"

namespace yilan::kernel::testing {
namespace {

// Certificates are made once for the whole suite and shared through the static pki_. Each test
// then gets its own config directory and a newly registered secure-proxy component, and TearDown
// unregisters it again.
class SecureLinkTest : public ::testing::Test {
 protected:
  // One TestCertificates object serves every test of the suite, so the files are generated a
  // single time and freed in TearDownTestSuite.
  static void SetUpTestSuite() { pki_ = new support::TestCertificates(); }
  static void TearDownTestSuite() {
    delete pki_;
    pki_ = nullptr;
  }

  void SetUp() override {
    App();
    ASSERT_TRUE(pki_->ok()) << "the openssl command is needed";
    // A new temporary directory for each test keeps certificates stored by one test out of the
    // next.
    config_dir_ = std::make_unique<QTemporaryDir>();
    SecureProxyOptions options;
    options.config_dir = config_dir_->path().toStdString();
    // The component asks this hook for a file instead of showing a chooser. ImportCertificates
    // therefore sets chosen_file_ before each import call that takes no path.
    options.choose_file = [this](std::string_view) { return chosen_file_; };
    RegisterSecureProxy(options);
  }
  // Registering an empty entry leaves the name without a component. ComponentNotInstalled sets up
  // the same state on purpose.
  void TearDown() override { host::RegisterComponent(kSecureProxyName, {}); }

  // The CA and, when named, a client certificate, imported the way the settings dialog does.
  void ImportCertificates(const std::string& client) {
    auto proxy = host::CreateComponent(kSecureProxyName);
    ASSERT_TRUE(proxy);
    host::Variant ok;
    // The CA import takes no argument; its file comes back through choose_file, which returns the
    // value stored here.
    chosen_file_ = pki_->Pem("ca");
    ASSERT_TRUE(proxy->Invoke(kMethodImportCa, {}, ok));
    ASSERT_EQ(std::get<bool>(ok), true);
    // When no client is named, only the CA is imported, and the station in such cases does not ask
    // for a client certificate.
    if (client.empty()) return;
    // A file holding both the certificate and its key.
    const std::string both = config_dir_->path().toStdString() + "/client-bundle.pem";
    QFile out(QString::fromStdString(both));
    out.open(QIODevice::WriteOnly);
    // The certificate is written first and its key after it, into one bundle file that the import
    // must split into the stored pair.
    for (const std::string& part : {pki_->Pem(client), pki_->Key(client)}) {
      QFile in(QString::fromStdString(part));
      in.open(QIODevice::ReadOnly);
      out.write(in.readAll());
    }
    out.close();
    const host::Variant path = both;
    // The bundle path is passed as an argument list of one element, built from the single Variant.
    ASSERT_TRUE(proxy->Invoke(kMethodImportClientCert, {&path, 1}, ok));
    ASSERT_EQ(std::get<bool>(ok), true);
  }

  std::vector<std::string> StationArgs(const std::string& cert, bool client_ca) {
    // Listening on port 0 lets the system pick a free port, which the launcher then reports
    // through port().
    std::vector<std::string> args = {"--tls-only",    "--tls-listen", "127.0.0.1:0",  "--tls-cert",
                                     pki_->Pem(cert), "--tls-key",    pki_->Key(cert)};
    // The CA and CRL make the station request a client certificate and reject one listed in the
    // CRL. The revoked case relies on this.
    if (client_ca) {
      for (const std::string& a :
           {std::string("--tls-client-ca"), pki_->Pem("ca"), std::string("--tls-crl"), pki_->Crl()})
        args.push_back(a);
    }
    return args;
  }

  // Opens an SSL channel to `address`:`port` and waits for the login or the failure.
  void Open(base::SettingsStore& store, Kernel& kernel, RecordingWindow& window,
            const std::string& address) {
    kernel.KernelStartup(&window);
    ChannelHandle slot = 0;
    ConnectRequest r = Request(window, slot);
    r.user = "guest";
    r.password = "vorpa";
    r.address_override = address;
    ASSERT_TRUE(kernel.OpenChannel(r)) << kernel.LastError();
    // Waits for whichever of the two notices comes first. A run that produces neither fails the
    // assertion rather than hanging.
    ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed) || window.Has(kClxLoggedIn); }));
    (void)store;
  }

  static support::TestCertificates* pki_;
  std::unique_ptr<QTemporaryDir> config_dir_;
  std::string chosen_file_;
};

support::TestCertificates* SecureLinkTest::pki_ = nullptr;

TEST_F(SecureLinkTest, LoginOverTlsAndEveryRefusal) {
  struct Case {
    const char* name;
    std::string station_cert;
    bool client_ca;
    std::string fault;
    std::string address;  // the server address the kernel asks for
    std::string client;   // the client certificate imported
    std::string error;    // empty: the login succeeds
  } cases[] = {
      {"trusted, with a client certificate", "station", true, "", "127.0.0.1", "client", ""},
      {"trusted, by name", "station", false, "", "localhost", "", ""},
      {"untrusted station", "untrusted", false, "", "127.0.0.1", "",
       "由于通讯链路问题导致的连接服务器失败"},
      {"wrong name", "wrong_name", false, "", "localhost", "",
       "由于通讯链路问题导致的连接服务器失败"},
      {"revoked client certificate", "station", true, "", "127.0.0.1", "revoked",
       "客户证书已被吊销"},
      {"status unverifiable", "station", true, "tls-status:1", "127.0.0.1", "client",
       "无法验证客户证书的状态"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the config directory and the component are rebuilt for each case, so a client
    // certificate imported for one case is gone in the next.
    config_dir_ = std::make_unique<QTemporaryDir>();
    SetUp();
    ImportCertificates(c.client);
    std::vector<std::string> args = StationArgs(c.station_cert, c.client_ca);
    // A fault such as tls-status:1 is passed to the station; in the unverifiable case this makes
    // the client-certificate status check fail.
    if (!c.fault.empty()) {
      args.push_back("--fault");
      args.push_back(c.fault);
    }
    support::StationLauncher station(args);
    ASSERT_TRUE(station.started()) << station.Log();
    TempSettings settings(static_cast<uint16_t>(station.port()), "SSL");
    RecordingWindow window;
    Kernel kernel(settings.store());
    Open(settings.store(), kernel, window, c.address);
    if (c.error.empty()) {
      ASSERT_TRUE(window.Has(kClxLoggedIn)) << station.Log();
      // word16 of the login notice carries the channel kind, which must be the SSL kind here.
      EXPECT_EQ(window.Last(kClxLoggedIn)->word16, kKindSsl);
      // SecureRelayStatus returns text that is searched for JSON-style fields. Each check prints
      // the whole status on failure.
      const std::string status = kernel.SecureRelayStatus();
      EXPECT_NE(status.find("\"verified\":true"), std::string::npos) << status;
      EXPECT_NE(status.find("\"tls_version\":\"TLSv1.3\""), std::string::npos) << status;
      EXPECT_NE(status.find("\"logged_in\":true"), std::string::npos) << status;
      EXPECT_NE(status.find("/CN=yilan-station"), std::string::npos) << status;
      // The station may log the login after the kernel has already seen it, so the test waits for
      // that line before looking for the subject.
      ASSERT_TRUE(RunUntil([&] { return station.Log().find("logged in") != std::string::npos; }));
      const std::string expected_subject =
          c.client.empty() ? "without certificate" : "/CN=yilan-client";
      EXPECT_NE(station.Log().find(expected_subject), std::string::npos) << station.Log();
    } else {
      ASSERT_TRUE(window.Has(kClxOpenFailed));
      EXPECT_EQ(window.Last(kClxOpenFailed)->text, c.error);
      EXPECT_EQ(kernel.LastCloseText(), c.error);
      // A refused handshake must never reach the station's login.
      EXPECT_EQ(station.Log().find("logged in"), std::string::npos) << station.Log();
    }
  }
}

TEST_F(SecureLinkTest, OnlyTheConnectionNumberIsServed) {
  auto proxy = host::CreateComponent(kSecureProxyName);
  ASSERT_TRUE(proxy);
  host::Variant port, number;
  ASSERT_TRUE(proxy->Invoke(kMethodListenerPort, {}, port));
  ASSERT_TRUE(proxy->Invoke(kMethodConnectionNumber, {}, number));
  // The component hands out a positive connection number, and a second component gets a different
  // one. Only SOCKS requests whose user is "#" followed by this number are served.
  const int32_t n = std::get<int32_t>(number);
  EXPECT_GT(n, 0);
  auto other = host::CreateComponent(kSecureProxyName);
  host::Variant other_number;
  other->Invoke(kMethodConnectionNumber, {}, other_number);
  EXPECT_NE(std::get<int32_t>(other_number), n) << "a number of its own per component";

  // Three users must all be refused: the next number, "#0" and no user at all. Each gets 0x5D in
  // the second reply byte.
  for (const std::string& user : {"#" + std::to_string(n + 1), std::string("#0"), std::string()}) {
    SCOPED_TRACE(user);
    QTcpSocket local;
    // The port comes back as int16_t; casting to uint16_t restores ports above 32767, which would
    // read as negative.
    local.connectToHost(QHostAddress::LocalHost, static_cast<uint16_t>(std::get<int16_t>(port)));
    ASSERT_TRUE(RunUntil([&] { return local.state() == QAbstractSocket::ConnectedState; }));
    const Bytes request = BuildSocksRequest("127.0.0.1", 9, user);
    local.write(reinterpret_cast<const char*>(request.data()), static_cast<qint64>(request.size()));
    // The reply is eight bytes long, so waiting for at least eight means the whole answer has
    // arrived.
    ASSERT_TRUE(RunUntil([&] { return local.bytesAvailable() >= 8; }));
    const QByteArray reply = local.readAll();
    EXPECT_EQ(static_cast<uint8_t>(reply[1]), 0x5D);
  }
  // Released: the listener is gone with the component.
  const uint16_t released = static_cast<uint16_t>(std::get<int16_t>(port));
  // Dropping the only reference destroys the component, and RunFor gives the event loop time to
  // close the listener.
  proxy.reset();
  RunFor(50);
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, released);
  // A connect to the released port must end unconnected with a real socket error, showing that
  // nothing listens there any more.
  ASSERT_TRUE(RunUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_NE(late.error(), QAbstractSocket::UnknownSocketError);
}

// The relay's own connection goes through the user's proxy, spoken to as the kind it is: dante
// for SOCKS, tinyproxy for HTTP CONNECT.
TEST_F(SecureLinkTest, ThroughRealProxies) {
  ImportCertificates("");
  support::StationLauncher station(StationArgs("station", false));
  ASSERT_TRUE(station.started()) << station.Log();
  struct Case {
    const char* name;
    int type;
    std::string upstream;
  } cases[] = {{"dante", 0, "SOCKS"}, {"tinyproxy", 1, "HTTP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t proxy_port = FreePort();
    std::unique_ptr<ProxyProcess> proxy;
    if (c.type == 0) {
      proxy = std::make_unique<ProxyProcess>("danted",
                                             QStringList{"-f", "%CONF%", "-p", "%DIR%/danted.pid"},
                                             "danted.conf", DanteConfig(proxy_port), proxy_port);
    } else {
      // tinyproxy's ConnectPort allows CONNECT only to the station's port, and Allow limits
      // clients to the loopback address.
      const std::string config = "Port " + std::to_string(proxy_port) +
                                 "\nListen 127.0.0.1\nTimeout 60\nAllow 127.0.0.1\nConnectPort " +
                                 std::to_string(station.port()) + "\nMaxClients 10\n";
      proxy = std::make_unique<ProxyProcess>("tinyproxy", QStringList{"-d", "-c", "%CONF%"},
                                             "tinyproxy.conf", config, proxy_port);
    }
    std::string output;
    ASSERT_TRUE(proxy->Ready(output))
        << c.name << " did not start (scripts/deps installs it): " << output;

    TempSettings settings(static_cast<uint16_t>(station.port()), "SSL");
    ProxyEntry p;
    p.address = "127.0.0.1";
    p.port = proxy_port;
    p.type = c.type;
    p.user = "yilan";
    // The proxy is written into the settings under HQ_Server, so the kernel's relay makes its
    // outgoing connection through it.
    WriteProxy(settings.store(), "HQ_Server", p);
    RecordingWindow window;
    Kernel kernel(settings.store());
    Open(settings.store(), kernel, window, "127.0.0.1");
    ASSERT_TRUE(window.Has(kClxLoggedIn)) << station.Log();
    // The upstream field names the proxy kind and its address. verified:true shows that TLS still
    // reached the station through the proxy.
    const std::string status = kernel.SecureRelayStatus();
    EXPECT_NE(
        status.find("\"upstream\":\"" + c.upstream + " 127.0.0.1:" + std::to_string(proxy_port)),
        std::string::npos)
        << status;
    EXPECT_NE(status.find("\"verified\":true"), std::string::npos) << status;
  }
}

TEST_F(SecureLinkTest, ComponentNotInstalled) {
  host::RegisterComponent(kSecureProxyName, {});
  TempSettings settings(8001, "SSL");
  RecordingWindow window;
  Kernel kernel(settings.store());
  std::string shown;
  kernel.SetMessageHook([&](std::string_view m) { shown = m; });
  kernel.KernelStartup(&window);
  ChannelHandle slot = 0;
  // Without the component, OpenChannel fails with the general error and passes the
  // kSecureProxyMissing text to the message hook.
  EXPECT_FALSE(kernel.OpenChannel(Request(window, slot)));
  EXPECT_EQ(kernel.LastError(), kErrGeneral);
  EXPECT_EQ(shown, std::string(kSecureProxyMissing));
}

TEST_F(SecureLinkTest, StationBoundsTheHandshakeByTheLoginTimeout) {
  std::vector<std::string> args = StationArgs("station", false);
  args.push_back("--login-timeout");
  args.push_back("1");
  support::StationLauncher station(args);
  ASSERT_TRUE(station.started()) << station.Log();
  // A client that connects and never says hello.
  QTcpSocket silent;
  silent.connectToHost(QHostAddress::LocalHost, static_cast<uint16_t>(station.port()));
  ASSERT_TRUE(RunUntil([&] { return silent.state() == QAbstractSocket::ConnectedState; }));
  // The station must drop a connection that never starts TLS once the login timeout passes, so the
  // socket goes from connected back to unconnected.
  ASSERT_TRUE(RunUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_NE(station.Log().find("no login within the login timeout"), std::string::npos)
      << station.Log();
}

// A login answered with "try another address" reconnects through the same relay: its number
// serves a new request once the first session has ended.
TEST_F(SecureLinkTest, RetryAtADynamicAddressKeepsTheRelay) {
  ImportCertificates("");
  // The second station starts first, so that its port can be given to the first station as the
  // dynamic address.
  support::StationLauncher second(StationArgs("station", false));
  ASSERT_TRUE(second.started()) << second.Log();
  std::vector<std::string> args = StationArgs("station", false);
  for (const std::string& a : {std::string("--try-another"), std::string("--dynamic-addresses"),
                               "127.0.0.1:" + std::to_string(second.port())})
    args.push_back(a);
  support::StationLauncher first(args);
  ASSERT_TRUE(first.started()) << first.Log();
  TempSettings settings(static_cast<uint16_t>(first.port()), "SSL");
  RecordingWindow window;
  Kernel kernel(settings.store());
  Open(settings.store(), kernel, window, "127.0.0.1");
  ASSERT_TRUE(window.Has(kClxLoggedIn))
      << (window.Has(kClxOpenFailed) ? window.Last(kClxOpenFailed)->text : std::string());
  const std::string status = kernel.SecureRelayStatus();
  // The destination field holding the second station's port shows that the retry went through the
  // same relay.
  EXPECT_NE(status.find("\"destination\":\"127.0.0.1:" + std::to_string(second.port())),
            std::string::npos)
      << status;
}

}  // namespace
}  // namespace yilan::kernel::testing
