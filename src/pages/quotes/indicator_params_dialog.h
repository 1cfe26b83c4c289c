// The parameter dialog of an indicator: one class for the nineteen templates, driven by the
// indicator's rules (analysis/indicator_params.h). It opens with the values stored for the
// indicator's period, checks them on "确 认" and writes them back as the "%d;" text.
#pragma once

#include <string>
#include <string_view>

#include "analysis/indicator_params.h"
#include "host/dialog.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::pages {

class CIndicatorParamsDialog : public host::Dialog {
 public:
  // `indicator` and `period_name` are GBK; the profile is read from and written to `store`.
  CIndicatorParamsDialog(const analysis::ParamDialogRules& rules, std::string_view period_name,
                         base::SettingsStore& store, host::Window* parent = nullptr);

  const analysis::ParamDialogRules& rules() const { return rules_; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override;

 private:
  // Shows fields 1002 .. 1001 + count of the averages dialog and hides the rest.
  void ShowAverageFields(int count);

  const analysis::ParamDialogRules& rules_;
  std::string period_name_;  // GBK
  base::SettingsStore& store_;
};

// Runs the dialog of the indicator `name` (GBK) for `period_name` modally; true when the user
// confirmed and the profile was written. False at once for indicators without a dialog.
bool RunIndicatorParamsDialog(std::string_view name, std::string_view period_name,
                              base::SettingsStore& store, host::Window* parent);

}  // namespace yilan::pages
