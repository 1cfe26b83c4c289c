// The indicator parameter dialogs on the host, driven through the scripted-dialog hooks: each
// template's caption, fields and buttons; opening with stored values; the range and DMA
// messages keeping the dialog open; the averages dialog's line count; the theory button; and a
// double-click on a chart pane editing its indicator, recomputing it and storing the values.
#include "pages/quotes/indicator_params_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/indicator_factory.h"
#include "base/settings_store.h"
#include "host/message_box.h"
#include "host/resources.h"
#include "pages/framework/page_doc.h"
#include "pages/quotes/kline_chart.h"
#include "pages_framework/fake_page_frame.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;
using analysis::KLineRecord;

// Every dialog is given this string as its period, while Stored reads the settings section under
// kDaily.
constexpr std::string_view kDailyGbk = "\xC8\xD5\xCF\xDF";
constexpr std::string_view kDaily = "日线";
// This is the caption that the range message and the theory text are expected to carry.
constexpr std::string_view kAppTitle = "弈澜网上股票交易分析系统 V3.20";

class IndicatorParamsDialogTest : public ::testing::Test {
 protected:
  // The file name includes the process id and the test name, so no two tests or runs share a
  // store. The comma expression deletes any leftover file before store_ opens it. This works only
  // because path_ is declared before store_.
  IndicatorParamsDialogTest()
      : path_(fs::temp_directory_path() /
              ("yilan-paramdlg-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf")),
        store_((fs::remove(path_), path_.string())) {
    testing::EnsureApplication();
    // Every message box is recorded and answered with IDOK, so no box blocks a test. The
    // destructor puts the previous handler back.
    previous_ = host::SetMessageBoxHandler([this](const host::MessageBoxRecord& r) {
      boxes_.push_back(r);
      return host::IDOK;
    });
  }
  ~IndicatorParamsDialogTest() override {
    host::SetMessageBoxHandler(previous_);
    fs::remove(path_);
  }

  // Runs the dialog of `name` with `script` as the user's actions; unless the script ends the
  // dialog by a button (`closes`), it is ended with -7 afterwards. Returns DoModal's result.
  int Run(const char* name, std::function<void(host::Dialog&)> script, bool closes = false) {
    // A name without rules fails the expectation and returns -1 without opening a dialog.
    const analysis::ParamDialogRules* rules = analysis::ParamDialogOf(name);
    EXPECT_NE(rules, nullptr) << name;
    if (!rules) return -1;
    CIndicatorParamsDialog dialog(*rules, kDailyGbk, store_);
    // The script is queued before DoModal and runs inside the modal loop. It captures script by
    // reference, which is valid because DoModal returns before Run does.
    host::Dialog::QueueModalScript([&script, closes](host::Dialog& d) {
      script(d);
      // Ending with -7 makes a forced end easy to tell apart from IDOK or IDCANCEL in the result.
      if (!closes) d.EndDialog(-7);
    });
    return dialog.DoModal();
  }

  std::string Stored(const char* name) { return store_.ReadText(name, kDaily, "<none>"); }

  fs::path path_;
  base::SettingsStore store_;
  std::vector<host::MessageBoxRecord> boxes_;
  host::MessageBoxHandler previous_;
};

// theory_id is the id of the theory button. The KLINE averages dialog uses a different id from the
// others.
struct TemplateRow {
  const char* indicator;
  unsigned id;
  const char* caption;
  int cx, cy;
  int theory_id;
};

