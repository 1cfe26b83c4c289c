/*
 * Keeps the auto page-turn settings under the System section of a settings store and turns them
 * into Page Up or Page Down keys through a counter that advances once per call. A dialog reads the
 * settings from the store when it is built and writes them back on OK.
 */
#include "shell/auto_scroll.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "host/virtual_keys.h"
#include "resources/shell_resource_ids.h"

namespace yilan::shell {

using namespace resources;

AutoScrollSettings ReadAutoScroll(const base::SettingsStore& store) {
  AutoScrollSettings s;
  s.on = store.ReadInt("System", "AutoScroll", 0) != 0;
  // An out-of-range stored value is clamped, so a stored 0 reads as 1. The dialog rejects such
  // values instead of clamping them.
  s.interval =
      std::clamp(store.ReadInt("System", "AutoScrollInterval", 10), 1, kMaxAutoScrollInterval);
  s.up = store.ReadInt("System", "AutoScrollUp", 0) != 0;
  return s;
}

void WriteAutoScroll(base::SettingsStore& store, const AutoScrollSettings& s) {
  base::SettingsStore::Batch batch(store);
  store.WriteInt("System", "AutoScroll", s.on ? 1 : 0);
  store.WriteInt("System", "AutoScrollInterval", s.interval);
  store.WriteInt("System", "AutoScrollUp", s.up ? 1 : 0);
}

bool TurnsPages(int kind) {
  return kind == 100 || (kind >= 114 && kind <= 118) || kind == 256 || kind == 272;
}

std::optional<unsigned> AutoScroller::Tick(const AutoScrollSettings& settings, const void* page,
                                           int kind) {
  // A new page address restarts the count. The pointer is only compared and never dereferenced.
  if (page != page_) {
    page_ = page;
    seconds_ = 0;
  }
  if (!settings.on || page == nullptr || !TurnsPages(kind)) {
    seconds_ = 0;
    return std::nullopt;
  }
  // With an interval of 3, calls one and two return nothing and call three returns the key, after
  // which counting starts over.
  if (++seconds_ < settings.interval) return std::nullopt;
  seconds_ = 0;
  return settings.up ? host::VK_PRIOR : host::VK_NEXT;
}

CAutoScrollDialog::CAutoScrollDialog(base::SettingsStore& store, host::Window* parent)
    : host::Dialog(kAutoScrollDialog, parent), store_(store), settings_(ReadAutoScroll(store)) {}

bool CAutoScrollDialog::OnInitDialog() {
  CheckButton(IDC_AUTOSCROLL_ON, settings_.on);
  SetItemText(IDC_AUTOSCROLL_INTERVAL, std::to_string(settings_.interval));
  CheckButton(IDC_AUTOSCROLL_UP, settings_.up);
  return true;
}

void CAutoScrollDialog::OnOK() {
  const std::string text = GetItemText(IDC_AUTOSCROLL_INTERVAL);
  int seconds = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Trailing text such as "5s", or any value outside 1 to kMaxAutoScrollInterval, keeps the dialog
  // open with focus on the edit, and nothing is saved.
  if (ec != std::errc() || end != text.data() + text.size() || seconds < 1 ||
      seconds > kMaxAutoScrollInterval) {
    SetItemFocus(IDC_AUTOSCROLL_INTERVAL);
    return;
  }
  settings_.on = IsChecked(IDC_AUTOSCROLL_ON);
  settings_.interval = seconds;
  settings_.up = IsChecked(IDC_AUTOSCROLL_UP);
  WriteAutoScroll(store_, settings_);
  EndDialog(host::IDOK);
}

}  // namespace yilan::shell
