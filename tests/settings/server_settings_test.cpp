/*
 * Exercises the server settings helpers against a real settings file in a per-process temporary
 * directory. The tests cover value names expanded from patterns, reading a server with defaults or
 * the current one, and deletion that moves later servers and their accounts down. They also cover
 * accounts and proxy settings with encoded passwords, branch-to-port lookup, the dynamic address
 * list and the password encoding. AddServers fills the store through the same write helpers whose
 * results are then read back, so writers and readers are checked against each other and against
 * the raw value names.
 */
#include "kernel/server_settings.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace yilan::kernel {
namespace {

namespace fs = std::filesystem;

class ServerSettingsTest : public ::testing::Test {
 protected:
  // dir_ is declared before store_ and so is initialised first. The comma expression creates the
  // directory before the store receives the file path inside it.
  ServerSettingsTest()
      : dir_(fs::temp_directory_path() / ("yilan-servers-" + std::to_string(::getpid()))),
        store_((fs::create_directories(dir_), (dir_ / "settings.conf").string())) {}
  ~ServerSettingsTest() override { fs::remove_all(dir_); }

  // Server n gets name 站n, address 10.0.0.(n+1) and port 8001 + n. Only server 1 is multi-port and
  // only server 2 uses SSL, so a shifted entry can be told apart. The count is set after every
  // entry exists.
  void AddServers(int count) {
    for (int n = 0; n < count; ++n) {
      ServerEntry e;
      e.name = "站" + std::to_string(n);
      e.address = "10.0.0." + std::to_string(n + 1);
      e.port = 8001 + n;
      e.flags = n == 1 ? kServerMultiPort : 0;
      e.protocol_kind = n == 2 ? "SSL" : "";
      WriteServer(store_, kQuoteSection, n, e);
      WriteAccount(store_, kQuoteSection, n, "user" + std::to_string(n), true,
                   "pw" + std::to_string(n));
    }
    SetServerCount(store_, kQuoteSection, count);
  }

