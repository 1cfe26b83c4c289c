// The secure relay without sockets: the SOCKS 4/4A request parser, the TLS engine with both ends
// on memory buffers, and the relay session driven through a recording RelayIo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "kernel/proxy_handshake.h"
#include "kernel/secure_proxy/cert_store.h"
#include "kernel/secure_proxy/relay_session.h"
#include "kernel/secure_proxy/socks_server.h"
#include "kernel/secure_proxy/tls_engine.h"
#include "test_certificates.h"

namespace yilan::kernel {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the characters of a string, byte for byte, into a vector.
Bytes B(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Takes a by value, so the joined result is built in that copy and returned.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---------------------------------------------------------------------------------------------
// SOCKS request parser

TEST(SocksRequestParser, RequestsAndRefusals) {
  // 255 bytes is the longest user or host that is accepted; adding one character gives the
  // 256-byte refusals.
  const std::string long_name(255, 'a');
  // Worked counts: a SOCKS 4 request has 8 fixed bytes plus "#7" and its zero, making 11. SOCKS 4A
  // adds "hq.example" and its zero, 11 more, making 22. A refusal counts only the bytes read up to
  // the verdict: version 5 stops after one byte, BIND after two, and a 256-byte user with no zero
  // after 8+256.
  struct Case {
    const char* name;
    Bytes bytes;
    SocksRequestParser::State state;
    std::string host;
    std::string user;
    size_t used;  // bytes taken
  } cases[] = {
      {"SOCKS 4 to an address", BuildSocksRequest("10.1.2.3", 8001, "#7"),
       SocksRequestParser::State::kDone, "10.1.2.3", "#7", 11},
      {"SOCKS 4A to a name", BuildSocksRequest("hq.example", 8001, "#7"),
       SocksRequestParser::State::kDone, "hq.example", "#7", 22},
      {"bytes after the request are left", Cat(BuildSocksRequest("10.1.2.3", 8001, ""), B("xy")),
       SocksRequestParser::State::kDone, "10.1.2.3", "", 9},
      {"user of 255 bytes", BuildSocksRequest("1.2.3.4", 1, long_name),
       SocksRequestParser::State::kDone, "1.2.3.4", long_name, 9 + 255},
      {"user of 256 bytes", BuildSocksRequest("1.2.3.4", 1, long_name + "b"),
       SocksRequestParser::State::kBad, "", "", 8 + 256},
      {"host of 255 bytes", BuildSocksRequest(long_name, 1, "u"), SocksRequestParser::State::kDone,
       long_name, "u", 10 + 256},
      {"host of 256 bytes", BuildSocksRequest(long_name + "b", 1, "u"),
       SocksRequestParser::State::kBad, "", "", 10 + 256},
      {"version 5", {5, 1, 0, 80, 1, 2, 3, 4, 0}, SocksRequestParser::State::kBad, "", "", 1},
      {"BIND", {4, 2, 0, 80, 1, 2, 3, 4, 0}, SocksRequestParser::State::kBad, "", "", 2},
      {"empty host name",
       {4, 1, 0, 80, 0, 0, 0, 1, 0, 0},
       SocksRequestParser::State::kBad,
       "",
       "",
       10},
      {"port 0", {4, 1, 0, 0, 1, 2, 3, 4, 0}, SocksRequestParser::State::kBad, "", "", 9},
      {"cut short", {4, 1, 0, 80, 1, 2}, SocksRequestParser::State::kNeedMore, "", "", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocksRequestParser whole;
    // Feed returns how many bytes it took. With the trailing "xy" it takes only the 9 bytes of the
    // request and leaves the rest.
    EXPECT_EQ(whole.Feed(c.bytes), c.used);
    EXPECT_EQ(whole.state(), c.state);
    if (c.state == SocksRequestParser::State::kDone) {
      EXPECT_EQ(whole.request().host, c.host);
      EXPECT_EQ(whole.request().user, c.user);
      // The port is read big-endian from bytes 2 and 3 of the request; 8001, for example, arrives
      // as 0x1F then 0x41.
      EXPECT_EQ(whole.request().port, c.bytes[2] << 8 | c.bytes[3]);
    }
    // Byte by byte gives the same verdict.
    SocksRequestParser split;
    size_t used = 0;
    // Feeding one byte at a time must add up to the same count, so Feed takes nothing once the
    // state is kDone or kBad.
    for (uint8_t b : c.bytes) used += split.Feed(std::span<const uint8_t>(&b, 1));
    EXPECT_EQ(split.state(), c.state);
    EXPECT_EQ(used, c.used);
  }
}

// ---------------------------------------------------------------------------------------------
// TLS engine

class Pki : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pki_ = new support::TestCertificates(); }
  static void TearDownTestSuite() {
    delete pki_;
    pki_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(pki_->ok()) << "the openssl command is needed"; }

  // With client_ca, the CA and the CRL are loaded, so the server requests a client certificate and
  // checks it for revocation.
  static TlsServerSettings Station(const std::string& cert = "station", bool client_ca = false) {
    TlsServerSettings s;
    s.cert_file = pki_->Pem(cert);
    s.key_file = pki_->Key(cert);
    if (client_ca) {
      s.client_ca_file = pki_->Pem("ca");
      s.crl_file = pki_->Crl();
    }
    return s;
  }
  // The CA file is always the test CA. A client certificate and its key are added only when one is
  // named.
  static TlsClientSettings Client(const std::string& name, const std::string& cert = "") {
    TlsClientSettings s;
    s.server_name = name;
    s.ca_file = pki_->Pem("ca");
    if (!cert.empty()) {
      s.cert_file = pki_->Pem(cert);
      s.key_file = pki_->Key(cert);
    }
    return s;
  }

  static support::TestCertificates* pki_;
};

support::TestCertificates* Pki::pki_ = nullptr;

// Moves ciphertext between the two ends until neither has anything to say.
void Pump(TlsEngine& a, TlsEngine& b) {
  // At most 50 rounds, so a pair that keeps producing output ends the loop instead of hanging.
  // Both ends' output is taken before either is fed, so each round moves data both ways.
  for (int round = 0; round < 50; ++round) {
    Bytes ab, ba;
    a.TakeNetwork(ab);
    b.TakeNetwork(ba);
    if (ab.empty() && ba.empty()) return;
    b.FeedNetwork(ab);
    a.FeedNetwork(ba);
  }
}

using TlsEngineTest = Pki;

TEST_F(TlsEngineTest, VerificationOutcomes) {
  struct Case {
    const char* name;
    std::string station_cert;
    std::string server_name;
    std::string client_cert;
    bool client_ca;
    TlsEngine::Failure failure;
  } cases[] = {
      {"trusted, by address", "station", "127.0.0.1", "", false, TlsEngine::Failure::kNone},
      {"trusted, by name", "station", "localhost", "", false, TlsEngine::Failure::kNone},
      {"another address", "station", "127.0.0.2", "", false, TlsEngine::Failure::kVerify},
      {"a name the certificate lacks", "wrong_name", "localhost", "", false,
       TlsEngine::Failure::kVerify},
      {"unknown CA", "untrusted", "127.0.0.1", "", false, TlsEngine::Failure::kVerify},
      {"client certificate accepted", "station", "127.0.0.1", "client", true,
       TlsEngine::Failure::kNone},
      {"client certificate revoked", "station", "127.0.0.1", "revoked", true,
       TlsEngine::Failure::kRevoked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto server = TlsEngine::Server(Station(c.station_cert, c.client_ca), error);
    ASSERT_TRUE(server) << error;
    auto client = TlsEngine::Client(Client(c.server_name, c.client_cert), error);
    ASSERT_TRUE(client) << error;
    server->Start();
    client->Start();
    Pump(*client, *server);
    EXPECT_EQ(client->failure(), c.failure) << client->failure_text();
    // A failed handshake leaves the client in kFailed and never confirmed. The data checks below
    // need a working link, so the case ends here.
    if (c.failure != TlsEngine::Failure::kNone) {
      EXPECT_EQ(client->state(), TlsEngine::State::kFailed);
      EXPECT_FALSE(client->Confirmed());
      continue;
    }
    ASSERT_TRUE(client->Confirmed());
    EXPECT_TRUE(client->PeerVerified());
    EXPECT_EQ(client->PeerSubject(), "/CN=yilan-station");
    EXPECT_EQ(client->Version(), "TLSv1.3");
    EXPECT_FALSE(client->Cipher().empty());
    // Only when the client CA is loaded does the server request a certificate, so only then does
    // it have a peer subject to compare.
    if (c.client_ca) {
      EXPECT_EQ(server->PeerSubject(), "/CN=yilan-client");
    }
    // Both ways, then a close.
    ASSERT_TRUE(client->WritePlain(B("login")));
    Pump(*client, *server);
    Bytes got;
    server->ReadPlain(got);
    EXPECT_EQ(got, B("login"));
    // 100000 bytes is more than one TLS record can carry (16 KiB), so ReadPlain must gather
    // several records into one result.
    ASSERT_TRUE(server->WritePlain(Bytes(100000, 7)));
    Pump(*client, *server);
    got.clear();
    client->ReadPlain(got);
    EXPECT_EQ(got, Bytes(100000, 7));
    // Shutdown sends the server's close notice, and after pumping the client reports kClosed.
    server->Shutdown();
    Pump(*client, *server);
    EXPECT_EQ(client->state(), TlsEngine::State::kClosed);
  }
}

TEST_F(TlsEngineTest, StatusFaultAndMissingClientCertificate) {
  std::string error;
  TlsServerSettings faulty = Station("station", true);
  // fail_status_check makes the server's status check on the client certificate fail, which the
  // client sees as kStatus.
  faulty.fail_status_check = true;
  struct Case {
    const char* name;
    TlsServerSettings server;
    std::string client_cert;
    TlsEngine::Failure failure;
  } cases[] = {
      {"status unknown", faulty, "client", TlsEngine::Failure::kStatus},
      {"no client certificate", Station("station", true), "", TlsEngine::Failure::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = TlsEngine::Server(c.server, error);
    auto client = TlsEngine::Client(Client("127.0.0.1", c.client_cert), error);
    ASSERT_TRUE(server && client) << error;
    server->Start();
    client->Start();
    Pump(*client, *server);
    // A server that requires a client certificate and receives none ends with kOther on the
    // client, not kVerify.
    EXPECT_EQ(client->failure(), c.failure) << client->failure_text();
    EXPECT_FALSE(client->Confirmed());
  }
}

TEST_F(TlsEngineTest, SettingsThatCannotBeLoaded) {
  std::string error;
  TlsClientSettings bad_ca = Client("127.0.0.1");
  // Three loads must be refused: a CA file that does not exist, a key that does not belong to the
  // certificate, and an empty server name.
  bad_ca.ca_file = pki_->dir() + "/missing.pem";
  EXPECT_FALSE(TlsEngine::Client(bad_ca, error));
  EXPECT_FALSE(error.empty());
  TlsClientSettings foreign_key = Client("127.0.0.1", "client");
  foreign_key.key_file = pki_->Key("revoked");
  EXPECT_FALSE(TlsEngine::Client(foreign_key, error));
  EXPECT_FALSE(TlsEngine::Client(Client(""), error)) << "a name to verify is required";
}

// ---------------------------------------------------------------------------------------------
// Relay session

class FakeIo : public RelayIo {
 public:
  // FakeIo appends every output of the session in order and answers ConnectUpstream with
  // connect_ok. This lets tests see what each socket would have carried.
  void ToClient(std::span<const uint8_t> b) override {
    to_client.insert(to_client.end(), b.begin(), b.end());
  }
  void ToUpstream(std::span<const uint8_t> b) override {
    to_upstream.insert(to_upstream.end(), b.begin(), b.end());
  }
  bool ConnectUpstream(const std::string& host, uint16_t port) override {
    connect_to = host + ":" + std::to_string(port);
    return connect_ok;
  }
  void Finish() override { finished = true; }

  Bytes to_client;
  Bytes to_upstream;
  std::string connect_to;
  bool connect_ok = true;
  bool finished = false;
};

using RelaySessionTest = Pki;

// The reply code that every successful case expects in the second byte of the answer.
constexpr uint8_t kGranted = 0x5A;

// RelayRun pairs a session with a real TLS server engine that plays the station. io collects what
// the session sends each way.
struct RelayRun {
  FakeIo io;
  std::unique_ptr<RelaySession> session;
  std::unique_ptr<TlsEngine> server;

  // Feeds what the relay sent upstream to the server and back, until quiet.
  void Pump() {
    for (int round = 0; round < 50; ++round) {
      // A moved-from vector is left unspecified, so clear empties it again before the session
      // writes more.
      Bytes up = std::move(io.to_upstream);
      io.to_upstream.clear();
      if (!up.empty()) server->FeedNetwork(up);
      Bytes down;
      server->TakeNetwork(down);
      // Stops once a round moves nothing in either direction. The limit of 50 rounds bounds a link
      // that keeps producing.
      if (up.empty() && down.empty()) return;
      if (!down.empty()) session->OnUpstreamBytes(down);
    }
  }
};

TEST_F(RelaySessionTest, AnswersOfTheRequestAndTheHandshake) {
  struct Case {
    const char* name;
    std::string user;
    std::string destination;  // as the kernel asks for it
    std::string station_cert;
    std::string client_cert;
    bool fault;
    bool connect_ok;
    uint8_t answer;
  } cases[] = {
      {"granted by address", "#42", "127.0.0.1", "station", "", false, true, kGranted},
      {"granted by name", "#42", "localhost", "station", "", false, true, kGranted},
      {"granted with a client certificate", "#42", "127.0.0.1", "station", "client", false, true,
       kGranted},
      {"wrong connection number", "#41", "127.0.0.1", "station", "", false, true, 0x5D},
      {"no connection number", "", "127.0.0.1", "station", "", false, true, 0x5D},
      {"unreachable", "#42", "127.0.0.1", "station", "", false, false, 0x5C},
      {"untrusted station", "#42", "127.0.0.1", "untrusted", "", false, true, 0x64},
      {"wrong name", "#42", "localhost", "wrong_name", "", false, true, 0x64},
      {"revoked client", "#42", "127.0.0.1", "station", "revoked", false, true, 0x65},
      {"status unknown", "#42", "127.0.0.1", "station", "client", true, true, 0x66},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RelaySettings settings;
    settings.expected_user = "#42";
    // TlsEngine::Client refuses an empty server name, so the session must take the name from the
    // requested destination. The wrong-name case shows that localhost is checked against the
    // station certificate.
    settings.tls = Client("", c.client_cert);
    RelayRun run;
    run.io.connect_ok = c.connect_ok;
    // The last constructor argument is the start time. ClaimTimeoutAndEarlyBytes measures its
    // timeout from it.
    run.session = std::make_unique<RelaySession>(run.io, settings, 0);
    // The station requests client certificates exactly when the case presents one.
    TlsServerSettings station = Station(c.station_cert, !c.client_cert.empty());
    station.fail_status_check = c.fault;
    std::string error;
    run.server = TlsEngine::Server(station, error);
    ASSERT_TRUE(run.server) << error;
    run.server->Start();

    run.session->OnClientBytes(BuildSocksRequest(c.destination, 8001, c.user));
    // A refused number is answered at once without any connect. Every other case must have
    // connected to the destination on port 8001.
    if (c.answer != 0x5D) {
      EXPECT_EQ(run.io.connect_to, c.destination + ":8001");
      // When the connect fails, the answer comes straight from ConnectUpstream's false result, so
      // no connected notice or pumping follows.
      if (c.connect_ok) {
        EXPECT_TRUE(run.io.to_client.empty()) << "nothing is answered before the connect";
        run.session->OnUpstreamConnected(true);
        EXPECT_TRUE(run.io.to_client.empty()) << "nothing is answered before the handshake";
        run.Pump();
      }
    } else {
      EXPECT_TRUE(run.io.connect_to.empty());
    }
    // Every answer is a single eight-byte reply whose second byte is the code.
    ASSERT_EQ(run.io.to_client.size(), 8u);
    EXPECT_EQ(run.io.to_client[1], c.answer);
    EXPECT_EQ(run.session->answer(), c.answer);
    // Every answer except kGranted finishes the session.
    EXPECT_EQ(run.io.finished, c.answer != kGranted);
    if (c.answer != kGranted) continue;

    // Bytes both ways through the link, in plain on the client side only.
    run.io.to_client.clear();
    // Once the request is granted, client bytes are encrypted towards the station, so the plain
    // text must not appear in to_upstream.
    run.session->OnClientBytes(B("login request"));
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(run.io.to_upstream.data()),
                               run.io.to_upstream.size())
                  .find("login request"),
              std::string_view::npos)
        << "encrypted on the wire";
    run.Pump();
    Bytes got;
    run.server->ReadPlain(got);
    EXPECT_EQ(got, B("login request"));
    ASSERT_TRUE(run.server->WritePlain(B("welcome")));
    run.Pump();
    EXPECT_EQ(run.io.to_client, B("welcome"));
    EXPECT_TRUE(run.session->tls()->PeerVerified());
    // Closing the upstream side ends the session.
    run.session->OnUpstreamClosed();
    EXPECT_TRUE(run.io.finished);
  }
}

TEST_F(RelaySessionTest, ClaimTimeoutAndEarlyBytes) {
  RelaySettings settings;
  settings.expected_user = "#9";
  settings.tls = Client("");
  // A timeout of 1000 with a start time of 0 means the session gives up at tick 1000, not at 999.
  settings.timeout_ms = 1000;
  {
    SCOPED_TRACE("a number already in use");
    // A claim that returns false stands for a number already in use. The request is refused with
    // 0x5D and the session stays unclaimed.
    settings.claim = [] { return false; };
    FakeIo io;
    RelaySession s(io, settings, 0);
    s.OnClientBytes(BuildSocksRequest("127.0.0.1", 8001, "#9"));
    ASSERT_EQ(io.to_client.size(), 8u);
    EXPECT_EQ(io.to_client[1], 0x5D);
    EXPECT_FALSE(s.claimed());
  }
  // Resets claim to an empty function, so the later sessions in this test are not refused.
  settings.claim = {};
  {
    SCOPED_TRACE("a request that never completes");
    FakeIo io;
    RelaySession s(io, settings, 0);
    // A request cut off after three bytes is dropped at the timeout without any reply.
    s.OnClientBytes(Bytes{4, 1, 0});
    s.OnTick(999);
    EXPECT_FALSE(io.finished);
    s.OnTick(1000);
    EXPECT_TRUE(io.finished);
    EXPECT_TRUE(io.to_client.empty());
  }
  {
    SCOPED_TRACE("a handshake that never completes");
    FakeIo io;
    RelaySession s(io, settings, 0);
    s.OnClientBytes(BuildSocksRequest("127.0.0.1", 8001, "#9"));
    s.OnUpstreamConnected(true);
    // A handshake still running at the timeout is answered with 0x64, the same code the
    // untrusted-station case receives.
    s.OnTick(1000);
    ASSERT_EQ(io.to_client.size(), 8u);
    EXPECT_EQ(io.to_client[1], 0x64);
  }
  {
    SCOPED_TRACE("bytes sent with the request wait for the grant");
    RelayRun run;
    run.session = std::make_unique<RelaySession>(run.io, settings, 0);
    std::string error;
    run.server = TlsEngine::Server(Station(), error);
    run.server->Start();
    // The request and "early" arrive in one call. The extra bytes are held back and reach the
    // station only after the grant.
    run.session->OnClientBytes(Cat(BuildSocksRequest("127.0.0.1", 8001, "#9"), B("early")));
    run.session->OnUpstreamConnected(true);
    run.Pump();
    ASSERT_EQ(run.session->answer(), kGranted);
    Bytes got;
    run.server->ReadPlain(got);
    EXPECT_EQ(got, B("early"));
  }
}

TEST_F(RelaySessionTest, ThroughAnUpstreamProxy) {
  struct Case {
    const char* name;
    bool http;
    Bytes reply;  // the proxy's answer, followed by nothing
    uint8_t answer;
    Bytes request;
  } cases[] = {
      {"SOCKS granted",
       false,
       {0, 0x5A, 0, 0, 0, 0, 0, 0},
       kGranted,
       BuildSocksRequest("127.0.0.1", 8001, "pu")},
      {"SOCKS refused",
       false,
       {0, 0x5B, 0, 0, 0, 0, 0, 0},
       0x5C,
       BuildSocksRequest("127.0.0.1", 8001, "pu")},
      {"HTTP granted", true, B("HTTP/1.0 200 Connection established\r\n\r\n"), kGranted,
       B(BuildHttpConnectRequest("127.0.0.1", 8001))},
      {"HTTP refused", true, B("HTTP/1.0 403 Forbidden\r\n\r\n"), 0x5C,
       B(BuildHttpConnectRequest("127.0.0.1", 8001))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RelaySettings settings;
    settings.expected_user = "#9";
    settings.tls = Client("");
    settings.proxy = UpstreamProxy{c.http, "10.9.9.9", 3128, "pu"};
    RelayRun run;
    run.session = std::make_unique<RelaySession>(run.io, settings, 0);
    std::string error;
    run.server = TlsEngine::Server(Station(), error);
    run.server->Start();
    run.session->OnClientBytes(BuildSocksRequest("127.0.0.1", 8001, "#9"));
    EXPECT_EQ(run.io.connect_to, "10.9.9.9:3128");
    run.session->OnUpstreamConnected(true);
    EXPECT_EQ(run.io.to_upstream, c.request);
    run.io.to_upstream.clear();
    // The reply in two pieces.
    const size_t half = c.reply.size() / 2;
    run.session->OnUpstreamBytes(std::span(c.reply).first(half));
    EXPECT_TRUE(run.io.to_upstream.empty());
    run.session->OnUpstreamBytes(std::span(c.reply).subspan(half));
    // After a granted proxy reply, pumping runs the TLS handshake with the station. A refused
    // reply is answered to the client with 0x5C.
    run.Pump();
    ASSERT_EQ(run.io.to_client.size(), 8u);
    EXPECT_EQ(run.io.to_client[1], c.answer);
  }
}

// ---------------------------------------------------------------------------------------------
// Certificate store

using CertStoreTest = Pki;

// Returns only the permission bits, e.g. 0600, or -1 when stat fails.
int ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(CertStoreTest, ImportsAndNewKeysArePrivateAndChecked) {
  const std::string dir = pki_->dir() + "/config";
  std::filesystem::create_directories(dir);
  CertStore store(dir);
  std::string error;
  EXPECT_FALSE(store.HasCa());
  EXPECT_FALSE(store.ImportCa(pki_->Key("client"), error)) << "a key is no CA certificate";
  EXPECT_FALSE(store.HasCa());
  ASSERT_TRUE(store.ImportCa(pki_->Pem("ca"), error)) << error;
  // Stored files must be readable by their owner only, and the ssl directory must be private to
  // the owner.
  EXPECT_EQ(ModeOf(store.CaFile()), 0600);
  EXPECT_EQ(ModeOf(dir + "/ssl"), 0700);

  // A certificate without its key, before any key exists, is refused.
  EXPECT_FALSE(store.ImportClientCertificate(pki_->Pem("client"), error));
  ASSERT_TRUE(store.NewKeyAndRequest("张三", error)) << error;
  EXPECT_EQ(ModeOf(store.KeyFile()), 0600);
  EXPECT_EQ(ModeOf(store.RequestFile()), 0600);
  EXPECT_NE(ReadAll(store.RequestFile()).find("BEGIN CERTIFICATE REQUEST"), std::string::npos);
  // The newly made key does not match the test client certificate, so the import must fail. Its
  // error text must not contain PRIVATE.
  EXPECT_FALSE(store.ImportClientCertificate(pki_->Pem("client"), error))
      << "the certificate belongs to another key";
  EXPECT_EQ(error.find("PRIVATE"), std::string::npos) << "no key material in texts";
  EXPECT_FALSE(store.HasClientCertificate());

  // The test CA signs the request; the certificate then fits the stored key.
  const std::string signed_pem = pki_->dir() + "/signed.pem";
  // openssl signs the stored request with the test CA for one day, producing a certificate that
  // fits the stored key.
  const std::string command = "cd '" + pki_->dir() + "' && openssl x509 -req -in '" +
                              store.RequestFile() +
                              "' -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 -out '" +
                              signed_pem + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_TRUE(store.ImportClientCertificate(signed_pem, error)) << error;
  EXPECT_TRUE(store.HasClientCertificate());
  EXPECT_EQ(ModeOf(store.CertFile()), 0600);

  // A file with a certificate and its own key replaces both.
  const std::string bundle = pki_->dir() + "/bundle.pem";
  // A bundle holding a certificate and its matching key replaces both stored files, and the key is
  // kept at 0600.
  std::ofstream(bundle) << ReadAll(pki_->Pem("client")) << ReadAll(pki_->Key("client"));
  ASSERT_TRUE(store.ImportClientCertificate(bundle, error)) << error;
  EXPECT_EQ(ModeOf(store.KeyFile()), 0600);
  // The stored pair loads: the key is the one of the certificate.
  TlsClientSettings settings = Client("127.0.0.1");
  settings.cert_file = store.CertFile();
  settings.key_file = store.KeyFile();
  // TlsEngine::Client refuses a key that does not belong to the certificate, so a successful load
  // shows the stored pair matches.
  EXPECT_TRUE(TlsEngine::Client(settings, error)) << error;
}

}  // namespace
}  // namespace yilan::kernel
