// The shell's fixed texts (UTF-8), named after the string resources they come from where they
// have a number.
#pragma once

#include <string_view>

namespace yilan::shell::strings {

inline constexpr std::string_view kAppTitle = "弈澜网上股票交易分析系统 V3.20";  // 57344
// The account ApplyStartInfo falls back on when StartInfo has no UID or PWD.
inline constexpr std::string_view kGuestUser = "guest";                          // 32910
inline constexpr std::string_view kGuestPassword = "vorpa";                      // 32911
inline constexpr std::string_view kHotKeyCode = "123";                           // 57666

inline constexpr std::string_view kConnectCaption = "连接主站";
// The short failure text; the longer one below lists the likely causes one per line.
inline constexpr std::string_view kConnectFailed = "连接主站失败！";
// 57669
inline constexpr std::string_view kConnectFailedReasons =
    "连接行情主站失败！有可能是下面的原因\n"
    " (1)计算机没有连接到互联网上\n"
    " (2)行情主站的IP地址或域名设置不正确\n"
    " (3)通过代理上网，代理设置不正确\n"
    " (4)防火墙不允许访问网络\n"
    " ";
inline constexpr std::string_view kConnecting = "正在连接主站...";
inline constexpr std::string_view kTransferring = "正在传输初始化数据...";
// Caption and button labels of the progress window.
inline constexpr std::string_view kProgressCaption = "连接到主站";
inline constexpr std::string_view kProgressAbort = "终止";
// Replaces the abort label after the first click in CProgressWindow::OnCommand.
inline constexpr std::string_view kProgressClose = "关闭";

// The caption a message window keeps when it is given an empty one.
inline constexpr std::string_view kMessageWindowCaption = "紧急公告";
inline constexpr std::string_view kStationInfoCaption = "主站信息";
inline constexpr std::string_view kPasswordCaption = "更改密码";
inline constexpr std::string_view kPasswordChanged = "密码更改成功！";
inline constexpr std::string_view kPasswordNotChanged = "密码更改失败！";

// The spaces between the characters are part of the text as shown.
inline constexpr std::string_view kQuitQuestion = " 您 确 实 想 退 出 系 统 吗  ？";
inline constexpr std::string_view kQuitCaption = "警告";

}  // namespace yilan::shell::strings
