// Numbers of the shell's own resources: dialog templates and their control ids, the splash
// bitmap and the strings the shell loads.
#pragma once

namespace yilan::resources {

// Dialog templates.
inline constexpr unsigned kLoginDialog = 301;         // 登录到行情主站
inline constexpr unsigned kProgressDialog = 302;      // 连接到主站
inline constexpr unsigned kMessageDialog = 303;       // 紧急公告
inline constexpr unsigned kCommSettingsDialog = 304;  // 通讯设置
inline constexpr unsigned kServerInfoDialog = 305;    // 行情主站信息
inline constexpr unsigned kProxyDialog = 306;         // 设置代理服务器
inline constexpr unsigned kRiskDialog = 307;          // 网上交易风险揭示书
inline constexpr unsigned kAboutDialog = 308;         // 关于
inline constexpr unsigned kAutoScrollDialog = 309;    // 设置自动翻屏
inline constexpr unsigned kNoticeDialog = 310;        // 通知消息输入

// Login dialog.
inline constexpr int IDC_LOGIN_SERVER = 1001;
inline constexpr int IDC_LOGIN_USER = 1002;
inline constexpr int IDC_LOGIN_PASSWORD = 1003;
inline constexpr int IDC_LOGIN_PROTOCOL = 1004;
inline constexpr int IDC_LOGIN_SAVE = 1005;
inline constexpr int IDC_LOGIN_SETTINGS = 1006;
inline constexpr int IDC_LOGIN_GUEST = 1007;
// Progress and message windows.
inline constexpr int IDC_PROGRESS_TEXT = 1010;
inline constexpr int IDC_PROGRESS_BAR = 1011;
inline constexpr int IDC_PROGRESS_ABORT = 1012;
inline constexpr int IDC_MESSAGE_TEXT = 1020;
// Communication settings.
inline constexpr int IDC_COMM_SERVER = 1101;
inline constexpr int IDC_COMM_USER = 1102;
inline constexpr int IDC_COMM_PASSWORD = 1103;
inline constexpr int IDC_COMM_SAVE = 1104;
inline constexpr int IDC_COMM_DIAL = 1105;
inline constexpr int IDC_COMM_DIAL_ENTRY = 1106;
inline constexpr int IDC_COMM_PROXY = 1107;
inline constexpr int IDC_COMM_PROXY_SET = 1108;
inline constexpr int IDC_COMM_ADD = 1109;
inline constexpr int IDC_COMM_EDIT = 1110;
inline constexpr int IDC_COMM_DELETE = 1111;
inline constexpr int IDC_COMM_CA_CERT = 1112;
inline constexpr int IDC_COMM_NEW_CERT = 1113;
inline constexpr int IDC_COMM_CLIENT_CERT = 1114;
inline constexpr int IDC_COMM_SYSTEM_STORE = 1115;
// 行情主站信息.
inline constexpr int IDC_SERVER_NAME = 1121;
inline constexpr int IDC_SERVER_ADDRESS = 1122;
inline constexpr int IDC_SERVER_PORT = 1123;
inline constexpr int IDC_SERVER_SSL = 1124;
// 设置代理服务器.
inline constexpr int IDC_PROXY_USER = 1131;
inline constexpr int IDC_PROXY_PASSWORD = 1132;
inline constexpr int IDC_PROXY_ADDRESS = 1133;
inline constexpr int IDC_PROXY_PORT = 1134;
inline constexpr int IDC_PROXY_HTTP = 1135;
inline constexpr int IDC_PROXY_SOCKS = 1136;
// 网上交易风险揭示书 ("我明白" is IDOK).
inline constexpr int IDC_RISK_TEXT = 1141;
inline constexpr int IDC_RISK_NOT_AGAIN = 1142;
// About box.
inline constexpr int IDC_ABOUT_TITLE = 1151;
// 设置自动翻屏.
inline constexpr int IDC_AUTOSCROLL_ON = 1161;
inline constexpr int IDC_AUTOSCROLL_INTERVAL = 1162;
inline constexpr int IDC_AUTOSCROLL_UP = 1163;
// 通知消息输入 ("发 送" is IDOK, "取 消" IDCANCEL).
inline constexpr int IDC_NOTICE_TEXT = 1171;
inline constexpr int IDC_NOTICE_LOAD = 1172;
inline constexpr int IDC_NOTICE_SAVE = 1173;

// The splash bitmap shown while start-up runs.
inline constexpr unsigned kSplashBitmap = 220;

}  // namespace yilan::resources