  fs::path dir_;
  SettingsStore store_;
};

TEST(ServerSettingsNames, PatternsExpandWithProtocolAndNumber) {
  // %s becomes TCP/IP and %d the number; a pattern used without a number has no %d.
  EXPECT_EQ(ValueName("%s_Address%d", 0), "TCP/IP_Address0");
  EXPECT_EQ(ValueName("%s_Port%d", 12), "TCP/IP_Port12");
  EXPECT_EQ(ValueName("%s_UseProxy"), "TCP/IP_UseProxy");
  // The section name is upper-cased before being appended.
  EXPECT_EQ(DynamicAddressKey("HQ_Server"), "TCP/IP_DynamicAddressHQ_SERVER");
}

TEST_F(ServerSettingsTest, ReadServerAppliesDefaultsAndCurrentServer) {
  EXPECT_FALSE(ReadServer(store_, kQuoteSection, 0).has_value()) << "no address: no server";
  store_.WriteText(kQuoteSection, "TCP/IP_Address0", "quotes.example");
  auto s = ReadServer(store_, kQuoteSection, 0);
  ASSERT_TRUE(s);
  // Only the address was stored, so port, flags and protocol kind are the defaults.
  EXPECT_EQ(s->port, 8001);
  EXPECT_EQ(s->flags, 0);
  EXPECT_EQ(s->protocol_kind, "");

  AddServers(3);
  store_.WriteText(kQuoteSection, "TCP/IP_SSLCertType2", "X509");
  store_.WriteText(kQuoteSection, "TCP/IP_SSLCertType1", "ignored");
  SetCurrentServer(store_, kQuoteSection, 2);
  // Index -1 reads the current server, here index 2, address 10.0.0.3.
  auto cur = ReadServer(store_, kQuoteSection, -1);
  ASSERT_TRUE(cur);
  EXPECT_EQ(cur->address, "10.0.0.3");
  EXPECT_EQ(cur->cert_type, "X509");
  EXPECT_EQ(ReadServer(store_, kQuoteSection, 1)->cert_type, "") << "only read for SSL";
  EXPECT_EQ(ReadServer(store_, kQuoteSection, 1)->flags, kServerMultiPort);
}

TEST_F(ServerSettingsTest, DeletingServerZeroOfThreeMovesTheOthersDown) {
  AddServers(3);
  // The settings dialog deletes the account first, while the count still covers it.
  DeleteAccount(store_, kQuoteSection, 0);
  // Deleting index 0 of three moves 1 to 0 and 2 to 1, removes every value of index 2 and lowers
  // the count to 2.
  DeleteServer(store_, kQuoteSection, 0);
  EXPECT_EQ(ServerCount(store_, kQuoteSection), 2);
  auto s0 = ReadServer(store_, kQuoteSection, 0);
  auto s1 = ReadServer(store_, kQuoteSection, 1);
  ASSERT_TRUE(s0 && s1);
  EXPECT_EQ(s0->name, "站1");
  EXPECT_EQ(s0->port, 8002);
  EXPECT_EQ(s0->flags, kServerMultiPort);
  EXPECT_EQ(s1->name, "站2");
  EXPECT_EQ(s1->protocol_kind, "SSL");
  EXPECT_FALSE(ReadServer(store_, kQuoteSection, 2));
  for (const char* name : {"TCP/IP_Name2", "TCP/IP_Address2", "TCP/IP_Port2", "TCP/IP_MulitPort2",
                           "TCP/IP_CryptProtocol2", "TCP/IP_UserID2"})
    EXPECT_FALSE(store_.HasValue(kQuoteSection, name)) << name;
  // Accounts move down with their servers: index 0 now holds user1 and pw1.
  EXPECT_EQ(ReadAccount(store_, kQuoteSection, 0).user, "user1");
  EXPECT_EQ(ReadAccount(store_, kQuoteSection, 0).password, "pw1");
  EXPECT_EQ(ReadAccount(store_, kQuoteSection, 1).user, "user2");
}

TEST_F(ServerSettingsTest, DeletingTheLastServerOnlyRemovesIt) {
  AddServers(2);
  // Index 1 is the last one, so nothing moves; its values go and the count drops to 1.
  DeleteServer(store_, kQuoteSection, 1);
  EXPECT_EQ(ServerCount(store_, kQuoteSection), 1);
  EXPECT_EQ(ReadServer(store_, kQuoteSection, 0)->name, "站0");
  EXPECT_FALSE(ReadServer(store_, kQuoteSection, 1));
}

TEST_F(ServerSettingsTest, AccountsStorePasswordsOnlyWhenAskedAndEncoded) {
  WriteAccount(store_, kQuoteSection, 0, "alice", true, "secret");
  std::string stored = store_.ReadText(kQuoteSection, "TCP/IP_Pwd0");
  EXPECT_EQ(stored.find("secret"), std::string::npos) << "never in the clear";
  EXPECT_EQ(ReadAccount(store_, kQuoteSection, 0).password, "secret");

  WriteAccount(store_, kQuoteSection, 1, "bob", false, "secret");
  // The default x is not returned, so the value exists but is empty when no saving was asked for.
  EXPECT_EQ(store_.ReadText(kQuoteSection, "TCP/IP_Pwd1", "x"), "");
  AccountEntry bob = ReadAccount(store_, kQuoteSection, 1);
  EXPECT_FALSE(bob.save_password);
  EXPECT_EQ(bob.password, "");

  // An empty user writes only the user ID.
  WriteAccount(store_, kQuoteSection, 2, "", true, "pw");
  // An empty user stores neither the save flag nor a password, even though saving was asked for.
  EXPECT_TRUE(store_.HasValue(kQuoteSection, "TCP/IP_UserID2"));
  EXPECT_FALSE(store_.HasValue(kQuoteSection, "TCP/IP_SavePwd2"));
  EXPECT_FALSE(store_.HasValue(kQuoteSection, "TCP/IP_Pwd2"));
}

TEST_F(ServerSettingsTest, ProxyIsUsedOnlyWhenSwitchedOn) {
  EXPECT_FALSE(ReadProxy(store_, kQuoteSection));
  ProxyEntry p;
  p.address = "127.0.0.1";
  p.port = 3128;
  p.type = 1;
  p.user = "proxyuser";
  p.password = "proxypw";
  WriteProxy(store_, kQuoteSection, p);
  auto read = ReadProxy(store_, kQuoteSection);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->address, "127.0.0.1");
  EXPECT_EQ(read->port, 3128);
  EXPECT_EQ(read->type, 1);
  EXPECT_EQ(read->password, "proxypw");
  // The proxy password is stored encoded, like account passwords.
  EXPECT_EQ(store_.ReadText(kQuoteSection, "TCP/IP_ProxyPwd").find("proxypw"), std::string::npos);