TEST_F(IndicatorParamsDialogTest, EveryTemplateHasItsCaptionFieldsAndButtons) {
  const TemplateRow rows[] = {
      {"MACD", 104, "MACD技术指标参数修改", 124, 82, 1007},
      {"DMI", 105, "DMI技术指标参数修改", 127, 48, 1007},
      {"DMA", 106, "DMA技术指标参数修改", 130, 65, 1007},
      {"EXPMA", 107, "EXPMA技术指标参数修改", 135, 62, 1007},
      {"TRIX", 108, "TRIX技术指标参数修改", 124, 74, 1007},
      {"BRAR", 109, "BRAR技术指标参数修改", 146, 58, 1007},
      {"VR", 111, "VR技术指标参数修改", 125, 56, 1007},
      {"EMV", 112, "EMV技术指标参数修改", 129, 66, 1007},
      {"WVAD", 113, "WVAD技术指标参数修改", 128, 49, 1007},
      {"RSI", 114, "RSI技术指标参数修改", 129, 64, 1007},
      {"W%R", 115, "W%R技术指标参数修改", 126, 87, 1007},
      {"KDJ", 116, "KDJ技术指标参数修改", 129, 45, 1007},
      {"CCI", 117, "CCI技术指标参数修改", 136, 44, 1007},
      {"ROC", 118, "ROC技术指标参数修改", 110, 48, 1007},
      {"MIKE", 119, "MIKE技术指标参数修改", 128, 45, 1007},
      {"BOLL", 120, "BOOL技术指标参数修改", 140, 57, 1007},
      {"VOL", 145, "成交量平均参数修改", 117, 73, 1007},
      {"CR", 156, "CR技术指标参数修改", 171, 78, 1007},
      {"KLINE", 190, "K线平均参数修改", 144, 87, 1000},
  };
  for (const TemplateRow& row : rows) {
    SCOPED_TRACE(row.indicator);
    const analysis::ParamDialogRules* rules = analysis::ParamDialogOf(row.indicator);
    ASSERT_NE(rules, nullptr);
    ASSERT_EQ(rules->dialog_id, row.id);
    const base::DialogTemplate* t = host::LoadDialog(row.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, row.caption);
    EXPECT_EQ(t->cx, row.cx);
    EXPECT_EQ(t->cy, row.cy);
    // The line-count field is an edit box but not a parameter, so it is left out before comparing
    // with field_count.
    int edits = 0;
    for (const base::ControlTemplate& c : t->controls) {
      if (c.kind == base::ControlKind::kEdit && c.id != analysis::kLineCountField) ++edits;
    }
    EXPECT_EQ(edits, rules->field_count);
    // The dialog shows the defaults in 1002.. and has its three buttons.
    Run(row.indicator, [&](host::Dialog& d) {
      EXPECT_EQ(d.Caption(), row.caption);
      for (int k = 0; k < rules->field_count; ++k) {
        EXPECT_EQ(d.GetItemInt(analysis::kFirstParamField + k), rules->defaults[k]) << k;
      }
      EXPECT_EQ(d.GetItemText(1), "确 认");
      EXPECT_EQ(d.GetItemText(2), "取 消");
      EXPECT_EQ(d.GetItemText(row.theory_id), "理论说明");
      EXPECT_EQ(d.GetDefID(), 1);
    });
  }
}

TEST_F(IndicatorParamsDialogTest, AnOpenDialogCanBePictured) {
  const fs::path png = path_.string() + ".png";
  const analysis::ParamDialogRules* rules = analysis::ParamDialogOf("CR");
  CIndicatorParamsDialog dialog(*rules, kDailyGbk, store_);
  // Before DoModal there is no window to picture, so Grab fails.
  EXPECT_FALSE(dialog.Grab(png.string()));
  host::Dialog::QueueModalScript([&png](host::Dialog& d) {
    EXPECT_TRUE(d.Grab(png.string()));
    d.EndDialog(host::IDCANCEL);
  });
  dialog.DoModal();
  ASSERT_TRUE(fs::exists(png));
  std::ifstream in(png, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // A PNG file starts with one non-ASCII byte followed by "PNG", so bytes 1 to 3 are checked.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  fs::remove(png);
}

TEST_F(IndicatorParamsDialogTest, OpensWithStoredValuesAndWritesOnOk) {
  // Only two values are stored for three fields, so the third field opens with its default of 9.
  store_.WriteText("MACD", kDaily, "5;6;");
  const int result = Run(
      "MACD",
      [](host::Dialog& d) {
        EXPECT_EQ(d.GetItemText(1002), "5");
        EXPECT_EQ(d.GetItemText(1003), "6");
        EXPECT_EQ(d.GetItemText(1004), "9");
        d.SetItemText(1003, "30");
        d.PressButton(1);
      },
      true);
  EXPECT_EQ(result, host::IDOK);
  // OK writes every field, each followed by ';'. The unchanged defaults are included.
  EXPECT_EQ(Stored("MACD"), "5;30;9;");
  EXPECT_TRUE(boxes_.empty());

  // Cancel writes nothing.
  EXPECT_EQ(Run(
                "MACD",
                [](host::Dialog& d) {
                  d.SetItemText(1002, "20");
                  // Button 2 is cancel. The edited 20 is dropped and the store keeps the earlier
                  // values.
                  d.PressButton(2);
                },
                true),
            host::IDCANCEL);
  EXPECT_EQ(Stored("MACD"), "5;30;9;");
}

TEST_F(IndicatorParamsDialogTest, RangeAndOrderMessagesKeepTheDialogOpen) {
  // W%R with its defaults: the second field fails, the dialog stays and nothing is written.
  Run("W%R", [this](host::Dialog& d) {
    // With W%R's defaults, the check on the second field fails. The message box appears, the
    // dialog stays open and focus moves to that field, 1003.
    d.PressButton(1);
    EXPECT_TRUE(d.IsOpen());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "请输入一个介于 1 和 365 之间的整数。");
    EXPECT_EQ(boxes_[0].caption, kAppTitle);
    EXPECT_EQ(d.FocusedItem(), 1003);
  });
  EXPECT_EQ(Stored("W%R"), "<none>");

  boxes_.clear();
  // DMA's order check rejects 30 then 20. After the second field is set to 30, equal to the first,
  // OK succeeds and both values are stored.
  const int result = Run(
      "DMA",
      [this](host::Dialog& d) {
        d.SetItemText(1002, "30");
        d.SetItemText(1003, "20");
        d.PressButton(1);
        EXPECT_TRUE(d.IsOpen());
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "第二个参数必须大于第一个参数");
        EXPECT_EQ(boxes_[0].caption, "DMA参数修改");
        // The mask keeps only the icon bits of the message-box flags.
        EXPECT_EQ(boxes_[0].flags & 0xF0u, host::MB_ICONERROR);
        d.SetItemText(1003, "30");
        d.PressButton(1);
      },
      true);
  EXPECT_EQ(result, host::IDOK);
  EXPECT_EQ(Stored("DMA"), "30;30;");
}

