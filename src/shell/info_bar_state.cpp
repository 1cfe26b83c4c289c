/*
 * Holds the info bar's countdown, progress and scroll state and turns it into GBK pane texts
 * without touching a window. SetRemaining and Tick share remaining_: a positive value drops by one
 * on each Tick, zero shows the timeout text and moves to kLineBroken, and kNoLimit stops the
 * countdown. ProgressText and ProgressBarRect both scale by capacity_, so both give nothing until
 * SetProgressCapacity has set it. ScrollTextX reads the offset that ScrollTick raises and resets
 * it.
 */
#include "shell/info_bar_state.h"

#include <algorithm>
#include <cstdio>

#include "base/gbk_codec.h"

namespace yilan::shell {

namespace {

std::string Clock(int a, int b, int c) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", a, b, c);
  return buffer;
}

}  // namespace

std::string FormatRemainingTime(int t) {
  // Hours, minutes within the hour, and seconds: t = 3725 gives 1, 62 - 60 = 2 and 5, so the
  // result is "01:02:05".
  return Clock(t / 3600, t / 60 - (t / 3600) * 60, t % 60);
}

std::string InfoBarState::SetRemaining(int seconds) {
  // Zero is stored as kNoLimit, so Tick stops producing remaining-time texts.
  if (seconds == 0) {
    remaining_ = kNoLimit;
    return {};
  }
  remaining_ = seconds;
  if (seconds == kLineBroken) return base::Utf8ToGbk("线路已断");
  return {};
}

InfoBarState::TickTexts InfoBarState::Tick(int hour, int minute, int second) {
  TickTexts texts;
  texts.local_time = Clock(hour, minute, second);
  if (remaining_ == kNoLimit) return texts;
  // A count of 1 becomes 0 and shows "00:00:00". On the following tick the zero branch shows the
  // timeout text and sets kLineBroken. From then on no remaining text is returned.
  if (remaining_ > 0) {
    --remaining_;
    texts.remaining = FormatRemainingTime(remaining_);
  } else if (remaining_ == 0) {
    texts.remaining = base::Utf8ToGbk("已超时");
    remaining_ = kLineBroken;
  }
  return texts;
}

void InfoBarState::SetProgressCapacity(int pane_width, int marker_width) {
  // The capacity is the number of whole markers that fit: a 120-pixel pane with 8-pixel markers
  // holds 15. A marker width of zero or less gives a capacity of 0.
  capacity_ = marker_width > 0 ? std::max(0, pane_width / marker_width) : 0;
}

std::optional<std::string> InfoBarState::ProgressText(long long received, long long total) const {
  if (total <= 0 || received <= 0 || capacity_ < 1) return std::nullopt;
  // Computed in double so that large totals cannot overflow the product.
  const double scaled = static_cast<double>(received) * capacity_ / static_cast<double>(total);
  // The fraction is truncated and capped at the capacity. With 50 of 200 bytes and a capacity of
  // 15, scaled is 3.75 and n is 3. A received count above the total still gives at most 15.
  const long long n = std::min<long long>(capacity_, static_cast<long long>(scaled));
  if (n <= 0) return std::nullopt;
  return std::string(static_cast<size_t>(n), kProgressMarker);
}

host::Rect InfoBarState::ProgressBarRect(const host::Rect& content, size_t markers) const {
  host::Rect r = content.Inflated(-2, -2);
  // With no capacity the rectangle has zero width at the inset left edge.
  if (capacity_ < 1) return {r.left, r.top, r.left, r.bottom};
  const size_t n = std::min(markers, static_cast<size_t>(capacity_));
  // The product is formed in long long before dividing: a 116-pixel inset width with 3 of 15
  // markers gives a right edge 23 pixels from the left.
  r.right = r.left + static_cast<int>(static_cast<long long>(r.Width()) *
                                      static_cast<long long>(n) / capacity_);
  return r;
}

int InfoBarState::ScrollTextX(const host::Rect& content, int text_width) {
  // The text's x moves left by one pixel per ScrollTick. The reset below still returns the old x,
  // so the text re-enters at the right edge on the next paint.
  int x = content.right - scroll_offset_;
  if (x < content.left - text_width) {
    // The text has passed; it re-enters from the right on the following ticks.
    scroll_offset_ = 0;
  }
  return x;
}

}  // namespace yilan::shell
