/*
 * Implements the parameter dialog, whose behaviour comes entirely from the indicator's rules. On
 * opening it reads the stored text for the indicator and period from the settings store, turns it
 * into field values through OpeningValues and fills the parameter fields, plus the line-count
 * field when the rules have one. Command handling shows the theory text and keeps the visible
 * average fields in step with the typed line count. OK collects every field's text and lets
 * CheckParams judge it; on success it writes the formatted values back under the same indicator
 * and period keys before closing. RunIndicatorParamsDialog looks up the rules by name and runs the
 * dialog modally.
 */
#include "pages/quotes/indicator_params_dialog.h"

#include <vector>

#include "base/gbk_codec.h"
#include "base/settings_store.h"
#include "host/message_box.h"
#include "host/resources.h"

namespace yilan::pages {

namespace {

// The application's title, the caption of the theory and range boxes.
constexpr unsigned kAppTitleString = 57344;

// Loaded on each call. It is the caption of the theory box and the out-of-range box; the order
// error uses its own caption.
std::string AppTitle() {
  return host::LoadString(kAppTitleString);
}

}  // namespace

CIndicatorParamsDialog::CIndicatorParamsDialog(const analysis::ParamDialogRules& rules,
                                               std::string_view period_name,
                                               base::SettingsStore& store, host::Window* parent)
    : host::Dialog(rules.dialog_id, parent),
      rules_(rules),
      period_name_(period_name),
      store_(store) {}

bool CIndicatorParamsDialog::OnInitDialog() {
  // The store keys are UTF-8 while the rules and period name are GBK, so both are converted. OnOK
  // writes with the same conversion, so a confirmed value is found here the next time.
  const std::string stored =
      store_.ReadText(base::GbkToUtf8(rules_.indicator), base::GbkToUtf8(period_name_));
  const analysis::DialogValues opening = analysis::OpeningValues(rules_, stored);
  // Parameter fields have consecutive ids starting at kFirstParamField, one per opening value.
  for (size_t k = 0; k < opening.values.size(); ++k)
    SetItemInt(analysis::kFirstParamField + static_cast<int>(k), opening.values[k]);
  if (rules_.line_count) {
    SetItemInt(analysis::kLineCountField, opening.line_count);
    // Hides the fields past the stored line count so that only as many fields show as there are
    // lines.
    ShowAverageFields(opening.line_count);
  }
  return true;
}

void CIndicatorParamsDialog::ShowAverageFields(int count) {
  for (int k = 0; k < rules_.field_count; ++k) ShowItem(analysis::kFirstParamField + k, k < count);
}

bool CIndicatorParamsDialog::OnCommand(int id, int code) {
  if (id == analysis::kTheoryButton && code == host::BN_CLICKED) {
    const std::string_view text = analysis::TheoryText(rules_.indicator);
    // The box is shown only when the rules allow the action and there is theory text, but the
    // click is consumed either way.
    if (rules_.theory_action && !text.empty()) host::MessageBox(text, AppTitle(), host::MB_OK);
    return true;
  }
  // With a line count, this button is consumed and does nothing.
  if (id == analysis::kAveragesTheoryButton && rules_.line_count) return true;
  if (id == analysis::kLineCountField && code == host::EN_CHANGE && rules_.line_count) {
    bool ok = false;
    const int count = GetItemInt(analysis::kLineCountField, &ok);
    // While typing, an unparsable count or one outside 0..kMaxParamFields leaves the visibility as
    // it was.
    if (ok && count >= 0 && count <= analysis::kMaxParamFields) ShowAverageFields(count);
    return true;
  }
  return false;
}

void CIndicatorParamsDialog::OnOK() {
  std::vector<std::string> texts;
  for (int k = 0; k < rules_.field_count; ++k)
    texts.push_back(GetItemText(analysis::kFirstParamField + k));
  const std::string count_text = rules_.line_count ? GetItemText(analysis::kLineCountField) : "";
  const analysis::ParamVerdict verdict = analysis::CheckParams(rules_, texts, count_text);
  // On either failure the dialog stays open. Only the out-of-range case moves the focus, to the
  // field the verdict names.
  switch (verdict.check) {
    case analysis::ParamCheck::kOutOfRange:
      host::MessageBox(analysis::RangeMessage(verdict.low, verdict.high), AppTitle(),
                       host::MB_OK | host::MB_ICONWARNING);
      SetItemFocus(verdict.field);
      return;
    case analysis::ParamCheck::kOrder:
      host::MessageBox(analysis::kOrderMessage, analysis::kOrderCaption,
                       host::MB_OK | host::MB_ICONERROR);
      return;
    case analysis::ParamCheck::kOk:
      break;
  }
  store_.WriteText(base::GbkToUtf8(rules_.indicator), base::GbkToUtf8(period_name_),
                   analysis::FormatParamString(verdict.values));
  EndDialog(host::IDOK);
}

bool RunIndicatorParamsDialog(std::string_view name, std::string_view period_name,
                              base::SettingsStore& store, host::Window* parent) {
  const analysis::ParamDialogRules* rules = analysis::ParamDialogOf(name);
  if (!rules) return false;
  CIndicatorParamsDialog dialog(*rules, period_name, store, parent);
  return dialog.DoModal() == host::IDOK;
}

}  // namespace yilan::pages