  WriteProxy(store_, kQuoteSection, std::nullopt);
  EXPECT_FALSE(ReadProxy(store_, kQuoteSection));
  EXPECT_EQ(store_.ReadText(kQuoteSection, "TCP/IP_ProxyAddr"), "127.0.0.1")
      << "switching the proxy off keeps its values";
  store_.WriteInt(kQuoteSection, "TCP/IP_UseProxy", 1);
  store_.RemoveValue(kQuoteSection, "TCP/IP_ProxyPort");
  // With the switch on and no port stored, the port falls back to 1080.
  EXPECT_EQ(ReadProxy(store_, kQuoteSection)->port, 1080);
}

TEST_F(ServerSettingsTest, PortForBranchTakesTheFirstIdThatBeginsTheText) {
  EXPECT_EQ(PortForBranch(store_, "站0", "0123"), 0) << "no branches";
  StoreBranches(store_, "站0", {{"01", 9001}, {"0123", 9002}, {"77", 0}, {"88", 9004}});
  struct Case {
    const char* text;
    int port;
  } cases[] = {
      {"0123456", 9001},  // 01 comes first in list order and begins the text
      {"01", 9001},      {"88x", 9004}, {"77", 0},  // a matching branch without a port
      {"55", 9001},                                 // no match: first nonzero port
      {"", 0},
  };
  // Branches are tried in list order and the first id that begins the text wins, even with port 0.
  // With no match the first nonzero port is used, but an empty text gives 0.
  for (const Case& c : cases) EXPECT_EQ(PortForBranch(store_, "站0", c.text), c.port) << c.text;
}

TEST(BranchList, ParsesEntriesWithAPositivePort) {
  // Of eight '|'-separated entries only 01:9001, 04:9004 and :9005 survive. No colon, 0, x and -1
  // are dropped, and the trailing '|' adds nothing.
  auto entries = ParseBranchList("01:9001|bad|02:0|03:x|04:9004|:9005|05:-1|");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].id, "01");
  EXPECT_EQ(entries[0].port, 9001);
  EXPECT_EQ(entries[1].id, "04");
  EXPECT_EQ(entries[2].id, "");
  EXPECT_EQ(entries[2].port, 9005);
  EXPECT_TRUE(ParseBranchList("").empty());
}

TEST_F(ServerSettingsTest, NextDynamicAddressSkipsTriedEntries) {
  EXPECT_FALSE(NextDynamicAddress(store_, "站0", "HQ_Server", ""));
  StoreDynamicAddresses(store_, "站0", "HQ_Server", "a.example:9001|b.example|c.example:9003");
  EXPECT_EQ(store_.ReadText("站0", "TCP/IP_DynamicAddressHQ_SERVER"),
            "a.example:9001|b.example|c.example:9003");
  EXPECT_EQ(*NextDynamicAddress(store_, "站0", "HQ_Server", ""), "a.example:9001");
  // The tried text is '|'-terminated entries. b.example was stored without a port and is skipped
  // when the tried text names it with 8001.
  EXPECT_EQ(*NextDynamicAddress(store_, "站0", "HQ_Server", "a.example:9001|b.example:8001|"),
            "c.example:9003");
  EXPECT_FALSE(NextDynamicAddress(store_, "站0", "HQ_Server",
                                  "a.example:9001|b.example:8001|c.example:9003|"));
}

TEST(StoredPassword, EncodesWithTheSeedElementAndDecodes) {
  // Seed 0x21, "ab": elements 21 61 62 -> 21 40 03 -> "BC" "AE" "DA".
  EXPECT_EQ(EncodePassword("ab", 0x21), "BCAEDA");
  EXPECT_EQ(DecodePassword("BCAEDA"), "ab");
  const std::string passwords[] = {"", "vorpa", "p@ss word", "密码123", "a"};
  for (const std::string& pw : passwords) {
    // Decoding takes no seed, yet every seed and the self-chosen one round-trip, so the seed
    // travels in the encoded text.
    for (unsigned seed : {1u, 128u, 255u}) EXPECT_EQ(DecodePassword(EncodePassword(pw, seed)), pw);
    std::string random_form = EncodePassword(pw);
    EXPECT_EQ(DecodePassword(random_form), pw);
  }
  // ASCII passwords give capital letters only.
  for (char c : EncodePassword("vorpa")) EXPECT_TRUE(c >= 'A' && c <= 'Z') << c;
  // "ab" with its seed is three elements and six letters, two letters each, so an odd length
  // cannot be decoded.
  EXPECT_EQ(DecodePassword("ABC"), "") << "odd length reads as empty";
  EXPECT_EQ(DecodePassword(""), "");
}

}  // namespace
}  // namespace yilan::kernel
