// The holdings list and the fee rules: parsing keys, values and rules, the rule lookup, the fee
// of a trade and the break-even price.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "base/settings_store.h"
#include "tools/fee_rules.h"
#include "tools/holdings.h"
#include "tools/holdings_editor.h"
#include "tools/stored_list.h"

namespace yilan::tools {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own settings file, named by process id and test name, and
// removes it when the test ends.
class HoldingsStore : public ::testing::Test {
 protected:
  HoldingsStore()
      : path_(fs::temp_directory_path() /
              ("yilan-holdings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini")),
        store_(path_.string()) {}
  ~HoldingsStore() override { fs::remove(path_); }

  fs::path path_;
  base::SettingsStore store_;
};

// A key is a code, optionally followed by a dash and a lot from 1 up; a trailing space is dropped.
// A lot of 0, a doubled dash, an empty or lettered lot, a lot of 100000, a seven-character code or
// an empty code is refused.
TEST(HoldingKeys, CodeAndLotMarker) {
  struct Case {
    const char* key;
    bool valid;
    const char* code;
    int lot;
  } cases[] = {
      {"600000", true, "600000", 0},
      {"600000-1", true, "600000", 1},
      {"600000-12", true, "600000", 12},
      {"000001 ", true, "000001", 0},
      {"60", true, "60", 0},       // short codes parse; the list then finds no security for them
      {"600000-0", false, "", 0},  // lot 0 would read the same holding as the code alone
      {"600000--1", false, "", 0},
      {"600000-", false, "", 0},
      {"600000-x", false, "", 0},
      {"600000-1x", false, "", 0},
      {"600000-100000", false, "", 0},  // beyond the largest lot
      {"6000001", false, "", 0},
      {"-1", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    const auto key = ParseHoldingKey(c.key);
    ASSERT_EQ(key.has_value(), c.valid) << c.key;
    if (!key) continue;
    EXPECT_EQ(key->code, c.code) << c.key;
    EXPECT_EQ(key->lot, c.lot) << c.key;
    // Written back, the key reads the same.
    EXPECT_EQ(ParseHoldingKey(HoldingKeyText(key->code, key->lot)), key) << c.key;
  }
  // Lot 0 writes the bare code, and the trailing spaces of a six-place code field are trimmed, so
  // "60    " writes "60".
  EXPECT_EQ(HoldingKeyText("600000", 0), "600000");
  EXPECT_EQ(HoldingKeyText("600000", 2), "600000-2");
  EXPECT_EQ(HoldingKeyText(std::string_view("60    ", 6), 0), "60");
}

// A value is price;quantity, and each side is read on its own. A bad quantity keeps the price and
// a non-finite price keeps the quantity, and the bad side reads as 0.
TEST(HoldingValues, PriceAndQuantity) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* value;
    double price;
    int32_t quantity;
  } cases[] = {
      {"10.5;1000", 10.5, 1000},
      {"10.5;1000;", 10.5, 1000},
      {" 8.00 ; 200 ", 8, 200},
      {"+3;+4", 3, 4},
      {"12", 12, 0},  // a value --set took for an integer
      {";300", 0, 300},
      {"", 0, 0},
      {"abc;def", 0, 0},
      {"10.5;1000.5", 10.5, 0},       // a quantity is a whole number
      {"10.5;99999999999", 10.5, 0},  // beyond 32 bits
      {"inf;100", 0, 100},            // a price must be finite
      {"nan;100", 0, 100},
      {"1e400;100", 0, 100},
      {"9.87元;5", 9.87, 5},  // the leading number, as a reader of decimals takes it
  };
  for (const Case& c : cases) {
    const Holding h = ParseHolding(c.value);
    EXPECT_DOUBLE_EQ(h.price, c.price) << c.value;
    EXPECT_EQ(h.quantity, c.quantity) << c.value;
  }
  // HoldingText writes enough digits for the same double to read back, so 0.1 + 0.2 appears as
  // 0.30000000000000004, and it writes a non-finite price as 0.
  EXPECT_EQ(HoldingText({10.5, 1000}), "10.5;1000");
  EXPECT_EQ(HoldingText({0.1 + 0.2, 3}), "0.30000000000000004;3");
  EXPECT_EQ(HoldingText({inf, 3}), "0;3");
  // Each of these prices survives a write and a read exactly, including 12.345 and 0.001, which
  // have no exact binary form.
  for (double p : {0.0, 10.5, 12.345, 0.001, 99999.99}) {
    EXPECT_EQ(ParseHolding(HoldingText({p, 7})), (Holding{p, 7})) << p;
  }
}

