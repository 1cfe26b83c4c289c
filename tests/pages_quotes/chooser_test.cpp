// The list chooser: the entries and title of every list kind, the chooser result StoreChoice
// writes for each, the keys it consumes, the page extent, and the main frame's confirmation
// table for every target kind.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/gbk_codec.h"
#include "base/settings_store.h"
#include "host/virtual_keys.h"
#include "pages/framework/draw_list.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/chooser_lists.h"
#include "pages/quotes/quote_page_factory.h"
#include "pages/quotes/stock_page_view.h"
#include "pages_framework/fake_page_frame.h"
#include "tools/code_table_fixture.h"
#include "tools/stored_list.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;
using protocol::SecurityCode;

// The page's titles and list texts are GBK, so UTF-8 literals are converted before comparing.
std::string Gbk(std::string_view utf8) {
  return base::Utf8ToGbk(utf8);
}

// Indicator keys resolve to 1 for MACD and 16 for KDJ, and anything else gives -1. This makes the
// settings key NOPE unknown.
class ChooserFrame : public testing::FakePageFrame {
 public:
  const protocol::CodeTable* Codes() const override { return &table; }
  PageDescriptor NavigationTarget() const override { return target; }
  int IndicatorIndexOf(std::string_view key) const override {
    return key == "MACD" ? 1 : key == "KDJ" ? 16 : -1;
  }
  protocol::CodeTable table = yilan::testing::MakeCodeTable();
  PageDescriptor target;
};

class ChooserTest : public ::testing::Test {
 protected:
  // The user list has five items but only three reach the chooser, since "gone" is not in the
  // table and "empty" has no code. Eight-character items end in a two-digit decimal type, so 17
  // becomes tag 0x11, as the second-entry check confirms. The block list's "BK2   x" is cut to BK2
  // when it is chosen.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("yilan-chooser-" + std::to_string(::getpid()));
    base::OpenGlobalSettings(dir_.string());
    base::SettingsStore& s = base::Settings();
    s.WriteInt("Stock", "上证Ａ股", 17);
    s.WriteInt("Stock", "上证Ｂ股", 18);
    s.WriteInt("Stock", "深证债券", 35);
    s.WriteText("技术指标", "　１．ＭＡＣＤ趋向指标", "MACD");
    s.WriteText("技术指标", "１６．ＫＤＪ超买超卖", "KDJ");
    s.WriteText("技术指标", "２０．布林线压力支撑", "NOPE");
    tools::WriteStoredList(s, tools::kUserStockList,
                           std::vector<tools::StoredItem>{{"a", "600002"},
                                                          {"b", "60000317"},
                                                          {"gone", "99999917"},
                                                          {"empty", ""},
                                                          {"c", "00000133"}});
    tools::WriteStoredList(s, tools::kBlockList,
                           std::vector<tools::StoredItem>{{"银行", "BK1"}, {"地产", "BK2   x"}});
    tools::WriteStoredList(s, "BK2",
                           std::vector<tools::StoredItem>{{"x", "00000233"}, {"y", "900901"}});
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Without a param no descriptor is set, and the page shows the list it is constructed with. The
  // code characters are zero-filled first, so short text like "BK2" ends in NULs.
  CStockPageView* Open(std::optional<int32_t> param, protocol::SecurityType type = 0,
                       std::string_view chars = {}) {
    auto* page = static_cast<CStockPageView*>(doc.AddView(QuotePageFactory(288)()));
    if (param) {
      PageDescriptor d;
      d.kind = 288;
      d.param = *param;
      d.code.type = type;
      d.code.chars.fill('\0');
      std::copy(chars.begin(), chars.end(), d.code.chars.begin());
      page->SetDescriptor(d);
    }
    EXPECT_TRUE(page->Create(nullptr, {0, 0, 640, 480}, host::WindowKind::kTopLevel));
    page->InitialUpdate();
    page->SetActive(true);
    return page;
  }

  // Puts the cursor on entry `index` and presses Enter; returns whether the frame saw the key.
  bool Choose(CStockPageView* page, int index) {
    const host::Point cell = page->list()->CellOf(index);
    page->list()->SetCursorCell(cell.x, cell.y);
    const size_t keys = frame.keys.size();
    page->HandleKeyDown(host::VK_RETURN, 1, 0);
    // A key reaching frame.keys means the chooser passed Enter on to the frame. A consumed key
    // leaves the count unchanged.
    return frame.keys.size() > keys;
  }

