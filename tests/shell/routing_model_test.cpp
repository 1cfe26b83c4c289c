// The navigation rules without windows: replacement of the active page, menu commands, function
// keys, the code box and its list, and the menu tree of resource 130.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "host/virtual_keys.h"
#include "resources/resource_data.h"
#include "shell/code_box.h"
#include "shell/menu_tree.h"
#include "shell/page_routing.h"
#include "tools/code_table_fixture.h"

namespace yilan::shell {
namespace {

using pages::PageDescriptor;
using protocol::CodeRecord;
using protocol::SecurityCode;
using yilan::testing::Rec;

// Builds a page descriptor for the cases. The code is set only for a non-empty text, but the type
// is written afterwards in both branches, so a descriptor such as D(114, 0x8100, 0x11) carries a
// market with no code, and D(114, 0x8200, 2) carries 2 in that field.
PageDescriptor D(int32_t kind, int32_t param = 0, protocol::SecurityType type = 0,
                 std::string_view code = "") {
  PageDescriptor d;
  d.kind = kind;
  d.param = param;
  if (!code.empty()) d.code = SecurityCode::Make(type, code);
  d.code.type = type;
  return d;
}

// Shanghai: nine indices (上证180 at position 8), two A shares (one shares its code characters
// with a Shenzhen stock); Shenzhen: 深证成指 and 创业指数, two A shares, a growth-board stock.
protocol::CodeTable MakeTable(bool growth_board) {
  // Every Shanghai index has type 0x10 and every Shanghai A share has type 0x11. "000009" is also
  // a Shenzhen code (type 0x21), and "000001" appears in both markets as an index and as a stock.
  // The search and F1 cases depend on these overlaps.
  std::vector<CodeRecord> sh = {
      Rec(0x10, "000001", "上证指数", "SZZS"), Rec(0x10, "000002", "上证Ａ股", "SZAG"),
      Rec(0x10, "000003", "上证Ｂ股", "SZBG"), Rec(0x10, "000004", "工业指数", "GYZS"),
      Rec(0x10, "000005", "商业指数", "SYZS"), Rec(0x10, "000006", "地产指数", "DCZS"),
      Rec(0x10, "000007", "公用指数", "GYZS"), Rec(0x10, "000008", "综合指数", "ZHZS"),
      Rec(0x10, "000010", "上证180", "SZ18"),  Rec(0x11, "600000", "浦发银行", "PFYH"),
      Rec(0x11, "600001", "邯郸钢铁", "HDGT"), Rec(0x11, "000009", "沪九号", "HJH"),
  };
  std::vector<CodeRecord> sz = {
      Rec(0x20, "399001", "深证成指", "SZCZ"),
      Rec(0x20, "399006", "创业指数", "CYZS"),
      Rec(0x21, "000001", "平安银行", "PAYH"),
      Rec(0x21, "000009", "中国宝安", "ZGBA"),
  };
  // The growth-board record is only added on request. The final argument below follows the size of
  // sz: 4, or 5 with this record.
  if (growth_board) sz.push_back(Rec(0x24, "300001", "特锐德", "TRD"));
  return yilan::testing::BuildCodeTable(sh, sz, 4, growth_board ? 5 : 4);
}

// --- replacing or keeping the active page

TEST(PageRouting, ReplacementRule) {
  // count is the number of pages open. previous is the decision passed in from the earlier call,
  // and replaced is the expected answer.
  struct Case {
    int count;
    PageDescriptor active, next;
    bool previous, replaced;
  };
  // With three or more pages, every case here with previous true keeps the active page. Every case
  // with previous false replaces it, except the step from 114/0x300 to kind 100.
  const Case cases[] = {
      // Fewer than three pages: same kind or index trend for index trend replaces.
      {2, D(17), D(26), false, true},
      {2, D(114, 0x300), D(114, 0x500), false, true},
      {2, D(17), D(114, 0x300), false, false},
      {2, D(17), D(114, 0x300), true, true},  // the previous decision stays
      {1, D(1), D(17), false, false},
      // Three or more: kept only for the detail pages opened from a list.
      {3, D(114, 0x300), D(100, 0x300), false, false},
      {3, D(26), D(80, 96), true, false},
      {3, D(26), D(80, 97), false, true},
      {3, D(272, 0x140), D(96, 0x130), true, false},
      {3, D(114, 0x300), D(96, 0x330), true, false},
      {3, D(114, 0x8200, 2), D(96, 0x230), true, false},
      {3, D(115, 0x700), D(96, 0x730), true, false},
      {3, D(114, 0x100), D(96, 0x130), false, true},
      {3, D(114, 0x500), D(96, 0x530), false, true},
      {4, D(17), D(26), false, true},
  };
  // On a failure the message names the page count and both kind/param pairs, so the failing row
  // can be found among the cases.
  for (const Case& c : cases) {
    EXPECT_EQ(ReplacesActivePage(c.count, c.active, c.next, c.previous), c.replaced)
        << c.count << " pages, " << c.active.kind << "/" << c.active.param << " -> " << c.next.kind
        << "/" << c.next.param;
  }
}

// --- menu commands

TEST(PageRouting, MenuCommands) {
  // chooser is true when the command opens a chooser before the page. chooser_param is the value
  // the chooser receives; it is 0 when no chooser is used.
  struct Case {
    unsigned command;
    PageDescriptor active;
    PageDescriptor page;
    bool chooser;
    int32_t chooser_param;
  };
  // This is a type-0x11 code with empty text. The pages switched in place must keep the active
  // page's code, so the expected pages copy it.
  const SecurityCode keep = SecurityCode::Make(0x11, "");
  PageDescriptor ranking = D(272, 0x140);
  ranking.code = keep;
  PageDescriptor switched = D(272, 0x148);
  switched.code = keep;
  // The 0x8000 bit of the active param survives the switch. Command 32794 gives param 0x14A from
  // page 1, and 0x14A | 0x8000 gives 0x814A here.
  PageDescriptor hot_report = D(114, 0x8100);
  hot_report.code = keep;
  PageDescriptor hot_combined = D(272, 0x814A);
  hot_combined.code = keep;
  // The chooser param does not simply follow the page param. For example, 32878 opens 96/0x330
  // with chooser 0x8300, while 32883 opens 96/0x132 with 0x100.
  const Case cases[] = {
      {32779, D(1), D(17), false, 0},
      {32777, D(1), D(16), false, 0},
      {33102, D(1), D(35), false, 0},
      {32812, D(1), D(33), false, 0},
      {32814, D(1), D(114, 0x300), false, 0},
      {32817, D(1), D(114, 0x500), false, 0},
      {32815, D(1), D(114, 0x100), true, 0x100},
      {32818, D(1), D(114, 0x200), true, 0x200},
      {32878, D(1), D(96, 0x330), true, 0x8300},
      {32883, D(1), D(96, 0x132), true, 0x100},
      {32884, D(1), D(96, 0x530), true, 0x8500},
      {32889, D(1), D(96, 0x232), true, 0x200},
      {32823, D(1), D(99, 0x301), true, 0x600},
      {32826, D(1), D(99, 0x304), true, 0x600},
      {32899, D(1), D(99, 0x104), true, 0x600},
      {32853, D(1), D(99, 0x507), true, 0x600},
      {32898, D(1), D(52, 0x404), true, 0x600},
      {32835, D(1), D(52, 0x407), true, 0x600},
      {32854, D(1), D(256, 0x300), false, 0},
      {32856, D(1), D(256, 0x200), true, 0x200},
      {32858, D(1), D(272, 0x140), true, 0x100},
      {32794, D(1), D(272, 0x14A), true, 0x100},
      // On a ranking or report of a category list the ranking switches in place; the user
      // list (0x300) shares bit 0x100 but has no category, so it goes through the chooser.
      {32792, ranking, switched, false, 0},
      {32792, D(114, 0x300), D(272, 0x148), true, 0x100},
      {32794, hot_report, hot_combined, false, 0},
      {32792, D(114, 0x8200), D(272, 0x148), true, 0x100},
      {32795, D(1), D(80, 97), false, 0},
      {32798, D(1), D(80, 101), false, 0},
      {33103, D(1), D(80, 103), false, 0},
      {32907, D(1), D(80, 102), false, 0},
  };
  for (const Case& c : cases) {
    // Every command here opens a page from the same plain active page D(1), except the in-place
    // ranking cases.
    const std::optional<CommandRoute> r = RouteMenuCommand(c.command, c.active);
    // This is an ASSERT because the checks below dereference r; a command without a route would
    // otherwise be read through an empty optional.
    ASSERT_TRUE(r.has_value()) << c.command;
    EXPECT_EQ(r->page, c.page) << c.command << ": " << r->page.kind << "/" << std::hex
                               << r->page.param;
    EXPECT_EQ(r->through_chooser, c.chooser) << c.command;
    EXPECT_EQ(r->chooser_param, c.chooser_param) << c.command;
  }
  // The four unnamed rankings (68..71) have no request type and open nothing.
  for (unsigned other :
       {32771u, 32799u, 103u, 32926u, 57665u, 0u, 32787u, 32788u, 32789u, 32791u}) {
    // Each of these ids, the ranking commands among them, must give no route at all, not a route
    // to an empty page.
    EXPECT_FALSE(RouteMenuCommand(other, D(1)).has_value()) << other;
  }
}

// --- function keys

TEST(PageRouting, FunctionKeys) {
  // This table has no growth-board record, so the End/Home walk sees only the index trends that
  // have one.
  const protocol::CodeTable codes = MakeTable(false);
  using namespace host;
  struct Case {
    unsigned vk;
    PageDescriptor from;
    std::optional<PageDescriptor> to;
  };
  // F5 adds this offset when it opens a K-line. For example, from 96/0x330 the target is 99 with
  // param 0x305 + kMacd.
  const int32_t kMacd = kMacdParam;
  // F1 picks the composite index of the page's market: 000001/0x10 from 17 and 399001/0x20 from
  // 26. F5 back from 52/0x405 swaps the low byte to 0x30, giving 0x430; it opens the trend 17 for
  // 000001 but kind 96 for the industry index 000004.
  const Case cases[] = {
      {VK_F1, D(17), D(53, 0, 0x10, "000001")},
      {VK_F1, D(26), D(53, 0, 0x20, "399001")},
      {VK_F1, D(24), std::nullopt},
      {VK_F1, D(54, 0, 0x10, "000001"), D(53, 0, 0x10, "000001")},
      {VK_F1, D(96, 0x330, 0x11, "600000"), D(97, 0x330, 0x11, "600000")},
      {VK_F1, D(98, 0x330, 0x11, "600000"), D(97, 0x330, 0x11, "600000")},
      {VK_F1, D(99, 0x305, 0x11, "600000"), D(100, 0x305, 0x11, "600000")},
      {VK_F1, D(52, 0x405, 0x10, "000001"), D(55, 0x405, 0x10, "000001")},
      {VK_F1, D(1), std::nullopt},
      {VK_F2, D(19), D(54, 0, 0x10, "000002")},
      {VK_F2, D(53, 0, 0x10, "000001"), D(54, 0, 0x10, "000001")},
      // F2 takes every index page, the classified and combined trends too.
      {VK_F2, D(24), D(54, 0, 0x10, "000001")},
      {VK_F2, D(33), D(54, 0, 0x20, "399001")},
      {VK_F2, D(34), D(54, 0, 0x10, "000001")},
      {VK_F2, D(97, 0x130, 0x11, "600000"), D(98, 0x130, 0x11, "600000")},
      {VK_F2, D(98, 0x130, 0x11, "600000"), std::nullopt},
      {VK_F3, D(114, 0x300), D(18)},
      {VK_F3, D(1), std::nullopt},
      {VK_F4, D(17), D(27)},
      {VK_F5, D(17), D(52, 0x405 + kMacd, 0x10, "000001")},
      // Back from the K-line of an index: its trend, with the list bits of the param.
      {VK_F5, D(52, 0x405, 0x10, "000001"), D(17, 0x430, 0x10, "000001")},
      {VK_F5, D(52, 0x405, 0x10, "000004"), D(96, 0x430, 0x10, "000004")},
      {VK_F5, D(96, 0x330, 0x11, "600000"), D(99, 0x305 + kMacd, 0x11, "600000")},
      {VK_F5, D(99, 0x503, 0x11, "600000"), D(96, 0x530, 0x11, "600000")},
      {VK_F5, D(114, 0x300), std::nullopt},
      {VK_F6, D(26), D(114, 0x300)},
      {VK_F6, D(1), std::nullopt},
      {VK_F7, D(17), D(26)},
      {VK_F7, D(24), D(33)},
      {VK_F7, D(33), D(24)},
      {VK_F7, D(34), std::nullopt},
      {VK_F10, D(98, 0x130, 0x11, "600000"), D(80, 96, 0x11, "600000")},
      {VK_F10, D(114, 0x300), std::nullopt},
      // End and Home walk the index trends that have an index record, wrapping.
      {VK_END, D(35), D(16)},
      {VK_HOME, D(16), D(35)},
      {VK_END, D(24), D(26)},  // 25 (深证综指) has no record here
      {VK_HOME, D(26), D(24)},
      // ... and the rankings 64..67, 72..74.
      {VK_END, D(272, 0x143), D(272, 0x148)},
      {VK_HOME, D(272, 0x148), D(272, 0x143)},
      {VK_END, D(272, 0x14A), D(272, 0x140)},
      {VK_HOME, D(272, 0x140), D(272, 0x14A)},
      {VK_END, D(272, 0x145), D(272, 0x148)},
      {VK_END, D(114, 0x300), std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case looks the target up against the shared table, because several keys resolve to a
    // concrete index record from it.
    const std::optional<PageDescriptor> to = FunctionKeyTarget(c.vk, c.from, codes);
    // Asserting presence first keeps *c.to from being read when the case expects nothing.
    ASSERT_EQ(to.has_value(), c.to.has_value())
        << "key " << c.vk << " on " << c.from.kind << "/" << std::hex << c.from.param;
    if (to) {
      EXPECT_EQ(*to, *c.to) << "key " << c.vk << " on " << c.from.kind << ": got " << to->kind
                            << "/" << std::hex << to->param << " " << to->code.Text();
    }
  }
  // Without a code table no index trend has a record: End and Home go nowhere.
  EXPECT_FALSE(FunctionKeyTarget(VK_END, D(17), protocol::CodeTable()).has_value());
}

// --- the code box

TEST(CodeBox, TypingKeepsSixCharactersAndBackspaceRemovesWholeCharacters) {
  CodeBox box;
  // Seven digits are typed one by one. The seventh is refused, which leaves the six-digit 600000.
  for (char c : std::string("6000001")) box.Append(std::string(1, c));
  EXPECT_EQ(box.text(), "600000");
  // Carriage return and escape are not stored, so the text stays unchanged.
  EXPECT_FALSE(box.Append("\r"));
  EXPECT_FALSE(box.Append(std::string(1, '\x1b')));
  EXPECT_TRUE(box.Backspace());
  EXPECT_EQ(box.text(), "60000");
  box.Clear();
  // One GBK character is two bytes but counts as one character, so "a" plus five of them fills the
  // six places with 11 bytes.
  const std::string zhong = base::Utf8ToGbk("中");
  EXPECT_TRUE(box.Append("a"));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(box.Append(zhong)) << "character " << i + 2;
  EXPECT_EQ(box.text(), "a" + zhong + zhong + zhong + zhong + zhong);
  EXPECT_FALSE(box.Append(zhong)) << "a seventh character is refused";
  EXPECT_FALSE(box.Append("b"));
  EXPECT_TRUE(box.Backspace());
  EXPECT_EQ(box.text(), "a" + zhong + zhong + zhong + zhong);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(box.Backspace());
  // The six backspaces above empty the box, and a backspace on an empty box reports false.
  EXPECT_FALSE(box.Backspace());
  // A name of four Chinese characters is typed whole.
  const std::string name = base::Utf8ToGbk("浦江银行");
  // Each two-byte slice is one GBK character, so the four characters take four appends and all
  // succeed.
  for (size_t i = 0; i < name.size(); i += 2) EXPECT_TRUE(box.Append(name.substr(i, 2)));
  EXPECT_EQ(box.text(), name);
}

// In these cases, a seventh character of 1 selects market 0x1F, 2 selects 0x2F, and any other
// seventh character leaves the market at 0. Text shorter than seven characters sets no market.
TEST(CodeBox, EnteredTextKeepsSixCharactersAndTakesTheSeventhAsMarket) {
  struct Case {
    std::string in, text;
    protocol::SecurityType market;
  };
  const Case cases[] = {{"600000", "600000", 0},
                        {"0000012", "000001", 0x2F},
                        {"0000011", "000001", 0x1F},
                        {"000001x99", "000001", 0},
                        {"12", "12", 0},
                        // Six characters, not six bytes, before the selector.
                        {base::Utf8ToGbk("浦江银行AB2"), base::Utf8ToGbk("浦江银行AB"), 0x2F},
                        {base::Utf8ToGbk("上海浦江银行1"), base::Utf8ToGbk("上海浦江银行"), 0x1F}};
  for (const Case& c : cases) {
    CodeBox box;
    // A new box per case keeps an earlier market from carrying over.
    box.Enter(c.in);
    EXPECT_EQ(box.text(), c.text) << c.in;
    EXPECT_EQ(box.market(), c.market) << c.in;
  }
}

// Single and double digits are fixed shortcuts, while other text falls back to a search. For
// example, "61".."66" open 272 with param 320 (0x140) and "81".."87" with 330 (0x14A), and the
// second digit picks the type.
TEST(CodeBox, HotCodes) {
  using K = CodeAction::Kind;
  struct Case {
    std::string text;
    K kind;
    PageDescriptor page;
    unsigned key;
  };
  const Case cases[] = {
      {"0", K::kMenu, {}, 0},
      {"1", K::kPage, D(114, 0x8100, 0x11), 0},
      {"4", K::kPage, D(114, 0x8100, 0x22), 0},
      {"5", K::kPage, D(114, 0x8100, 0x13), 0},
      {"7", K::kPage, D(114, 0x8100, 0x24), 0},
      {"8", K::kPage, D(115, 0x700), 0},
      {"9", K::kSearch, {}, 0},
      {"01", K::kKey, {}, host::VK_F1},
      {"07", K::kKey, {}, host::VK_F7},
      {"10", K::kKey, {}, host::VK_F10},
      {"51", K::kPage, D(114, 0x8200, 1), 0},
      {"58", K::kPage, D(114, 0x8200, 8), 0},
      {"59", K::kSearch, {}, 0},
      {"61", K::kPage, D(272, 320, 0x11), 0},
      {"66", K::kPage, D(272, 320, 0x23), 0},
      {"71", K::kPage, D(80, 97), 0},
      {"77", K::kPage, D(80, 103), 0},
      {"81", K::kPage, D(272, 330, 0x11), 0},
      {"87", K::kPage, D(272, 330, 0x24), 0},
      {"a", K::kSearch, {}, 0},
      {"pf", K::kSearch, {}, 0},
      {"600", K::kSearch, {}, 0},
  };
  for (const Case& c : cases) {
    const CodeAction a = ResolveHotCode(c.text);
    EXPECT_EQ(a.kind, c.kind) << c.text;
    // Only the field that matters for the kind is compared. Menu and search cases leave page and
    // key unchecked.
    if (c.kind == K::kPage) {
      EXPECT_EQ(a.page, c.page) << c.text;
    }
    if (c.kind == K::kKey) {
      EXPECT_EQ(a.key, c.key) << c.text;
    }
  }
}

TEST(CodeBox, SearchByCodeThenAbbreviationThenNameWithinTheMarket) {
  const protocol::CodeTable codes = MakeTable(false);
  // A failed search returns -1, which is mapped to "-" so the expectation fails readably instead
  // of dereferencing a missing record.
  const auto code_of = [&](int i) {
    return i < 0 ? std::string("-") : codes.Record(i)->code.Text();
  };
  // The same guard applies to the type: a missing record gives 0, which no record here has.
  const auto type_of = [&](int i) { return i < 0 ? 0 : codes.Record(i)->code.type; };
  EXPECT_EQ(code_of(SearchSecurity(codes, "600000", 0)), "600000");
  EXPECT_EQ(code_of(SearchSecurity(codes, "pfyh", 0)), "600000") << "lower case abbreviation";
  EXPECT_EQ(code_of(SearchSecurity(codes, "PFYH", 0)), "600000");
  EXPECT_EQ(code_of(SearchSecurity(codes, base::Utf8ToGbk("平安银行"), 0)), "000001");
  EXPECT_EQ(type_of(SearchSecurity(codes, base::Utf8ToGbk("平安银行"), 0)), 0x21);
  // Both markets: Shanghai's record with the same characters comes first.
  EXPECT_EQ(type_of(SearchSecurity(codes, "000009", 0)), 0x11);
  // Selector 0x2F limits the search to Shenzhen, so the 0x21 stock wins over Shanghai's 0x11
  // record.
  EXPECT_EQ(type_of(SearchSecurity(codes, "000009", 0x2F)), 0x21);
  // Selector 0x1F limits it to Shanghai, where "000001" is the 0x10 index, not Shenzhen's 0x21
  // bank.
  EXPECT_EQ(type_of(SearchSecurity(codes, "000001", 0x1F)), 0x10);
  EXPECT_EQ(SearchSecurity(codes, "600000", 0x2F), -1) << "not in Shenzhen";
  EXPECT_EQ(SearchSecurity(codes, "999999", 0), -1);
  // Empty text matches nothing, rather than the first record.
  EXPECT_EQ(SearchSecurity(codes, "", 0), -1);
  EXPECT_EQ(SearchSecurity(protocol::CodeTable(), "600000", 0), -1) << "no table yet";
}

TEST(CodeBox, FoundSecurityOpensByTheActivePage) {
  const protocol::CodeTable codes = MakeTable(false);
  // These dereferences rely on all three codes being in MakeTable; a -1 here would not be a valid
  // record.
  const CodeRecord& stock = *codes.Record(SearchSecurity(codes, "600000", 0));
  const CodeRecord& composite = *codes.Record(SearchSecurity(codes, "000001", 0x10));
  const CodeRecord& industry = *codes.Record(SearchSecurity(codes, "000004", 0x10));
  struct Case {
    PageDescriptor active;
    const CodeRecord* record;
    PageDescriptor target;
  };
  // From page 1, the stock and the industry index open 96/0x30, but the composite index opens its
  // trend 17. A list page ORs its param in (0x300 to 0x330), K-lines keep their param and switch
  // between 99 for stocks and 52 for indices, and the trend 96 sends the composite to 17.
  const Case cases[] = {
      {D(1), &stock, D(96, 0x30, 0x11, "600000")},
      {D(1), &composite, D(17)},
      {D(1), &industry, D(96, 0x30, 0x10, "000004")},
      {D(114, 0x300), &stock, D(96, 0x330, 0x11, "600000")},
      {D(99, 0x305, 0x11, "600001"), &stock, D(99, 0x305, 0x11, "600000")},
      {D(99, 0x305, 0x11, "600001"), &composite, D(52, 0x305, 0x10, "000001")},
      {D(52, 0x402, 0x10, "000004"), &stock, D(99, 0x402, 0x11, "600000")},
      {D(52, 0x402, 0x10, "000004"), &composite, D(52, 0x402, 0x10, "000001")},
      {D(96, 0x531, 0x11, "600001"), &stock, D(96, 0x531, 0x11, "600000")},
      {D(96, 0x531, 0x11, "600001"), &composite, D(17)},
  };
  for (const Case& c : cases) {
    const PageDescriptor t = SecurityTarget(codes, *c.record, c.active);
    EXPECT_EQ(t, c.target) << "from " << c.active.kind << " " << c.record->code.Text() << ": got "
                           << t.kind << "/" << std::hex << t.param;
  }
}

TEST(CodeBox, ListHoldsFixedEntriesTwoPerSecurityAndTheIndicators) {
  const std::vector<std::pair<std::string, std::string>> indicators = {{"MACD", "1"}};
  // With no table, no flag and no indicators, only the fixed entries are built, 42 of them from
  // the main menu to the last bond report.
  const std::vector<CodeListEntry> empty = BuildCodeList(nullptr, false, {});
  ASSERT_EQ(empty.size(), 42u);
  EXPECT_EQ(base::GbkToUtf8(empty[0].text), "0\t主  菜  单");
  EXPECT_EQ(base::GbkToUtf8(empty.back().text), "86\t深债综和");
  const protocol::CodeTable with_growth = MakeTable(true);
  const std::vector<CodeListEntry> full = BuildCodeList(&with_growth, true, indicators);
  // The flag adds four fixed entries (46 in all, the growth-board report among them). Each record
  // adds two entries, its code and its abbreviation, and the one indicator adds the last.
  ASSERT_EQ(full.size(), 46u + 2u * with_growth.records().size() + 1u);
  EXPECT_EQ(base::GbkToUtf8(full[42].text), "7\t创业报价");
  EXPECT_EQ(base::GbkToUtf8(full[46].text), "000001\t上证指数");
  EXPECT_EQ(base::GbkToUtf8(full[47].text), "SZZS\t上证指数");
  // The abbreviation entry points back at its record; 0 is the first record, 上证指数.
  EXPECT_EQ(full[47].record, 0);
  EXPECT_EQ(full.back().text, "MACD\t1");
  // The first entry that begins with the text, letters without case.
  EXPECT_EQ(base::GbkToUtf8(full[FindListEntry(full, "6000")].text), "600000\t浦发银行");
  EXPECT_EQ(base::GbkToUtf8(full[FindListEntry(full, "pf")].text), "PFYH\t浦发银行");
  // "0" is matched by the first fixed entry before any code beginning with 0.
  EXPECT_EQ(FindListEntry(full, "0"), 0);
  EXPECT_EQ(base::GbkToUtf8(full[FindListEntry(full, "5")].text), "5\t上债报价");
  EXPECT_EQ(FindListEntry(full, "qqq"), -1);
  // Empty text finds nothing, although every entry trivially begins with it.
  EXPECT_EQ(FindListEntry(full, ""), -1);
}

// --- the menu tree

TEST(MenuTree, HeaderFields) {
  // The header text is columns;rows;flag letters;title. Unreadable numbers give 0, a missing title
  // gives three spaces, and any further semicolons stay in the title ("a;b").
  struct Case {
    std::string text;
    int columns, rows;
    uint16_t flags;
    std::string title;
  };
  // The first two cases differ only by "col", which isolates it as 0x1000. "CUR" and "cur" both
  // give 0x100, and "cen" is still found among other letters as 0x2000.
  const Case cases[] = {
      {"2;10;curcenvcecolrhf;大盘分析", 2, 10, 0x100 | 0x2000 | 0x4000 | 0x1000 | 0x8000,
       "大盘分析"},
      {"1;-1;curcenvcerhf;报价分析", 1, -1, 0x100 | 0x2000 | 0x4000 | 0x8000, "报价分析"},
      {"3;0;InvCdfMul;", 3, 0, 0x200 | 0x400 | 0x800, ""},
      {"1;-1;CUR", 1, -1, 0x100, "   "},
      {"", 0, 0, 0, "   "},
      {"x;;xxcenxx;a;b", 0, 0, 0x2000, "a;b"},
  };
  for (const Case& c : cases) {
    const MenuHeader h = ParseMenuHeader(c.text);
    EXPECT_EQ(h.columns, c.columns) << c.text;
    EXPECT_EQ(h.rows, c.rows) << c.text;
    EXPECT_EQ(h.flags, c.flags) << c.text;
    EXPECT_EQ(h.title, c.title) << c.text;
  }
}

// The fallback is a static empty template and ADD_FAILURE, so a missing resource fails the test
// without returning a dangling reference. The size assertion that follows then stops the test.
const base::MenuTemplate& MenuTreeResource() {
  for (const base::MenuTemplate& m : resources::Menus()) {
    if (m.id == 130) return m;
  }
  static const base::MenuTemplate none;
  ADD_FAILURE() << "no menu 130";
  return none;
}

TEST(MenuTree, ResourceLevelsAndPaths) {
  const std::vector<base::MenuItem>& top = MenuTreeResource().items;
  // Item 0 is the header, so ten items give nine shown entries.
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(ParseMenuHeader(top[0].text).title, "弈澜网上股票交易分析系统");
  const std::vector<std::string> shown = MenuLevelTexts(top);
  ASSERT_EQ(shown.size(), 9u);
  EXPECT_EQ(base::GbkToUtf8(shown[0]), "１．大盘分析");
  EXPECT_EQ(base::GbkToUtf8(shown[8]), "９．退出系统");

  // Paths are 1-based over the shown entries, so {1} opens the submenu of the first entry.
  const int dapan[] = {1};
  const std::vector<base::MenuItem>* level = MenuLevelAt(top, dapan);
  ASSERT_NE(level, nullptr);
  const MenuHeader h = ParseMenuHeader((*level)[0].text);
  EXPECT_EQ(h.columns, 2);
  EXPECT_EQ(h.rows, 10);
  const std::vector<std::string> entries = MenuLevelTexts(*level);
  ASSERT_EQ(entries.size(), 20u);
  EXPECT_EQ(base::GbkToUtf8(entries[0]), "　１．上证180指数");
  EXPECT_EQ(base::GbkToUtf8(entries[19]), "２０．创业指数走势");
  // The header shifts the index by one, so item 20 is the 20th entry. Its command 33102 opens the
  // trend 35 in the MenuCommands cases.
  EXPECT_EQ((*level)[20].command, 33102u);

  // This is the second entry of the third top entry's submenu.
  const int trend[] = {3, 2};
  level = MenuLevelAt(top, trend);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(ParseMenuHeader((*level)[0].text).title, "个股当日个股即时分析");
  EXPECT_EQ((*level)[1].command, 32881u);
  const int tech[] = {4, 1};
  level = MenuLevelAt(top, tech);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(ParseMenuHeader((*level)[0].text).title, "自选股");
  EXPECT_EQ(base::GbkToUtf8(MenuLevelTexts(*level)[5]), "７．周　　线") << "６ is skipped";

  // The ninth entry (exit) has no submenu. 10 lies past the nine entries, 0 is below the 1-based
  // range, and the first 大盘分析 entry is itself a leaf, so each path yields null.
  const int leaf[] = {9};
  const int outside[] = {10};
  const int zero[] = {0};
  const int too_deep[] = {1, 1};
  EXPECT_EQ(MenuLevelAt(top, leaf), nullptr);
  EXPECT_EQ(MenuLevelAt(top, outside), nullptr);
  EXPECT_EQ(MenuLevelAt(top, zero), nullptr);
  EXPECT_EQ(MenuLevelAt(top, too_deep), nullptr);
}

TEST(MenuTree, LongEntriesAreCutWithoutSplittingACharacter) {
  std::string long_text;
  for (int i = 0; i < 70; ++i) long_text += "长";
  // The first item is the header, so only the two long items become texts.
  const std::vector<base::MenuItem> level = {base::MenuItem{"1;1;;t", 0, {}},
                                             base::MenuItem{long_text, 1, {}},
                                             base::MenuItem{"a" + long_text, 2, {}}};
  const std::vector<std::string> texts = MenuLevelTexts(level);
  ASSERT_EQ(texts.size(), 2u);
  // Every byte pair here is one character, so the cut lands on an even count (126). With the
  // one-byte "a" in front it lands at 127, which is 1 + 126. This is consistent with a 127-byte
  // limit that backs off instead of splitting a pair.
  EXPECT_EQ(texts[0].size(), 126u);
  EXPECT_EQ(texts[1].size(), 127u);
  EXPECT_EQ(base::Utf8ToGbk(base::GbkToUtf8(texts[1])), texts[1]) << "no half character";
}

}  // namespace
}  // namespace yilan::shell
