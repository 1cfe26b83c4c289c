// CInfoStatusBar: the message line, remaining connection time, transfer progress, the code
// being typed, the code-list icon and the clock; timers 100 (clock) and 101 (scrolling).
#pragma once

#include <cstdint>
#include <span>

#include "shell/info_bar_state.h"
#include "shell/new_status_bar.h"

namespace yilan::shell {

class CInfoStatusBar : public CNewStatusBar {
 public:
  static constexpr unsigned kClockTimer = 100;
  static constexpr unsigned kScrollTimer = 101;

  // Creates the bar with its seven panes and starts both timers.
  bool CreateInfoBar(host::Window* parent);
  bool SetIndicators(std::span<const uint32_t> ids) override;

  // Pane 59143: {seconds}; pane 59145: {received, total}. Other panes: nothing (result 0).
  int SetPaneValue(uint32_t id, std::span<const long long> values, bool redraw = true);
  int SetPaneValueAt(int index, std::span<const long long> values, bool redraw = true);
  bool TimeRunning() const { return state_.TimeRunning(); }
  const InfoBarState& state() const { return state_; }

 protected:
  void OnTimer(unsigned id) override;
  void OnDestroy() override;
  void DrawPaneText(host::Surface& surface, const host::Rect& content, int index) override;

 private:
  InfoBarState state_;
};

}  // namespace yilan::shell
