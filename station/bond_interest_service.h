// The station's bond interest table (request 0x1400): for each treasury of a market, the
// interest accrued since its last coupon date per 100 yuan of face value. Coupon rate and date
// come from the seed, so a test can work the table out again.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "protocol/bond_interest.h"
#include "station/market.h"

namespace yilan::station {

// The record length the station writes: longer than the 20 bytes a client reads.
inline constexpr uint16_t kBondInterestRecordLength = 24;

struct CouponTerms {
  double rate = 0;  // a year's interest as a share of the face value, 0.02 .. 0.06
  int month = 1;
  int day = 1;  // 1 .. 28, so that every year has the date
};

CouponTerms TreasuryCoupon(uint64_t seed, std::string_view code);

// Days from the last coupon date on or before `date` (year × 10000 + month × 100 + day) to
// `date`: 0 on the coupon date itself, at most 365.
int DaysSinceCoupon(uint32_t date, int month, int day);

// Per 100 yuan, in thousandths of a yuan, rounded.
int32_t AccruedInterest(const CouponTerms& terms, uint32_t date);

// The treasuries of `market` (0x10 or 0x20) in code-table order; none for another value.
std::vector<protocol::BondInterestRow> BondInterestTable(const Market& market,
                                                         uint8_t market_nibble, uint32_t date,
                                                         uint64_t seed);

}  // namespace yilan::station