  static fs::path dir_;
  ChooserFrame frame;
  CPageDoc doc{&frame};
};
fs::path ChooserTest::dir_;

TEST_F(ChooserTest, EveryListWithItsTitleAndEntries) {
  // The tag byte 0x11 is appended to security entries in the expected texts.
  const std::string sh = std::string(1, '\x11');
  struct Case {
    const char* what;
    std::optional<int32_t> param;
    protocol::SecurityType type;
    const char* chars;
    const char* title_utf8;
    size_t count;
    std::string first;  // GBK, with the tag byte of security entries
    int columns;
  };
  // Security entries are 8 bytes: the 5-byte GBK name is padded with three blanks. "万科Ａ" is 6
  // bytes, so it takes only two.
  const std::string name0 = Gbk("沪股0") + "   ";
  const Case cases[] = {
      {"constructed without a descriptor", std::nullopt, 0, "", "选择股票", 45, name0 + sh, 8},
      {"a category's securities", 0x8100, 0x12, "", "选择股票", 2, Gbk("云赛Ｂ股") + "\x12", 8},
      {"every security but the indices", 0x8500, 0, "", "选择股票", 53, name0 + sh, 8},
      // Six characters alone: both markets, tag 0 kept as a byte of the entry.
      {"the user's stocks", 0x8300, 0, "", "选择股票", 3, Gbk("沪股2") + "   " + '\0', 8},
      {"a block's securities", 0x8200, 0, "BK2", "选择股票", 2, Gbk("万科Ａ") + "  " + '\x21', 8},
      {"the categories", 0x0100, 0, "", "选择类型", 6, Gbk("上证Ａ股"), 4},
      {"the blocks", 0x0205, 0, "", "选择类型", 2, Gbk("银行"), 4},
      {"the indices", 0x0400, 0, "", "选择类型", 8, Gbk("上证180"), 4},
      {"the indicators", 0x0601, 0, "", "技术分析", 20, Gbk("　１．ＭＡＣＤ趋向指标"), 2},
      {"an unknown security list", 0x8700, 0, "", "选择股票", 0, "", 8},
      {"an unknown type list", 0x0300, 0, "", "选择类型", 0, "", 4},
  };
  // Each page is destroyed before the next opens, so frame.title always reflects the current page.
  for (const Case& c : cases) {
    CStockPageView* page = Open(c.param, c.type, c.chars);
    EXPECT_EQ(page->title(), Gbk(c.title_utf8)) << c.what;
    EXPECT_EQ(frame.title, Gbk(c.title_utf8)) << c.what;
    CDrawList* list = page->list();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(static_cast<size_t>(list->ItemCount()), c.count) << c.what;
    EXPECT_EQ(list->columns(), c.columns) << c.what;
    if (c.count) {
      uint8_t tag = 0xEE;
      std::string text = list->ItemText(0, &tag);
      // Only the 8-column security lists carry a tag. The 4- and 2-column type lists are compared
      // on text alone.
      if (c.columns == 8) text.push_back(static_cast<char>(tag));
      EXPECT_EQ(text, c.first) << c.what;
    }
    doc.DestroyView(page);
  }
  // The user list's second entry carries the type written in its item.
  CStockPageView* user = Open(0x8300);
  uint8_t tag = 0;
  EXPECT_EQ(user->list()->ItemText(1, &tag), Gbk("沪股3") + "   ");
  EXPECT_EQ(tag, 0x11);
  // The indicator list runs down two columns of ten.
  CStockPageView* indicators = Open(0x0600);
  // The 20 indicators fill two columns of ten, so entry 10 is the first cell of column 1.
  EXPECT_EQ(indicators->list()->rows(), 10);
  EXPECT_EQ(indicators->list()->CellOf(10).x, 1);
}

