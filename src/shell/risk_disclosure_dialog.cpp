/*
 * Shows a risk disclosure text in a modal dialog whose check box is loaded from, and saved to,
 * System\RiskNotShow in the settings store. ShowRiskDisclosure decides whether to show it at all,
 * then runs the dialog and turns the way it ended into a RiskResult.
 */
#include "shell/risk_disclosure_dialog.h"

#include "resources/shell_resource_ids.h"

namespace yilan::shell {

using namespace resources;

namespace {

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = s.find_first_not_of(kBlanks);
  // Text made only of blanks gives an empty view.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

CRiskDisclosureDialog::CRiskDisclosureDialog(base::SettingsStore& store, std::string text,
                                             host::Window* parent)
    : host::Dialog(kRiskDialog, parent), store_(store), text_(std::move(text)) {}

bool CRiskDisclosureDialog::OnInitDialog() {
  SetItemText(IDC_RISK_TEXT, text_);
  CheckButton(IDC_RISK_NOT_AGAIN, store_.ReadInt("System", "RiskNotShow", 0) != 0);
  return true;
}

void CRiskDisclosureDialog::OnOK() {
  // The box is saved only on OK; any other way of closing leaves the stored value as it was.
  store_.WriteInt("System", "RiskNotShow", IsChecked(IDC_RISK_NOT_AGAIN) ? 1 : 0);
  EndDialog(host::IDOK);
}

RiskResult ShowRiskDisclosure(base::SettingsStore& store, std::string_view text,
                              bool has_main_window, host::Window* parent) {
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty()) return RiskResult::kNothingToShow;
  // With a main window the stored setting is ignored and the dialog is shown.
  if (!has_main_window && store.ReadInt("System", "RiskNotShow", 0) != 0) {
    return RiskResult::kNotShown;
  }
  CRiskDisclosureDialog dialog(store, std::string(trimmed), parent);
  // Any end other than OK counts as closed.
  return dialog.DoModal() == host::IDOK ? RiskResult::kUnderstood : RiskResult::kClosed;
}

}  // namespace yilan::shell
