// What the info bar shows beyond plain pane texts: the remaining connection time and its
// one-second countdown, the transfer progress made of marker characters, and the scroll offset
// of the message line. The bar window applies the texts this returns to its panes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/geometry.h"

namespace yilan::shell {

inline constexpr uint32_t kMessagePane = 0;
inline constexpr uint32_t kLocalTimePane = 59142;
inline constexpr uint32_t kRemainingTimePane = 59143;
inline constexpr uint32_t kCodeBoxPane = 59144;
inline constexpr uint32_t kProgressPane = 59145;
inline constexpr uint32_t kSavePane = 32902;
inline constexpr uint32_t kCodeListPane = 32909;

// The marker character that fills the progress pane.
inline constexpr char kProgressMarker = '\x03';

class InfoBarState {
 public:
  static constexpr int kNoLimit = -1000;
  static constexpr int kLineBroken = -1;

  // Remaining time in seconds: kNoLimit (initial), positive while counting, kLineBroken (-1)
  // after a loss or a timeout.
  int remaining() const { return remaining_; }
  // The connection logic's question: no limit or still counting.
  bool TimeRunning() const { return remaining_ == kNoLimit || remaining_ > 0; }

  // A value for pane 59143 (seconds). Returns the new pane text (GBK): 0 means no limit and an
  // empty text; -1 shows "线路已断"; a positive value empties the text until the next tick;
  // other negative values empty it.
  std::string SetRemaining(int seconds);

  struct TickTexts {
    std::string local_time;                // pane 59142, "%02d:%02d:%02d"
    std::optional<std::string> remaining;  // pane 59143 when it changes
  };
  // The one-second tick at local time h:m:s.
  TickTexts Tick(int hour, int minute, int second);

  // Progress capacity from the width of pane 59145 and the marker's width.
  void SetProgressCapacity(int pane_width, int marker_width);
  int progress_capacity() const { return capacity_; }
  // The pane text for (received, total): n markers, n = min(capacity, received * capacity /
  // total). None when nothing is to change (total or received not positive, no capacity, n 0).
  std::optional<std::string> ProgressText(long long received, long long total) const;
  // The filled part of a progress pane: `content` inset by 2 with its width scaled to
  // markers / capacity.
  host::Rect ProgressBarRect(const host::Rect& content, size_t markers) const;

  // Scrolling of the message line: one pixel per tick; the x at which the text starts, reset
  // to the right edge once the whole text has passed the left edge.
  void ScrollTick() { ++scroll_offset_; }
  int scroll_offset() const { return scroll_offset_; }
  int ScrollTextX(const host::Rect& content, int text_width);

 private:
  int remaining_ = kNoLimit;
  int capacity_ = 0;
  int scroll_offset_ = 0;
};

// "%02d:%02d:%02d" of a count of seconds.
std::string FormatRemainingTime(int seconds);

}  // namespace yilan::shell