TEST_F(ChooserTest, StoreChoicePerList) {
  struct Case {
    const char* what;
    int32_t param;
    const char* chars;
    int index;
    bool frame_sees_enter;
    protocol::SecurityType type;
    std::string code;  // the chooser result's six bytes
  };
  // Type-list choices carry only a type byte, or a list name, with six NUL characters after it.
  const std::string none(6, '\0');
  const Case cases[] = {
      {"a security", 0x8100, "", 3, true, 0x11, "600003"},
      {"a user stock found in both markets", 0x8300, "", 0, true, 0x11, "600002"},
      {"a block's security", 0x8200, "BK2", 1, true, 0x12, "900901"},
      {"a category", 0x0100, "", 1, true, 18, none},
      {"a category the store has no number for", 0x0100, "", 3, true, 0, none},
      {"a block: its list name, cut and without trailing blanks", 0x0200, "", 1, true, 0,
       std::string("BK2") + std::string(3, '\0')},
      {"an index", 0x0400, "", 1, true, 0x10, "000001"},
      {"an indicator", 0x0600, "", 15, true, 16, none},
      {"an indicator whose key is unknown", 0x0600, "", 19, false, 0, none},
      {"an indicator without a key", 0x0600, "", 4, false, 0, none},
  };
  // Every page opens with type 0x11, which the category and index results replace with their own
  // type.
  for (const Case& c : cases) {
    CStockPageView* page = Open(c.param, 0x11, c.chars);
    EXPECT_EQ(Choose(page, c.index), c.frame_sees_enter) << c.what;
    EXPECT_EQ(page->has_choice(), c.frame_sees_enter) << c.what;
    if (c.frame_sees_enter) {
      EXPECT_EQ(page->choice().type, c.type) << c.what;
      EXPECT_EQ(std::string(page->choice().Chars()), c.code) << c.what;
    }
    doc.DestroyView(page);
  }

  // Typed text in the code box is the frame's: no choice is stored.
  frame.code_box = "60";
  CStockPageView* typed = Open(0x8100, 0x11);
  EXPECT_TRUE(Choose(typed, 2));
  EXPECT_FALSE(typed->has_choice());
  frame.code_box.clear();

  // An empty list consumes Enter, so the frame never confirms a result never written.
  CStockPageView* empty = Open(0x8700);
  const size_t keys = frame.keys.size();
  empty->HandleKeyDown(host::VK_RETURN, 1, 0);
  EXPECT_EQ(frame.keys.size(), keys);
  EXPECT_FALSE(empty->has_choice());
}

TEST_F(ChooserTest, ANameNoLongerFoundConsumesEnterAndKeepsTheResult) {
  // The lookup returns -1 for every indicator key, so no indicator resolves in these calls.
  const auto none = [](std::string_view) { return -1; };
  const ChoiceOutcome gone =
      ChooseEntry(0x8100, Gbk("不存在"), 0x11, &frame.table, base::Settings(), none);
  EXPECT_TRUE(gone.consumed);
  EXPECT_FALSE(gone.result);
  // Found only in its own market.
  EXPECT_TRUE(
      ChooseEntry(0x8100, Gbk("沪股1"), 0x21, &frame.table, base::Settings(), none).consumed);
  // With tag 0 both markets are searched, so the name is found and Enter goes on to the frame. An
  // empty name is consumed.
  EXPECT_FALSE(ChooseEntry(0x8100, Gbk("沪股1"), 0, &frame.table, base::Settings(), none).consumed);
  EXPECT_TRUE(ChooseEntry(0x8100, "", 0, &frame.table, base::Settings(), none).consumed);
}

TEST_F(ChooserTest, ThePageScrollsSidewaysOnlyAndKeepsItsTarget) {
  // The chooser copies the frame's navigation target when it opens.
  frame.target.kind = 99;
  frame.target.param = 0x305;
  CStockPageView* page = Open(0x0600);
  EXPECT_EQ(page->target().kind, 99);
  frame.target = {};  // a page shown meanwhile changes the frame's target, not the chooser's
  EXPECT_EQ(page->target().param, 0x305);
  // The width passes through unchanged, while the height is held down so the list never scrolls
  // vertically: 16 is cut to 12.
  page->SetPageExtent(900, 15, kExtentContent);
  EXPECT_EQ(page->scroll_extent(), (host::Size{900, 15}));
  page->SetPageExtent(900, 16, kExtentContent);
  EXPECT_EQ(page->scroll_extent(), (host::Size{900, 12}));
  // A resize refits the list, which reports its content again: still no vertical scrolling.
  page->SetPageExtent(500, 300, kExtentResized);
  EXPECT_LE(page->scroll_extent().cy, 15);
}

PageDescriptor D(int32_t kind, int32_t param, SecurityCode code = {}) {
  PageDescriptor d;
  d.kind = kind;
  d.param = param;
  d.code = code;
  return d;
}

