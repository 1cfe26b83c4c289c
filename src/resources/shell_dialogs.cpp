// The shell's dialog templates: login, connection progress, message window, communication
// settings with its two sub-dialogs, risk disclosure and the about box.
#include "resources/resource_data.h"
#include "resources/shell_resource_ids.h"

namespace yilan::resources {

using base::ControlKind;
using base::ControlTemplate;
using base::DialogTemplate;

namespace {

// The host's button ids for OK and Cancel.
constexpr int kOk = 1;
// These are the ids used by buttons that take the host's OK and Cancel ids in place of a
// dialog-specific id; 确定, 取消, 我明白, 发 送 and 取 消 are among them.
constexpr int kCancel = 2;

// A label is a fixed caption with the shared base::IDC_STATIC id, no style flags and a default
// height of 10. For example, Label("口令", 6, 40, 40) sits at x 6, y 40 and is 40 wide by 10 high.
// Because every label shares one id, no single label can be addressed by id.
ControlTemplate Label(const char* text, int x, int y, int cx, int cy = 10) {
  return {base::IDC_STATIC, ControlKind::kStatic, text, x, y, cx, cy, 0, 0, 0};
}

// Only id, caption, size and controls are set. Every other DialogTemplate field, such as font_face
// and font_points, keeps its default, whereas ToolDialogs sets a font.
DialogTemplate Make(unsigned id, const char* caption, int cx, int cy,
                    std::vector<ControlTemplate> controls) {
  DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.cx = cx;
  t.cy = cy;
  t.controls = std::move(controls);
  return t;
}

}  // namespace

// Each control row reads id, kind, initial text, x, y, width, height and then style flags, and a
// row that stops early leaves the remaining fields at their defaults. A label is placed on the
// same row as the control it names, two units lower so its text lines up with the box; for
// example, the label is at y 8 and the combo at y 6.
std::vector<DialogTemplate> ShellDialogs() {
  using K = ControlKind;
  // Several initial states are set here. The login 浏览用户 button starts hidden and disabled, and the
  // progress bar starts hidden. The proxy dialog starts with Socks checked while HTTP is disabled,
  // and CS_GROUP marks HTTP as the first radio of the pair. The port edits start with the text
  // 8001 and 1080. The risk, message and notice texts are all multiline edits; only the notice
  // edit lacks CS_READONLY, so it is the only one that takes typing.
  return {
      Make(kLoginDialog, "登录到行情主站", 190, 110,
           {
               Label("主站地址", 6, 8, 40),
               {IDC_LOGIN_SERVER, K::kComboList, "", 50, 6, 134, 80},
               Label("用户ID", 6, 24, 40),
               {IDC_LOGIN_USER, K::kEdit, "", 50, 22, 134, 12, base::CS_AUTOHSCROLL},
               Label("口令", 6, 40, 40),
               {IDC_LOGIN_PASSWORD, K::kPasswordEdit, "", 50, 38, 134, 12, base::CS_AUTOHSCROLL},
               Label("通讯方式", 6, 56, 40),
               {IDC_LOGIN_PROTOCOL, K::kComboList, "", 50, 54, 134, 60},
               {IDC_LOGIN_SAVE, K::kCheck, "保存口令", 50, 70, 60, 10},
               {kOk, K::kDefaultButton, "确定", 6, 88, 50, 14},
               {kCancel, K::kButton, "取消", 68, 88, 50, 14},
               {IDC_LOGIN_SETTINGS, K::kButton, "通讯设置", 130, 88, 54, 14},
               {IDC_LOGIN_GUEST, K::kButton, "浏览用户", 130, 70, 54, 14,
                base::CS_HIDDEN | base::CS_DISABLED},
           }),
      Make(kProgressDialog, "连接到主站", 180, 60,
           {
               {IDC_PROGRESS_TEXT, K::kStatic, "", 6, 6, 168, 12},
               {IDC_PROGRESS_BAR, K::kStatic, "", 6, 22, 168, 10, base::CS_HIDDEN},
               {IDC_PROGRESS_ABORT, K::kDefaultButton, "终止", 65, 40, 50, 14},
           }),
      Make(kMessageDialog, "紧急公告", 200, 120,
           {
               {IDC_MESSAGE_TEXT, K::kMultilineEdit, "", 6, 6, 188, 88, base::CS_READONLY},
               {kOk, K::kDefaultButton, "确定", 75, 100, 50, 14},
           }),
      Make(kCommSettingsDialog, "通讯设置", 210, 166,
           {
               Label("行情主站", 6, 8, 36),
               {IDC_COMM_SERVER, K::kComboList, "", 44, 6, 160, 90},
               {IDC_COMM_ADD, K::kButton, "增加", 44, 22, 36, 13},
               {IDC_COMM_EDIT, K::kButton, "设置", 86, 22, 36, 13},
               {IDC_COMM_DELETE, K::kButton, "删除", 128, 22, 36, 13},
               Label("用户ID", 6, 44, 36),
               {IDC_COMM_USER, K::kEdit, "", 44, 42, 100, 12, base::CS_AUTOHSCROLL},
               Label("用户密码", 6, 60, 36),
               {IDC_COMM_PASSWORD, K::kPasswordEdit, "", 44, 58, 100, 12, base::CS_AUTOHSCROLL},
               {IDC_COMM_SAVE, K::kCheck, "保存密码", 150, 59, 54, 10},
               {IDC_COMM_DIAL, K::kCheck, "使用拨号网络", 6, 78, 64, 10},
               {IDC_COMM_DIAL_ENTRY, K::kComboList, "", 74, 76, 130, 60},
               {IDC_COMM_PROXY, K::kCheck, "使用代理服务器", 6, 96, 72, 10},
               {IDC_COMM_PROXY_SET, K::kButton, "设置", 86, 94, 36, 13},
               {IDC_COMM_SYSTEM_STORE, K::kCheck, "信任系统证书", 128, 96, 76, 10},
               Label("SSL证书", 6, 116, 36),
               {IDC_COMM_CA_CERT, K::kButton, "CA 证书", 44, 114, 50, 13},
               {IDC_COMM_NEW_CERT, K::kButton, "申请新证书", 98, 114, 54, 13},
               {IDC_COMM_CLIENT_CERT, K::kButton, "客户证书", 156, 114, 48, 13},
               {kOk, K::kDefaultButton, "确定", 44, 142, 50, 14},
               {kCancel, K::kButton, "取消", 110, 142, 50, 14},
           }),
      Make(kServerInfoDialog, "行情主站信息", 170, 80,
           {
               Label("主站名称", 6, 8, 50),
               {IDC_SERVER_NAME, K::kEdit, "", 60, 6, 104, 12, base::CS_AUTOHSCROLL, 0, 40},
               Label("Internet地址", 6, 24, 50),
               {IDC_SERVER_ADDRESS, K::kEdit, "", 60, 22, 104, 12, base::CS_AUTOHSCROLL},
               Label("端口号", 6, 40, 50),
               {IDC_SERVER_PORT, K::kEdit, "8001", 60, 38, 40, 12},
               {IDC_SERVER_SSL, K::kCheck, "SSL加密", 106, 39, 58, 10},
               {kOk, K::kDefaultButton, "确定", 30, 60, 50, 14},
               {kCancel, K::kButton, "取消", 90, 60, 50, 14},
           }),
      Make(kProxyDialog, "设置代理服务器", 180, 110,
           {
               Label("用户ID", 6, 8, 40),
               {IDC_PROXY_USER, K::kEdit, "", 50, 6, 124, 12, base::CS_AUTOHSCROLL},
               Label("密码", 6, 24, 40),
               {IDC_PROXY_PASSWORD, K::kPasswordEdit, "", 50, 22, 124, 12, base::CS_AUTOHSCROLL},
               Label("IP地址", 6, 40, 40),
               {IDC_PROXY_ADDRESS, K::kEdit, "", 50, 38, 124, 12, base::CS_AUTOHSCROLL},
               Label("端口号", 6, 56, 40),
               {IDC_PROXY_PORT, K::kEdit, "1080", 50, 54, 40, 12},
               Label("代理协议", 6, 72, 40),
               {IDC_PROXY_HTTP, K::kRadio, "HTTP", 50, 72, 40, 10,
                base::CS_GROUP | base::CS_DISABLED},
               {IDC_PROXY_SOCKS, K::kRadio, "Socks", 96, 72, 40, 10, base::CS_CHECKED},
               {kOk, K::kDefaultButton, "确定", 36, 90, 50, 14},
               {kCancel, K::kButton, "取消", 96, 90, 50, 14},
           }),
      Make(kRiskDialog, "网上交易风险揭示书", 220, 170,
           {
               {IDC_RISK_TEXT, K::kMultilineEdit, "", 6, 6, 208, 126, base::CS_READONLY},
               {IDC_RISK_NOT_AGAIN, K::kCheck, "下次启动不再显示", 6, 140, 90, 10},
               {kOk, K::kDefaultButton, "我明白", 150, 138, 60, 14},
           }),
      Make(kAboutDialog, "关于弈澜网上股票交易分析系统", 180, 70,
           {
               {IDC_ABOUT_TITLE, K::kStatic, "弈澜网上股票交易分析系统 V3.20", 6, 10, 168, 12,
                base::CS_CENTER},
               {base::IDC_STATIC, K::kStatic, "实时行情 · 分析 · 资讯", 6, 26, 168, 10,
                base::CS_CENTER},
               {kOk, K::kDefaultButton, "确定", 65, 48, 50, 14},
           }),
      Make(kAutoScrollDialog, "设置自动翻屏", 160, 82,
           {
               {IDC_AUTOSCROLL_ON, K::kCheck, "自动翻屏", 10, 8, 80, 10},
               Label("翻屏间隔(秒)", 10, 26, 60),
               {IDC_AUTOSCROLL_INTERVAL, K::kEdit, "", 74, 24, 40, 12},
               {IDC_AUTOSCROLL_UP, K::kCheck, "向上翻屏", 10, 42, 80, 10},
               {kOk, K::kDefaultButton, "确定", 20, 60, 50, 14},
               {kCancel, K::kButton, "取消", 90, 60, 50, 14},
           }),
      Make(kNoticeDialog, "通知消息输入", 220, 150,
           {
               {IDC_NOTICE_TEXT, K::kMultilineEdit, "", 6, 6, 208, 116, 0},
               {IDC_NOTICE_LOAD, K::kButton, "读 取", 6, 130, 48, 14},
               {IDC_NOTICE_SAVE, K::kButton, "保 存", 59, 130, 48, 14},
               {kOk, K::kDefaultButton, "发 送", 112, 130, 48, 14},
               {kCancel, K::kButton, "取 消", 166, 130, 48, 14},
           }),
  };
}

}  // namespace yilan::resources
