// Automatic page turning: list pages turn one page every few seconds, as set in the dialog
// "设置自动翻屏" (command 33104).
#pragma once

#include <optional>

#include "base/settings_store.h"
#include "host/dialog.h"

namespace yilan::shell {

struct AutoScrollSettings {
  // Off until switched on in the dialog: a default interval of 10 seconds would otherwise turn
  // every list a person opens.
  bool on = false;
  int interval = 10;  // seconds, 1..3600
  bool up = false;
};

inline constexpr int kMaxAutoScrollInterval = 3600;

// System\AutoScroll, System\AutoScrollInterval (a value below 1 counts as 1) and
// System\AutoScrollUp.
AutoScrollSettings ReadAutoScroll(const base::SettingsStore& store);
void WriteAutoScroll(base::SettingsStore& store, const AutoScrollSettings& settings);

// Pages that show a list in pages: the quote reports, the multi-stock page and the rankings.
bool TurnsPages(int kind);

// Counts the one-second ticks a page has been active.
class AutoScroller {
 public:
  // One tick of the frame's timer with `page` (any identity, null for none) of `kind` active.
  // Answers the key that turns the page (page down, or page up) when the interval is over; a
  // new active page starts counting again.
  std::optional<unsigned> Tick(const AutoScrollSettings& settings, const void* page, int kind);

 private:
  const void* page_ = nullptr;
  int seconds_ = 0;
};

// The dialog: the switch, the interval in seconds and the direction; OK stores them. An
// interval that is not a number from 1 to 3600 keeps the dialog open.
class CAutoScrollDialog : public host::Dialog {
 public:
  explicit CAutoScrollDialog(base::SettingsStore& store, host::Window* parent = nullptr);
  const AutoScrollSettings& settings() const { return settings_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  base::SettingsStore& store_;
  AutoScrollSettings settings_;
};

}  // namespace yilan::shell
