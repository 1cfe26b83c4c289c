/*
 * Builds the program's menus and the main frame's accelerator table as plain data: the window
 * menu, a one-pop-up menu for pages, and a tree for the menu page in which every level starts with
 * a header entry. Small helpers make leaf items, pop-ups and separators, and two period builders
 * pair fixed captions with command ids by position. Menus() builds the three templates once into a
 * static vector, and Accelerators() hands out a static array, so callers get views that stay valid
 * for the life of the program. The window menu and the page tree carry many of the same command
 * ids, so matching entries send the same command.
 */
#include "resources/resource_data.h"

namespace yilan::resources {

using base::MenuItem;
using base::MenuTemplate;

namespace {

// A leaf item holds its text, the command it sends and no children. Command 0 is used below for
// header rows, which send nothing.
MenuItem Item(const char* text, unsigned command) {
  return MenuItem{text, command, {}};
}
// A pop-up always has command 0, and its children hold the commands.
MenuItem Popup(const char* text, std::vector<MenuItem> items) {
  return MenuItem{text, 0, std::move(items)};
}
// An all-default item, with no text, command 0 and no children, stands for a separator, both here
// and in the literal MenuItem{} entries of the page pop-up below.
MenuItem Separator() {
  return MenuItem{};
}

// 技术分析 of one list on the main menu: seven periods.
MenuItem MainPeriods(const char* text, std::vector<unsigned> ids) {
  // The caption order is fixed: index 0 is five minutes and index 6 is the monthly view, so the
  // i-th id has to belong to the same period.
  static const char* const kPeriods[] = {"５分钟", "１５分钟", "３０分钟", "６０分钟",
                                         "日线",   "周线",     "月线"};
  std::vector<MenuItem> items;
  // kPeriods has seven entries and is indexed by position in ids, so ids may hold at most seven
  // values, and every caller passes exactly seven. The ids are not a running sequence: for 指数类
  // they go 32830, 32831, 32832, then 32898 for the 60-minute item, then 32833. Each list
  // therefore has to be written out and cannot be computed from a first id.
  for (size_t i = 0; i < ids.size(); ++i) items.push_back(Item(kPeriods[i], ids[i]));
  return Popup(text, std::move(items));
}

// 技术分析 of one list on the menu page: its header and the seven captions as written.
MenuItem PagePeriods(const char* text, const char* header, std::vector<const char*> captions,
                     std::vector<unsigned> ids) {
  // The header comes first with command 0, so the period items sit at positions 1 to 7 of the
  // pop-up.
  std::vector<MenuItem> items = {Item(header, 0)};
  // Captions are read by the same index as ids, so captions needs at least as many entries as ids.
  // The number inside each caption is shown as written and is not derived from its position.
  for (size_t i = 0; i < ids.size(); ++i) items.push_back(Item(captions[i], ids[i]));
  return Popup(text, std::move(items));
}

// The window menu.
MenuTemplate MainMenu() {
  // The leading 2 is this template's id, the one the accelerator table goes with. Text after a tab
  // in a caption, such as the F11 on 金融资讯, is only displayed; the key itself works through
  // Accelerators().
  return {
      2,
      {
          Popup("大盘分析", {Item("上证180指数", 32777),      Item("上证走势", 32779),
                             Item("上证领先指标", 32780),     Item("上证Ａ股走势", 32781),
                             Item("上证Ｂ股走势", 32782),     Item("上证ＡＤＬ指标", 32773),
                             Item("上证多空指标", 32774),     Item("上证买卖力道", 32775),
                             Item("上证分类指数走势", 32776), Separator(),
                             Item("深证综指走势", 32802),     Item("深证成指走势", 32805),
                             Item("深证领先指标", 32806),     Item("深证Ａ股走势", 32807),
                             Item("深证Ｂ股走势", 32808),     Item("深证ＡＤＬ指标", 32809),
                             Item("深证多空指标", 32810),     Item("深证买卖力道", 32811),
                             Item("深证分类指数走势", 32812), Separator(),
                             Item("上证深证走势", 32895),     Item("创业指数走势", 33102)}),
          Popup("报价分析", {Item("自选股", 32814), Item("分类股", 32815), Item("板块股", 32818),
                             Item("商品顺序", 32817)}),
          Popup("个股即时分析",
                {Popup("自选股", {Item("分时走势图", 32878), Item("买卖力道", 32879),
                                  Item("量比指标", 32880)}),
                 Popup("分类股", {Item("分时走势图", 32881), Item("买卖力道", 32882),
                                  Item("量比指标", 32883)}),
                 Popup("板块股", {Item("分时走势图", 32887), Item("买卖力道", 32888),
                                  Item("量比指标", 32889)}),
                 Popup("商品顺序", {Item("分时走势图", 32884), Item("买卖力道", 32885),
                                    Item("量比指标", 32886)})}),
          Popup("技术分析",
                {MainPeriods("自选股", {32823, 32824, 32825, 32826, 32827, 32828, 32829}),
                 MainPeriods("指数类", {32830, 32831, 32832, 32898, 32833, 32834, 32835}),
                 MainPeriods("分类股", {32836, 32837, 32838, 32899, 32839, 32840, 32841}),
                 MainPeriods("板块股", {32842, 32843, 32844, 32900, 32845, 32846, 32847}),
                 MainPeriods("商品顺序", {32848, 32849, 32850, 32901, 32851, 32852, 32853})}),
          Popup("多股同列", {Item("自选股", 32854), Item("分类股", 32855), Item("板块股", 32856),
                             Item("商品顺序", 32857)}),
          Popup("特别报道", {Item("涨跌幅排名", 32858), Item("成交价震幅排名", 32859),
                             Item("成交量排名", 32785), Item("成交量变化(量比)排名", 32786),
                             Item("资金流向排名", 32792), Item("买卖量差(委比)排名", 32793),
                             Item("综合指标排名", 32794)}),
          Popup("公告信息", {Item("上海证交所信息", 32795), Item("深圳证交所信息", 32796),
                             Item("券商信息1", 32797), Item("券商信息2", 32894),
                             Item("金融资讯\tF11", 32798), Item("创业板市场公告", 33103),
                             Item("紧急公告", 32907), Separator(), Item("上市公司详细资料", 32926),
                             Item("塔维克网页", 32921), Item("券商网页", 32922)}),
          Popup("系统工具",
                {Item("通讯设置", 32799), Item("设定自选股", 32800), Item("设定浮动盈亏", 33108),
                 Item("下单\tF12", 32860), Separator(), Item("连接主站[&C]", 32771),
                 Item("断开连接[&D]", 32772), Item("重新初始化", 33100), Separator(),
                 Item("代码框", 32909), Item("视窗风格", 32778), Item("工具条", 59392),
                 Item("设置自动翻屏的选项", 33104), Item("国债利息表\tCtrl+A", 33107),
                 Item("导出数据...\tCtrl+S", 33120), Separator(), Item("网上交易风险揭示书", 33106),
                 Item("关于...", 57664), Item("退出系统", 57665)}),
      },
  };
}

// The menu page's tree: entry 0 of every level is its header.
MenuTemplate MenuPageTree() {
  // This header text is shared by the four 即时分析 sub-pop-ups. Header strings are passed through
  // unchanged as item text.
  const char* const kTrendHeader = "1;-1;curcenvcerhf;个股当日个股即时分析";
  // Builds one 即时分析 pop-up: the header, then three trend commands in a fixed order. Callers pass
  // the same three ids as the matching pop-up in the window menu; for example, 自选股 gets 32878,
  // 32879 and 32880.
  const auto trend = [&](const char* text, unsigned first, unsigned second, unsigned third) {
    return Popup(text, {Item(kTrendHeader, 0), Item("１．分时走势图", first),
                        Item("２．买卖力道", second), Item("３．量比指标", third)});
  };
  // These captions serve only the 自选股 period list, and the other four lists use periods. Both hold
  // seven entries, matching the seven ids that each PagePeriods call passes.
  const std::vector<const char*> user_periods = {"１．　５分钟", "２．１５分钟", "３．３０分钟",
                                                 "４．６０分钟", "５．日　　线", "７．周　　线",
                                                 "８．月　　线"};
  const std::vector<const char*> periods = {"１．　５分钟", "２．１５分钟", "３．３０分钟",
                                            "４．６０分钟", "５．日　　线", "６．周　　线",
                                            "７．月　　线"};
  // The leading 130 is this template's id. At the top level, entry 0 is a header with command 0,
  // followed by nine numbered entries; the last of these is a plain item sending 57665, the same
  // command as the window menu's last item.
  return {
      130,
      {
          Item("1;-1;curcenvcerhf;弈澜网上股票交易分析系统", 0),
          Popup("１．大盘分析", {Item("2;10;curcenvcecolrhf;大盘分析", 0),
                                 Item("　１．上证180指数", 32777),
                                 Item("　２．上证走势", 32779),
                                 Item("　３．上证领先指标", 32780),
                                 Item("　４．上证Ａ股走势", 32781),
                                 Item("　５．上证Ｂ股走势", 32782),
                                 Item("　６．上证ＡＤＬ指标", 32773),
                                 Item("　７．上证多空指标", 32774),
                                 Item("　８．上证买卖力道", 32775),
                                 Item("　９．上证分类指数走势", 32776),
                                 Item("１０．深证综指走势", 32802),
                                 Item("１１．深证成指走势", 32805),
                                 Item("１２．深证领先指标", 32806),
                                 Item("１３．深证Ａ股走势", 32807),
                                 Item("１４．深证Ｂ股走势", 32808),
                                 Item("１５．深证ＡＤＬ指标", 32809),
                                 Item("１６．深证多空指标", 32810),
                                 Item("１７．深证买卖力道", 32811),
                                 Item("１８．深证分类指数走势", 32812),
                                 Item("１９．上证深证走势", 32895),
                                 Item("２０．创业指数走势", 33102)}),
          Popup("２．报价分析", {Item("1;-1;curcenvcerhf;报价分析", 0), Item("１．自选股", 32814),
                                 Item("２．分类股", 32815), Item("３．板块股", 32818),
                                 Item("４．商品顺序", 32817)}),
          Popup("３．即时分析",
                {Item("1;-1;curcenvcerhf;即时分析", 0), trend("１．自选股", 32878, 32879, 32880),
                 trend("２．分类股", 32881, 32882, 32883), trend("３．板块股", 32887, 32888, 32889),
                 trend("４．商品顺序", 32884, 32885, 32886)}),
          Popup("４．技术分析", {Item("1;-1;curcenvcerhf;技术分析", 0),
                                 PagePeriods("１．自选股", "1;-1;curcenvcerhf;自选股", user_periods,
                                             {32823, 32824, 32825, 32826, 32827, 32828, 32829}),
                                 PagePeriods("２．指数类", "1;-1;curcenvcerhf;指数类", periods,
                                             {32830, 32831, 32832, 32898, 32833, 32834, 32835}),
                                 PagePeriods("３．分类股", "1;-1;curcenvcerhf;分类股", periods,
                                             {32836, 32837, 32838, 32899, 32839, 32840, 32841}),
                                 PagePeriods("４．板块股", "1;-1;curcenvcerhf;板块股", periods,
                                             {32842, 32843, 32844, 32900, 32845, 32846, 32847}),
                                 PagePeriods("５．商品顺序", "1;-1;curcenvcerhf;商品顺序", periods,
                                             {32848, 32849, 32850, 32901, 32851, 32852, 32853})}),
          Popup("５．多股同列", {Item("1;-1;curcenvcerhf;多股同列", 0), Item("１．自选股", 32854),
                                 Item("２．分类股", 32855), Item("３．板块股", 32856),
                                 Item("４．商品顺序", 32857)}),
          Popup("６．特别报道",
                {Item("1;-1;curcenvcerhf;特别报道", 0), Item("　１．涨跌幅排名", 32858),
                 Item("　２．成交价震幅排名", 32859), Item("　３．成交量排名", 32785),
                 Item("　４．成交量变化(量比)排名", 32786), Item("　５．资金流向排名", 32792),
                 Item("　６．买卖量差(委比)排名", 32793), Item("　７．综合指标排名", 32794)}),
          Popup("７．公告信息",
                {Item("1;-1;curcenvcerhf;公告信息", 0), Item("１．上海证交所信息", 32795),
                 Item("２．深圳证交所信息", 32796), Item("３．创业板市场公告", 33103),
                 Item("４．券商信息１", 32797), Item("５．券商信息２", 32894),
                 Item("６．金融资讯", 32798), Item("７．紧急公告", 32907)}),
          Popup("８．系统工具", {Item("1;-1;curcenvcerhf;系统工具", 0), Item("１．通讯设置", 32799),
                                 Item("２．设定自选股", 32800), Item("４．下单", 32860),
                                 Item("５．连接主站[&C]", 32771), Item("６．断开连接[&D]", 32772)}),
          Item("９．退出系统", 57665),
      },
  };
}

}  // namespace

// The vector holds the window menu, the page pop-up and the page tree in that order, with ids 2,
// 120 and 130.
const std::vector<MenuTemplate>& Menus() {
  // This is a function-local static, so the templates are built on the first call and the same
  // vector is returned afterwards.
  static const std::vector<MenuTemplate> menus = {
      MainMenu(),
      // The page's pop-up menu: one pop-up whose items every page handles.
      {120,
       {MenuItem{"页面",
                 0,
                 {
                     MenuItem{"返回[&B]", 32896, {}},
                     MenuItem{},
                     MenuItem{"分时/日线(F5)", 32910, {}},
                     MenuItem{"分析周期(F8)", 32911, {}},
                     MenuItem{"个股资料(F10)", 32912, {}},
                     MenuItem{},
                     MenuItem{"选择", 32916, {}},
                     MenuItem{"直线", 32915, {}},
                     MenuItem{"黄金分割线", 32917, {}},
                     MenuItem{"上下甘线", 32918, {}},
                     MenuItem{"平行线", 32919, {}},
                     MenuItem{"矩形", 32920, {}},
                 }}}},
      MenuPageTree(),
  };
  return menus;
}

// Each entry is a key, its modifier bits and a command. The modifiers are OR-ed flags, so Home's
// 1|2|4 = 7 needs Control, Alt and Shift held together, while F11's 0 needs none. Commands 33107,
// 33120 and 32798 are the ones the window menu labels Ctrl+A, Ctrl+S and F11; 32908 appears on no
// menu in this file.
std::span<const AcceleratorEntry> Accelerators() {
  // Virtual keys: 'A' 0x41, 'S' 0x53, F11 0x7A, Home 0x24.
  static constexpr AcceleratorEntry kAccelerators[] = {
      {0x41, kAccelControl, 33107},
      {0x53, kAccelControl, 33120},
      {0x7A, 0, 32798},
      {0x24, kAccelControl | kAccelAlt | kAccelShift, 32908},
  };
  // The span views the static constexpr array, so it stays valid after return.
  return kAccelerators;
}

}  // namespace yilan::resources
