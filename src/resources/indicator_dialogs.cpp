// The indicator parameter dialogs: labels, numeric edits and "确 认" / "理论说明" / "取 消".
#include "resources/resource_data.h"

namespace yilan::resources {

namespace {

using base::ControlKind;
using base::ControlTemplate;
using base::DialogTemplate;

// Only the id, caption, size and controls are set, and every other field keeps DialogTemplate's
// defaults. These dialogs therefore set no font, unlike the line drawing pages.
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

// Edits start with empty text. They get the CS_AUTOHSCROLL style only when scrolls is set, and 0
// otherwise. The last three fields are left at 0.
ControlTemplate Edit(int id, int x, int y, int cx, int cy, bool scrolls = false) {
  return {id, ControlKind::kEdit, "", x, y, cx, cy, scrolls ? base::CS_AUTOHSCROLL : 0u, 0, 0};
}
// ScrollingEdit differs from Edit only by the CS_AUTOHSCROLL style. Dialogs mix both kinds,
// sometimes within one dialog, as the K-line dialog does.
ControlTemplate ScrollingEdit(int id, int x, int y, int cx, int cy) {
  return Edit(id, x, y, cx, cy, true);
}
// Every label takes base::IDC_STATIC as its id, so labels share one id and cannot be told apart by
// it.
ControlTemplate Label(const char* text, int x, int y, int cx, int cy) {
  return {base::IDC_STATIC, ControlKind::kStatic, text, x, y, cx, cy, 0, 0, 0};
}
// This is the same as Label plus CS_RIGHT. Only the CR dialog and the K-line dialog's "均线数" label
// use it.
ControlTemplate RightLabel(const char* text, int x, int y, int cx, int cy) {
  return {base::IDC_STATIC, ControlKind::kStatic, text, x, y, cx, cy, base::CS_RIGHT, 0, 0};
}
// Id 1 alone becomes the default button. Every dialog gives kOk id 1 and kCancel id 2, so these
// two ids must stay fixed for the default button to remain the confirm button.
ControlTemplate Button(const char* text, int id, int x, int y, int cx, int cy) {
  return {
      id, id == 1 ? ControlKind::kDefaultButton : ControlKind::kButton, text, x, y, cx, cy, 0, 0,
      0};
}

// The three button captions are shared by all the dialogs. The spaces inside kOk and kCancel are
// part of the text.
constexpr const char* kOk = "确 认";
constexpr const char* kTheory = "理论说明";
constexpr const char* kCancel = "取 消";

}  // namespace

// Each dialog gives its id, caption, width and height, then its controls. Edits are numbered
// upward from 1002 in the order of their labels, and each label sits beside its edit a few units
// lower.
std::vector<DialogTemplate> IndicatorDialogs() {
  // Controls are not listed in the same order in every dialog: some list kTheory before kOk. Their
  // places come from their coordinates. The K-line dialog 190 is the odd one out: its sixth edit,
  // for the number of lines, is 1043 rather than 1007, and its theory button uses id 1000 instead
  // of 1007.
  return {
      ParameterDialog(104, "MACD技术指标参数修改", 124, 82,
                      {ScrollingEdit(1002, 89, 12, 21, 13), Edit(1003, 89, 29, 21, 13),
                       Edit(1004, 89, 46, 21, 13), Label("MACD快速EMA参数", 15, 15, 71, 8),
                       Label("MACD慢速EMA参数", 15, 32, 71, 8),
                       Label("MACD         DIF参数", 15, 48, 71, 8), Button(kOk, 1, 0, 65, 34, 14),
                       Button(kTheory, 1007, 37, 65, 50, 14), Button(kCancel, 2, 90, 65, 34, 14)}),
      ParameterDialog(105, "DMI技术指标参数修改", 127, 48,
                      {Edit(1002, 78, 13, 24, 13), Label("DMI天数参数", 25, 14, 49, 8),
                       Button(kOk, 1, 1, 31, 33, 14), Button(kTheory, 1007, 37, 31, 50, 14),
                       Button(kCancel, 2, 92, 31, 33, 14)}),
      ParameterDialog(106, "DMA技术指标参数修改", 130, 65,
                      {ScrollingEdit(1002, 87, 13, 20, 13), ScrollingEdit(1003, 87, 29, 20, 13),
                       Label("DMA短天期参数", 23, 15, 56, 8), Label("DMA长天期参数", 23, 31, 57, 8),
                       Button(kOk, 1, 5, 48, 34, 14), Button(kTheory, 1007, 42, 48, 50, 14),
                       Button(kCancel, 2, 95, 48, 34, 14)}),
      ParameterDialog(107, "EXPMA技术指标参数修改", 135, 62,
                      {ScrollingEdit(1002, 92, 8, 21, 13), ScrollingEdit(1003, 92, 24, 21, 13),
                       Label("EXPMA短天期参数", 22, 10, 68, 8),
                       Label("EXPMA长天期参数", 22, 27, 68, 8), Button(kOk, 1, 8, 45, 34, 14),
                       Button(kTheory, 1007, 45, 45, 45, 14), Button(kCancel, 2, 93, 45, 34, 14)}),
      ParameterDialog(108, "TRIX技术指标参数修改", 124, 74,
                      {Edit(1002, 91, 13, 20, 13), Edit(1003, 91, 34, 20, 13),
                       Label("TRIX三重指数参数", 14, 14, 68, 8),
                       Label("TRIX移动平均参数", 14, 36, 68, 8), Button(kOk, 1, 1, 56, 34, 14),
                       Button(kTheory, 1007, 37, 56, 50, 14), Button(kCancel, 2, 89, 56, 34, 14)}),
      ParameterDialog(109, "BRAR技术指标参数修改", 146, 58,
                      {Edit(1002, 90, 16, 20, 13), Label("BRAR天数参数", 35, 18, 55, 8),
                       Button(kOk, 1, 8, 40, 34, 14), Button(kTheory, 1007, 48, 40, 50, 14),
                       Button(kCancel, 2, 104, 40, 34, 14)}),
      ParameterDialog(111, "VR技术指标参数修改", 125, 56,
                      {Edit(1002, 76, 14, 21, 13), Label("VR天数参数", 28, 16, 44, 8),
                       Button(kTheory, 1007, 38, 37, 50, 14), Button(kOk, 1, 2, 37, 34, 14),
                       Button(kCancel, 2, 90, 37, 33, 14)}),
      ParameterDialog(112, "EMV技术指标参数修改", 129, 66,
                      {Edit(1002, 86, 12, 21, 13), Edit(1003, 86, 30, 22, 13),
                       Label("EMV天数  参数", 21, 13, 61, 8), Label("EMV平均线参数", 21, 32, 61, 8),
                       Button(kOk, 1, 2, 48, 34, 14), Button(kTheory, 1007, 40, 48, 50, 14),
                       Button(kCancel, 2, 93, 48, 34, 14)}),
      ParameterDialog(113, "WVAD技术指标参数修改", 128, 49,
                      {ScrollingEdit(1002, 85, 10, 21, 13), Label("WVAD天数参数", 23, 11, 58, 8),
                       Button(kTheory, 1007, 38, 32, 50, 14), Button(kOk, 1, 0, 32, 34, 14),
                       Button(kCancel, 2, 92, 32, 35, 14)}),
      ParameterDialog(114, "RSI技术指标参数修改", 129, 64,
                      {Edit(1002, 86, 8, 21, 13), Edit(1003, 86, 27, 21, 13),
                       Label("第一条RSI参数", 22, 9, 53, 8), Label("第二条RSI参数", 22, 29, 53, 8),
                       Button(kOk, 1, 3, 46, 31, 14), Button(kTheory, 1007, 40, 46, 50, 14),
                       Button(kCancel, 2, 96, 46, 31, 14)}),
      ParameterDialog(
          115, "W%R技术指标参数修改", 126, 87,
          {Edit(1002, 86, 13, 20, 13), Edit(1003, 86, 29, 20, 13), Edit(1004, 86, 45, 20, 13),
           Label("第一条W%R参数", 21, 14, 64, 8), Label("第二条W%R参数", 21, 31, 64, 8),
           Label("第三条W%R参数 ", 21, 48, 64, 8), Button(kOk, 1, 0, 66, 34, 14),
           Button(kTheory, 1007, 38, 66, 50, 14), Button(kCancel, 2, 92, 66, 34, 14)}),
      ParameterDialog(116, "KDJ技术指标参数修改", 129, 45,
                      {Edit(1002, 80, 10, 21, 13), Label("KDJ天数参数", 27, 12, 51, 8),
                       Button(kOk, 1, 2, 28, 36, 14), Button(kTheory, 1007, 40, 28, 50, 14),
                       Button(kCancel, 2, 92, 28, 36, 14)}),
      ParameterDialog(117, "CCI技术指标参数修改", 136, 44,
                      {Edit(1002, 82, 7, 22, 13), Label("CCI天数参数", 31, 10, 46, 8),
                       Button(kOk, 1, 1, 27, 36, 14), Button(kTheory, 1007, 41, 27, 50, 14),
                       Button(kCancel, 2, 95, 27, 36, 14)}),
      ParameterDialog(118, "ROC技术指标参数修改", 110, 48,
                      {Edit(1002, 72, 11, 21, 13), Label("ROC天数参数 ", 16, 13, 54, 8),
                       Button(kTheory, 1007, 30, 31, 50, 14), Button(kOk, 1, 0, 31, 27, 14),
                       Button(kCancel, 2, 83, 31, 27, 14)}),
      ParameterDialog(119, "MIKE技术指标参数修改", 128, 45,
                      {Edit(1002, 81, 8, 20, 13), Label("MIKE天数参数", 27, 10, 51, 8),
                       Button(kTheory, 1007, 39, 28, 50, 14), Button(kOk, 1, 3, 28, 33, 14),
                       Button(kCancel, 2, 92, 28, 33, 14)}),
      // The caption is spelt as the system has always spelt it.
      ParameterDialog(120, "BOOL技术指标参数修改", 140, 57,
                      {Edit(1002, 78, 14, 20, 13), Label("布林线天数参数", 17, 16, 58, 8),
                       Button(kTheory, 1007, 46, 38, 50, 14), Button(kOk, 1, 9, 38, 30, 14),
                       Button(kCancel, 2, 102, 38, 30, 14)}),
      ParameterDialog(145, "成交量平均参数修改", 117, 73,
                      {Edit(1002, 84, 12, 20, 13), Edit(1003, 84, 34, 20, 13),
                       Label("成交量平均天数A", 15, 13, 67, 8),
                       Label("成交量平均天数B", 14, 37, 67, 8), Button(kOk, 1, 1, 55, 33, 14),
                       Button(kTheory, 1007, 36, 55, 44, 14), Button(kCancel, 2, 82, 55, 34, 14)}),
      ParameterDialog(
          156, "CR技术指标参数修改", 171, 78,
          {Edit(1002, 62, 4, 20, 13), Edit(1003, 62, 22, 20, 13), Edit(1004, 62, 40, 20, 13),
           Edit(1005, 145, 4, 20, 13), Edit(1006, 145, 22, 20, 13),
           RightLabel("CR天数参数", 12, 5, 46, 8), RightLabel("CR参数A", 6, 24, 52, 8),
           RightLabel("CR参数B", 9, 43, 49, 8), RightLabel("CR参数C  ", 89, 6, 53, 8),
           RightLabel("CR参数D", 92, 26, 45, 8), Button(kOk, 1, 0, 61, 50, 14),
           Button(kTheory, 1007, 56, 61, 50, 14), Button(kCancel, 2, 111, 61, 50, 14)}),
      ParameterDialog(190, "K线平均参数修改", 144, 87,
                      {ScrollingEdit(1002, 33, 14, 18, 12), ScrollingEdit(1003, 99, 12, 18, 13),
                       ScrollingEdit(1004, 33, 33, 18, 13), ScrollingEdit(1005, 99, 31, 18, 13),
                       ScrollingEdit(1006, 33, 53, 18, 13), Edit(1043, 99, 53, 18, 13),
                       Label("均线1", 10, 16, 22, 8), Label("均线2", 76, 15, 22, 8),
                       Label("均线3", 10, 34, 22, 8), Label("均线4", 76, 31, 22, 8),
                       Label("均线5", 11, 55, 22, 8), RightLabel("均线数", 68, 55, 30, 8),
                       Button(kTheory, 1000, 52, 71, 50, 14), Button(kOk, 1, 9, 71, 33, 14),
                       Button(kCancel, 2, 110, 70, 34, 14)}),
  };
}

}  // namespace yilan::resources
