// The day's minute history of every security and index, recorded as the market runs.
//
// Point m of a security is its state after the last simulated second whose trading-minute index
// (Market::MinuteIndexOf) is m: 0 is 09:30 (and everything before the open), 120 covers 11:30 to
// 13:00, 240 is the close and everything after it. The history holds the points 0 .. count - 1,
// where count = the market's current minute index + 1 (at most kCapacity): the last point is the
// live state of the minute that is still running, so it always agrees with the market's quotes
// and with what the pushes carry.
//
// Reading:
//   count()               how many points exist now (1 before and at the open, 241 after 15:00)
//   At(security, m)        the price, cumulative volume and cumulative amount of point m
//   BreadthAt(index, m)    for an index: its breadth at point m (zeros for a security)
//   Copy(security, out)    points 0 .. count - 1 into `out`, returns how many were written
// A security that has not traded by point m reads price 0 and volumes 0 there.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace yilan::station {

struct MinutePoint {
  int32_t price = 0;   // last price; 0 before the first trade
  int64_t volume = 0;  // cumulative since the open: shares (indices: hands)
  int64_t amount = 0;  // cumulative turnover since the open, in yuan

  friend bool operator==(const MinutePoint&, const MinutePoint&) = default;
};

// What an index carries besides its value: how many of its members stand above and below their
// previous close, how many members it has, the bid and ask volumes waiting on its members (hands)
// and its advance-decline line (every trade of a member that raised its price counts +1, every
// one that lowered it -1, summed since the open).
struct Breadth {
  int32_t rising = 0;
  int32_t falling = 0;
  int32_t members = 0;
  int64_t buy_force = 0;
  int64_t sell_force = 0;
  int64_t adl = 0;

  friend bool operator==(const Breadth&, const Breadth&) = default;
};

class MinuteHistory {
 public:
  static constexpr int kCapacity = 241;

  // `is_index[i]` tells which securities keep breadth.
  explicit MinuteHistory(const std::vector<bool>& is_index);

  int count() const { return current_minute_ + 1; }
  MinutePoint At(int security, int minute) const;
  Breadth BreadthAt(int security, int minute) const;
  int Copy(int security, std::span<MinutePoint> out) const;

  // Recording, by the market: the state of a security that changed during a second of minute
  // `minute` (minutes only grow), and the minute the market has reached.
  void Record(int security, int minute, const MinutePoint& point, const Breadth* breadth);
  void SetCurrentMinute(int minute);

 private:
  // The last point written for a security; later points up to the current minute equal it.
  int Filled(int security) const { return filled_[static_cast<size_t>(security)]; }
  size_t Slot(int security, int minute) const {
    return static_cast<size_t>(security) * kCapacity + static_cast<size_t>(minute);
  }

  std::vector<MinutePoint> points_;  // kCapacity per security
  std::vector<int16_t> filled_;      // per security, -1 before its first change
  std::vector<int> breadth_slot_;    // per security: its block in breadth_, -1 for a security
  std::vector<Breadth> breadth_;     // kCapacity per index
  int current_minute_ = 0;
};

}  // namespace yilan::station
