/*
 * Joins every dialog template into one list, built once on first use: the indicator dialogs first,
 * then the shell dialogs, then the tool dialogs.
 */
#include "resources/resource_data.h"

namespace yilan::resources {

using base::DialogTemplate;

namespace {

std::vector<DialogTemplate> WithShellDialogs(std::vector<DialogTemplate> dialogs) {
  for (DialogTemplate& t : ShellDialogs()) dialogs.push_back(std::move(t));
  for (DialogTemplate& t : ToolDialogs()) dialogs.push_back(std::move(t));
  return dialogs;
}

}  // namespace

const std::vector<DialogTemplate>& Dialogs() {
  static const std::vector<DialogTemplate> dialogs = WithShellDialogs(IndicatorDialogs());
  return dialogs;
}

}  // namespace yilan::resources