// Builds a code from a type byte and zero-filled text, for results that carry only a type, an
// indicator number or a list name.
SecurityCode Bytes(uint8_t b0, std::string_view rest) {
  SecurityCode c;
  c.type = b0;
  c.chars.fill('\0');
  std::copy(rest.begin(), rest.end(), c.chars.begin());
  return c;
}

// ConfirmChoice gives the page to show and the frame's new target, or nothing when the target kind
// takes no choice. For K-line the indicator number is placed from bit 16, so MACD (1) with list
// 0x305 gives 0x10305 and 16 with 0x503 gives 0x100503. The security lists 0x8305 and 0x8503 add
// 0x8000, and the category list 0x105 stays as it is.
TEST(ChooserConfirmation, EveryTargetKind) {
  const SecurityCode stock = SecurityCode::Make(0x11, "600003");
  const SecurityCode index = SecurityCode::Make(0x10, "000001");
  const SecurityCode category = Bytes(0x12, "");
  const SecurityCode block = Bytes(0, "BK2");
  const SecurityCode macd = Bytes(1, "");
  struct Case {
    const char* what;
    PageDescriptor target, chooser;
    SecurityCode result;
    std::optional<PageDescriptor> page;
    std::optional<PageDescriptor> new_target;  // when it differs from `page`
  };
  const Case cases[] = {
      {"report of a category", D(114, 0x100), D(288, 0x100), category, D(114, 0x100, category), {}},
      {"report of a block", D(114, 0x200), D(288, 0x200), block, D(114, 0x200, block), {}},
      {"several side by side", D(256, 0x100), D(288, 0x100), category, D(256, 0x100, category), {}},
      {"a ranking", D(272, 0x149), D(288, 0x100), category, D(272, 0x149, category), {}},
      {"report kind 118", D(118, 0x100), D(288, 0x100), category, D(118, 0x100, category), {}},
      {"intraday: a category, then its securities", D(96, 0x131), D(288, 0x100), category,
       D(288, 0x8100, category), D(96, 0x131)},
      {"intraday: a block, then its securities", D(96, 0x230), D(288, 0x200), block,
       D(288, 0x8200, block), D(96, 0x230)},
      {"intraday: a security",
       D(96, 0x130),
       D(288, 0x8100, category),
       stock,
       D(96, 0x130, stock),
       {}},
      {"K-line: the indicator, then the category list", D(99, 0x105), D(288, 0x600), macd,
       D(288, 0x105, macd), D(99, 0x10105)},
      {"K-line: the indicator, then the user's stocks", D(99, 0x305), D(288, 0x600), macd,
       D(288, 0x8305, macd), D(99, 0x10305)},
      {"K-line: the indicator, then every security", D(99, 0x503), D(288, 0x600), Bytes(16, ""),
       D(288, 0x8503, Bytes(16, "")), D(99, 0x100503)},
      {"K-line: an indicator replaces the one before", D(99, 0x70305), D(288, 0x600), macd,
       D(288, 0x8305, macd), D(99, 0x10305)},
      {"K-line: a security after the indicator",
       D(99, 0x10305),
       D(288, 0x8305),
       stock,
       D(99, 0x10305, stock),
       {}},
      {"K-line: a block, then its securities", D(99, 0x10205), D(288, 0x0205), block,
       D(288, 0x8205, block), D(99, 0x10205)},
      {"index K-line: the indicator, then the indices", D(52, 0x405), D(288, 0x600), macd,
       D(288, 0x405, macd), D(52, 0x10405)},
      {"index K-line: an index", D(52, 0x10405), D(288, 0x405), index, D(52, 0x10405, index), {}},
      {"the menu takes no choice", D(1, 0), D(288, 0x100), category, std::nullopt, {}},
      {"a tick table takes no choice", D(97, 0), D(288, 0x8100), stock, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const std::optional<Confirmation> got = ConfirmChoice(c.target, c.chooser, c.result);
    ASSERT_EQ(got.has_value(), c.page.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->page, *c.page) << c.what << ": " << got->page.kind << " " << std::hex
                                  << got->page.param;
    // An empty new_target means the frame's target becomes the shown page itself.
    EXPECT_EQ(got->target, c.new_target.value_or(*c.page))
        << c.what << ": " << std::hex << got->target.param;
  }
}

}  // namespace
}  // namespace yilan::pages
