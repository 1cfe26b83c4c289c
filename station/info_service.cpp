/*
 * Serves the information pages as GBK text. InfoDocument normalizes the requested address, picks a
 * page builder by category and address, and falls back to a not-found page. The builders write
 * UTF-8 markup, Page adds the title, and the finished text is converted once. ExchangeHome and
 * Profile take live figures from the market. The other pages are fixed text whose links match the
 * addresses InfoAddresses lists and InfoDocument recognizes. HandleInfoRequest parses the request,
 * derives the reply type from the category and wraps the page.
 */
#include "station/info_service.h"

#include <cstdio>
#include <string_view>

#include "base/gbk_codec.h"
#include "station/station_service.h"

namespace yilan::station {
namespace {

std::string Gbk(std::string_view utf8) {
  return base::Utf8ToGbk(utf8);
}

std::string Price(int32_t value) {
  char text[32];
  // Prints the whole part, then the remainder with its last digit cut off as two decimals.
  std::snprintf(text, sizeof text, "%d.%02d", value / kPriceDivisor, (value % kPriceDivisor) / 10);
  return text;
}

std::string DateText(uint32_t date) {
  char text[32];
  // year × 10000 + month × 100 + day becomes year-month-day, with month and day padded to two
  // digits.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
  return text;
}

// Rising, falling and unchanged shares of one market, and its turnover in ten thousands.
struct Breadth {
  int rising = 0;
  int falling = 0;
  int level = 0;
  int64_t turnover = 0;
};

Breadth BreadthOf(const Market& market, uint8_t exchange) {
  Breadth b;
  for (const Security& s : market.securities()) {
    // Indexes are skipped, so only shares are counted.
    if ((s.type & 0xF0) != exchange || s.is_index()) continue;
    // A security without trades counts at its previous close, that is, as unchanged.
    const int32_t last = s.quote.last != 0 ? s.quote.last : s.prev_close;
    if (last > s.prev_close)
      ++b.rising;
    else if (last < s.prev_close)
      ++b.falling;
    else
      ++b.level;
    b.turnover += s.quote.turnover;
  }
  // Dividing after the sum keeps the turnover of small securities from rounding away one by one.
  b.turnover /= 10000;
  return b;
}

std::string Page(std::string_view title, std::string_view body) {
  return "<title>" + std::string(title) + "</title>" + std::string(body);
}

std::string ExchangeHome(const Market& market, uint32_t date, bool shanghai) {
  const uint8_t exchange = shanghai ? kShanghaiMarket : kShenzhenMarket;
  const std::string prefix = shanghai ? "sh" : "sz";
  const std::string name = shanghai ? "上海证券交易所" : "深圳证券交易所";
  const Breadth b = BreadthOf(market, exchange);
  const MainIndexFigures index = market.MainIndex(exchange);
  // Tag attributes are joined with '+' instead of spaces, as on every page of this file.
  std::string body = "<h3+align=center>" + name + "公告</h3>";
  body += "<font+color=\"#00FFFF\">今日统计 " + DateText(date) + "</font>\n";
  body += "指数 " + Price(index.value) + " 成交 " + std::to_string(b.turnover) + " 万元\n";
  body += "上涨 " + std::to_string(b.rising) + " 家 下跌 " + std::to_string(b.falling) +
          " 家 平盘 " + std::to_string(b.level) + " 家<hr>";
  body += "<ul>";
  const char* notices[] = {"关于调整交易时间的通知", "关于新股上市的公告", "关于债券付息的公告"};
  // The links sh1.htm to sh3.htm (sz for Shenzhen) are the addresses InfoDocument answers with
  // ExchangeNotice.
  for (int i = 0; i < 3; ++i) {
    body += "<li>" + DateText(date) + " <a+href=\"" + prefix + std::to_string(i + 1) + ".htm\">" +
            notices[i] + "</a>";
  }
  body += "</ul>";
  return Page(name, body);
}

std::string ExchangeNotice(bool shanghai, int number, uint32_t date) {
  const std::string name = shanghai ? "上海证券交易所" : "深圳证券交易所";
  std::string body = "<h4+align=center>" + name + "公告第" + std::to_string(number) + "号</h4>";
  body += "各会员单位：\n　　根据有关规定，自" + DateText(date) +
          "起，本所对相关业务规则作如下调整，请各单位遵照执行。";
  body += "<p>一、交易时间不变。\n二、请注意防范风险。<p><a+href=\"HOME\">返回</a>";
  return Page(name, body);
}

std::string BrokerHome(int number) {
  // The form and note links carry this tag, so InfoDocument answers them as pages of the same
  // broker.
  const std::string tag = number == 1 ? "b1" : "b2";
  std::string body = "<h3>券商信息" + std::to_string(number) + "</h3>";
  body +=
      "<fig+src=\"broker.bmp\">本公司研究所每日发布市场评论与个股研究报告，"
      "内容涵盖宏观经济、行业动态与上市公司调研，供投资者参考。"
      "市场有风险，投资需谨慎。<p+clear>";
  body += "<form+action=\"" + tag +
          "find.htm\">查询：<input+name=\"q\"size=10>"
          "<input+submit+value=\"搜索\"><input+reset+value=\"清除\"></form>";
  body += "<ol><li><a+href=\"" + tag +
          "note1.htm\">晨会纪要</a>"
          "<li><a+href=\"" +
          tag + "note2.htm\">行业周报</a></ol>";
  return Page("券商信息", body);
}

std::string BrokerNote(int number, int note) {
  std::string body = "<h4>" + std::string(note == 1 ? "晨会纪要" : "行业周报") + "</h4>";
  body +=
      "<img+src=\"chart.bmp\"right>大盘今日震荡整理，成交量有所萎缩。"
      "建议投资者控制仓位，关注业绩稳定的蓝筹股。\n<i>券商信息" +
      std::to_string(number) + "</i><p><a+href=\"HOME\">返回</a>";
  return Page("券商研究", body);
}

std::string SearchResult(int number) {
  return Page("查询结果", "<h4>查询结果</h4>没有符合条件的报告。<p><a+href=\"HOME\">返回券商信息" +
                              std::to_string(number) + "</a>");
}

std::string Profile(const Market& market, const protocol::SecurityCode& code) {
  // An unknown code gets a short not-found page instead of figures.
  const int index = market.Find(code.type, std::string_view(code.chars.data(), code.chars.size()));
  if (index < 0) return Page("个股资料", "<h4>个股资料</h4>没有这只证券的资料。");
  const Security& s = market.security(index);
  int number = 0;
  // Reads the code's digits as a number, counting any other character as 0, and derives fixed
  // figures from it.
  for (char c : s.code_text()) number = number * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  const uint32_t listed = static_cast<uint32_t>((1991 + number % 12) * 10000 +
                                                (1 + number % 12) * 100 + 1 + number % 28);
  // Example "000001": number 1 gives a total of 20001, tradable 20001 × 3 / 5 = 12000 and locked
  // 8001, shown as 59 % and 40 % because of integer division.
  const int total = 20000 + number % 50000;  // ten thousands of shares
  const int tradable = total * 3 / 5;
  const int locked = total - tradable;
  // Fields without a trade fall back to the previous close.
  const int32_t last = s.quote.last != 0 ? s.quote.last : s.prev_close;
  const int32_t high = s.quote.high != 0 ? s.quote.high : s.prev_close;
  const int32_t low = s.quote.low != 0 ? s.quote.low : s.prev_close;
  // The name is stored in GBK; the page is built in UTF-8 and converted back at the end.
  std::string name = base::GbkToUtf8(s.name);
  std::string body = "<h3+align=center>" + name + "</h3>";
  body += "<dl><dt><b>证券代码</b><dd>" + std::string(s.code_text()) + "<dt><b>证券简称</b><dd>" +
          name + "（" + s.abbreviation + "）<dt><b>上市日期</b><dd>" + DateText(listed) + "</dl>";
  body +=
      "<table+border+units=en+colspec=\"L12 R12 R8\"><caption>股本结构（万股）</caption>"
      "<tr><th+rowspan=2>项目<th+colspan=2+align=center>股份"
      "<tr><th>数量<th>比例"
      "<tr><td>总股本<td>" +
      std::to_string(total) +
      "<td>100%"
      "<tr><td+rowspan=2+valign=middle>股份构成<td>" +
      std::to_string(tradable) + "<td>" + std::to_string(tradable * 100 / total) + "%<tr><td>" +
      std::to_string(locked) + "<td>" + std::to_string(locked * 100 / total) + "%</table>";
  body += "<p>近期最高 <font+color=\"#FF5454\">" + Price(high) +
          "</font> 最低 "
          "<font+color=\"#54FF54\">" +
          Price(low) + "</font> 收盘 " + Price(last);
  return Page(name, body);
}

std::string FinanceHome() {
  std::string body = "<center><font+size=6+color=\"#FF5454\">财经信息</font></center>";
  body += "<hr+width=80>";
  body +=
      "<ul><li><a+href=\"f1.htm\">宏观经济：一季度数据发布</a>"
      "<li><a+href=\"f2.htm\">国际市场 &amp; 汇率</a>"
      "<li><a+href=\"long.htm\">年度市场回顾（长文）</a></ul>";
  body += "<font+size=+1>小字提示</font> &lt;仅供参考&gt; &copy;本站 &quot;财经&quot;&trade;";
  return Page("财经信息", body);
}

std::string FinanceArticle(int number) {
  std::string body = number == 1 ? "<h4>一季度数据发布</h4>" : "<h4>国际市场 &amp; 汇率</h4>";
  body +=
      "<b>要点</b><ol><li>增长平稳<li>物价温和<li>就业稳定</ol>"
      "<font+color=\"#54FFFF\">评论：</font>经济运行总体平稳，结构继续优化。<hr>"
      "<small>来源：本站综合</small><p><a+href=\"HOME\">返回</a>";
  return Page("财经信息", body);
}

std::string LongArticle() {
  std::string body = "<h3+align=center>年度市场回顾</h3>";
  const std::string paragraph =
      "　　本年度市场整体呈现震荡上行格局，成交金额较上年明显放大，投资者结构持续优化。"
      "机构投资者持股比例稳步提高，长期资金入市步伐加快，市场稳定性进一步增强。";
  int section = 1;
  // The size is checked once per section, so the text ends up to one section past the bound.
  while (body.size() < 330 * 1024) {  // UTF-8 here: about 220 KiB in GB2312
    body += "<h4>第" + std::to_string(section) + "节</h4>";
    for (int i = 0; i < 4; ++i) body += paragraph + "\n";
    body += "<ul><li>成交活跃<li>结构优化</ul>";
    ++section;
  }
  body += "<b>全文完</b>";
  return Page("年度市场回顾", body);
}

std::string Emergency(uint32_t date) {
  return Page("紧急公告",
              "<center><h2>紧急公告</h2></center><font+color=\"#FF0000\"><b>" + DateText(date) +
                  "</b></font> 因系统维护，今日收盘后行情服务将暂停一小时，请投资者提前做好安排。"
                  "<p>特此公告。");
}

std::string GrowthHome() {
  return Page("创业板公告信息",
              "<h3>创业板公告</h3><ul><li><a+href=\"g1.htm\">创业板上市公司年度报告摘要</a>"
              "<li><a+href=\"g2.htm\">创业板风险提示</a></ul>");
}

std::string GrowthNotice(int number) {
  return Page(
      "创业板公告信息",
      number == 1
          ? "<h4>年度报告摘要</h4>营业收入同比增长，净利润保持稳定。<p><a+href=\"HOME\">返回</a>"
          : "<h4>风险提示</h4>创业板公司具有业绩不稳定、经营风险高等特点，"
            "投资者应充分了解风险。<p><a+href=\"HOME\">返回</a>");
}

std::string NotFound(std::string_view address) {
  std::string shown;
  for (char c : address) {
    // Characters that would open a tag or an entity become spaces, so the echoed address shows as
    // plain text.
    if (c == '<' || c == '>' || c == '&')
      shown += ' ';
    else
      shown += c;
  }
  return "<title>未找到</title><h4>未找到</h4>没有这份文档：" + shown +
         "<p><a+href=\"HOME\">返回首页</a>";
}

}  // namespace

// Categories 5 and 7 serve only their home page and list nothing here; categories 3 and 4 use the
// broker tags InfoDocument gives them.
std::vector<std::string> InfoAddresses(int category) {
  switch (category) {
    case 1:
      return {"sh1.htm", "sh2.htm", "sh3.htm"};
    case 2:
      return {"sz1.htm", "sz2.htm", "sz3.htm"};
    case 3:
      return {"b2note1.htm", "b2note2.htm", "b2find.htm"};
    case 4:
      return {"b1note1.htm", "b1note2.htm", "b1find.htm"};
    case 6:
      return {"f1.htm", "f2.htm", "long.htm"};
    case 8:
      return {"g1.htm", "g2.htm"};
    default:
      return {};
  }
}

std::string InfoDocument(const Market& market, uint32_t trading_date,
                         const protocol::InfoRequest& request) {
  // Addresses arrive as the client resolved them: the folder part and back slashes dropped.
  std::string address = request.address;
  // Keeps only what follows the last back slash, slash or colon.
  const size_t slash = address.find_last_of("\\/:");
  if (slash != std::string::npos) address = address.substr(slash + 1);
  // Lowercases ASCII letters only, so "SH1.HTM" matches "sh1.htm" and "HOME" is the home page.
  for (char& c : address) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const bool home = address == "home";
  std::string utf8;
  switch (request.category) {
    case 1:
    case 2: {
      const bool shanghai = request.category == 1;
      const std::string prefix = shanghai ? "sh" : "sz";
      if (home) utf8 = ExchangeHome(market, trading_date, shanghai);
      for (int i = 1; i <= 3; ++i) {
        if (address == prefix + std::to_string(i) + ".htm")
          utf8 = ExchangeNotice(shanghai, i, trading_date);
      }
      break;
    }
    case 3:
    case 4: {
      // Category 4 maps to broker 1 ("b1"), category 3 to broker 2 ("b2").
      const int number = request.category == 4 ? 1 : 2;
      const std::string tag = number == 1 ? "b1" : "b2";
      if (home) utf8 = BrokerHome(number);
      if (address == tag + "note1.htm") utf8 = BrokerNote(number, 1);
      if (address == tag + "note2.htm") utf8 = BrokerNote(number, 2);
      if (address == tag + "find.htm") utf8 = SearchResult(number);
      break;
    }
    case 5:
      // The profile is chosen by the request's security code, not by its address.
      utf8 = home ? Profile(market, request.code) : "";
      break;
    case 6:
      if (home) utf8 = FinanceHome();
      if (address == "f1.htm") utf8 = FinanceArticle(1);
      if (address == "f2.htm") utf8 = FinanceArticle(2);
      if (address == "long.htm") utf8 = LongArticle();
      break;
    case 7:
      if (home) utf8 = Emergency(trading_date);
      break;
    case 8:
      if (home) utf8 = GrowthHome();
      if (address == "g1.htm") utf8 = GrowthNotice(1);
      if (address == "g2.htm") utf8 = GrowthNotice(2);
      break;
    default:
      break;
  }
  // An unmatched address, and any category not handled above, gets the not-found page, which
  // echoes the address as received, not the shortened lowercase form.
  if (utf8.empty()) return Gbk(NotFound(base::GbkToUtf8(request.address)));
  return Gbk(utf8);
}

std::string HandleInfoRequest(StationService& service, std::span<const uint8_t> request,
                              std::vector<std::vector<uint8_t>>& replies) {
  const std::optional<protocol::InfoRequest> info = protocol::ParseInfoRequest(request);
  // A request that does not parse gives the error text and no reply.
  if (!info) return "information request of no category";
  // The reply type is 0x0B00 plus the category: category 6 is answered as 0x0B06.
  const auto type = static_cast<protocol::RequestType>(0x0B00 + info->category);
  replies.push_back(
      protocol::BuildInfoReply(service.Header(type, info->sequence),
                               InfoDocument(service.market(), service.trading_date(), *info)));
  return {};
}

}  // namespace yilan::station
