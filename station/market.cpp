/*
 * Builds a simulated exchange from a seed and runs it second by second. Generate adds indices, A
 * shares, B shares, bonds and optional growth shares per market in a fixed order, derives each
 * category's contiguous range from that order, and links every share and bond to the indices that
 * average it. AdvanceTo then steps each in-session second. The securities in that second's bucket
 * trade through StepSecurity, moving their indices' weighted sums and breadth, and indices and
 * market totals publish into their quotes. Changed quotes go into the minute history. Trade draws
 * are keyed only by seed, position and second, so ReplayTrades can regenerate a security's trades.
 */
#include "station/market.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <set>

#include "base/gbk_codec.h"
#include "station/name_table.h"
#include "station/step_random.h"

namespace yilan::station {
namespace {

// The enumerator order matters: kSector records store a Sector as an int in count_or_sector, and
// LinkIndices compares it with SectorOfTradeWord's result.
enum class Sector { kIndustry, kCommerce, kFinance, kRealty, kUtility, kComposite };

// Which securities an index averages.
enum class Members {
  kAllShares,  // A and B shares
  kAShares,
  kBShares,
  kFirstA,  // the first `count` A shares
  kFirstB,
  kSector,
  kBonds,
  kGrowth,
};

// count_or_sector is read as a count for kFirstA and kFirstB and as a Sector for kSector, and is
// ignored otherwise; level times 1000, with noise, becomes the index's prev_close.
struct IndexDef {
  std::string_view name;  // UTF-8
  std::string_view initials;
  std::string_view code;
  Members members;
  int count_or_sector;
  double level;  // previous close in points
};

// The first records carry the names other parts look up; 上证180 sits at position 8 and
// 深证综指 at position 10, where lookups by position expect them.
constexpr IndexDef kShanghaiIndices[] = {
    {"上证指数", "SZZS", "000001", Members::kAllShares, 0, 1520.0},
    {"上证Ａ股", "SZAG", "000002", Members::kAShares, 0, 1590.0},
    {"上证Ｂ股", "SZBG", "000003", Members::kBShares, 0, 118.0},
    {"工业指数", "GYZS", "000004", Members::kSector, int(Sector::kIndustry), 1330.0},
    {"商业指数", "SYZS", "000005", Members::kSector, int(Sector::kCommerce), 2870.0},
    {"地产指数", "DCZS", "000006", Members::kSector, int(Sector::kRealty), 1650.0},
    {"公用指数", "GYZS", "000007", Members::kSector, int(Sector::kUtility), 2120.0},
    {"综合指数", "ZHZS", "000008", Members::kSector, int(Sector::kComposite), 1440.0},
    {"上证180", "SZ18", "000010", Members::kFirstA, 180, 3410.0},
    {"上证50", "SZ50", "000016", Members::kFirstA, 50, 1060.0},
    {"国债指数", "GZZS", "000012", Members::kBonds, 0, 96.5},
};

constexpr IndexDef kShenzhenIndices[] = {
    {"深证成指", "SZCZ", "399001", Members::kFirstA, 40, 3480.0},
    {"成份Ａ股", "CFAG", "399002", Members::kFirstA, 40, 3620.0},
    {"成份Ｂ股", "CFBG", "399003", Members::kFirstB, 10, 1930.0},
    {"工业分类", "GYFL", "399110", Members::kSector, int(Sector::kIndustry), 870.0},
    {"商业分类", "SYFL", "399120", Members::kSector, int(Sector::kCommerce), 640.0},
    {"金融分类", "JRFL", "399130", Members::kSector, int(Sector::kFinance), 720.0},
    {"地产分类", "DCFL", "399140", Members::kSector, int(Sector::kRealty), 590.0},
    {"公用分类", "GYFL", "399150", Members::kSector, int(Sector::kUtility), 910.0},
    {"综合分类", "ZHFL", "399160", Members::kSector, int(Sector::kComposite), 480.0},
    {"深证100", "SZ10", "399330", Members::kFirstA, 100, 1010.0},
    {"深证综指", "SZZZ", "399106", Members::kAllShares, 0, 390.0},
    {"深证Ａ指", "SZAZ", "399107", Members::kAShares, 0, 405.0},
    {"深证Ｂ指", "SZBZ", "399108", Members::kBShares, 0, 215.0},
    {"创业指数", "CYZS", "399006", Members::kGrowth, 0, 1000.0},
};

// Any word found in none of the sets counts as industry.
Sector SectorOfTradeWord(std::string_view word) {
  static const std::set<std::string_view> commerce = {"商业", "百货", "旅游", "酒店",
                                                      "食品", "啤酒", "文化", "传媒"};
  static const std::set<std::string_view> finance = {"银行", "证券", "信托", "投资"};
  static const std::set<std::string_view> realty = {"地产", "置业", "建设"};
  static const std::set<std::string_view> utility = {"电力", "燃气", "水务", "热电", "港务",
                                                     "高速", "通信", "航空", "物流"};
  static const std::set<std::string_view> composite = {"股份", "控股", "实业", "集团", "发展"};
  if (commerce.contains(word)) return Sector::kCommerce;
  if (finance.contains(word)) return Sector::kFinance;
  if (realty.contains(word)) return Sector::kRealty;
  if (utility.contains(word)) return Sector::kUtility;
  if (composite.contains(word)) return Sector::kComposite;
  return Sector::kIndustry;
}

// Packs the type byte and the first six code characters, padding shorter codes with blanks, into
// 56 bits; characters past the sixth do not affect the key.
uint64_t CodeKey(uint8_t type, std::string_view code) {
  uint64_t key = type;
  for (size_t i = 0; i < 6; ++i) key = key << 8 | uint8_t(i < code.size() ? code[i] : ' ');
  return key;
}

// Rounds to the nearest multiple of tick: 12345.6 with tick 10 gives llround(1234.56) = 1235, so
// 12350.
int32_t RoundToTick(double price, int32_t tick) {
  return static_cast<int32_t>(std::llround(price / tick)) * tick;
}

// Writes the last six decimal digits with leading zeros: 1 becomes "000001", 600000 stays
// "600000".
std::array<char, 6> CodeChars(int number) {
  std::array<char, 6> code{};
  for (int i = 5; i >= 0; --i) {
    code[static_cast<size_t>(i)] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  return code;
}

// What a security trades on an ordinary day: one trade per update interval over the four hours,
// each of exp(log(activity) + N(0, 1)) hands, whose mean is activity x e^0.5.
int32_t AverageDailyShares(double activity, int volume_unit, int update_interval) {
  // Example: with 240 trading minutes and an interval of 3 there are 4800 trades. Activity 12 and
  // unit 100 then give 12 x 1.6487 x 4800 x 100, about 9.5 million shares.
  const double trades = static_cast<double>(kTradingMinutes) * 60 / update_interval;
  const double shares = activity * std::exp(0.5) * trades * volume_unit;
  // Clamped in double before the cast, so very active securities saturate instead of overflowing
  // int32.
  return static_cast<int32_t>(std::min(shares, double{INT32_MAX}));
}

int Sign(int64_t v) {
  return (v > 0) - (v < 0);
}

// Rising +1, falling -1, not traded or unchanged 0.
int Side(int32_t last, int32_t prev_close) {
  return last > 0 ? Sign(last - prev_close) : 0;
}

// Salt values keep the draws of generation and of trading apart.
constexpr uint64_t kGenerateSalt = 0x5EC0'0001;
constexpr uint64_t kTradeSalt = 0x7EAD'0002;

}  // namespace

Market::Market(const MarketOptions& options) : options_(options) {
  // The assert catches a bad interval in debug builds; the clamp keeps release builds from taking
  // a modulo by zero in Step and TradesAt.
  assert(options_.update_interval >= 1);
  options_.update_interval = std::max(1, options_.update_interval);
  Generate();
}

// Any market byte other than kShanghaiMarket selects the Shenzhen ranges.
const std::vector<CategoryRange>& Market::categories(uint8_t market) const {
  return market == kShanghaiMarket ? shanghai_ : shenzhen_;
}

// Returns the security's position, or -1 when no security has that type and code.
int Market::Find(uint8_t type, std::string_view code) const {
  auto it = by_code_.find(CodeKey(type, code));
  return it == by_code_.end() ? -1 : it->second;
}

bool Market::InSession(int64_t second) {
  return (second >= kMorningOpen && second < kMorningClose) ||
         (second >= kAfternoonOpen && second < kAfternoonClose);
}

int Market::MinuteIndexOf(int64_t second) {
  const int64_t m = second / 60;
  constexpr int open1 = kMorningOpen / 60, close1 = kMorningClose / 60;
  constexpr int open2 = kAfternoonOpen / 60, close2 = kAfternoonClose / 60;
  // Clock minute m gives m - open1 up to the morning close, and the opening minute and anything
  // earlier give 0. Lunch holds at the morning's count, and anything after the afternoon close
  // gives kTradingMinutes.
  if (m <= open1) return 0;
  if (m <= close1) return static_cast<int>(m - open1);
  if (m <= open2) return close1 - open1;
  if (m <= close2) return static_cast<int>((close1 - open1) + (m - open2));
  return kTradingMinutes;
}

int64_t Market::LastSecondOfMinute(int minute) {
  constexpr int open1 = kMorningOpen / 60, close1 = kMorningClose / 60;
  constexpr int open2 = kAfternoonOpen / 60;
  constexpr int morning = close1 - open1;
  if (minute >= kTradingMinutes) return 24 * 3600 - 1;
  // Inverts MinuteIndexOf: morning index k maps to clock minute open1 + k and later indices to
  // open2 + (k - morning), each ending at second 59; negative minutes clamp to the opening minute.
  const int clock = minute < morning ? open1 + std::max(0, minute) : open2 + (minute - morning);
  return int64_t{clock} * 60 + 59;
}

// The add order fixes every position: within each market the indices come first, then A shares, B
// shares and bonds, plus growth shares in Shenzhen. The range loop and LinkIndices rely on that
// order.
void Market::Generate() {
  AddIndices(kShanghaiMarket);
  AddStocks(kShanghaiMarket | 1, options_.a_shares);
  // B shares number a twentieth of the A shares; bonds number a twelfth in Shanghai and a
  // sixteenth in Shenzhen, with floors of 1 and 2.
  AddStocks(kShanghaiMarket | 2, std::max(1, options_.a_shares / 20));
  AddBonds(kShanghaiMarket, std::max(2, options_.a_shares / 12));
  AddIndices(kShenzhenMarket);
  AddStocks(kShenzhenMarket | 1, options_.a_shares);
  AddStocks(kShenzhenMarket | 2, std::max(1, options_.a_shares / 20));
  AddBonds(kShenzhenMarket, std::max(2, options_.a_shares / 16));
  if (options_.growth_board) AddStocks(kShenzhenMarket | 4, std::max(1, options_.a_shares / 10));

  // Category ranges follow from the order in which the securities were added.
  for (int i = 0; i < static_cast<int>(securities_.size()); ++i) {
    const Security& s = securities_[static_cast<size_t>(i)];
    auto& ranges = (s.type & 0xF0) == kShanghaiMarket ? shanghai_ : shenzhen_;
    const size_t k = s.type & 0x0F;
    // A category's range starts at its first security. resize also fills any skipped lower
    // category with an empty range, and later securities only raise count.
    if (ranges.size() <= k) ranges.resize(k + 1, CategoryRange{i, 0});
    ++ranges[k].count;
    // emplace keeps the first position if two securities ever produce the same key.
    by_code_.emplace(CodeKey(s.type, s.code_text()), i);
  }
  // LinkIndices reads the category ranges just built, so it must run after the loop.
  LinkIndices();
  std::vector<bool> is_index(securities_.size());
  for (size_t i = 0; i < securities_.size(); ++i) is_index[i] = securities_[i].is_index();
  history_ = MinuteHistory(is_index);
}

void Market::AddIndices(uint8_t market) {
  const bool shanghai = market == kShanghaiMarket;
  // Each market, and in AddStocks each type, draws from its own StepRandom stream, so changing one
  // category's count does not shift another category's draws.
  StepRandom r(options_.seed, kGenerateSalt, market);
  const auto defs = shanghai ? std::span<const IndexDef>(kShanghaiIndices)
                             : std::span<const IndexDef>(kShenzhenIndices);
  for (const IndexDef& def : defs) {
    // The growth index is skipped without the growth board; LinkIndices skips it the same way so
    // index positions stay aligned.
    if (def.members == Members::kGrowth && !options_.growth_board) continue;
    Security s;
    s.type = market;
    std::copy(def.code.begin(), def.code.end(), s.code.begin());
    s.name = base::Utf8ToGbk(def.name);
    s.abbreviation = std::string(def.initials);
    s.tick = 1;
    s.volume_unit = 1;
    // prev_close is the level in thousandths of a point with 5% normal noise: 1520.0 and a draw of
    // 0.2 give 1520 x 1.01 x 1000 = 1535200.
    s.prev_close = static_cast<int32_t>(std::llround(def.level * (1 + r.Normal() * 0.05) * 1000));
    // Indices have no price limits; activity, drift and weight are pushed as 0 so every
    // per-security vector stays aligned with securities_.
    s.up_limit = INT32_MAX;
    s.down_limit = 0;
    securities_.push_back(std::move(s));
    activity_.push_back(0);
    drift_.push_back(0);
    weight_.push_back(0);
  }
}

void Market::AddStocks(uint8_t type, int count) {
  const uint8_t market = type & 0xF0;
  const auto category = static_cast<Category>(type & 0x0F);
  StepRandom r(options_.seed, kGenerateSalt, type);
  const auto prefixes = PrefixWords();
  const auto trades = TradeWords();
  static const NameWord kBShareWord{"Ｂ股", "BG"};

  int number = 0;
  // Codes start at a fixed number per market and category; any other category asserts and adds
  // nothing.
  switch (category) {
    case Category::kAShare:
      number = market == kShanghaiMarket ? 600000 : 1;
      break;
    case Category::kBShare:
      number = market == kShanghaiMarket ? 900901 : 200002;
      break;
    case Category::kGrowth:
      number = 300001;
      break;
    default:
      assert(false);
      return;
  }
  for (int n = 0; n < count; ++n) {
    Security s;
    s.type = type;
    s.code = CodeChars(number);
    // Codes advance by 1 or 2, so consecutive stocks need not have adjacent numbers, e.g. 600000,
    // 600002, 600003.
    number += 1 + static_cast<int>(r.Next() % 2);

    GeneratedName name;
    // Up to 64 draws look for an unused name; if all of them collide, the last name is used
    // anyway.
    for (int attempt = 0; attempt < 64; ++attempt) {
      const NameWord& prefix = prefixes[r.Next() % prefixes.size()];
      name = category == Category::kBShare ? JoinWords({prefix, kBShareWord})
                                           : JoinWords({prefix, trades[r.Next() % trades.size()]});
      if (!used_names_.contains(name.utf8)) break;
    }
    used_names_.insert(name.utf8);
    s.name = base::Utf8ToGbk(name.utf8);
    s.abbreviation = name.abbreviation;

    double price = 0;
    switch (category) {
      case Category::kAShare:
        price = std::clamp(std::exp(std::log(9.0) + r.Normal() * 0.6), 2.0, 80.0);
        break;
      case Category::kBShare:
        price = market == kShanghaiMarket
                    ? std::clamp(std::exp(std::log(0.6) + r.Normal() * 0.5), 0.2, 3.0)
                    : std::clamp(std::exp(std::log(4.0) + r.Normal() * 0.5), 1.0, 15.0);
        break;
      default:
        price = std::clamp(std::exp(std::log(18.0) + r.Normal() * 0.4), 6.0, 60.0);
        break;
    }
    // Shanghai B shares trade in thousandths of a dollar, everything else in cents.
    s.tick = type == (kShanghaiMarket | 2) ? 1 : 10;
    s.volume_unit = 100;
    // Example: 9.0 yuan at tick 10 is 9000. The floor keeps prev_close at ten ticks or more.
    s.prev_close = std::max(s.tick * 10, RoundToTick(price * 1000, s.tick));
    // Limits are ±10% rounded to the tick: 9000 gives 9900 and 8100.
    s.up_limit = RoundToTick(s.prev_close * 1.1, s.tick);
    s.down_limit = RoundToTick(s.prev_close * 0.9, s.tick);

    // activity is the median hands per trade used by StepSecurity, and reference is the expected
    // daily share count derived from it.
    const double activity = std::exp(std::log(12.0) + r.Normal() * 0.5);  // hands per trade
    s.reference = AverageDailyShares(activity, s.volume_unit, options_.update_interval);
    securities_.push_back(std::move(s));
    activity_.push_back(activity);
    // The day's drift stays within ±9%, inside the ±10% limits, so the target StepSecurity pulls
    // towards stays reachable.
    drift_.push_back(std::clamp(r.Normal() * 0.03, -0.09, 0.09));
    // The weight multiplies the security's price in every index sum it joins; it is log-normal
    // around 8e7.
    weight_.push_back(static_cast<int64_t>(std::exp(std::log(8e7) + r.Normal() * 0.8)));
  }
}

void Market::AddBonds(uint8_t market, int count) {
  StepRandom r(options_.seed, kGenerateSalt, market | 3);
  const auto prefixes = PrefixWords();
  static const NameWord kTreasury{"国债", "GZ"};
  static const NameWord kConvertible{"转债", "ZZ"};
  const bool shanghai = market == kShanghaiMarket;
  // The first half, rounded down, are treasuries and the rest convertibles; a count of 5 gives 2
  // and 3.
  const int treasuries = count / 2;
  int treasury_number = shanghai ? 10101 : 100101;
  int convertible_number = shanghai ? 100016 : 125002;
  for (int n = 0; n < count; ++n) {
    Security s;
    s.type = market | 3;
    GeneratedName name;
    if (n < treasuries) {
      s.code = CodeChars(treasury_number);
      treasury_number += 1 + static_cast<int>(r.Next() % 3);
      // Treasuries are named by the last four code digits: 国债0213.
      const std::string tail(s.code.data() + 2, 4);
      // Example: number 10101 gives code "010101" and name 国债0101.
      name = JoinWords({kTreasury, LiteralWord(tail)});
    } else {
      s.code = CodeChars(convertible_number);
      convertible_number += 1 + static_cast<int>(r.Next() % 4);
      for (int attempt = 0; attempt < 64; ++attempt) {
        name = JoinWords({prefixes[r.Next() % prefixes.size()], kConvertible});
        if (!used_names_.contains(name.utf8)) break;
      }
      used_names_.insert(name.utf8);
    }
    s.name = base::Utf8ToGbk(name.utf8);
    s.abbreviation = name.abbreviation;
    s.tick = 10;
    s.volume_unit = 10;
    // Treasuries are priced between 96 and 110, convertibles between 100 and 135.
    const double price = n < treasuries ? 96 + r.Uniform() * 14 : 100 + r.Uniform() * 35;
    s.prev_close = RoundToTick(price * 1000, s.tick);
    s.up_limit = RoundToTick(s.prev_close * 1.1, s.tick);
    s.down_limit = RoundToTick(s.prev_close * 0.9, s.tick);
    const double activity = std::exp(std::log(30.0) + r.Normal() * 0.5);
    s.reference = AverageDailyShares(activity, s.volume_unit, options_.update_interval);
    securities_.push_back(std::move(s));
    activity_.push_back(activity);
    // Bond drift stays within ±2%, far tighter than the stocks'.
    drift_.push_back(std::clamp(r.Normal() * 0.004, -0.02, 0.02));
    weight_.push_back(static_cast<int64_t>(std::exp(std::log(1e6) + r.Normal() * 0.5)));
  }
}

// Scans every security's index list, so the cost grows with the whole market; positions come back
// in ascending order.
std::vector<int> Market::MembersOf(int index) const {
  std::vector<int> members;
  for (size_t i = 0; i < index_members_of_.size(); ++i) {
    const std::vector<int>& of = index_members_of_[i];
    if (std::find(of.begin(), of.end(), index) != of.end()) members.push_back(static_cast<int>(i));
  }
  return members;
}

void Market::LinkIndices() {
  // Both vectors are indexed by security position; index_state_ entries are read only at index
  // positions.
  index_members_of_.assign(securities_.size(), {});
  index_state_.assign(securities_.size(), {});
  for (uint8_t market : {kShanghaiMarket, kShenzhenMarket}) {
    const auto& ranges = categories(market);
    const bool shanghai = market == kShanghaiMarket;
    const auto defs = shanghai ? std::span<const IndexDef>(kShanghaiIndices)
                               : std::span<const IndexDef>(kShenzhenIndices);
    // index_pos counts indices in the order AddIndices pushed them, so ranges[0].start + index_pos
    // is this definition's position.
    int index_pos = 0;
    for (const IndexDef& def : defs) {
      if (def.members == Members::kGrowth && !options_.growth_board) continue;
      const int index = ranges[0].start + index_pos++;
      auto add_range = [&](size_t k, int limit) {
        // A category the market lacks, such as growth shares without the growth board, adds no
        // members.
        if (k >= ranges.size()) return;
        // limit keeps only the category's first securities, 180 for 上证180, or all of them when
        // fewer exist.
        for (int j = 0; j < std::min(limit, ranges[k].count); ++j)
          index_members_of_[static_cast<size_t>(ranges[k].start + j)].push_back(index);
      };
      switch (def.members) {
        case Members::kAllShares:
          add_range(1, INT32_MAX);
          add_range(2, INT32_MAX);
          break;
        case Members::kAShares:
          add_range(1, INT32_MAX);
          break;
        case Members::kBShares:
          add_range(2, INT32_MAX);
          break;
        case Members::kFirstA:
          add_range(1, def.count_or_sector);
          break;
        case Members::kFirstB:
          add_range(2, def.count_or_sector);
          break;
        case Members::kBonds:
          add_range(3, INT32_MAX);
          break;
        case Members::kGrowth:
          add_range(4, INT32_MAX);
          break;
        case Members::kSector:
          // Only A shares are sorted into sectors.
          for (int j = 0; j < ranges[1].count; ++j) {
            const int i = ranges[1].start + j;
            // The trade word is the second half of the UTF-8 name.
            const std::string utf8 = base::GbkToUtf8(securities_[static_cast<size_t>(i)].name);
            // The first six UTF-8 bytes, two CJK characters, are skipped; the rest is matched
            // against the sector sets.
            const std::string_view word = std::string_view(utf8).substr(6);
            if (static_cast<int>(SectorOfTradeWord(word)) == def.count_or_sector)
              index_members_of_[static_cast<size_t>(i)].push_back(index);
          }
          break;
      }
    }
  }
  // Each index starts with sum equal to base_sum, the weighted sum of its members' previous
  // closes, so its first published value equals its own prev_close.
  for (size_t i = 0; i < securities_.size(); ++i) {
    for (int index : index_members_of_[i]) {
      IndexState& st = index_state_[static_cast<size_t>(index)];
      const double w = static_cast<double>(weight_[i]);
      st.base_sum += w * securities_[i].prev_close;
      st.sum += w * securities_[i].prev_close;
      ++st.breadth.members;
    }
  }
  // Copies each index's member count into its quote; non-index securities get 0.
  for (size_t i = 0; i < securities_.size(); ++i)
    securities_[i].quote.breadth.members = index_state_[i].breadth.members;
  // Spread the trades of each update cycle evenly over its seconds.
  const int interval = options_.update_interval;
  buckets_.assign(static_cast<size_t>(interval), {});
  StepRandom r(options_.seed, kGenerateSalt, 0xFF);
  phase_.assign(securities_.size(), 0);
  for (size_t i = 0; i < securities_.size(); ++i) {
    // Each security gets a random phase in [0, interval) and joins exactly one bucket.
    phase_[i] = static_cast<int>(r.Next() % static_cast<uint64_t>(interval));
    buckets_[static_cast<size_t>(phase_[i])].push_back(static_cast<int>(i));
  }
}

void Market::AdvanceTo(int64_t second) {
  // The first call starts just before the open, so the first second stepped is kMorningOpen.
  if (current_second_ < 0) current_second_ = kMorningOpen - 1;
  // Seconds are clamped to the end of the day; a target at or before the current second steps
  // nothing and never rewinds.
  second = std::min<int64_t>(second, 24 * 3600 - 1);
  while (current_second_ < second) {
    ++current_second_;
    // Only session seconds step, so generation_ does not move over lunch or outside hours.
    if (InSession(current_second_)) Step(current_second_);
  }
  // The history's current minute is set on every call, even one that stepped nothing.
  history_.SetCurrentMinute(MinuteIndexOf(std::max<int64_t>(current_second_, 0)));
}

void Market::Step(int64_t second) {
  ++generation_;
  const int interval = options_.update_interval;
  // Example with interval 3: seconds open, open+1 and open+2 give cycles 0, 1, 2 and buckets 0, 2,
  // 1, so each bucket is served once every three seconds.
  const int64_t cycle = (second - kMorningOpen) % interval;
  const auto& bucket = buckets_[static_cast<size_t>((interval - cycle) % interval)];
  // Shares and bonds trade first so that indices in the same bucket publish sums that include this
  // second's trades.
  for (int i : bucket)
    if (!securities_[static_cast<size_t>(i)].is_index()) Trade(i, second);
  for (int i : bucket)
    if (securities_[static_cast<size_t>(i)].is_index()) PublishIndex(i, second);
  for (uint8_t market : {kShanghaiMarket, kShenzhenMarket}) PublishTotals(market, second);
  const int minute = MinuteIndexOf(second);
  for (int i : bucket) RecordMinute(i, minute);
  // Each market's main index is recorded every second, since PublishTotals may have stamped it
  // outside its own bucket.
  for (uint8_t market : {kShanghaiMarket, kShenzhenMarket})
    RecordMinute(MainIndexOf(market), minute);
}

void Market::RecordMinute(int i, int minute) {
  const Security& s = securities_[static_cast<size_t>(i)];
  // stamp equals generation_ only when Trade, PublishIndex or PublishTotals wrote the quote during
  // this Step.
  if (s.quote.stamp != generation_) return;  // unchanged this second: the history carries it
  const MinutePoint point{s.quote.last, s.quote.volume, s.quote.turnover};
  history_.Record(i, minute, point, s.is_index() ? &s.quote.breadth : nullptr);
}

void Market::PublishTotals(uint8_t market, int64_t second) {
  MarketTotals& totals = TotalsOf(market);
  // Nothing traded in this market since the last publish, so the main index keeps its figures and
  // stamp.
  if (!totals.changed) return;
  totals.changed = false;
  LiveQuote& q = securities_[static_cast<size_t>(MainIndexOf(market))].quote;
  // q.volume still holds the previous total, so the difference is the hands traded since then,
  // capped to int32.
  q.last_volume = static_cast<int32_t>(std::min<int64_t>(totals.hands - q.volume, INT32_MAX));
  q.volume = totals.hands;
  q.turnover = totals.turnover;
  q.minute = MinuteIndexOf(second);
  q.stamp = generation_;
}

TradeOutcome StepSecurity(const Security& s, LiveQuote& q, const TradeTraits& traits, uint64_t seed,
                          int i, int64_t second) {
  // Draws depend only on the seed, the position and the second, so replaying a second yields the
  // same draws that Trade used for it.
  StepRandom r(seed ^ kTradeSalt, static_cast<uint64_t>(i), static_cast<uint64_t>(second));
  TradeOutcome out;
  // before is the last price, or prev_close for the first trade; Trade uses it for the index sum
  // and the tick direction.
  out.before = q.last > 0 ? q.last : s.prev_close;
  int32_t price = 0;
  bool at_ask = false;
  if (q.last <= 0) {
    // The opening price gaps by a normal 1% plus a fifth of the drift, rounded to the tick and
    // held inside the limits.
    const double gap = r.Normal() * 0.01 + traits.drift * 0.2;
    price = std::clamp(RoundToTick(s.prev_close * (1 + gap), s.tick), s.down_limit, s.up_limit);
    at_ask = r.Uniform() < 0.5;
    q.open = q.high = q.low = price;
  } else {
    // A walk of one tick at a time, pulled towards the security's mood of the day.
    const double target = s.prev_close * (1 + traits.drift);
    // Example: prev_close 10000 and drift 0.03 give target 10300. With last at 10000 the pull is
    // 300 / 200 x 0.05 = 0.075, so an up tick has probability 0.375, a down tick 0.225 and no move
    // 0.4.
    const double pull = std::clamp((target - q.last) / (s.prev_close * 0.02) * 0.05, -0.15, 0.15);
    const double p_up = 0.3 + pull;
    const double u = r.Uniform();
    // With no pull, up and down are 0.3 each and unchanged 0.4; the pull is capped at ±0.15.
    int moves = u < p_up ? 1 : (u < 0.6 ? -1 : 0);
    // One move in ten is stretched to two or three ticks.
    if (moves != 0 && r.Uniform() < 0.1) moves *= 2 + static_cast<int>(r.Next() % 2);
    price = std::clamp(q.last + moves * s.tick, s.down_limit, s.up_limit);
    at_ask = price > q.last || (price == q.last && r.Uniform() < 0.5);
  }
  const double hands_f = std::exp(std::log(traits.activity) + r.Normal());
  // Hands are log-normal around activity and held to 1..100000, so shares stay at or below 100000
  // x volume_unit.
  const int32_t hands = std::clamp(static_cast<int32_t>(hands_f), 1, 100000);
  const int32_t shares = hands * s.volume_unit;
  // Turnover is shares times price divided by kPriceDivisor, truncated to an integer.
  const int64_t amount = static_cast<int64_t>(static_cast<double>(shares) * price / kPriceDivisor);

  q.last = price;
  q.high = std::max(q.high, price);
  q.low = std::min(q.low, price);
  q.last_volume = shares;
  q.volume += shares;
  q.turnover += amount;
  (at_ask ? q.outer : q.inner) += shares;

  // Best levels one tick apart around the trade; none beyond the day's limits.
  const int32_t bid1 = at_ask ? price - s.tick : price;
  // Example: a trade at 9000 at the ask with tick 10 leaves bids 8990, 8980, 8970 and asks 9000,
  // 9010, 9020.
  const int32_t ask1 = at_ask ? price : price + s.tick;
  for (int k = 0; k < 3; ++k) {
    const int32_t b = bid1 - k * s.tick;
    const int32_t a = ask1 + k * s.tick;
    const auto lot = [&] { return static_cast<int32_t>(1 + r.Next() % 200) * s.volume_unit; };
    // Levels outside the day's limits, and non-positive bids, are left empty; each filled level
    // gets 1..200 hands, stored in shares.
    q.bid[static_cast<size_t>(k)] =
        b >= s.down_limit && b > 0 ? PriceLevel{b, lot()} : PriceLevel{};
    q.ask[static_cast<size_t>(k)] = a <= s.up_limit ? PriceLevel{a, lot()} : PriceLevel{};
  }
  q.minute = Market::MinuteIndexOf(second);
  out.price = price;
  out.hands = hands;
  out.amount = amount;
  return out;
}

void Market::Trade(int i, int64_t second) {
  Security& s = securities_[static_cast<size_t>(i)];
  LiveQuote& q = s.quote;
  // Side and book depth are taken before the trade so that breadth moves by the change, not by the
  // level.
  const int side_before = Side(q.last, s.prev_close);
  int64_t bids_before = 0, asks_before = 0;
  for (size_t k = 0; k < 3; ++k) {
    bids_before += q.bid[k].volume;
    asks_before += q.ask[k].volume;
  }
  const TradeOutcome t = StepSecurity(s, q, TraitsOf(i), options_.seed, i, second);
  q.stamp = generation_;

  MarketTotals& totals = TotalsOf(s.type);
  totals.hands += t.hands;
  totals.turnover += t.amount;
  totals.changed = true;
  // Breadth of the indices it belongs to: which side of its previous close it stands on, the
  // orders waiting on it (in hands), and whether this trade moved its price.
  const int side_after = Side(t.price, s.prev_close);
  int64_t bids_after = 0, asks_after = 0;
  for (size_t k = 0; k < 3; ++k) {
    bids_after += q.bid[k].volume;
    asks_after += q.ask[k].volume;
  }
  const int64_t unit = std::max<int64_t>(1, s.volume_unit);
  // Order force changes are in hands; each side's total is divided by the unit before subtracting.
  const int64_t buy_change = bids_after / unit - bids_before / unit;
  const int64_t sell_change = asks_after / unit - asks_before / unit;
  const int tick_move = Sign(int64_t{t.price} - t.before);
  for (int index : index_members_of_[static_cast<size_t>(i)]) {
    IndexState& st = index_state_[static_cast<size_t>(index)];
    // Adding weight x price change keeps sum equal to the weighted sum of the members' current
    // prices.
    st.sum += static_cast<double>(weight_[static_cast<size_t>(i)]) * (t.price - t.before);
    st.volume += t.hands;
    st.turnover += t.amount;
    Breadth& b = st.breadth;
    // rising and falling count members above and below their previous close: a member going from
    // below to above gives rising +1 and falling -1.
    b.rising += (side_after > 0) - (side_before > 0);
    b.falling += (side_after < 0) - (side_before < 0);
    b.buy_force += buy_change;
    b.sell_force += sell_change;
    // adl gains +1 for each member up-tick and -1 for each down-tick.
    b.adl += tick_move;
  }
}

TradeTraits Market::TraitsOf(int i) const {
  return {activity_[static_cast<size_t>(i)], drift_[static_cast<size_t>(i)]};
}

bool Market::TradesAt(int i, int64_t second) const {
  if (!InSession(second)) return false;
  const int interval = options_.update_interval;
  const int64_t cycle = (second - kMorningOpen) % interval;
  // Mirrors Step's bucket choice, so it holds exactly for the seconds at which Step trades this
  // security.
  return phase_[static_cast<size_t>(i)] == static_cast<int>((interval - cycle) % interval);
}

void Market::ReplayTrades(int i, const std::function<void(const LiveQuote&)>& each) const {
  // Nothing is replayed for an invalid position or an index, or before the session has started.
  if (i < 0 || i >= static_cast<int>(securities_.size()) || current_second_ < kMorningOpen) return;
  const Security& s = securities_[static_cast<size_t>(i)];
  if (s.is_index()) return;
  const TradeTraits traits = TraitsOf(i);
  LiveQuote q;
  for (int64_t second = kMorningOpen; second <= current_second_; ++second) {
    if (!TradesAt(i, second)) continue;
    StepSecurity(s, q, traits, options_.seed, i, second);
    each(q);
  }
}

void Market::PublishIndex(int i, int64_t second) {
  Security& s = securities_[static_cast<size_t>(i)];
  const IndexState& st = index_state_[static_cast<size_t>(i)];
  // An index without members has a zero base, never publishes, and keeps its generated prev_close.
  if (st.base_sum <= 0) return;
  LiveQuote& q = s.quote;
  // Example: prev_close 1535200 with members up 1% by weight gives 1535200 x 1.01, about 1550552.
  const auto value = static_cast<int32_t>(std::llround(s.prev_close * (st.sum / st.base_sum)));
  if (q.last <= 0) q.open = q.high = q.low = value;
  q.last = value;
  q.high = std::max(q.high, value);
  q.low = std::min(q.low, value);
  // The main index's volume and turnover are the market's totals (PublishTotals).
  if (i != MainIndexOf(s.type & 0xF0)) {
    // Volume and turnover are the members' totals; last_volume is the increase since this index
    // last published.
    q.last_volume = static_cast<int32_t>(std::min<int64_t>(st.volume - q.volume, INT32_MAX));
    q.volume = st.volume;
    q.turnover = st.turnover;
  }
  q.breadth = st.breadth;
  q.minute = MinuteIndexOf(second);
  q.stamp = generation_;
}

int32_t SaturatedIndexFigure(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

MainIndexFigures Market::MainIndex(uint8_t market) const {
  const Security& s = securities_[static_cast<size_t>(MainIndexOf(market))];
  const MarketTotals& totals = TotalsOf(market);
  MainIndexFigures f;
  // Until the main index first publishes, the header shows its previous close.
  f.value = s.quote.last > 0 ? s.quote.last : s.prev_close;
  // Read from the running totals, not the index record, so that a header always names the
  // trades up to this second even before the main index's own publishing step.
  // The header fields are 32 bits: the default market (1000 A shares) ends its day near 10^8
  // hands and 10^9 units of 100 yuan; with --shares in the thousands the turnover reaches
  // 2^31 units (214 亿 yuan) in the afternoon and then stays at that limit.
  f.volume = SaturatedIndexFigure(totals.hands);
  f.turnover = SaturatedIndexFigure(totals.turnover / 100);
  return f;
}

}  // namespace yilan::station