// The list entry ends every key with ";", the count entry holds the number of keys, and each key
// is read on its own. So lot 1 of 600000 stays apart from the bare code, and an absent lot reads
// as an empty Holding.
TEST_F(HoldingsStore, ReadAndWriteKeepEveryLot) {
  const std::vector<HoldingItem> items = {
      {{"600000", 0}, {10.5, 1000}},
      {{"600000", 1}, {11.25, 300}},
      {{"000001", 0}, {8, 0}},
  };
  ASSERT_TRUE(WriteHoldings(store_, items));
  EXPECT_EQ(store_.ReadText(kHoldingsList, kAllItemsName), "600000;600000-1;000001;");
  EXPECT_EQ(store_.ReadInt(kHoldingsList, kItemCountName, 0), 3);
  EXPECT_EQ(ReadHoldings(store_), items);
  EXPECT_EQ(ReadHolding(store_, "600000-1"), (Holding{11.25, 300}));
  EXPECT_EQ(ReadHolding(store_, "600000-2"), Holding{});
  // Keys that cannot name a holding are passed over.
  store_.WriteText(kHoldingsList, kAllItemsName, "600000-x;600000;");
  // From "600000-x;600000;" the bad key is skipped, and only the bare code comes back with its
  // stored value.
  EXPECT_EQ(ReadHoldings(store_), std::vector<HoldingItem>({items[0]}));
}

// A rule key is an exchange digit followed by a code prefix, which may be empty. The value gives
// up to five numbers separated by ";": extra ones are ignored and missing ones read as 0. An empty
// key or an empty value gives no rule.
TEST(FeeRules, ParsedFromKeyAndValue) {
  struct Case {
    const char* key;
    const char* value;
    bool valid;
    FeeRule rule;
  } cases[] = {
      {"2600", "0.004;0.0035;10;0.001;5", true, {'2', "600", 0.004, 0.0035, 10, 0.001, 5}},
      {"10", "0.004;0.0035", true, {'1', "0", 0.004, 0.0035, 0, 0, 0}},
      {"1", "0;0.003;5", true, {'1', "", 0, 0.003, 5, 0, 0}},
      {"26000001", "1;2;3;4;5;6", true, {'2', "600000", 1, 2, 3, 4, 5}},
      // Negative and non-finite fees count as 0, as do words.
      {"2600", "-0.004;inf;nan;x;5", true, {'2', "600", 0, 0, 0, 0, 5}},
      {"2600", "1e999;-inf;;;-5", true, {'2', "600", 0, 0, 0, 0, 0}},
      {"2600", "", false, {}},
      {"", "1;2", false, {}},
  };
  for (const Case& c : cases) {
    FeeRule rule;
    ASSERT_EQ(ParseFeeRule(c.key, c.value, rule), c.valid) << c.key << " " << c.value;
    if (c.valid) {
      EXPECT_EQ(rule, c.rule) << c.key << " " << c.value;
    }
  }
}

