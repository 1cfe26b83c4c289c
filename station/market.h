// The simulated market: every security of both exchanges with its static record (code, name,
// abbreviation, previous close) and its live quote. Everything is a deterministic function of
// the seed and of the simulated second of the day the market has been advanced to: the step of
// one security at one second draws its random numbers from (seed, security, second) only, so
// two stations with the same seed show the same prices at the same simulated time, whatever
// their clients asked.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "station/minute_history.h"

namespace yilan::station {

inline constexpr uint8_t kShanghaiMarket = 0x10;
inline constexpr uint8_t kShenzhenMarket = 0x20;

enum class Category : uint8_t { kIndex = 0, kAShare = 1, kBShare = 2, kBond = 3, kGrowth = 4 };

// Seconds since midnight of the trading sessions: 9:30-11:30 and 13:00-15:00.
inline constexpr int kMorningOpen = 9 * 3600 + 30 * 60;
inline constexpr int kMorningClose = 11 * 3600 + 30 * 60;
inline constexpr int kAfternoonOpen = 13 * 3600;
inline constexpr int kAfternoonClose = 15 * 3600;
inline constexpr int kTradingMinutes = 240;
inline constexpr int kPriceDivisor = 1000;

struct PriceLevel {
  int32_t price = 0;
  int32_t volume = 0;

  friend bool operator==(const PriceLevel&, const PriceLevel&) = default;
};

// The live quote of one security. Prices are in 1/1000 of the quoting currency; volumes are in
// shares (indices: in hands of their constituents); turnover in yuan.
struct LiveQuote {
  int32_t open = 0;
  int32_t high = 0;
  int32_t low = 0;
  int32_t last = 0;  // 0 until the first trade
  int64_t volume = 0;
  int64_t turnover = 0;
  int32_t last_volume = 0;  // the latest trade (现手)
  int64_t outer = 0;        // volume traded at the ask (外盘)
  int64_t inner = 0;        // volume traded at the bid (内盘)
  std::array<PriceLevel, 3> bid{};
  std::array<PriceLevel, 3> ask{};
  Breadth breadth;     // indices only
  int minute = 0;      // trading-minute index of the latest change
  uint64_t stamp = 0;  // market generation of the latest change; 0 = unchanged since the open
};

struct Security {
  uint8_t type = 0;            // market nibble | category
  std::array<char, 6> code{};  // ASCII digits
  std::string name;            // GBK, at most 8 bytes
  std::string abbreviation;    // upper-case pinyin initials, at most 4
  int32_t prev_close = 0;
  int32_t reference = 0;  // average daily volume over the last days, in shares; 0 for indices
  int32_t tick = 10;
  int16_t volume_unit = 100;  // shares per hand; 1 for indices (their volume is in hands)
  int32_t up_limit = 0;
  int32_t down_limit = 0;
  LiveQuote quote;

  Category category() const { return static_cast<Category>(type & 0x0F); }
  bool is_index() const { return (type & 0x0F) == 0; }
  std::string_view code_text() const { return {code.data(), code.size()}; }
};

struct CategoryRange {
  int start = 0;  // index of the first security of the category in the whole table
  int count = 0;
};

struct MarketOptions {
  uint64_t seed = 1;
  int a_shares = 1000;       // per market
  bool growth_board = true;  // Shenzhen category 4
  int update_interval = 3;   // simulated seconds between two trades of one security
};

// The main index of a market in the form of the reply headers: value in 1/1000 points; volume
// in hands and turnover in units of 100 yuan, both summed over every security of the market
// (the client shows the turnover x 0.01 as 万 yuan and the volume as 手).
struct MainIndexFigures {
  int32_t value = 0;
  int32_t volume = 0;
  int32_t turnover = 0;
};

// What one security's step needs beyond its record: how strongly it trades (hands per trade)
// and its drift over the day.
struct TradeTraits {
  double activity = 0;
  double drift = 0;
};

// What one trade did, for the market's sums.
struct TradeOutcome {
  int32_t before = 0;  // the price the trade moved from (the previous close before the first)
  int32_t price = 0;
  int32_t hands = 0;
  int64_t amount = 0;  // yuan
};

// The step of one security at one second: the next trade of `quote`, whose static record is
// `security` and whose random numbers come from (seed, index, second) only. The live market and
// the replay of a security's day both trade through it, so they cannot disagree.
TradeOutcome StepSecurity(const Security& security, LiveQuote& quote, const TradeTraits& traits,
                          uint64_t seed, int index, int64_t second);

// A market-wide sum as a 32-bit protocol field: negative never, above the int32 limit held there.
int32_t SaturatedIndexFigure(int64_t v);

class Market {
 public:
  explicit Market(const MarketOptions& options);

