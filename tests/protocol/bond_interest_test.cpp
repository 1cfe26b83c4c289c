// Request and reply 0x1400: the 13-byte request, the reply written and read back with records
// longer than 20 bytes, and replies whose record length or count claim more than they hold.
#include <gtest/gtest.h>

#include <cstring>

#include "protocol/bond_interest.h"

namespace yilan::protocol {
namespace {

// Three rows of type 0x13: two with an eight-byte name and a positive or negative interest, and
// one with an empty name and interest 0, so every written field has a case.
std::vector<BondInterestRow> SomeRows() {
  return {{SecurityCode::Make(0x13, "010101"),
           "\xB9\xFA\xD5\xAE"
           "0101",
           1234},
          {SecurityCode::Make(0x13, "010104"),
           "\xB9\xFA\xD5\xAE"
           "0104",
           -5},
          {SecurityCode::Make(0x13, "010105"), "", 0}};
}

TEST(BondInterest, RequestIsThirteenBytesNamingShanghai) {
  // The type 0x1400 is stored low byte first in the first two bytes and the sequence 7 in the next
  // two. The parse returns the type byte at offset 6: 0x10 when the builder is given only a
  // sequence, 0x20 when it is passed.
  const std::vector<uint8_t> want = {0x00, 0x14, 7, 0, 1, 0, 0x10, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(BuildBondInterestRequest(7), want);
  EXPECT_EQ(ParseBondInterestRequest(want), 0x10);
  EXPECT_EQ(ParseBondInterestRequest(BuildBondInterestRequest(1, 0x20)), 0x20);
  // One byte short of thirteen, or a first type byte changed to give 0x1300, and the request is
  // refused.
  EXPECT_EQ(ParseBondInterestRequest(std::span(want).first(12)), std::nullopt);
  std::vector<uint8_t> other = want;
  other[1] = 0x13;
  EXPECT_EQ(ParseBondInterestRequest(other), std::nullopt);
}

TEST(BondInterest, ReplyRoundTripsWithLongerRecords) {
  for (uint16_t length : {uint16_t{20}, uint16_t{24}, uint16_t{100}}) {
    ReplyHeader h;
    h.sequence = 3;
    const std::vector<uint8_t> reply = BuildBondInterestReply(h, SomeRows(), length);
    // The head is 34 bytes: the 28-byte reply header, the 16-bit record length at 28 and a 32-bit
    // count at 30. Records are padded out to the given length, so length 24 gives 34 + 3 * 24 =
    // 106 bytes.
    ASSERT_EQ(reply.size(), 34u + 3u * length);
    EXPECT_EQ(reply[28] | (reply[29] << 8), length);
    EXPECT_EQ(ParseBondInterestReply(reply), SomeRows()) << length;
  }
  // A record length below 20 is written as 20; a name of nine bytes keeps eight and its NUL.
  std::vector<BondInterestRow> long_name = {{SecurityCode::Make(0x13, "010101"), "123456789", 1}};
  const auto read = ParseBondInterestReply(BuildBondInterestReply({}, long_name, 8));
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[0].name, "12345678");
}

TEST(BondInterest, RepliesThatClaimMoreThanTheyHoldAreIgnored) {
  const std::vector<uint8_t> good = BuildBondInterestReply({}, SomeRows(), 24);
  // Each case copies the good reply, changes one field in place and parses the copy. The good
  // reply itself is never altered.
  auto with = [&](auto change) {
    std::vector<uint8_t> r = good;
    change(r);
    return ParseBondInterestReply(r);
  };
  auto set16 = [](std::vector<uint8_t>& r, size_t at, uint16_t v) {
    r[at] = static_cast<uint8_t>(v);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto set32 = [](std::vector<uint8_t>& r, size_t at, int32_t v) {
    std::memcpy(r.data() + at, &v, 4);
  };
  struct Case {
    const char* what;
    std::optional<std::vector<BondInterestRow>> result;
    std::optional<size_t> rows;  // nullopt: the reply is refused
  } cases[] = {
      {"whole", with([](auto&) {}), 3},
      {"other type", with([&](auto& r) { set16(r, 0, 0x1300); }), std::nullopt},
      {"record length 19", with([&](auto& r) { set16(r, 28, 19); }), std::nullopt},
      {"record length 0", with([&](auto& r) { set16(r, 28, 0); }), std::nullopt},
      {"one record more than the bytes", with([&](auto& r) { set32(r, 30, 4); }), std::nullopt},
      {"a huge count", with([&](auto& r) { set32(r, 30, 0x7FFFFFFF); }), std::nullopt},
      {"a longer length than the records", with([&](auto& r) { set16(r, 28, 40); }), std::nullopt},
      {"the last record cut short", with([](auto& r) { r.pop_back(); }), std::nullopt},
      {"fewer records than the bytes", with([&](auto& r) { set32(r, 30, 2); }), 2},
      {"count 0", with([&](auto& r) { set32(r, 30, 0); }), 0},
      {"negative count", with([&](auto& r) { set32(r, 30, -1); }), 0},
      {"head only", with([](auto& r) { r.resize(34); }), std::nullopt},
      {"shorter than the head", with([](auto& r) { r.resize(33); }), std::nullopt},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.result.has_value(), c.rows.has_value()) << c.what;
    if (c.rows) {
      EXPECT_EQ(c.result->size(), *c.rows) << c.what;
    }
  }
  // A name that fills its nine bytes without a NUL stops there, before the interest.
  std::vector<uint8_t> full = good;
  // The first record starts at 34, and its name's nine bytes begin at offset 7 within it. Filling
  // all nine gives a nine-character name, one more than the builder keeps.
  std::memset(full.data() + 34 + 7, 'A', 9);
  const auto read = ParseBondInterestReply(full);
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[0].name, "AAAAAAAAA");
  EXPECT_EQ((*read)[0].interest, 1234);
}

}  // namespace
}  // namespace yilan::protocol
