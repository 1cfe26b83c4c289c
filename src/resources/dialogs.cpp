#include "resources/resource_data.h"

namespace yilan::resources {

using base::ControlKind;
using base::ControlTemplate;
using base::DialogTemplate;

namespace {

// The indicator parameter dialogs share one shape: labels, numeric edits and three buttons.
DialogTemplate ParameterDialog(unsigned id, const char* caption, int cx, int cy,
                               std::vector<ControlTemplate> controls) {
  DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.cx = cx;
  t.cy = cy;
  t.controls = std::move(controls);
  return t;
}

ControlTemplate Edit(int id, int x, int y, int cx, int cy) {
  return {id, ControlKind::kEdit, "", x, y, cx, cy, base::CS_AUTOHSCROLL, 0, 0};
}
ControlTemplate Label(const char* text, int x, int y, int cx, int cy) {
  return {base::IDC_STATIC, ControlKind::kStatic, text, x, y, cx, cy, 0, 0, 0};
}
ControlTemplate Button(const char* text, int id, int x, int y, int cx, int cy) {
  return {
      id, id == 1 ? ControlKind::kDefaultButton : ControlKind::kButton, text, x, y, cx, cy, 0, 0,
      0};
}

std::vector<DialogTemplate> WithShellDialogs(std::vector<DialogTemplate> dialogs) {
  for (DialogTemplate& t : ShellDialogs()) dialogs.push_back(std::move(t));
  for (DialogTemplate& t : ToolDialogs()) dialogs.push_back(std::move(t));
  for (DialogTemplate& t : LineDrawingDialogs()) dialogs.push_back(std::move(t));
  return dialogs;
}

}  // namespace

const std::vector<DialogTemplate>& Dialogs() {
  static const std::vector<DialogTemplate> dialogs = WithShellDialogs({
      ParameterDialog(
          104, "MACD技术指标参数修改", 124, 82,
          {Edit(1002, 89, 12, 21, 13), Edit(1003, 89, 29, 21, 13), Edit(1004, 89, 46, 21, 13),
           Label("MACD快速EMA参数", 15, 15, 71, 8), Label("MACD慢速EMA参数", 15, 32, 71, 8),
           Label("MACD         DIF参数", 15, 48, 71, 8), Button("确 认", 1, 0, 65, 34, 14),
           Button("理论说明", 1007, 37, 65, 50, 14), Button("取 消", 2, 90, 65, 34, 14)}),
      ParameterDialog(105, "DMI技术指标参数修改", 127, 48,
                      {Edit(1002, 78, 13, 24, 13), Label("DMI天数参数", 25, 14, 49, 8),
                       Button("确 认", 1, 1, 31, 33, 14), Button("理论说明", 1007, 37, 31, 50, 14),
                       Button("取 消", 2, 92, 31, 33, 14)}),
  });
  return dialogs;
}

}  // namespace yilan::resources
