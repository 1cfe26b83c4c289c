// The kernel login exchange as both ends read and write it.
#include "kernel/login_message.h"

#include <gtest/gtest.h>

namespace yilan::kernel {
namespace {

// Copies a string's bytes into a vector; callers pass std::string with explicit lengths so that
// embedded NULs are kept.
std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

TEST(LoginMessage, LayoutAndRoundTrip) {
  const LoginMessage m{10, "guest", "vorpa", "ab"};
  const auto bytes = BuildLoginMessage(m);
  // The first byte is 10, then each text is a two-byte length, low byte first, followed by its
  // bytes: 5,0 "guest", 5,0 "vorpa", 2,0 "ab".
  const std::vector<uint8_t> expected = {10,  5,   0,   'g', 'u', 'e', 's', 't', 5,  0,
                                         'v', 'o', 'r', 'p', 'a', 2,   0,   'a', 'b'};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(ParseLoginMessage(bytes), m);
}

TEST(LoginMessage, LengthsPastTheEndAreRejected) {
  // Each input ends before the data its own length fields announce, so parsing yields no value.
  const std::vector<std::vector<uint8_t>> bad = {
      {},
      {10},
      {10, 5, 0, 'g', 'u'},               // user shorter than announced
      {10, 0, 0, 0, 0},                   // third text length missing
      {10, 0, 0, 0, 0, 0xFF, 0xFF, 'x'},  // third text shorter than announced
  };
  for (const auto& b : bad) EXPECT_FALSE(ParseLoginMessage(b).has_value()) << b.size();
  // Three zero lengths after the 10 parse to a default-constructed LoginMessage, which shows that
  // its first field defaults to 10.
  EXPECT_EQ(ParseLoginMessage(std::vector<uint8_t>{10, 0, 0, 0, 0, 0, 0}), LoginMessage{});
}

TEST(LoginReply, AcceptedAndRefusedLayouts) {
  struct Case {
    LoginReply reply;
    std::vector<uint8_t> wire;
  };
  // An accepted reply starts with four zero bytes and two NUL-terminated addresses, with no error
  // text. A refused reply starts with its code byte and three NUL-terminated texts. For example,
  // 1+4+1+3+1+1 gives the 11 bytes of the last case.
  const Case cases[] = {
      {{0, "", "10.0.0.1:8001", "7:8002"},
       Bytes(std::string("\0\0\0\0"
                         "10.0.0.1:8001\0"
                         "7:8002\0",
                         25))},
      {{1, "bad", "", ""}, Bytes(std::string("\1bad\0\0\0", 7))},
      {{2, "busy", "h:1", ""}, Bytes(std::string("\2busy\0h:1\0\0", 11))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildLoginReply(c.reply), c.wire);
    EXPECT_EQ(ParseLoginReply(c.wire), c.reply);
  }
}

TEST(LoginReply, MissingTextsAreEmptyAndAcceptedSkipsThreeBytes) {
  EXPECT_FALSE(ParseLoginReply({}).has_value());
  // Bytes 1..3 of an accepted reply are not read, whatever they hold.
  const auto r = ParseLoginReply(Bytes(std::string("\0xyzaddr", 8)));
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->Accepted());
  EXPECT_EQ(r->dynamic_addresses, "addr");
  EXPECT_EQ(r->branch_list, "");
  // The literal has no NUL after its text, so the error text runs to the end of the bytes and the
  // later texts read empty.
  const auto refused = ParseLoginReply(Bytes("\x05no nul"));
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->error_text, "no nul");
  EXPECT_EQ(refused->dynamic_addresses, "");
}

}  // namespace
}  // namespace yilan::kernel
