// Numbers of the user tools' resources: the user stock and holdings dialogs and their controls.
#pragma once

namespace yilan::resources {

inline constexpr unsigned kUserStockDialog = 158;  // 设定用户自选股

inline constexpr int IDC_USERSTOCK_ADD = 1000;        // hidden: Enter in the search box
inline constexpr int IDC_USERSTOCK_IDLE = 1001;       // hidden: Enter elsewhere, no action
inline constexpr int IDC_USERSTOCK_USER_LIST = 1006;  // the user's list
inline constexpr int IDC_USERSTOCK_ALL_LIST = 1007;   // every security, sorted
inline constexpr int IDC_USERSTOCK_SAVE = 1008;
inline constexpr int IDC_USERSTOCK_DELETE_ALL = 1009;
inline constexpr int IDC_USERSTOCK_SEARCH = 1022;
inline constexpr int IDC_USERSTOCK_BY_CODE = 1023;
inline constexpr int IDC_USERSTOCK_BY_ABBREVIATION = 1024;
inline constexpr int IDC_USERSTOCK_CLOSE = 1034;

inline constexpr unsigned kHoldingsDialog = 159;  // 设定浮动盈亏

inline constexpr int IDC_HOLDING_CODE = 1040;
inline constexpr int IDC_HOLDING_LOT = 1041;
inline constexpr int IDC_HOLDING_PRICE = 1042;
inline constexpr int IDC_HOLDING_QUANTITY = 1043;
inline constexpr int IDC_HOLDING_ADD = 1044;
inline constexpr int IDC_HOLDING_CHANGE = 1045;
inline constexpr int IDC_HOLDING_DELETE = 1046;
inline constexpr int IDC_HOLDING_LIST = 1047;
inline constexpr int IDC_HOLDING_SAVE = 1048;
inline constexpr int IDC_HOLDING_CLOSE = 1049;

inline constexpr unsigned kBondInterestDialog = 225;  // 国债利息表
inline constexpr int IDC_BOND_INTEREST_LIST = 1210;

}  // namespace yilan::resources
