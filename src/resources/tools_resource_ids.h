// Numbers of the user tools' resources: the user stock dialog and its controls.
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

}  // namespace yilan::resources