TEST_F(IndicatorParamsDialogTest, AveragesDialogShowsAndWritesItsLineCount) {
  Run(
      "KLINE",
      [](host::Dialog& d) {
        // The line count 3 shows fields 1002 to 1004 and hides the fields above them.
        EXPECT_EQ(d.GetItemText(analysis::kLineCountField), "3");
        EXPECT_TRUE(d.IsItemVisible(1004));
        EXPECT_FALSE(d.IsItemVisible(1005));
        EXPECT_FALSE(d.IsItemVisible(1006));
        // 9 is out of range, so visibility stays as it was.
        d.SetItemText(analysis::kLineCountField, "9");  // ignored
        EXPECT_TRUE(d.IsItemVisible(1004));
        EXPECT_FALSE(d.IsItemVisible(1005));
        d.SetItemText(analysis::kLineCountField, "2");
        EXPECT_TRUE(d.IsItemVisible(1003));
        EXPECT_FALSE(d.IsItemVisible(1004));
        d.PressButton(1);
      },
      true);
  // Only the fields left visible are written, so two lines store two values.
  EXPECT_EQ(Stored("KLINE"), "5;10;");

  Run(
      "KLINE",
      [](host::Dialog& d) {
        EXPECT_EQ(d.GetItemText(analysis::kLineCountField), "2");
        // The count 2 was read back from the store. Count 0 hides every field and stores empty
        // text.
        d.SetItemText(analysis::kLineCountField, "0");
        EXPECT_FALSE(d.IsItemVisible(1002));
        d.PressButton(1);
      },
      true);
  EXPECT_EQ(Stored("KLINE"), "");
}

TEST_F(IndicatorParamsDialogTest, TheoryButtonShowsTheTextWhereThereIsOne) {
  // The theory button shows the indicator's theory text in a message box with only an OK button.
  // The dialog does not close, so Run ends it.
  Run("RSI", [](host::Dialog& d) { d.PressButton(analysis::kTheoryButton); });
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, analysis::TheoryText("RSI"));
  EXPECT_EQ(boxes_[0].caption, kAppTitle);
  EXPECT_EQ(boxes_[0].flags, host::MB_OK);
  boxes_.clear();
  // VOL has no theory text, so the button shows no box and the dialog stays open.
  Run("VOL", [](host::Dialog& d) {
    d.PressButton(analysis::kTheoryButton);
    EXPECT_TRUE(d.IsOpen());
  });
  Run("KLINE", [](host::Dialog& d) {
    d.PressButton(analysis::kAveragesTheoryButton);
    EXPECT_TRUE(d.IsOpen());
  });
  EXPECT_TRUE(boxes_.empty());
}

// `n` daily bars, closes wandering.
std::vector<KLineRecord> Bars(int n) {
  // The series is deterministic so the expected MACD can be computed again. Each high is above,
  // and each low below, both open and close.
  std::vector<KLineRecord> out;
  for (int k = 0; k < n; ++k) {
    KLineRecord r;
    // The month comes from k / 28 and the day runs 1 to 28, so each bar's date is later than the
    // one before.
    r.date = 2020 * 10000 + (1 + k / 28) * 100 + 1 + k % 28;
    r.open = 10000 + (k * 37) % 500;
    r.close = 10000 + (k * 53 + 120) % 500;
    r.high = std::max(r.open, r.close) + 40 + k % 7;
    r.low = std::min(r.open, r.close) - 30 - k % 5;
    r.volume = 1000 + (k * 91) % 700;
    r.amount = r.volume * 10;
    out.push_back(r);
  }
  return out;
}