  // Shanghai first (indices, A, B, bonds), then Shenzhen (indices, A, B, bonds, growth board).
  const std::vector<Security>& securities() const { return securities_; }
  const Security& security(int i) const { return securities_[static_cast<size_t>(i)]; }
  // Categories of one market (kShanghaiMarket or kShenzhenMarket) in category order.
  const std::vector<CategoryRange>& categories(uint8_t market) const;

  // -1 when no security has this type and code (code: the 6 code characters).
  int Find(uint8_t type, std::string_view code) const;

  // Runs every trade of the simulated seconds after the current one up to `second` (seconds
  // since midnight). Moving backwards does nothing; the first call also runs the day's trades
  // from the open.
  void AdvanceTo(int64_t second);
  int64_t current_second() const { return current_second_; }
  // Increases by one for every simulated second that changed a quote.
  uint64_t generation() const { return generation_; }

  // Trades security `i` again from the open up to the current second, on a quote of its own,
  // and calls `each` with the quote after every trade, in time order. Nothing for an index
  // (its value follows the whole market) or before the open. Costs one step per trade of the
  // security and keeps nothing.
  void ReplayTrades(int i, const std::function<void(const LiveQuote&)>& each) const;
  // Whether security `i` trades at `second` (in session and in its phase of the update cycle).
  bool TradesAt(int i, int64_t second) const;

  MainIndexFigures MainIndex(uint8_t market) const;
  // The first record of the market's index category; its quote carries the market's totals.
  int MainIndexOf(uint8_t market) const { return categories(market)[0].start; }

  // The members of index `index`, in table order (empty for a security).
  std::vector<int> MembersOf(int index) const;

  // Every point of the day so far, as the market ran.
  const MinuteHistory& history() const { return history_; }

  static bool InSession(int64_t second);
  // Trading-minute index (0..240) of a second of the day.
  static int MinuteIndexOf(int64_t second);
  // The last second of the day whose minute index is `minute` (0..240).
  static int64_t LastSecondOfMinute(int minute);

 private:
  void Generate();
  void AddIndices(uint8_t market);
  void AddStocks(uint8_t type, int count);
  void AddBonds(uint8_t market, int count);
  void LinkIndices();
  void Step(int64_t second);
  void Trade(int i, int64_t second);
  void PublishIndex(int i, int64_t second);
  void RecordMinute(int i, int minute);
  TradeTraits TraitsOf(int i) const;

  MarketOptions options_;
  std::vector<Security> securities_;
  std::vector<CategoryRange> shanghai_;
  std::vector<CategoryRange> shenzhen_;
  std::unordered_map<uint64_t, int> by_code_;
  // Per security: how strongly it trades, its drift over the day, its phase in the update cycle.
  std::vector<double> activity_;
  std::vector<double> drift_;
  std::vector<int64_t> weight_;
  std::vector<std::vector<int>> index_members_of_;  // per security: the indices it belongs to
  std::vector<std::vector<int>> buckets_;           // per phase: the securities that trade then
  std::vector<int> phase_;                          // per security: its bucket
  struct IndexState {
    double base_sum = 0;  // sum of weight x previous close
    double sum = 0;       // sum of weight x current price
    int64_t volume = 0;   // hands
    int64_t turnover = 0;
    Breadth breadth;
  };
  std::vector<IndexState> index_state_;  // per security; used for indices only
  // What every security of a market traded today, for its main index: hands and yuan.
  struct MarketTotals {
    int64_t hands = 0;
    int64_t turnover = 0;
    bool changed = false;  // during the current second
  };
  MarketTotals& TotalsOf(uint8_t type) { return totals_[(type & 0xF0) == kShanghaiMarket ? 0 : 1]; }
  const MarketTotals& TotalsOf(uint8_t type) const {
    return totals_[(type & 0xF0) == kShanghaiMarket ? 0 : 1];
  }
  void PublishTotals(uint8_t market, int64_t second);
  std::array<MarketTotals, 2> totals_{};
  std::set<std::string> used_names_;  // names stay unique across both markets
  MinuteHistory history_{{}};
  int64_t current_second_ = -1;
  uint64_t generation_ = 0;
};

}  // namespace yilan::station
