// The parameter dialogs' rules without windows: which indicator has which dialog and defaults,
// the checks on OK for every dialog, the stored "%d;" text and how untrusted stored text loads.
#include "analysis/indicator_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/indicator_factory.h"
#include "base/settings_store.h"

namespace yilan::analysis {
namespace {

namespace fs = std::filesystem;

// "日线" in GBK and UTF-8.
constexpr std::string_view kDailyGbk = "\xC8\xD5\xCF\xDF";
constexpr std::string_view kDaily = "日线";

struct DialogRow {
  unsigned id;
  const char* indicator;
  std::vector<int32_t> defaults;
};

const std::vector<DialogRow>& Dialogs() {
  static const std::vector<DialogRow> rows = {
      {104, "MACD", {12, 26, 9}},
      {105, "DMI", {7}},
      {106, "DMA", {10, 50}},
      {107, "EXPMA", {12, 50}},
      {108, "TRIX", {12, 9}},
      {109, "BRAR", {26}},
      {111, "VR", {24}},
      {112, "EMV", {14, 9}},
      {113, "WVAD", {24}},
      {114, "RSI", {6, 12}},
      {115, "W%R", {10, 0, 0}},
      {116, "KDJ", {9}},
      {117, "CCI", {14}},
      {118, "ROC", {12}},
      {119, "MIKE", {25}},
      {120, "BOLL", {20}},
      {145, "VOL", {5, 10}},
      {156, "CR", {26, 10, 20, 40, 62}},
      {190, "KLINE", {5, 10, 20, 30, 60}},
  };
  return rows;
}

TEST(ParamDialogs, EveryIndicatorWithParametersHasItsDialogAndDefaults) {
  ASSERT_EQ(ParamDialogTable().size(), Dialogs().size());
  for (const DialogRow& row : Dialogs()) {
    SCOPED_TRACE(row.indicator);
    const ParamDialogRules* rules = ParamDialogOf(row.indicator);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->dialog_id, row.id);
    const DialogValues opening = OpeningValues(*rules, "");
    EXPECT_EQ(opening.values, row.defaults);
    // The indicator itself starts with the same values (BOLL's width and KLINE's two extra
    // averages are not in the indicator's first parameters / not yet there).
    auto indicator = CreateIndicator(row.indicator);
    ASSERT_NE(indicator, nullptr);
    const size_t shared = std::min(indicator->Params().size(), row.defaults.size());
    EXPECT_EQ(std::vector<int32_t>(indicator->Params().begin(),
                                   indicator->Params().begin() + static_cast<long>(shared)),
              std::vector<int32_t>(row.defaults.begin(),
                                   row.defaults.begin() + static_cast<long>(shared)));
  }
  for (const char* none : {"OBV", "ASI", "SAR", "NOPE", ""})
    EXPECT_EQ(ParamDialogOf(none), nullptr);
  EXPECT_EQ(OpeningValues(*ParamDialogOf("KLINE"), "").line_count, 3);
}

struct CheckCase {
  const char* indicator;
  std::vector<std::string> texts;
  const char* line_count;
  ParamCheck check;
  int field;
  std::string written;  // FormatParamString of the accepted values
};

TEST(ParamDialogs, OkChecksRangesOrderAndLineCount) {
  const std::vector<CheckCase> cases = {
      {"MACD", {"12", "26", "9"}, "", ParamCheck::kOk, 0, "12;26;9;"},
      {"MACD", {"1", "365", " 7 "}, "", ParamCheck::kOk, 0, "1;365;7;"},
      {"MACD", {"12", "366", "9"}, "", ParamCheck::kOutOfRange, 1003, ""},
      {"MACD", {"0", "26", "9"}, "", ParamCheck::kOutOfRange, 1002, ""},
      {"MACD", {"12", "26", "-9"}, "", ParamCheck::kOutOfRange, 1004, ""},
      {"MACD", {"12", "", "9"}, "", ParamCheck::kOutOfRange, 1003, ""},
      {"MACD", {"12", "2x", "9"}, "", ParamCheck::kOutOfRange, 1003, ""},
      {"MACD", {"12", "99999999999", "9"}, "", ParamCheck::kOutOfRange, 1003, ""},
      // W%R opened with its defaults cannot be confirmed: 0 is no period.
      {"W%R", {"10", "0", "0"}, "", ParamCheck::kOutOfRange, 1003, ""},
      {"W%R", {"10", "20", "30"}, "", ParamCheck::kOk, 0, "10;20;30;"},
      // DMA: equal periods pass, a shorter second one does not.
      {"DMA", {"20", "20"}, "", ParamCheck::kOk, 0, "20;20;"},
      {"DMA", {"30", "20"}, "", ParamCheck::kOrder, 1003, ""},
      {"DMA", {"30", "400"}, "", ParamCheck::kOutOfRange, 1003, ""},
      // EXPMA has the same two fields without the order rule.
      {"EXPMA", {"50", "12"}, "", ParamCheck::kOk, 0, "50;12;"},
      {"BOLL", {"26"}, "", ParamCheck::kOk, 0, "26;"},
      {"CR", {"26", "10", "20", "40", "62"}, "", ParamCheck::kOk, 0, "26;10;20;40;62;"},
      {"CR", {"26", "10", "20", "40", "0"}, "", ParamCheck::kOutOfRange, 1006, ""},
      // The averages dialog writes only the shown lines; hidden fields are not checked.
      {"KLINE", {"5", "10", "junk", "30", "60"}, "2", ParamCheck::kOk, 0, "5;10;"},
      {"KLINE", {"5", "10", "20", "30", "60"}, "5", ParamCheck::kOk, 0, "5;10;20;30;60;"},
      {"KLINE", {"5", "10", "20", "30", "60"}, "0", ParamCheck::kOk, 0, ""},
      {"KLINE", {"5", "10", "20", "30", "60"}, "6", ParamCheck::kOutOfRange, 1043, ""},
      {"KLINE", {"5", "10", "20", "30", "60"}, "", ParamCheck::kOutOfRange, 1043, ""},
      {"KLINE", {"5", "0", "20", "30", "60"}, "3", ParamCheck::kOutOfRange, 1003, ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(std::string(c.indicator) + " " + c.line_count);
    const ParamDialogRules* rules = ParamDialogOf(c.indicator);
    ASSERT_NE(rules, nullptr);
    const ParamVerdict v = CheckParams(*rules, c.texts, c.line_count);
    EXPECT_EQ(v.check, c.check);
    if (c.check != ParamCheck::kOk) {
      EXPECT_EQ(v.field, c.field);
      if (c.check == ParamCheck::kOutOfRange) {
        EXPECT_EQ(v.low, c.field == kLineCountField ? 0 : 1);
        EXPECT_EQ(v.high, c.field == kLineCountField ? 5 : 365);
      }
    } else {
      EXPECT_EQ(FormatParamString(v.values), c.written);
    }
  }
  EXPECT_EQ(RangeMessage(1, 365), "请输入一个介于 1 和 365 之间的整数。");
}

struct StoredCase {
  const char* indicator;
  const char* stored;
  std::vector<int32_t> opening;  // what the dialog shows
  int line_count;                // KLINE only
};

TEST(ParamDialogs, OpeningValuesTakeStoredTextAndDistrustIt) {
  const std::vector<StoredCase> cases = {
      {"MACD", "5;6;7;", {5, 6, 7}, 0},
      {"MACD", "12;;30;9;", {12, 30, 9}, 0},  // empty pieces are skipped
      {"MACD", "8;", {8, 26, 9}, 0},          // fewer values keep the rest
      {"MACD", "1;2;3;4;5;", {1, 2, 3}, 0},   // more values than fields
      {"MACD", "0;400;-3;", {12, 26, 9}, 0},  // out of range: defaults
      {"MACD", "abc;x9;", {12, 26, 9}, 0},    // no number: defaults
      {"MACD", "99999999999999;", {12, 26, 9}, 0},
      {"W%R", "0;14;0;", {10, 14, 0}, 0},
      {"KLINE", "7;14;", {7, 14, 20, 30, 60}, 2},
      {"KLINE", "", {5, 10, 20, 30, 60}, 3},
      {"KLINE", "5;10;20;30;60;90;120;", {5, 10, 20, 30, 60}, 5},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(std::string(c.indicator) + " " + c.stored);
    const DialogValues d = OpeningValues(*ParamDialogOf(c.indicator), c.stored);
    EXPECT_EQ(d.values, c.opening);
    EXPECT_EQ(d.line_count, c.line_count);
  }
}

class StoredParamsTest : public ::testing::Test {
 protected:
  StoredParamsTest()
      : path_(fs::temp_directory_path() /
              ("yilan-params-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf")) {
    fs::remove(path_);
    store_ = std::make_unique<base::SettingsStore>(path_.string());
  }
  ~StoredParamsTest() override { fs::remove(path_); }

  std::vector<int32_t> Loaded(const char* name, const char* stored) {
    store_->WriteText(name, kDaily, stored);
    auto indicator = CreateIndicator(name);
    indicator->LoadParams(*store_, kDailyGbk);
    return indicator->Params();
  }

  fs::path path_;
  std::unique_ptr<base::SettingsStore> store_;
};

TEST_F(StoredParamsTest, WrittenTextLoadsBackAfterARestart) {
  // What a confirmed dialog writes is what the indicator loads, also from a fresh store object
  // on the same file (the program started again).
  const ParamDialogRules& macd = *ParamDialogOf("MACD");
  const ParamVerdict v = CheckParams(macd, std::vector<std::string>{"6", "30", "12"});
  ASSERT_EQ(v.check, ParamCheck::kOk);
  store_->WriteText("MACD", kDaily, FormatParamString(v.values));
  store_.reset();
  base::SettingsStore again(path_.string());
  auto indicator = CreateIndicator("MACD");
  indicator->LoadParams(again, kDailyGbk);
  EXPECT_EQ(indicator->Params(), (std::vector<int32_t>{6, 30, 12}));
  EXPECT_EQ(OpeningValues(macd, again.ReadText("MACD", kDaily)).values,
            (std::vector<int32_t>{6, 30, 12}));
}

TEST_F(StoredParamsTest, BadStoredValuesFallBackToDefaults) {
  EXPECT_EQ(Loaded("MACD", "0;99999;9;"), (std::vector<int32_t>{12, 26, 9}));
  EXPECT_EQ(Loaded("MACD", "7;-1;"), (std::vector<int32_t>{7, 26, 9}));
  EXPECT_EQ(Loaded("RSI", "junk;9;"), (std::vector<int32_t>{6, 9}));
  EXPECT_EQ(Loaded("W%R", "0;0;0;"), (std::vector<int32_t>{10, 0, 0}));
  // BOLL's dialog edits only the period; a bad width keeps the loaded one.
  EXPECT_EQ(Loaded("BOLL", "30;0;"), (std::vector<int32_t>{30, 2}));
  // SAR has no dialog: a bad value keeps what the indicator had.
  EXPECT_EQ(Loaded("SAR", "0;"), (std::vector<int32_t>{4}));
  // Averages grown by hand stop at the first bad value past the dialog's five.
  EXPECT_EQ(Loaded("KLINE", "5;0;20;30;60;90;0;7;"), (std::vector<int32_t>{5, 10, 20, 30, 60, 90}));
  // The averages dialog's empty text (no lines) leaves the indicator as it was.
  EXPECT_EQ(Loaded("KLINE", ""), (std::vector<int32_t>{5, 10, 20}));
}

TEST(ParamDialogs, TheoryTextsStartWithTheirTitleAndHaveTheirSize) {
  struct Row {
    const char* indicator;
    const char* first_line;
    int length;
    int lines;
  };
  const Row rows[] = {
      {"MACD", "MACD指数平滑异同移动平均线为两条长、短的平滑平均线。其买卖原则为：", 285, 8},
      {"DMI", "DMI指标", 195, 9},
      {"DMA", "DMA指标", 88, 5},
      {"EXPMA", "EXPMA", 141, 6},
      {"TRIX", "TRIX指标", 231, 10},
      {"BRAR", "BRAR指标", 335, 15},
      {"VR", "VR指标", 236, 9},
      {"EMV", "EMV指标", 311, 12},
      {"WVAD", "WVAD指标", 136, 8},
      {"RSI", "RSI指标", 481, 14},
      {"W%R", "W%R指标", 248, 11},
      {"KDJ", "KDJ指标", 258, 11},
      {"CCI", "CCI指标", 123, 7},
      {"ROC", "ROC指标", 153, 8},
      {"MIKE", "MIKE指标", 127, 6},
      {"BOLL", "BOLL指标", 179, 8},
      {"CR", "CR指标", 449, 18},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.indicator);
    const std::string text(TheoryText(r.indicator));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), r.first_line);
    int lines = 1, characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        ++lines;
        ++i;
      } else {
        EXPECT_NE(text[i], '\n') << "a bare line feed at " << i;
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;  // lead bytes
      }
    }
    EXPECT_EQ(lines, r.lines);
    EXPECT_GE(characters, r.length * 8 / 10);
    EXPECT_LE(characters, r.length * 12 / 10);
    EXPECT_TRUE(ParamDialogOf(r.indicator)->theory_action);
  }
  // The averages dialogs' buttons do nothing.
  for (const char* silent : {"VOL", "KLINE"}) {
    EXPECT_TRUE(TheoryText(silent).empty());
    EXPECT_FALSE(ParamDialogOf(silent)->theory_action);
  }
}

}  // namespace
}  // namespace yilan::analysis