TEST_F(IndicatorParamsDialogTest, DoubleClickOnAPaneEditsRecomputesAndIsReadBack) {
  testing::FakePageFrame frame;
  CPageDoc doc{&frame};
  const std::vector<KLineRecord> bars = Bars(120);
  analysis::MarketClock clock;
  clock.date = 20201215;
  // The chart's indicator pane starts with MACD and is given the test's store. build is called
  // twice so the reload can be compared with the edit.
  auto build = [&] {
    auto c = std::make_unique<KLineChart>(host::Rect{0, 0, 800, 600},
                                          analysis::IndicatorIndexOf("MACD"), analysis::kKLineDay);
    c->set_owner(&doc);
    c->MoveTo({0, 0, 800, 601}, nullptr);
    c->MoveTo({0, 0, 800, 600}, nullptr);
    c->set_settings(&store_);
    // AcceptBars returns how many bars it took, and all 120 are expected.
    EXPECT_EQ(c->AcceptBars(bars, true, clock, nullptr), 120);
    return c;
  };
  auto chart = build();
  IndicatorPane& pane = chart->pane(KLineChart::kIndicatorPane);
  // The readout is saved here so a change after the recompute can be seen.
  const std::string before = pane.ReadoutPieces(nullptr).at(1).text;

  // A press and a double-click in the MACD pane; the user makes the fast average 6.
  host::Dialog::QueueModalScript([](host::Dialog& d) {
    EXPECT_EQ(d.Caption(), "MACD技术指标参数修改");
    d.SetItemText(1002, "6");
    d.PressButton(1);
  });
  const host::Rect& r = pane.position();
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  chart->HitHandle(x, y, nullptr, true);
  chart->OnDoubleClick(0, nullptr);
  // No scripts left means the double-click really opened a dialog.
  EXPECT_EQ(host::Dialog::PendingModalScripts(), 0u);
  EXPECT_EQ(Stored("MACD"), "6;26;9;");
  EXPECT_EQ(pane.indicator()->Params(), (std::vector<int32_t>{6, 26, 9}));

  // The pane holds what a fresh MACD(6, 26, 9) computes on the same bars.
  auto expected = analysis::CreateIndicator("MACD");
  expected->SetParam(0, 6);
  // The lines are sized before Calc runs over all 120 bars, matching the pane's full recompute.
  expected->ResizeLines(120);
  expected->Calc(bars, 0, 120);
  for (int k = 0; k < expected->LineCount(); ++k)
    EXPECT_EQ(pane.indicator()->Line(k), expected->Line(k)) << "line " << k;
  EXPECT_NE(pane.ReadoutPieces(nullptr).at(1).text, before);

  // The price pane's averages dialog: two lines.
  host::Dialog::QueueModalScript([](host::Dialog& d) {
    d.SetItemText(analysis::kLineCountField, "2");
    d.PressButton(1);
  });
  // A double-click on the price pane opens the averages dialog instead of the MACD one.
  const host::Rect& p = chart->pane(KLineChart::kPricePane).position();
  chart->HitHandle((p.left + p.right) / 2, (p.top + p.bottom) / 2, nullptr, true);
  chart->OnDoubleClick(0, nullptr);
  EXPECT_EQ(Stored("KLINE"), "5;10;");
  EXPECT_EQ(chart->pane(KLineChart::kPricePane).indicator()->LineCount(), 2);

  // A chart built again loads what was stored.
  chart = build();
  EXPECT_EQ(chart->pane(KLineChart::kIndicatorPane).indicator()->Params(),
            (std::vector<int32_t>{6, 26, 9}));
  EXPECT_EQ(chart->pane(KLineChart::kPricePane).indicator()->LineNames(), "5PMA;10PMA;");
  EXPECT_EQ(chart->pane(KLineChart::kIndicatorPane).indicator()->Line(0), expected->Line(0));
}

TEST_F(IndicatorParamsDialogTest, PanesWithoutADialogOpenNothing) {
  testing::FakePageFrame frame;
  CPageDoc doc{&frame};
  auto chart = std::make_unique<KLineChart>(host::Rect{0, 0, 800, 600},
                                            analysis::IndicatorIndexOf("OBV"), analysis::kKLineDay);
  chart->set_owner(&doc);
  chart->MoveTo({0, 0, 800, 600}, nullptr);
  chart->set_settings(&store_);
  analysis::MarketClock clock;
  clock.date = 20201215;
  ASSERT_EQ(chart->AcceptBars(Bars(60), true, clock, nullptr), 60);
  // No script is queued, so any dialog that opens would be added to this list. An unchanged size
  // means none opened.
  const size_t unanswered = host::Dialog::HeadlessUnansweredDialogs().size();
  const host::Rect& r = chart->pane(KLineChart::kIndicatorPane).position();
  chart->HitHandle((r.left + r.right) / 2, (r.top + r.bottom) / 2, nullptr, true);
  chart->OnDoubleClick(0, nullptr);
  EXPECT_EQ(host::Dialog::HeadlessUnansweredDialogs().size(), unanswered);
  // No sections in the store means the double-click wrote nothing.
  EXPECT_TRUE(store_.Sections().empty());
}

}  // namespace
}  // namespace yilan::pages
