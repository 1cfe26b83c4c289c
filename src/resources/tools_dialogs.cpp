// The user tools' dialog templates.
#include "resources/resource_data.h"
#include "resources/tools_resource_ids.h"

namespace yilan::resources {

// Each template is filled in field by field, so that font_face and font_points can be set as well;
// the shell's Make helper leaves them at their defaults. Each control row spells out all ten
// fields.
std::vector<base::DialogTemplate> ToolDialogs() {
  using K = base::ControlKind;
  using base::ControlTemplate;
  // This is the host's Cancel id, the same value as kCancel in shell_dialogs.cpp. The 取  消 buttons
  // use it, while 关  闭 has its own id.
  constexpr int kCancel = 2;
  auto label = [](const char* text, int x, int y, int cx, int cy) {
    return ControlTemplate{base::IDC_STATIC, K::kStatic, text, x, y, cx, cy, 0, 0, 0};
  };
  // A group box is a frame with an optional title. It also uses IDC_STATIC, so like a label it
  // cannot be addressed by id.
  auto group = [](const char* text, int x, int y, int cx, int cy) {
    return ControlTemplate{base::IDC_STATIC, K::kGroup, text, x, y, cx, cy, 0, 0, 0};
  };
  base::DialogTemplate user_stock;
  user_stock.id = kUserStockDialog;
  user_stock.caption = "设定用户自选股";
  user_stock.cx = 237;
  user_stock.cy = 133;
  user_stock.font_face = "宋体";
  user_stock.font_points = 9;
  // BY_CODE carries CS_GROUP and BY_ABBREVIATION carries CS_CHECKED, so the pair forms one radio
  // group that starts on abbreviation. The two 9 by 6 buttons at the bottom right are hidden, and
  // only IDC_USERSTOCK_IDLE is the default button. The all-stocks list is CS_SORTED, but the user
  // list is not.
  user_stock.controls = {
      group("全部股票列表:", 4, 1, 150, 99),
      group("用户自选股列表：", 155, 1, 79, 125),
      group("", 6, 8, 71, 89),
      label("请输入股票代号或拼音简称：", 13, 13, 60, 16),
      {IDC_USERSTOCK_BY_CODE, K::kRadio, "按代号", 12, 32, 34, 10, base::CS_GROUP, 0, 0},
      {IDC_USERSTOCK_BY_ABBREVIATION, K::kRadio, "按拼音简称", 12, 44, 60, 10, base::CS_CHECKED, 0,
       0},
      {IDC_USERSTOCK_SEARCH, K::kEdit, "", 10, 72, 61, 12, base::CS_AUTOHSCROLL, 0, 6},
      label("双击此股票列表以添加用户自选股。", 83, 3, 70, 17),
      {IDC_USERSTOCK_ALL_LIST, K::kListBox, "", 82, 18, 70, 79, base::CS_SORTED, 0, 0},
      label("双击此股票列表以删除用户自选股。", 164, 10, 70, 19),
      {IDC_USERSTOCK_USER_LIST, K::kListBox, "", 161, 33, 73, 88, 0, 0, 0},
      {IDC_USERSTOCK_SAVE, K::kButton, "保存自选股设定", 83, 103, 62, 12, 0, 0, 0},
      {IDC_USERSTOCK_DELETE_ALL, K::kButton, "删除全部自选股", 6, 102, 62, 12, 0, 0, 0},
      {IDC_USERSTOCK_CLOSE, K::kButton, "关  闭", 6, 119, 42, 12, 0, 0, 0},
      {kCancel, K::kButton, "取  消", 83, 119, 42, 12, 0, 0, 0},
      {IDC_USERSTOCK_ADD, K::kButton, "", 144, 112, 9, 6, base::CS_HIDDEN, 0, 0},
      {IDC_USERSTOCK_IDLE, K::kDefaultButton, "", 144, 125, 9, 6, base::CS_HIDDEN, 0, 0},
  };

  base::DialogTemplate holdings;
  holdings.id = kHoldingsDialog;
  holdings.caption = "设定浮动盈亏";
  holdings.cx = 237;
  holdings.cy = 133;
  holdings.font_face = "宋体";
  holdings.font_points = 9;
  // 批号 and 买入量 use CS_NUMBER, while 买入价 has only CS_AUTOHSCROLL, which leaves room for a decimal
  // point in the price.
  holdings.controls = {
      group("持仓记录：", 4, 1, 110, 110),
      label("股票代码：", 10, 14, 40, 10),
      {IDC_HOLDING_CODE, K::kEdit, "", 52, 12, 56, 12, base::CS_AUTOHSCROLL, 0, 6},
      label("批　　号：", 10, 30, 40, 10),
      {IDC_HOLDING_LOT, K::kEdit, "", 52, 28, 56, 12, base::CS_NUMBER, 0, 5},
      label("买 入 价：", 10, 46, 40, 10),
      {IDC_HOLDING_PRICE, K::kEdit, "", 52, 44, 56, 12, base::CS_AUTOHSCROLL, 0, 12},
      label("买 入 量：", 10, 62, 40, 10),
      {IDC_HOLDING_QUANTITY, K::kEdit, "", 52, 60, 56, 12, base::CS_NUMBER, 0, 10},
      {IDC_HOLDING_ADD, K::kButton, "添  加", 10, 78, 30, 12, 0, 0, 0},
      {IDC_HOLDING_CHANGE, K::kButton, "修  改", 44, 78, 30, 12, 0, 0, 0},
      {IDC_HOLDING_DELETE, K::kButton, "删  除", 78, 78, 30, 12, 0, 0, 0},
      label("同一股票分批买入时，以批号区分。", 10, 94, 100, 16),
      group("持仓列表：", 118, 1, 115, 110),
      {IDC_HOLDING_LIST, K::kListBox, "", 122, 12, 108, 96, 0, 0, 0},
      {IDC_HOLDING_SAVE, K::kButton, "保存持仓设定", 118, 116, 62, 12, 0, 0, 0},
      {IDC_HOLDING_CLOSE, K::kButton, "关  闭", 184, 116, 46, 12, 0, 0, 0},
      {kCancel, K::kButton, "取  消", 10, 116, 42, 12, 0, 0, 0},
  };

  base::DialogTemplate bonds;
  bonds.id = kBondInterestDialog;
  bonds.caption = "国债利息表";
  bonds.cx = 250;
  bonds.cy = 218;
  bonds.font_face = "宋体";
  bonds.font_points = 9;
  // The list view covers the whole dialog, from 0,0 to 250 by 218, the same size as bonds.cx and
  // bonds.cy. Changing the dialog's size therefore needs the same change here.
  bonds.controls = {
      {IDC_BOND_INTEREST_LIST, K::kListView, "", 0, 0, 250, 218, 0, 0, 0},
  };
  // The templates are returned in the order user stock, holdings, bond interest, and the three
  // locals are copied into the vector.
  return {user_stock, holdings, bonds};
}

}  // namespace yilan::resources
