// The risk disclosure "网上交易风险揭示书" (command 33106).
#pragma once

#include <string>
#include <string_view>

#include "base/settings_store.h"
#include "host/dialog.h"

namespace yilan::shell {

class CRiskDisclosureDialog : public host::Dialog {
 public:
  CRiskDisclosureDialog(base::SettingsStore& store, std::string text,
                        host::Window* parent = nullptr);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  base::SettingsStore& store_;
  std::string text_;
};

enum class RiskResult { kNothingToShow, kNotShown, kUnderstood, kClosed };

// The command's rule: `text` (string 57668) without leading and trailing blanks; empty shows
// nothing. Otherwise the dialog is shown when there is a main window or System\RiskNotShow is
// 0. "我明白" stores the check box in System\RiskNotShow; closing otherwise is a failure.
RiskResult ShowRiskDisclosure(base::SettingsStore& store, std::string_view text,
                              bool has_main_window, host::Window* parent = nullptr);

}  // namespace yilan::shell
