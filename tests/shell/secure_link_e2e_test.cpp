// End to end over TLS: yilan-station with --tls-only and the headless client whose quote server
// is marked "SSL". Through the secure relay the client logs in, loads the code table, shows a
// report and takes pushed updates; with a station it cannot verify it shows the link failure and
// the station sees no login. Certificates are made for the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_harness.h"
#include "test_certificates.h"

namespace {

using namespace yilan::shell::testing;

std::vector<std::string> TlsStation(const yilan::support::TestCertificates& pki,
                                    const std::string& cert) {
  return {"--tls-only", "--tls-listen", "127.0.0.1:0", "--tls-cert", pki.Pem(cert),
          "--tls-key",  pki.Key(cert),  "--clock",     "10:00",      "--speed",
          "20",         "--shares",     "61"};
}

ClientOptions SslServer(const yilan::support::TestCertificates& pki) {
  ClientOptions o = WithArgs("--set HQ_Server/TCP/IP_CryptProtocol10000=SSL");
  o.files.emplace_back("cfg/ssl/ca.pem", pki.Pem("ca"));
  return o;
}

TEST(SecureLinkEndToEnd, LogsInLoadsTheCodeTableShowsQuotesAndPushesThroughTheRelay) {
  yilan::support::TestCertificates pki;
  ASSERT_TRUE(pki.ok());
  Station station(TlsStation(pki, "station"));
  ASSERT_GT(station.port(), 0) << station.Log();
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "type 1\nkey Enter\nwait-reply 0x0300 20000\ndump dump.json\n"
      "wait-next-reply 0x0500 20000\ndump dump2.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "tls", SslServer(pki));
  ASSERT_EQ(run.status, 0) << run.err << station.Log();
  EXPECT_TRUE(Has(run.dump, "\"LoggedIn\"")) << run.dump;
  EXPECT_FALSE(Has(run.dump, "\"code_table_records\":0,")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"active\":{\"class\":\"CReportPageView\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"verified\":true")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"peer_subject\":\"/CN=yilan-station\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"tls_version\":\"TLSv1.3\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"destination\":\"127.0.0.1:" + std::to_string(station.port())))
      << run.dump;
  EXPECT_TRUE(run.dump2_written) << "no pushed update arrived";
  EXPECT_TRUE(Has(station.Log(), "TLS TLSv1.3")) << station.Log();
  EXPECT_TRUE(Has(station.Log(), "logged in")) << station.Log();
}

TEST(SecureLinkEndToEnd, AnUnverifiableStationIsALinkFailureAndSeesNoLogin) {
  yilan::support::TestCertificates pki;
  ASSERT_TRUE(pki.ok());
  Station station(TlsStation(pki, "untrusted"));
  ASSERT_GT(station.port(), 0) << station.Log();
  const ClientRun run = RunClient(station.port(), "wait-close 20000\ndump dump.json\nquit\n",
                                  "tls-untrusted", SslServer(pki));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.dump, "\"last_close_text\":\"由于通讯链路问题导致的连接服务器失败\""))
      << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"answer\":100")) << run.dump;
  EXPECT_FALSE(Has(station.Log(), "logged in")) << station.Log();
}

}  // namespace
