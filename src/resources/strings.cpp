/*
 * Holds the program's text resources as a fixed table of id and UTF-8 text pairs, and Strings()
 * exposes that table as a span over static storage.
 */
#include "resources/resource_data.h"

namespace yilan::resources {
namespace {

// Entries are not in id order; 32910 comes before 32902. Some ids, such as 32909 to 32911, are
// also used as menu command numbers, but this table is separate from the menus. The %s and %d in
// 338 to 340 are format placeholders, and 338 needs host, port and host in that order.
constexpr StringEntry kStrings[] = {
    // Page pop-up and menu-label texts.
    {106, "大盘分析"},
    {121, "报价分析"},
    {122, "个股即时分析"},
    {123, "技术分析"},
    {125, "特别报道"},
    {127, "系统工具"},
    {129, "多股同列"},
    {130, "公告信息"},
    // Proxy handshakes.
    {337, "Connection established"},
    {338,
     "CONNECT %s:%d HTTP/1.0\r\nUser-Agent: Mozilla/4.0\r\nHost: %s\r\nProxy-Connection: "
     "Keep-Alive\r\n\r\n"},
    {339, "HTTP代理服务器无法连接目的主机<%s:%d>。"},
    {340, "SOCKS代理服务器无法连接目的主机<%s:%d>。"},
    {341, "SOCKS代理服务器拒绝服务：用户ID不一致。"},
    {342, "SOCKS代理服务器拒绝提供服务或请求失败。"},
    {353, "200 OK"},
    {354, "由于通讯链路问题导致的连接服务器失败"},
    {355, "客户证书已被吊销"},
    {356, "无法验证客户证书的状态"},
    // Guest login.
    {32910, "guest"},
    {32911, "vorpa"},
    // Status bar indicators: their texts set the pane widths.
    {32902, "SAVE"},
    {32909, "CODE"},
    {59142, "20:30:30"},
    {59143, "20:30:30"},
    {59144, "1234567890"},
    {59145, "123456789012"},
    {59146, "1234567890123456789012345"},
    {59147, "1234567890012344556677445"},
    // Application.
    {57344, "弈澜网上股票交易分析系统 V3.20"},
    {57345, "就绪"},
    {57666, "123"},
    {57668, "   "},
    {57669,
     "连接行情主站失败！有可能是下面的原因\n (1)计算机没有连接到互联网上\n "
     "(2)行情主站的IP地址或域名设置不正确\n (3)通过代理上网，代理设置不正确\n "
     "(4)防火墙不允许访问网络\n "},
};

}  // namespace

// The span refers to the constexpr array, which lives for the whole program.
std::span<const StringEntry> Strings() {
  return kStrings;
}

}  // namespace yilan::resources
