// The K-line page end to end with yilan-station: the opening request's bytes in the station's
// log, every pane's readout at the last bar against yilan-calc run on the station's exported
// history, and Left at the oldest bar growing the history by what the next reply brought.
#include <gtest/gtest.h>

#include <cstdio>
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

// The readout texts of the pane that shows `indicator`.
std::vector<std::string> Readout(const std::string& dump, const std::string& indicator) {
  std::vector<std::string> out;
  const size_t pane = dump.find("\"indicator\":\"" + indicator + "\"");
  if (pane == std::string::npos) return out;
  const size_t start = dump.find("\"readout\":[", pane);
  const size_t end = dump.find(']', start);
  const std::string list = dump.substr(start + 11, end - start - 11);
  const std::regex item("\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), item); it != std::sregex_iterator();
       ++it)
    out.push_back((*it)[1]);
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

// The last value of every line yilan-calc computes for `name` over the station's history.
std::vector<long> CalcLastValues(const std::string& csv_path, const std::string& name) {
  const std::string json =
      Output(std::string(YILAN_BIN_DIR) + "/yilan-calc " + name + " --raw < " + csv_path);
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

std::string Shown(long v, int divisor, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v) / divisor);
  return text;
}

TEST(KLineEndToEnd, OpeningRequestReadoutsAndOlderHistory) {
  StationLauncher station(kStationArgs);
  ASSERT_TRUE(station.started()) << station.Log();
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "show 99 65541 11:600000\nwait-reply 0x0920 20000\nwait 1\ndump dump.json\n"
      "key Left\nkey Ctrl+Home\nkey Left\nwait-reply 0x0912 20000\nwait 1\ndump older.json\n"
      "quit\n";
  const ClientRun run = RunClient(station.port(), script, "kline");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& dump = run.files.at("dump.json");
  const size_t chart = dump.find("\"KLineChart\"");
  ASSERT_NE(chart, std::string::npos) << dump;
  const int visible = IntField(dump, "visible_count", chart);
  const int records = IntField(dump, "records", chart);
  ASSERT_GT(visible, 0);
  ASSERT_GT(records, 0);

  // The opening request: subtype 0x20, type 9, the sequence, 0, -(visible + MACD's 35), the code.
  bool seen = false;
  for (const std::string& r : station.Requests()) {
    if (r.find("\"type\":\"0x0920\"") == std::string::npos) continue;
    const size_t hex = r.find("\"hex\":\"");
    const std::string bytes = r.substr(hex + 7, 26);
    const int count =
        static_cast<int16_t>(std::stoi(bytes.substr(10, 2) + bytes.substr(8, 2), nullptr, 16));
    EXPECT_EQ(bytes.substr(0, 4), "2009");
    EXPECT_EQ(bytes.substr(6, 2), "00");
    EXPECT_EQ(count, -(visible + 35));
    EXPECT_EQ(bytes.substr(12), "11363030303030");
    seen = true;
    break;
  }
  EXPECT_TRUE(seen) << "no opening request in the station's log";

  // The station's history, as the calculator reads it.
  const std::string csv =
      (fs::temp_directory_path() / ("kline-e2e-" + std::to_string(getpid()))).string();
  Output(std::string(YILAN_BIN_DIR) + "/yilan-station --clock 15:10 --date 20240315 --shares 61 " +
         "--export-history SH600000 --period 5 > " + csv);
  struct Pane {
    const char* name;
    int divisor;
    int decimals;
  };
  for (const Pane& p : {Pane{"KLINE", 1000, 2}, Pane{"VOL", 1, 0}, Pane{"MACD", 1000, 2}}) {
    const std::vector<std::string> shown = Readout(dump, p.name);
    const std::vector<long> expected = CalcLastValues(csv, p.name);
    ASSERT_GE(shown.size(), 4u) << p.name << dump;
    ASSERT_GE(expected.size(), shown.size() / 2) << p.name;
    for (size_t k = 0; k + 1 < shown.size(); k += 2) {
      EXPECT_EQ(shown[k + 1], Shown(expected[k / 2], p.divisor, p.decimals))
          << p.name << " " << shown[k];
    }
  }
  std::remove(csv.c_str());

  // Left on bar 0: the page asked for as many older bars as the last reply brought.
  const std::string& older = run.files.at("older.json");
  const size_t chart2 = older.find("\"KLineChart\"");
  ASSERT_NE(chart2, std::string::npos);
  EXPECT_EQ(IntField(older, "records", chart2), 2 * records);
  EXPECT_EQ(IntField(older, "cursor", chart2), records) << "the cursor stays on its bar";
}

}  // namespace
