// The indicator parameter dialogs end to end with yilan-station: double-clicks on page 99's RSI
// and price panes, a field of each dialog changed through dialog-set and confirmed; the profiles
// are stored, the readouts change and equal yilan-calc with the new parameters on the station's
// exported history, and a client started again on the same settings shows the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;
using yilan::support::StationLauncher;

const std::vector<std::string> kStationArgs = {"--clock",  "15:10",    "--freeze", "--date",
                                               "20240315", "--shares", "61"};

int IntField(const std::string& json, const std::string& key, size_t from = 0) {
  const size_t at = json.find("\"" + key + "\":", from);
  if (at == std::string::npos) return -1;
  return std::stoi(json.substr(at + key.size() + 3));
}

// The object of the pane that shows `indicator`, from its class name to the readout's end.
std::string PaneOf(const std::string& dump, const std::string& indicator) {
  const size_t at = dump.find("\"indicator\":\"" + indicator + "\"");
  if (at == std::string::npos) return {};
  const size_t start = dump.rfind("{\"class\":\"IndicatorPane\"", at);
  const size_t end = dump.find(']', dump.find("\"readout\":[", at));
  return start == std::string::npos ? std::string() : dump.substr(start, end - start + 1);
}

std::vector<std::string> Strings(const std::string& pane, const std::string& key) {
  std::vector<std::string> out;
  const size_t start = pane.find("\"" + key + "\":[");
  if (start == std::string::npos) return out;
  const size_t end = pane.find(']', start);
  const std::string list = pane.substr(start, end - start);
  const std::regex item("\"([^\"]*)\"");
  for (auto it =
           std::sregex_iterator(list.begin() + static_cast<long>(key.size()) + 2, list.end(), item);
       it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

// The pane's rectangle [left, top, right, bottom] in page coordinates.
std::vector<int> RectOf(const std::string& pane) {
  std::vector<int> out;
  const size_t start = pane.find("\"rect\":[");
  if (start == std::string::npos) return out;
  std::string list = pane.substr(start + 8, pane.find(']', start) - start - 8);
  for (size_t pos = 0; pos < list.size();) {
    size_t comma = list.find(',', pos);
    if (comma == std::string::npos) comma = list.size();
    out.push_back(std::stoi(list.substr(pos, comma - pos)));
    pos = comma + 1;
  }
  return out;
}

std::string Output(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The last value of every line yilan-calc computes over `csv_path`.
std::vector<long> CalcLastValues(const std::string& csv_path, const std::string& name,
                                 const std::string& params) {
  const std::string json = Output(std::string(YILAN_BIN_DIR) + "/yilan-calc " + name +
                                  " --params " + params + " --raw < " + csv_path);
  std::vector<long> out;
  const size_t lines = json.find("\"lines\"");
  if (lines == std::string::npos) return out;
  const std::string rest = json.substr(lines);
  const std::regex array("\\[([-0-9, ]+)\\]");
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), array);
       it != std::sregex_iterator(); ++it) {
    const std::string values = (*it)[1];
    out.push_back(std::stol(values.substr(values.rfind(',') + 1)));
  }
  return out;
}

std::string Shown(long v, int divisor) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v) / divisor);
  return text;
}

// Page 99 of SH600000, daily, with RSI (entry 13) in the third pane.
const char kOpen[] =
    "wait-reply 0x0CC0 20000\n"
    "show 99 851973 11:600000\nwait-reply 0x0920 20000\nwait 1\n";

std::string Center(const std::vector<int>& rect) {
  return std::to_string((rect[0] + rect[2]) / 2) + " " + std::to_string((rect[1] + rect[3]) / 2);
}