// Stored rules replace the eight defaults only when at least one of them parses. A list whose
// entries all lack values leaves the defaults in place.
TEST_F(HoldingsStore, StoredRulesReplaceTheDefaultsOnlyWhenTheyGiveOne) {
  EXPECT_EQ(LoadFeeRules(store_), DefaultFeeRules());
  ASSERT_EQ(DefaultFeeRules().size(), 8u);
  WriteStoredList(store_, kFeeRuleList,
                  std::vector<StoredItem>{{"2600", ""}, {"10", ""}});  // no value: no rule
  EXPECT_EQ(LoadFeeRules(store_), DefaultFeeRules());
  WriteStoredList(store_, kFeeRuleList,
                  std::vector<StoredItem>{{"2600", "0.001;0.002;3;0;1"}, {"1", "0;0.001"}});
  // Only the two stored rules remain. Key "1" with "0;0.001" gives an empty pattern, and its
  // missing fields are 0.
  const std::vector<FeeRule> rules = LoadFeeRules(store_);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0], (FeeRule{'2', "600", 0.001, 0.002, 3, 0, 1}));
  EXPECT_EQ(rules[1], (FeeRule{'1', "", 0, 0.001, 0, 0, 0}));
}

// FindFeeRule returns the index of the first matching rule, or -1. Rules with digit '2' serve the
// 0x1_ types but not 0x21, and types 0x31 and 0x00 match nothing.
TEST(FeeRules, FirstMatchingRuleOfTheExchange) {
  const std::vector<FeeRule>& d = DefaultFeeRules();
  struct Case {
    protocol::SecurityType type;
    const char* code;
    int index;
  } cases[] = {
      {0x21, "000001", 0},  {0x24, "000001", 0},
      {0x23, "450001", 1},  {0x23, "460001", 2},
      {0x23, "400001", 3},  {0x21, "300001", -1},
      {0x11, "600000", 4},  {0x13, "500501", 5},
      {0x13, "550001", 6},  {0x13, "500001", 7},
      {0x12, "900901", -1}, {0x11, "000001", -1},  // the Shenzhen pattern, but a Shanghai security
      {0x31, "600000", -1},                        // no exchange of its own
      {0x00, "600000", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindFeeRule(d, c.type, c.code), c.index) << std::hex << int(c.type) << " " << c.code;
  }
  // The first in list order wins; an empty pattern matches every code of its exchange.
  const std::vector<FeeRule> rules = {{'2', "", 0, 0, 1, 0, 0}, {'2', "600", 0, 0, 2, 0, 0}};
  // The empty-pattern rule comes first and wins for 600000, even though the second rule also
  // matches.
  EXPECT_EQ(FindFeeRule(rules, 0x11, "600000"), 0);
  EXPECT_EQ(FindFeeRule(rules, 0x21, "600000"), -1);
}

