// Stored lists: key splitting, reading and writing, security items, resolving against the code
// table, block names; the search of the user stock dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/settings_store.h"
#include "tools/code_table_fixture.h"
#include "tools/list_search.h"
#include "tools/stored_list.h"

namespace yilan::tools {
namespace {

namespace fs = std::filesystem;

class StoreFixture : public ::testing::Test {
 protected:
  StoreFixture()
      : path_(fs::temp_directory_path() /
              ("yilan-lists-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini")),
        store_(path_.string()) {}
  ~StoreFixture() override { fs::remove(path_); }

  fs::path path_;
  base::SettingsStore store_;
};

TEST(StoredListKeys, SplitStopsAtEmptyKeyOrMissingSemicolon) {
  struct Case {
    const char* all;
    std::vector<std::string> keys;
  } cases[] = {
      {"", {}},
      {"a;b;c;", {"a", "b", "c"}},
      {"a;b;c", {"a", "b"}},  // c has no ";" after it
      {"a;;b;", {"a"}},       // the empty key ends the scan
      {";a;", {}},
      {"浦发银行;万科Ａ;", {"浦发银行", "万科Ａ"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitItemKeys(c.all), c.keys) << c.all;
}

TEST_F(StoreFixture, ReadingNeedsAPositiveItemCount) {
  store_.WriteText("L", "AllItem", "x;y;");
  store_.WriteText("L", "x", "60000017");
  EXPECT_TRUE(ReadStoredList(store_, "L").empty());  // no ItemNum
  store_.WriteInt("L", "ItemNum", 0);
  EXPECT_TRUE(ReadStoredList(store_, "L").empty());
  store_.WriteInt("L", "ItemNum", 5);  // the count is not checked against the keys
  const std::vector<StoredItem> want = {{"x", "60000017"}, {"y", ""}};
  EXPECT_EQ(ReadStoredList(store_, "L"), want);
}

TEST_F(StoreFixture, WriteThenReadRoundTripsAndLeavesOldValues) {
  const std::vector<StoredItem> items = {{"浦发", "60000017"}, {"万科", "00000233"}};
  ASSERT_TRUE(WriteStoredList(store_, kUserStockList, items));
  EXPECT_EQ(store_.ReadInt(kUserStockList, "ItemNum", -1), 2);
  EXPECT_EQ(store_.ReadText(kUserStockList, "AllItem"), "浦发;万科;");
  EXPECT_EQ(ReadStoredList(store_, kUserStockList), items);

  ASSERT_TRUE(WriteStoredList(store_, kUserStockList, {}));
  EXPECT_EQ(store_.ReadInt(kUserStockList, "ItemNum", -1), 0);
  EXPECT_EQ(store_.ReadText(kUserStockList, "AllItem", "?"), "");
  EXPECT_TRUE(ReadStoredList(store_, kUserStockList).empty());
  EXPECT_EQ(store_.ReadText(kUserStockList, "浦发"), "60000017");  // not named any more, kept
}

TEST(SecurityItems, CodeAndTypeFromTheSeventhCharacter) {
  struct Case {
    const char* item;
    const char* chars;
    int type;
  } cases[] = {
      {"60000017", "600000", 17}, {"00000233", "000002", 33}, {"600000", "600000", 0},
      {"6000", "6000  ", 0},      {"600000x", "600000", 0},   {"600000999", "600000", 0},
      {"", "      ", 0},
  };
  for (const Case& c : cases) {
    const protocol::SecurityCode code = ParseSecurityItem(c.item);
    EXPECT_EQ(code.Chars(), c.chars) << c.item;
    EXPECT_EQ(code.type, c.type) << c.item;
  }
  EXPECT_EQ(SecurityItemText(protocol::SecurityCode::Make(0x11, "600000")), "60000017");
  EXPECT_EQ(SecurityItemText(protocol::SecurityCode::Make(0, "6000")), "6000  0");
}

TEST(SecurityItems, ResolveSkipsWhatTheTableDoesNotKnow) {
  const protocol::CodeTable table = testing::MakeCodeTable();
  const std::vector<StoredItem> items = {
      {"a", "60000117"},  // Shanghai A
      {"b", "999999"},    // unknown
      {"c", "00000233"},  // Shenzhen A, type given
      {"d", "000002"},    // no type: both markets, Shanghai's index shadows Shenzhen
      {"e", ""},          // empty code names nothing
      {"f", "60000133"},  // right code, wrong market
  };
  const auto records = ResolveSecurityList(table, items);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].code, protocol::SecurityCode::Make(0x11, "600001"));
  EXPECT_EQ(records[1].code, protocol::SecurityCode::Make(0x21, "000002"));
  EXPECT_EQ(records[2].code, protocol::SecurityCode::Make(0x10, "000002"));
}

TEST_F(StoreFixture, BlockNamesByPosition) {
  WriteStoredList(
      store_, kBlockList,
      std::vector<StoredItem>{{"银行", "BANK"}, {"地产", "板块一二"}, {"长", "ABCDEFG"}});
  EXPECT_EQ(BlockListName(store_, 1), "BANK");
  // Five bytes of GBK would end inside the third character: the half is dropped.
  EXPECT_EQ(BlockListName(store_, 2), base::Utf8ToGbk("板块"));
  EXPECT_EQ(BlockListName(store_, 3), "ABCDE");
  EXPECT_EQ(BlockListName(store_, 0), std::nullopt);
  EXPECT_EQ(BlockListName(store_, 4), std::nullopt);
}

std::vector<std::u16string> Prefixes(std::initializer_list<const char16_t*> list) {
  std::vector<std::u16string> out;
  for (const char16_t* p : list) out.emplace_back(p);
  return out;
}

TEST(ListSearch, CoarseStepAndScanBack) {
  // 25 sorted abbreviations: AA.., then entries from B on.
  std::vector<std::u16string> list;
  for (int i = 0; i < 25; ++i) {
    list.push_back(std::u16string{u'A', static_cast<char16_t>(u'A' + i), u' ', u' '});
  }
  list.push_back(u"BB  ");
  list.push_back(u"BC  ");
  struct Case {
    std::u16string typed;
    int selected, top;
  } cases[] = {
      {u"", -1, -1},     // nothing typed: nothing happens
      {u"a", 0, -1},     // "A   " sorts before "AA  ": entry 0 without scrolling
      {u"aa", 0, -1},    // equal to entry 0
      {u"ac", 2, 2},     // exact match, scrolled to the top
      {u"acx", 3, 3},    // between AC and AD: the first entry after it
      {u"ak", 10, 10},   // a coarse-step entry itself
      {u"bb", 25, 25},   // beyond the last step: scanning back from the last entry
      {u"bz", 26, 26},   // after everything: the last entry
      {u"ACXYZ", 3, 3},  // cut to the width
  };
  for (const Case& c : cases) {
    const ListSearchResult r = SearchSortedList(list, c.typed, 4, true);
    EXPECT_EQ(r.selected, c.selected) << std::string(c.typed.begin(), c.typed.end());
    EXPECT_EQ(r.top, c.top) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST(ListSearch, ByCodeKeepsCaseAndEmptyListDoesNothing) {
  const auto list = Prefixes({u"000001", u"000002", u"600000", u"600001"});
  EXPECT_EQ(SearchSortedList(list, u"6", 6, false).selected, 2);
  EXPECT_EQ(SearchSortedList(list, u"600001", 6, false).selected, 3);
  EXPECT_EQ(SearchSortedList({}, u"6", 6, false).selected, -1);
  // Lower case stays lower case by code, and sorts after the digits.
  EXPECT_EQ(SearchSortedList(list, u"a", 6, false).selected, 3);
}

}  // namespace
}  // namespace yilan::tools
