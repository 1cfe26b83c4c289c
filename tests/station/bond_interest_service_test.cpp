// The station's bond interest table: days since the coupon date across year ends and leap days,
// the accrued interest per 100 yuan, the treasuries of each market, and the answer to 0x1400
// with records longer than the 20 bytes a client reads.
#include <gtest/gtest.h>

#include <set>

#include "base/gbk_codec.h"
#include "protocol/bond_interest.h"
#include "protocol/request_type.h"
#include "station/bond_interest_service.h"
#include "station/station_service.h"

namespace yilan::station {
namespace {

TEST(StationBondInterest, DaysSinceTheLastCouponDate) {
  struct Case {
    uint32_t date;
    int month, day;
    int days;
  } cases[] = {
      {20240315, 3, 15, 0},  // the coupon date itself
      {20240316, 3, 15, 1},
      {20240314, 3, 15, 365},  // the day before: a year back, over 29 February 2024
      {20230314, 3, 15, 364},
      {20240101, 12, 31, 1},  // over the year's end
      {20240301, 2, 28, 2},   // 29 February counts
      {20250301, 2, 28, 1},
      {20241231, 1, 1, 365},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysSinceCoupon(c.date, c.month, c.day), c.days) << c.date;
  }
  // 3 % a year for 73 days on 100 yuan: 0.6 yuan.
  EXPECT_EQ(AccruedInterest({0.03, 1, 1}, 20240314), 600);
  EXPECT_EQ(AccruedInterest({0.05, 6, 1}, 20240601), 0);
}

TEST(StationBondInterest, EveryTreasuryOfTheMarketWithTermsFromTheSeed) {
  StationOptions options;
  options.trading_date = 20240315;
  StationService service(options, AccountBook::Guest());
  const Market& m = service.market();
  const auto shanghai = BondInterestTable(m, kShanghaiMarket, 20240315, 1);
  const auto shenzhen = BondInterestTable(m, kShenzhenMarket, 20240315, 1);
  ASSERT_FALSE(shanghai.empty());
  ASSERT_FALSE(shenzhen.empty());
  EXPECT_TRUE(BondInterestTable(m, 0x30, 20240315, 1).empty());
  std::set<int32_t> interests;
  for (const auto& r : shanghai) {
    EXPECT_EQ(r.code.type, 0x13);
    EXPECT_EQ(base::GbkToUtf8(r.name).substr(0, 6), "国债");
    EXPECT_GE(r.interest, 0);
    EXPECT_LE(r.interest, 6000);  // at most a year at 6 %
    interests.insert(r.interest);
  }
  for (const auto& r : shenzhen) EXPECT_EQ(r.code.type, 0x23);
  EXPECT_GT(interests.size(), shanghai.size() / 2) << "terms differ from bond to bond";
  // Another seed gives other terms; the same seed the same.
  EXPECT_EQ(BondInterestTable(m, kShanghaiMarket, 20240315, 1), shanghai);
  EXPECT_NE(BondInterestTable(m, kShanghaiMarket, 20240315, 2), shanghai);

  // The answer: the requested market's table in records of 24 bytes.
  ClientSession session;
  std::vector<Payload> replies;
  ASSERT_EQ(service.Handle(session, protocol::BuildBondInterestRequest(9), replies), "");
  ASSERT_EQ(replies.size(), 1u);
  const Payload& reply = replies[0];
  EXPECT_EQ(reply[28] | (reply[29] << 8), kBondInterestRecordLength);
  EXPECT_EQ(reply[2], 9);  // the sequence echoed
  EXPECT_EQ(protocol::ParseBondInterestReply(reply), shanghai);
  replies.clear();
  ASSERT_EQ(service.Handle(session, protocol::BuildBondInterestRequest(1, 0x20), replies), "");
  EXPECT_EQ(protocol::ParseBondInterestReply(replies.at(0)), shenzhen);
  // A request without its item is malformed.
  const std::vector<uint8_t> bare = {0x00, 0x14, 1, 0, 1, 0};
  EXPECT_NE(service.Handle(session, bare, replies), "");
}

}  // namespace
}  // namespace yilan::station
