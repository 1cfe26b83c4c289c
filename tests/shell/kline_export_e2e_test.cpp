// End to end: `export FILE` on a K-line page writes the bars the chart holds with its three
// panes' values. The file agrees with the dump taken just before it (record count, first and
// last dates, the last bar, the panes' readouts at the cursor bar), and yilan-calc, reading the
// file back, computes every pane's indicator to the same text in every row.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;

using Row = std::vector<std::string>;

std::vector<Row> ReadCsv(const std::string& text) {
  std::vector<Row> rows;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Row& row = rows.emplace_back();
    size_t start = 0;
    while (true) {
      const size_t comma = line.find(',', start);
      row.push_back(line.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return rows;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

// The JSON object that starts at `at` (a '{'), braces in strings skipped.
std::string ObjectAt(const std::string& json, size_t at) {
  int depth = 0;
  for (size_t i = at; i < json.size(); ++i) {
    if (json[i] == '"') {
      for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\') ++i;
      }
    } else if (json[i] == '{') {
      ++depth;
    } else if (json[i] == '}' && --depth == 0) {
      return json.substr(at, i + 1 - at);
    }
  }
  return {};
}

long IntField(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return -999;
  return std::stol(json.substr(at + key.size() + 3));
}

std::vector<std::string> Strings(const std::string& json, const std::string& key) {
  std::vector<std::string> out;
  const size_t at = json.find("\"" + key + "\":[");
  if (at == std::string::npos) return out;
  const size_t start = at + key.size() + 4;
  const std::string list = json.substr(start, json.find(']', start) - start);
  static const std::regex kItem("\"((?:[^\"\\\\]|\\\\.)*)\"|(-?[0-9]+)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), kItem);
       it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  }
  return out;
}

struct Pane {
  std::string json;  // the pane's object in the dump
  std::string indicator;
  size_t first_column = 0;  // of its values in the export
  size_t columns = 0;
};

struct Case {
  const char* what;
  const char* show;   // the page's descriptor
  const char* reply;  // the type of the opening K-line reply
};

TEST(KLineExportEndToEnd, TheExportIsWhatTheChartShowsAndWhatTheCalculatorComputes) {
  Station station(
      {"--quiet", "--clock", "15:10", "--freeze", "--date", "20240315", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const fs::path dir = fs::temp_directory_path() / ("yilan-kexport-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The indicator in the descriptor's third byte, the period in its first.
  const Case cases[] = {
      {"daily MACD, page 99", "show 99 65541 11:600000", "0x0920"},
      {"weekly W%R in hundredths with tenfold volumes, page 52", "show 52 917510 11:600000",
       "0x0983"},
      {"five-minute MIKE levels, page 99", "show 99 1245185 11:600000", "0x0933"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path csv = dir / ("k" + std::to_string(k++) + ".csv");
    // Two steps left put the cursor one bar before the newest.
    const ClientRun run = RunClient(
        station.port(),
        std::string("wait-reply 0x0CC0 30000\n") + c.show + "\nwait-reply " + c.reply +
            " 30000\nkey Left\nkey Left\ndump dump.json\nexport " + csv.string() + "\nquit\n",
        "kexport" + std::to_string(k));
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t at = run.dump.find("{\"class\":\"KLineChart\"");
    ASSERT_NE(at, std::string::npos) << run.dump.substr(0, 2000);
    const std::string chart = ObjectAt(run.dump, at);
    const std::vector<Row> rows = ReadCsv(Slurp(csv));
    ASSERT_GE(rows.size(), 3u);
    const Row& header = rows[0];
    ASSERT_GE(header.size(), 7u);
    EXPECT_EQ(Row(header.begin(), header.begin() + 7),
              (Row{"日期", "开盘", "最高", "最低", "收盘", "成交量", "成交额"}));

    // The bars the dump counts, from the first date to the last bar.
    const long records = IntField(chart, "records");
    ASSERT_EQ(static_cast<long>(rows.size()) - 1, records);
    EXPECT_EQ(rows[1][0], std::to_string(IntField(chart, "first_date")));
    EXPECT_EQ(Row(rows.back().begin(), rows.back().begin() + 7), Strings(chart, "last_bar"));

    // Each pane's columns follow the bars in pane order, named by its readout's lines; at the
    // cursor bar their values are the readout's texts.
    const long cursor = IntField(chart, "cursor");
    ASSERT_EQ(cursor, records - 2);
    const Row& at_cursor = rows[static_cast<size_t>(cursor) + 1];
    std::vector<Pane> panes;
    size_t column = 7;
    for (size_t p = chart.find("{\"class\":\"IndicatorPane\""); p != std::string::npos;
         p = chart.find("{\"class\":\"IndicatorPane\"", p + 1)) {
      Pane& pane = panes.emplace_back();
      pane.json = ObjectAt(chart, p);
      const size_t name = pane.json.find("\"indicator\":\"");
      pane.indicator = pane.json.substr(name + 13, pane.json.find('"', name + 13) - name - 13);
      pane.first_column = column;
      const std::vector<std::string> readout = Strings(pane.json, "readout");
      if (pane.json.find("\"panel\":") != std::string::npos) {
        // MIKE: the six levels of its panel, each a trend marker and the value.
        pane.columns = 6;
        std::vector<std::string> cells;
        const size_t panel = pane.json.find("\"panel\":");
        static const std::regex kCell("\"([-+ ])([^\"]*)\"");
        const std::string text = pane.json.substr(panel);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kCell);
             it != std::sregex_iterator() && cells.size() < 6; ++it) {
          cells.push_back((*it)[2]);
        }
        EXPECT_EQ(cells, Row(at_cursor.begin() + static_cast<long>(column),
                             at_cursor.begin() + static_cast<long>(column) + 6))
            << pane.json;
      } else {
        // The readout alternates names and values; an undefined value has no text.
        for (size_t i = 0; i < readout.size(); ++i) {
          ASSERT_LT(column + pane.columns, header.size());
          EXPECT_EQ(readout[i], header[column + pane.columns]);
          const std::string& value = at_cursor[column + pane.columns];
          if (!value.empty()) {
            ASSERT_LT(i + 1, readout.size());
            EXPECT_EQ(readout[++i], value) << header[column + pane.columns];
          }
          ++pane.columns;
        }
      }
      column += pane.columns;
    }
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_EQ(column, header.size()) << "every column belongs to a pane";

    // yilan-calc on the export: the same values, row by row, for each pane's indicator at the
    // pane's own scale.
    for (const Pane& pane : panes) {
      const std::string args = " --kline-export --divisor " +
                               std::to_string(IntField(pane.json, "divisor")) + " --decimals " +
                               std::to_string(IntField(pane.json, "decimals"));
      const std::vector<Row> calc =
          ReadCsv(Output(std::string(YILAN_BIN_DIR) + "/yilan-calc '" + pane.indicator + "'" +
                         args + " < " + csv.string()));
      ASSERT_EQ(calc.size(), rows.size()) << pane.indicator;
      ASSERT_EQ(calc[0].size(), pane.columns + 1) << pane.indicator;
      int defined = 0;
      for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), header.size()) << "row " << r;
        EXPECT_EQ(calc[r][0], r == 0 ? "date" : rows[r][0]);
        for (size_t i = 0; i < pane.columns; ++i) {
          EXPECT_EQ(calc[r][i + 1], rows[r][pane.first_column + i])
              << pane.indicator << " row " << r << " column " << header[pane.first_column + i];
          defined += r > 0 && !rows[r][pane.first_column + i].empty();
        }
      }
      EXPECT_GT(defined, 0) << pane.indicator << " has values";
    }
  }
  fs::remove_all(dir);
}

}  // namespace
