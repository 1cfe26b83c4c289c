/*
 * Ranks a market's securities for ranking requests and for "box" lists. Each member of a category
 * gets an optional value from its live quote for the chosen criterion. Order puts the valued
 * securities first, sorted by value, and breaks ties by type and then code. RankingPlaces returns
 * one page of the full order, while RankingBox keeps only valued securities and truncates the
 * values to int32, scaling most of them by 10000 first. Every call recomputes the order from the
 * market, and nothing is kept between calls.
 */
#include "station/ranking_service.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "station/station_service.h"

namespace yilan::station {

namespace {

namespace rt = protocol::request_type;

// NaN fails the first test and maps to the int32 minimum; values outside the int32 range clamp to
// the nearer bound.
int32_t SaturateValue(double v) {
  if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Negative level volumes count as zero, so the sum is never negative.
int64_t BookVolume(const std::array<PriceLevel, 3>& levels) {
  int64_t sum = 0;
  for (const PriceLevel& l : levels) sum += std::max(l.volume, 0);
  return sum;
}

// The value a security is ranked by; none when it has no value for the criterion.
std::optional<double> ValueOf(const Security& s, RankingCriterion criterion, int minute) {
  const LiveQuote& q = s.quote;
  // Without a positive last price a security has no value under any criterion, so it sorts after
  // every valued one.
  if (q.last <= 0) return std::nullopt;
  switch (criterion) {
    case RankingCriterion::kChange:
      if (s.prev_close <= 0) return std::nullopt;
      // For example, last 1100 and prev_close 1000 give 0.1.
      return (static_cast<double>(q.last) - s.prev_close) / s.prev_close;
    case RankingCriterion::kAmplitude:
      if (s.prev_close <= 0) return std::nullopt;
      return (static_cast<double>(q.high) - q.low) / s.prev_close;
    case RankingCriterion::kVolume:
      return static_cast<double>(q.volume);
    case RankingCriterion::kVolumeRatio:
      // For example, volume 1000, reference 24000 and minute 9 give 1000 * 24000 / 24000 / 10 =
      // 100; adding 1 to minute keeps minute 0 from dividing by zero.
      if (s.reference <= 0) return std::nullopt;
      // The client's reading of the second code-record value: 100 x volume per minute over it.
      return static_cast<double>(q.volume) * 24000.0 / s.reference / (minute + 1);
    case RankingCriterion::kTurnover:
      return static_cast<double>(q.turnover);
    case RankingCriterion::kOrderRatio: {
      const int64_t b = BookVolume(q.bid);
      const int64_t a = BookVolume(q.ask);
      // With both books empty there is no ratio; otherwise the value runs from -1 (all ask) to +1
      // (all bid), e.g. bid 300 and ask 100 give 0.5.
      if (a + b == 0) return std::nullopt;
      return static_cast<double>(b - a) / static_cast<double>(a + b);
    }
  }
  // Reached only for a criterion value that no case names.
  return std::nullopt;
}

// Type first, then code, so equal values get a fixed order.
bool CodeBefore(const Security& a, const Security& b) {
  if (a.type != b.type) return a.type < b.type;
  return a.code < b.code;
}

struct Ranked {
  int index;
  std::optional<double> value;
};

// Sorts by value: valued ones descending (ascending with `ascending`), the rest after them;
// ties by code.
void Order(const Market& market, std::vector<Ranked>& ranked, bool ascending) {
  std::sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
    // Valued securities come before unvalued ones in either direction.
    if (a.value.has_value() != b.value.has_value()) return a.value.has_value();
    // Equal values, and any two unvalued securities, fall through to code order.
    if (a.value && *a.value != *b.value)
      return ascending ? *a.value < *b.value : *a.value > *b.value;
    return CodeBefore(market.security(a.index), market.security(b.index));
  });
}

int CurrentMinute(const Market& market) {
  // A negative minute index is clamped to 0, so ValueOf's divisor minute + 1 is at least 1.
  return std::max(Market::MinuteIndexOf(market.current_second()), 0);
}

}  // namespace

// Any other request type yields none.
std::optional<RankingCriterion> CriterionOf(protocol::RequestType type) {
  switch (type) {
    case rt::kRanking1:
      return RankingCriterion::kChange;
    case rt::kRanking2:
      return RankingCriterion::kAmplitude;
    case rt::kRanking3:
      return RankingCriterion::kVolumeRatio;
    case rt::kRanking4:
      return RankingCriterion::kVolume;
    case rt::kRanking8:
      return RankingCriterion::kTurnover;
    case rt::kRanking9:
      return RankingCriterion::kOrderRatio;
    default:
      return std::nullopt;
  }
}

// Category 0 takes every non-index security in market order. Otherwise the high nibble must name
// Shanghai or Shenzhen, and the low nibble indexes that market's category ranges. An unknown
// market or an out-of-range category gives an empty list.
std::vector<int> RankingMembers(const Market& market, uint8_t category) {
  std::vector<int> members;
  if (category == 0) {
    for (int i = 0; i < static_cast<int>(market.securities().size()); ++i) {
      if (!market.security(i).is_index()) members.push_back(i);
    }
    return members;
  }
  const uint8_t m = category & 0xF0;
  if (m != kShanghaiMarket && m != kShenzhenMarket) return members;
  const auto& ranges = market.categories(m);
  const size_t c = category & 0x0F;
  if (c >= ranges.size()) return members;
  for (int i = ranges[c].start; i < ranges[c].start + ranges[c].count; ++i) members.push_back(i);
  return members;
}