TEST(FeeRules, TradeFeeAndBreakEvenPrice) {
  const std::vector<FeeRule>& d = DefaultFeeRules();
  const std::vector<FeeRule> greedy = {{'2', "", 0.5, 0.6, 0, 0, 0}};
  // NaN marks a case whose break-even price is not checked; the loop tests for it with isnan,
  // since NaN equals nothing.
  const double kUnchecked = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    const std::vector<FeeRule>& rules;
    protocol::SecurityType type;
    const char* code;
    double price;
    double quantity;
    double fee;
    double break_even;
  } cases[] = {
      // 40 tax, 1 per share, 5 per trade, 35 commission.
      {"1000 at 10.00 in Shanghai", d, 0x11, "600000", 10, 1000, 81, 10087.0 / 992.5},
      // The commission is its minimum of 10, and stays so when selling.
      {"100 at 10.00 in Shanghai", d, 0x11, "600000", 10, 100, 4 + 0.1 + 5 + 10, 1034.2 / 99.6},
      {"commission equal to the minimum", d, 0x11, "600000", 10, 10000.0 / 35, 410.0 / 35 + 5 + 10,
       kUnchecked},
      // 20 tax, 5 per trade, 17.5 commission.
      {"500 at 10.00 in Shenzhen", d, 0x21, "000001", 10, 500, 42.5, 5047.5 / 496.25},
      {"no rule", d, 0x21, "300001", 10, 100, 0, 10},
      {"quantity 0: the minimum and the fee per trade", d, 0x11, "600000", 10, 0, 15, 0},
      {"price 0", d, 0x11, "600000", 0, 100, 15 + 0.1, 0},
      {"rates that leave nothing", greedy, 0x11, "600000", 10, 100, 1100, 0},
  };
  // Worked case: 1000 at 10.00 costs 10081, and selling at P charges 7.5P + 6. So 1000P - 7.5P - 6
  // = 10081 gives P = 10087 / 992.5. With 100 shares the minimum commission of 10 holds on both
  // trades, so 99.6P - 15.1 = 1019.1.
  for (const Case& c : cases) {
    EXPECT_NEAR(TradeFee(c.rules, c.type, c.code, c.price, c.quantity), c.fee, 1e-9) << c.what;
    if (!std::isnan(c.break_even)) {
      EXPECT_NEAR(BreakEvenPrice(c.rules, c.type, c.code, c.price, c.quantity), c.break_even, 1e-9)
          << c.what;
    }
  }
  // At the break-even price the sale returns the cost with both trades' fees.
  for (const auto& [price, quantity] :
       {std::pair{10.0, 1000.0}, {10.0, 100.0}, {3.21, 700.0}, {25.0, 20000.0}, {0.5, 100.0}}) {
    // The cost includes the buying fee, and the sale is taken at the break-even price less the fee
    // charged at that price. The 1e-6 allows for the rounding of the division.
    const double cost = price * quantity + TradeFee(d, 0x11, "600000", price, quantity);
    const double even = BreakEvenPrice(d, 0x11, "600000", price, quantity);
    const double back = even * quantity - TradeFee(d, 0x11, "600000", even, quantity);
    EXPECT_NEAR(back, cost, 1e-6) << price << " x " << quantity;
  }
}

// An input is four texts: code, lot, price and quantity. The code must be a well-formed key part
// with no dash or ";" and, when a lookup is given, known to it. The lot may be empty, "0" or
// positive. The price must be a positive finite number with no trailing text, and the quantity a
// positive whole number within 32 bits. A refused input adds nothing and leaves modified() false.
TEST(HoldingsEditor, TypedRecordsAreCheckedBeforeTheyJoin) {
  const auto known = [](std::string_view code) { return code == "600000" || code == "000001"; };
  struct Case {
    HoldingInput input;
    HoldingEdit result;
  } cases[] = {
      {{"600000", "", "10.5", "1000"}, HoldingEdit::kDone},
      {{" 000001 ", "0", " 8 ", " 500 "}, HoldingEdit::kDone},
      {{"", "", "10", "100"}, HoldingEdit::kBadCode},
      {{"6000001", "", "10", "100"}, HoldingEdit::kBadCode},
      {{"600-00", "", "10", "100"}, HoldingEdit::kBadCode},  // a dash would read as a lot
      {{"600;00", "", "10", "100"}, HoldingEdit::kBadCode},  // and ";" ends a key
      {{"600001", "", "10", "100"}, HoldingEdit::kUnknownCode},
      {{"600000", "-1", "10", "100"}, HoldingEdit::kBadLot},
      {{"600000", "100000", "10", "100"}, HoldingEdit::kBadLot},
      {{"600000", "x", "10", "100"}, HoldingEdit::kBadLot},
      {{"600000", "", "", "100"}, HoldingEdit::kBadPrice},
      {{"600000", "", "0", "100"}, HoldingEdit::kBadPrice},
      {{"600000", "", "-3", "100"}, HoldingEdit::kBadPrice},
      {{"600000", "", "10元", "100"}, HoldingEdit::kBadPrice},
      {{"600000", "", "inf", "100"}, HoldingEdit::kBadPrice},
      {{"600000", "", "nan", "100"}, HoldingEdit::kBadPrice},
      {{"600000", "", "10", "0"}, HoldingEdit::kBadQuantity},
      {{"600000", "", "10", "1.5"}, HoldingEdit::kBadQuantity},
      {{"600000", "", "10", "3000000000"}, HoldingEdit::kBadQuantity},
  };
  for (const Case& c : cases) {
    HoldingsEditor editor({}, known);
    EXPECT_EQ(editor.Add(c.input), c.result)
        << c.input.code << "/" << c.input.lot << "/" << c.input.price << "/" << c.input.quantity;
    EXPECT_EQ(editor.items().size(), c.result == HoldingEdit::kDone ? 1u : 0u);
    EXPECT_EQ(editor.modified(), c.result == HoldingEdit::kDone);
  }
  // Without a code table every well-formed code is taken.
  HoldingsEditor offline({});
  EXPECT_EQ(offline.Add({"600001", "", "1", "1"}), HoldingEdit::kDone);
}

