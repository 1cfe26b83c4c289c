/*
 * Works out, for each treasury of one market, the interest accrued since its last coupon date.
 * TreasuryCoupon derives a rate and a coupon day from the seed and the code, DaysSinceCoupon
 * counts the days since that day, and AccruedInterest scales the rate by them. BondInterestTable
 * filters the code table and assembles one row per treasury.
 */
#include "station/bond_interest_service.h"

#include <cmath>

namespace yilan::station {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts years from March, so that February and its leap day end the shifted year; January and
  // February belong to the previous year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day within the shifted year: March gives (153 × 0 + 2) / 5 = 0, January (153 × 10 + 2) / 5 =
  // 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Spreads every input bit over all 64 output bits: a constant is added, then two
// xor-shift-multiply rounds, so nearby inputs give unrelated outputs.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// "国债" in GBK: the station names its treasuries so.
constexpr std::string_view kTreasuryPrefix = "\xB9\xFA\xD5\xAE";

}  // namespace

CouponTerms TreasuryCoupon(uint64_t seed, std::string_view code) {
  // Folding each code byte through Mix makes the terms depend on the seed and on every character,
  // and come out the same for the same pair.
  uint64_t h = Mix(seed ^ 0x1400);
  for (char c : code) h = Mix(h ^ static_cast<uint8_t>(c));
  CouponTerms t;
  t.rate = (200 + static_cast<int>(h % 401)) / 10000.0;  // 2.00 % .. 6.00 %
  h = Mix(h);
  t.month = 1 + static_cast<int>(h % 12);
  // Draws the day from the bits above the low 8, not the same bits as the month.
  t.day = 1 + static_cast<int>((h >> 8) % 28);
  return t;
}

int DaysSinceCoupon(uint32_t date, int month, int day) {
  const int64_t y = date / 10000;
  const int m = static_cast<int>(date / 100 % 100);
  const int d = static_cast<int>(date % 100);
  const int64_t today = DaysFromCivil(y, m, d);
  int64_t coupon = DaysFromCivil(y, month, day);
  // A coupon date later this year means the last coupon fell in the previous year, so the count
  // never goes negative.
  if (coupon > today) coupon = DaysFromCivil(y - 1, month, day);
  return static_cast<int>(today - coupon);
}

int32_t AccruedInterest(const CouponTerms& terms, uint32_t date) {
  const int days = DaysSinceCoupon(date, terms.month, terms.day);
  // Example: rate 0.035 and 73 days give 3.5 × 73 / 365 = 0.7 yuan, sent as 700.
  return static_cast<int32_t>(std::lround(terms.rate * 100 * days / 365 * 1000));
}

std::vector<protocol::BondInterestRow> BondInterestTable(const Market& market,
                                                         uint8_t market_nibble, uint32_t date,
                                                         uint64_t seed) {
  std::vector<protocol::BondInterestRow> rows;
  if (market_nibble != kShanghaiMarket && market_nibble != kShenzhenMarket) return rows;
  for (const Security& s : market.securities()) {
    // Keeps only securities whose type has this market's high nibble, whose category is bond and
    // whose GBK name begins with the treasury prefix.
    if ((s.type & 0xF0) != market_nibble || s.category() != Category::kBond ||
        std::string_view(s.name).substr(0, kTreasuryPrefix.size()) != kTreasuryPrefix)
      continue;
    protocol::BondInterestRow row;
    row.code = protocol::SecurityCode::Make(s.type, s.code_text());
    row.name = s.name;
    row.interest = AccruedInterest(TreasuryCoupon(seed, s.code_text()), date);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace yilan::station