std::vector<int> RankSecurities(const Market& market, uint8_t category,
                                RankingCriterion criterion) {
  const int minute = CurrentMinute(market);
  std::vector<Ranked> ranked;
  for (int i : RankingMembers(market, category)) {
    ranked.push_back({i, ValueOf(market.security(i), criterion, minute)});
  }
  // Plain rankings are always descending.
  Order(market, ranked, false);
  std::vector<int> order;
  order.reserve(ranked.size());
  for (const Ranked& r : ranked) order.push_back(r.index);
  return order;
}

std::vector<protocol::RankingRecord> RankingPlaces(const Market& market, uint8_t category,
                                                   RankingCriterion criterion, int first, int rows,
                                                   std::vector<int>* members) {
  std::vector<protocol::RankingRecord> records;
  const std::vector<int> order = RankSecurities(market, category, criterion);
  const int size = static_cast<int>(order.size());
  // A page that starts outside the order is empty; the end is clamped, so with 50 members, first
  // 40 and rows 20 give places 40..49.
  if (first < 0 || rows <= 0 || first >= size) return records;
  const int end = std::min(size, first + rows);
  records.reserve(static_cast<size_t>(end - first));
  for (int p = first; p < end; ++p) {
    const Security& s = market.security(order[p]);
    protocol::RankingRecord r;
    r.code = protocol::SecurityCode::Make(s.type, s.code_text());
    r.last_volume = s.quote.last_volume;
    r.quote = ToQuoteBlock(s);
    records.push_back(r);
    // When given, members is appended to, not cleared, with the same security indexes in row
    // order.
    if (members) members->push_back(order[p]);
  }
  return records;
}

std::optional<int32_t> FiveMinuteBase(const Market& market, int security) {
  const MinuteHistory& history = market.history();
  // Five points before the latest history point, clamped to the first: a count of 12 reads point
  // 6, and a count of 3 reads point 0.
  const int then = std::max(history.count() - 1 - 5, 0);
  const int32_t price = history.At(security, then).price;
  if (price <= 0) return std::nullopt;
  return price;
}

std::vector<protocol::BoxRecord> RankingBox(const Market& market, uint8_t category, uint32_t box,
                                            int rows) {
  const int minute = CurrentMinute(market);
  std::vector<Ranked> ranked;
  bool ascending = false;
  for (int i : RankingMembers(market, category)) {
    const Security& s = market.security(i);
    std::optional<double> v;
    // The box picks the value and the direction. Amplitude, volume ratio and turnover stay
    // descending, and an unknown box returns an empty list at once.
    switch (box) {
      case protocol::kBoxRise:
      case protocol::kBoxFall:
        v = ValueOf(s, RankingCriterion::kChange, minute);
        // The ratios are scaled by 10000 so they survive truncation to an integer: a change of 0.1
        // becomes 1000.
        if (v) *v *= 10000.0;
        ascending = box == protocol::kBoxFall;
        break;
      case protocol::kBoxFiveMinuteRise:
      case protocol::kBoxFiveMinuteFall: {
        ascending = box == protocol::kBoxFiveMinuteFall;
        if (s.quote.last <= 0) break;
        const std::optional<int32_t> then = FiveMinuteBase(market, i);
        // The change against the price five points back, in the same scale: last 1050 over base
        // 1000 gives 500.
        if (then && *then > 0) v = (static_cast<double>(s.quote.last) - *then) * 10000.0 / *then;
        break;
      }
      case protocol::kBoxOrderRatioBest:
      case protocol::kBoxOrderRatioWorst:
        v = ValueOf(s, RankingCriterion::kOrderRatio, minute);
        if (v) *v *= 10000.0;
        ascending = box == protocol::kBoxOrderRatioWorst;
        break;
      case protocol::kBoxAmplitude:
        v = ValueOf(s, RankingCriterion::kAmplitude, minute);
        if (v) *v *= 10000.0;
        break;
      case protocol::kBoxVolumeRatio:
        v = ValueOf(s, RankingCriterion::kVolumeRatio, minute);
        break;
      case protocol::kBoxTurnover:
        v = ValueOf(s, RankingCriterion::kTurnover, minute);
        break;
      default:
        return {};
    }
    // A box lists only securities that have the value.
    if (v) ranked.push_back({i, v});
  }
  Order(market, ranked, ascending);
  std::vector<protocol::BoxRecord> records;
  // A negative rows count gives no records.
  const int n = std::min(static_cast<int>(ranked.size()), std::max(rows, 0));
  for (int p = 0; p < n; ++p) {
    const Security& s = market.security(ranked[p].index);
    protocol::BoxRecord r;
    r.code = protocol::SecurityCode::Make(s.type, s.code_text());
    r.price = s.quote.last;
    // The value is truncated toward zero and then clamped, so 123.9 becomes 123, and a turnover
    // above the int32 range becomes its maximum.
    r.value = SaturateValue(std::trunc(*ranked[p].value));
    records.push_back(r);
  }
  return records;
}

}  // namespace yilan::station