// Entries are told apart by code and lot: a second bare 600000 is a duplicate, while lot 1 is a
// new entry. Change and Remove take an index and answer kNoSelection outside the list.
TEST(HoldingsEditor, AddChangeRemoveKeepEveryLotApart) {
  HoldingsEditor editor({{{"600000", 0}, {10, 1000}}});
  EXPECT_FALSE(editor.modified());
  EXPECT_EQ(editor.Add({"600000", "", "11", "100"}), HoldingEdit::kDuplicate);
  EXPECT_EQ(editor.Add({"600000", "1", "11", "100"}), HoldingEdit::kDone);
  EXPECT_EQ(editor.Add({"000001", "", "8", "500"}), HoldingEdit::kDone);
  // Changing an entry to another entry's key is refused; to its own key it is a new record.
  EXPECT_EQ(editor.Change(1, {"600000", "", "11", "100"}), HoldingEdit::kDuplicate);
  // Changing entry 1 under its own key replaces only its price and quantity.
  EXPECT_EQ(editor.Change(1, {"600000", "1", "11.5", "200"}), HoldingEdit::kDone);
  EXPECT_EQ(editor.Change(3, {"600000", "2", "1", "1"}), HoldingEdit::kNoSelection);
  EXPECT_EQ(editor.Remove(-1), HoldingEdit::kNoSelection);
  // Removing index 2 drops 000001 and leaves the two lots of 600000.
  EXPECT_EQ(editor.Remove(2), HoldingEdit::kDone);
  const std::vector<HoldingItem> want = {{{"600000", 0}, {10, 1000}}, {{"600000", 1}, {11.5, 200}}};
  EXPECT_EQ(editor.items(), want);
  // An entry's text is its key and its value joined by a tab.
  EXPECT_EQ(HoldingsEditor::EntryText(editor.items()[1]), "600000-1\t11.5;200");
  const HoldingInput in = editor.InputOf(1);
  EXPECT_EQ(in.code, "600000");
  EXPECT_EQ(in.lot, "1");
  EXPECT_EQ(in.price, "11.5");
  EXPECT_EQ(in.quantity, "200");
  // Lot 0 shows as an empty lot field, which Add and Change read back as lot 0.
  EXPECT_EQ(editor.InputOf(0).lot, "");
  // What the dialog shows reads back as the same record.
  EXPECT_EQ(editor.Change(1, editor.InputOf(1)), HoldingEdit::kDone);
  EXPECT_EQ(editor.items(), want);
  editor.MarkSaved();
  // After MarkSaved, writing back an entry's own input reports kDone but leaves modified() false,
  // because the record does not change.
  EXPECT_EQ(editor.Change(0, editor.InputOf(0)), HoldingEdit::kDone);
  EXPECT_FALSE(editor.modified()) << "an unchanged record is no change";
  // RemoveAll empties the list and counts as a modification.
  editor.RemoveAll();
  EXPECT_TRUE(editor.items().empty());
  EXPECT_TRUE(editor.modified());
}

}  // namespace
}  // namespace yilan::tools
