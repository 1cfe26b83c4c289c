/*
 * Keeps a fixed grid of kCapacity minute points per security, plus breadth for indices only, and
 * answers every read by carrying the last written point forward. Record only writes forward and
 * fills any skipped minutes; SetCurrentMinute bounds what reads can see, so a point written beyond
 * the market's minute stays hidden until the market gets there.
 */
#include "station/minute_history.h"

#include <algorithm>

namespace yilan::station {

MinuteHistory::MinuteHistory(const std::vector<bool>& is_index)
    : points_(is_index.size() * kCapacity),
      filled_(is_index.size(), -1),
      breadth_slot_(is_index.size(), -1) {
  // Indices get consecutive breadth blocks in table order: is_index {true, false, true} gives
  // slots 0, -1, 1 and a breadth_ of 2 × kCapacity entries.
  int indices = 0;
  for (size_t i = 0; i < is_index.size(); ++i)
    if (is_index[i]) breadth_slot_[i] = indices++;
  breadth_.resize(static_cast<size_t>(indices) * kCapacity);
}

MinutePoint MinuteHistory::At(int security, int minute) const {
  if (security < 0 || static_cast<size_t>(security) >= filled_.size() || minute < 0) return {};
  // Reads past the last written minute return that minute's point: with filled 10 and current
  // minute 30, minute 20 reads point 10. A security never recorded has filled -1 and reads zeros.
  const int m = std::min({minute, current_minute_, Filled(security)});
  return m < 0 ? MinutePoint{} : points_[Slot(security, m)];
}

Breadth MinuteHistory::BreadthAt(int security, int minute) const {
  if (security < 0 || static_cast<size_t>(security) >= filled_.size() || minute < 0) return {};
  const int slot = breadth_slot_[static_cast<size_t>(security)];
  const int m = std::min({minute, current_minute_, Filled(security)});
  if (slot < 0 || m < 0) return {};
  return breadth_[static_cast<size_t>(slot) * kCapacity + static_cast<size_t>(m)];
}

int MinuteHistory::Copy(int security, std::span<MinutePoint> out) const {
  const int n = std::min(count(), static_cast<int>(out.size()));
  for (int m = 0; m < n; ++m) out[static_cast<size_t>(m)] = At(security, m);
  return n;
}

void MinuteHistory::Record(int security, int minute, const MinutePoint& point,
                           const Breadth* breadth) {
  if (security < 0 || static_cast<size_t>(security) >= filled_.size()) return;
  minute = std::clamp(minute, 0, kCapacity - 1);
  const int filled = Filled(security);
  if (minute < filled) return;  // minutes only grow; an older one would rewrite the past
  const int slot = breadth_slot_[static_cast<size_t>(security)];
  Breadth* b = slot < 0 ? nullptr : &breadth_[static_cast<size_t>(slot) * kCapacity];
  // The minutes in which nothing changed carry the state of the minute before.
  for (int m = filled + 1; m < minute; ++m) {
    // Gap minutes copy the last written point, or zeros if there was none: with filled 3 and
    // minute 7, point 3 is copied into 4, 5 and 6.
    points_[Slot(security, m)] = filled < 0 ? MinutePoint{} : points_[Slot(security, filled)];
    if (b) b[m] = filled < 0 ? Breadth{} : b[filled];
  }
  points_[Slot(security, minute)] = point;
  if (b) b[minute] = breadth ? *breadth : Breadth{};
  filled_[static_cast<size_t>(security)] = static_cast<int16_t>(minute);
}

void MinuteHistory::SetCurrentMinute(int minute) {
  // The minute never goes back: a smaller argument leaves it unchanged, and a larger one is capped
  // at kCapacity - 1.
  current_minute_ = std::clamp(minute, current_minute_, kCapacity - 1);
}

}  // namespace yilan::station