TEST(KLineParamsEndToEnd, DialogChangeIsStoredRecomputedAndReadBack) {
  StationLauncher station(kStationArgs);
  ASSERT_TRUE(station.started()) << station.Log();

  // Where the panes are on the page, and their readouts with the defaults.
  const ClientRun first =
      RunClient(station.port(), std::string(kOpen) + "dump dump.json\nquit\n", "kline-params-1");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string rsi_before = PaneOf(first.dump, "RSI");
  const std::string kline_before = PaneOf(first.dump, "KLINE");
  ASSERT_FALSE(rsi_before.empty()) << first.dump;
  ASSERT_FALSE(kline_before.empty()) << first.dump;
  const std::vector<int> rsi_rect = RectOf(rsi_before);
  const std::vector<int> kline_rect = RectOf(kline_before);
  ASSERT_EQ(rsi_rect.size(), 4u) << rsi_before;
  ASSERT_EQ(kline_rect.size(), 4u) << kline_before;

  // Each group of dialog lines waits for the dialog the next double-click opens; Ctrl+End puts
  // the cursor on the last bar, whose values the calculator's last values are.
  const ClientRun edited =
      RunClient(station.port(),
                std::string(kOpen) + "dialog-set 1002 9\ndialog-press 1\ndblclick " +
                    Center(rsi_rect) + "\nwait 1\ndialog-set 1002 7\ndialog-press 1\ndblclick " +
                    Center(kline_rect) + "\nwait 1\nkey Ctrl+End\nwait 1\ndump dump.json\nquit\n",
                "kline-params-2");
  ASSERT_EQ(edited.status, 0) << edited.err;
  EXPECT_NE(edited.settings.find("[RSI]\n日线 = \"9;12;\""), std::string::npos) << edited.settings;
  EXPECT_NE(edited.settings.find("[KLINE]\n日线 = \"7;10;20;\""), std::string::npos)
      << edited.settings;

  // yilan-calc with the new parameters over the bars the chart holds.
  const size_t chart = edited.dump.find("\"KLineChart\"");
  ASSERT_NE(chart, std::string::npos);
  const int first_date = IntField(edited.dump, "first_date", chart);
  const std::string all = Output(std::string(YILAN_BIN_DIR) +
                                 "/yilan-station --clock 15:10 --date 20240315 --shares 61 "
                                 "--export-history SH600000 --period 5");
  const std::string csv =
      (fs::temp_directory_path() / ("kline-params-e2e-" + std::to_string(getpid()))).string();
  {
    std::ofstream out(csv);
    std::istringstream rows(all);
    int kept = 0;
    for (std::string row; std::getline(rows, row);) {
      if (row.rfind("date", 0) == 0 || std::stoi(row.substr(0, 8)) >= first_date) {
        out << row << "\n";
        ++kept;
      }
    }
    EXPECT_EQ(kept - 1, IntField(edited.dump, "records", chart));
  }
  struct Edit {
    const char* name;
    const char* params;
    int divisor;
    const char* first_name;
    std::string before;
  };
  std::vector<std::vector<std::string>> readouts;
  for (const Edit& e : {Edit{"RSI", "9,12", 100, "9RSI", rsi_before},
                        Edit{"KLINE", "7,10,20", 1000, "7PMA", kline_before}}) {
    SCOPED_TRACE(e.name);
    const std::string pane = PaneOf(edited.dump, e.name);
    ASSERT_FALSE(pane.empty()) << edited.dump;
    const std::vector<std::string> shown = Strings(pane, "readout");
    ASSERT_GE(shown.size(), 4u) << pane;
    EXPECT_EQ(shown[0], e.first_name);
    EXPECT_NE(shown, Strings(e.before, "readout")) << "the readout did not change";
    const std::vector<long> expected = CalcLastValues(csv, e.name, e.params);
    ASSERT_GE(expected.size(), shown.size() / 2);
    for (size_t k = 0; k + 1 < shown.size(); k += 2)
      EXPECT_EQ(shown[k + 1], Shown(expected[k / 2], e.divisor)) << shown[k];
    readouts.push_back(shown);
  }
  std::remove(csv.c_str());

  // Started again on the same settings, the page loads the stored parameters.
  const std::string saved =
      (fs::temp_directory_path() / ("kline-params-conf-" + std::to_string(getpid()))).string();
  {
    std::ofstream out(saved);
    out << edited.settings;
  }
  ClientOptions options;
  options.files = {{"cfg/settings.conf", saved}};
  const ClientRun again = RunClient(station.port(), std::string(kOpen) + "dump dump.json\nquit\n",
                                    "kline-params-3", options);
  std::remove(saved.c_str());
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(PaneOf(again.dump, "RSI").find("\"params\":[9,12]"), std::string::npos);
  EXPECT_EQ(Strings(PaneOf(again.dump, "RSI"), "readout"), readouts[0]);
  EXPECT_EQ(Strings(PaneOf(again.dump, "KLINE"), "readout"), readouts[1]);
}

}  // namespace
