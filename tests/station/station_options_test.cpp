// Command-line options, the accounts file and the fault forms.
#include "station/station_options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "station/account_book.h"
#include "station/fault_plan.h"

namespace yilan::station {
namespace {

TEST(StationOptions, ValuesAndDefaults) {
  // An empty argument list must parse without error and yield every default checked below.
  const auto d = ParseStationOptions({});
  EXPECT_TRUE(d.error.empty());
  EXPECT_EQ(d.options.listen_host, "127.0.0.1");
  EXPECT_EQ(d.options.listen_port, 8001);
  // The clock is kept in seconds since midnight: the default 10:00 is 36000, and "13:05" below
  // becomes 13*3600+5*60 = 47100.
  EXPECT_EQ(d.options.clock_seconds, 10 * 3600);
  EXPECT_EQ(d.options.speed, 1.0);

  // Mixes the "--seed=42" form with separate values and repeats --fault, each repeat filling its
  // own field of the plan.
  const auto p = ParseStationOptions(
      {"--listen", "0.0.0.0:0", "--seed=42", "--clock", "13:05", "--speed", "2.5",
       "--no-growth-board", "--fault", "cut:3", "--fault", "delay:200", "--fault", "cut-once:4",
       "--config", "/tmp/x", "--freeze", "--log-requests", "/tmp/requests.jsonl"});
  ASSERT_TRUE(p.error.empty()) << p.error;
  EXPECT_EQ(p.options.listen_host, "0.0.0.0");
  // Port 0 is accepted, unlike 70000 in the bad cases.
  EXPECT_EQ(p.options.listen_port, 0);
  EXPECT_EQ(p.options.seed, 42u);
  EXPECT_EQ(p.options.clock_seconds, 13 * 3600 + 5 * 60);
  EXPECT_EQ(p.options.speed, 2.5);
  EXPECT_FALSE(p.options.growth_board);
  EXPECT_EQ(p.options.faults.cut_message, 3);
  EXPECT_EQ(p.options.faults.delay_ms, 200);
  EXPECT_EQ(p.options.faults.cut_once_message, 4);
  EXPECT_TRUE(p.options.frozen);
  EXPECT_EQ(p.options.request_log, "/tmp/requests.jsonl");
  // Checked on the defaults parse d, so --freeze and --log-requests stay off unless given.
  EXPECT_FALSE(d.options.frozen);
  EXPECT_TRUE(d.options.request_log.empty());
  EXPECT_TRUE(ParseStationOptions({"--help"}).help);
}

TEST(StationOptions, BadValuesAreErrors) {
  // Covers a --listen with no host, a port above 65535, hour 24, a clock with no minutes, zero and
  // non-numeric speed, --seed with no value, month 13 and an unknown flag. It also covers a value
  // attached to --freeze and empty paths. The last TLS set lacks the --tls-client-ca that the
  // valid TLS test adds.
  const std::vector<std::vector<std::string>> bad = {
      {"--listen", "8001"},
      {"--listen", "h:70000"},
      {"--clock", "24:00"},
      {"--clock", "9"},
      {"--speed", "0"},
      {"--speed", "x"},
      {"--seed"},
      {"--fault", "cut"},
      {"--fault", "boom:1"},
      {"--fault", "cut:0"},
      {"--date", "20241340"},
      {"--frobnicate"},
      {"--log-requests", ""},
      {"--freeze=1"},
      // TLS settings that cannot work together.
      {"--tls-listen", "127.0.0.1:0"},
      {"--tls-listen", "127.0.0.1:0", "--tls-cert", "c.pem"},
      {"--tls-only"},
      {"--tls-listen", "127.0.0.1:0", "--tls-cert", "c.pem", "--tls-key", "k.pem", "--tls-crl",
       "r.crl"},
      {"--tls-cert", ""},
  };
  // Only a non-empty error is required; the first argument labels any failure.
  for (const auto& args : bad) EXPECT_FALSE(ParseStationOptions(args).error.empty()) << args[0];
}

TEST(StationOptions, HelpNamesEveryOption) {
  const std::string help = StationHelpText();
  // Names are matched as substrings, so entries like "--fault cut:N" also pin the placeholder
  // spelling in the help text.
  for (const char* name : {"--listen",
                           "--seed",
                           "--clock",
                           "--speed",
                           "--accounts",
                           "--config",
                           "--no-growth-board",
                           "--fault cut:N",
                           "--fault cut-once:N",
                           "--fault garble:N",
                           "--fault junk:N",
                           "--fault delay:MS",
                           "--try-another",
                           "--dynamic-addresses",
                           "--branches",
                           "--message",
                           "--status-text",
                           "--update-interval",
                           "--max-queue",
                           "--idle-timeout",
                           "--stall-timeout",
                           "--max-connections",
                           "--log-requests FILE",
                           "--freeze",
                           "--tls-listen ADDR:PORT",
                           "--tls-cert",
                           "--tls-key",
                           "--tls-client-ca",
                           "--tls-crl",
                           "--tls-only",
                           "--fault tls-status:1"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

// Each form sets its own field only; a second form adds to the plan.
TEST(FaultPlan, EachFormSetsItsField) {
  struct Case {
    const char* form;
    FaultPlan expected;
  };
  // Each expected plan sets one field by designated initializer and leaves the rest at their
  // defaults.
  const Case cases[] = {
      {"cut:3", {.cut_message = 3}},       {"cut-once:4", {.cut_once_message = 4}},
      {"garble:5", {.garble_message = 5}}, {"junk:6", {.junk_message = 6}},
      {"delay:200", {.delay_ms = 200}},
  };
  // All five fields are compared, so a form that also wrote another field would fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    FaultPlan plan;
    EXPECT_TRUE(plan.Empty());
    EXPECT_EQ(plan.Add(c.form), std::nullopt);
    EXPECT_FALSE(plan.Empty());
    EXPECT_EQ(plan.cut_message, c.expected.cut_message);
    EXPECT_EQ(plan.cut_once_message, c.expected.cut_once_message);
    EXPECT_EQ(plan.garble_message, c.expected.garble_message);
    EXPECT_EQ(plan.junk_message, c.expected.junk_message);
    EXPECT_EQ(plan.delay_ms, c.expected.delay_ms);
  }
  // A second Add keeps the first form's field instead of resetting the plan: garble stays 2 after
  // delay:7.
  FaultPlan both;
  ASSERT_EQ(both.Add("garble:2"), std::nullopt);
  ASSERT_EQ(both.Add("delay:7"), std::nullopt);
  EXPECT_EQ(both.garble_message, 2);
  EXPECT_EQ(both.delay_ms, 7);
}

TEST(StationOptions, TlsListener) {
  const auto p = ParseStationOptions(
      {"--tls-listen", "127.0.0.1:8443", "--tls-cert", "c.pem", "--tls-key", "k.pem",
       "--tls-client-ca", "ca.pem", "--tls-crl", "r.crl", "--tls-only", "--fault", "tls-status:1"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.tls_listen_host, "127.0.0.1");
  EXPECT_EQ(p.options.tls_listen_port, 8443);
  EXPECT_EQ(p.options.tls_cert, "c.pem");
  EXPECT_EQ(p.options.tls_key, "k.pem");
  EXPECT_EQ(p.options.tls_client_ca, "ca.pem");
  EXPECT_EQ(p.options.tls_crl, "r.crl");
  EXPECT_TRUE(p.options.tls_only);
  EXPECT_TRUE(p.options.faults.tls_status);
  EXPECT_FALSE(p.options.faults.Empty());
  // -1 marks that no TLS listener was requested.
  EXPECT_EQ(ParseStationOptions({}).options.tls_listen_port, -1) << "no TLS unless asked";
}

TEST(FaultPlan, MalformedFormsAreErrorsAndLeaveThePlanEmpty) {
  // Covers a missing number, a missing name, an unknown or uppercase name, zero, a negative value,
  // trailing characters, an embedded space and an oversized delay. Each must return an error and
  // leave the plan empty.
  for (const char* form : {"cut", "cut:", ":3", "boom:1", "cut:0", "cut:-2", "cut:3x", "cut: 3",
                           "CUT:3", "delay:99999999999"}) {
    SCOPED_TRACE(form);
    FaultPlan plan;
    EXPECT_NE(plan.Add(form), std::nullopt);
    EXPECT_TRUE(plan.Empty());
  }
}

TEST(AccountBook, GuestAndFile) {
  const AccountBook guest = AccountBook::Guest();
  // Matching is exact and case-sensitive: a trailing space in the password or a capitalised user
  // is refused.
  EXPECT_TRUE(guest.Accepts("guest", "vorpa"));
  EXPECT_FALSE(guest.Accepts("guest", "vorpa "));
  EXPECT_FALSE(guest.Accepts("Guest", "vorpa"));

  char path[] = "/tmp/yilan-accounts-test-XXXXXX";
  ASSERT_GE(mkstemp(path), 0);
  // Comment and blank lines are skipped and a CRLF ending is accepted. Bob's entry accepts "two"
  // despite the doubled space before it, and the loaded book no longer accepts the guest pair.
  std::ofstream(path) << "# comment\n\nalice secret\r\nbob  two words\n";
  std::string error;
  const auto book = AccountBook::Load(path, error);
  ASSERT_TRUE(book.has_value()) << error;
  EXPECT_EQ(book->size(), 2u);
  EXPECT_TRUE(book->Accepts("alice", "secret"));
  EXPECT_TRUE(book->Accepts("bob", "two"));
  EXPECT_FALSE(book->Accepts("guest", "vorpa"));

  // A user with no password makes Load fail, and the error message names that user.
  std::ofstream(path) << "carol\n";
  EXPECT_FALSE(AccountBook::Load(path, error).has_value());
  EXPECT_NE(error.find("carol"), std::string::npos);
  unlink(path);
  // A file that cannot be opened is also a load failure.
  EXPECT_FALSE(AccountBook::Load("/nonexistent/accounts", error).has_value());
}

}  // namespace
}  // namespace yilan::station
