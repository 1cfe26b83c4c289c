// yilan-calc end to end: the program run on small CSV files in both output modes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The tool's exit status (-1 when it did not exit normally) and everything it wrote to standard
// output and standard error.
struct CalcRun {
  int status;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the built tool through the shell, with the input on standard input and both outputs sent to
// files. The directory is named after the process id, so test binaries running at once do not
// share files. It is removed once the outputs are read.
CalcRun RunCalc(const std::string& args, const std::string& input) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("yilan-calc-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "in.csv") << input;
  const std::string cmd = std::string(YILAN_BIN_DIR) + "/yilan-calc " + args + " < " +
                          (dir / "in.csv").string() + " > " + (dir / "out").string() + " 2> " +
                          (dir / "err").string();
  const int raw = std::system(cmd.c_str());
  // A run ended by a signal reports -1, so it fails every check of the status.
  CalcRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
  std::filesystem::remove_all(dir);
  return run;
}

// The first bars of the mixed series of the vector tests, in yuan at divisor 100.
const char* kBars =
    "date,open,high,low,close,volume,amount\n"
    "20240102,10.00,10.50,9.80,10.20,300000,100\n"
    "20240103,10.20,11.00,10.10,10.90,500000,100\n"
    "20240104,10.85,10.95,10.00,10.10,400000,100\n"
    "20240105,10.10,10.10,10.10,10.10,100000,100\n";

TEST(CalcTool, ReadoutCsv) {
  // 2PMA of the closes 10.20 and 10.90 is 10.55. The expected 3PMA of the fourth bar, 10.36, is
  // 1090 + 1010 + 1010 = 3110 hundredths over 3, which is 1036.67, cut rather than rounded.
  CalcRun r = RunCalc("KLINE --params 2,3 --divisor 100", kBars);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "date,2PMA,3PMA\n20240102,,\n20240103,10.55,\n20240104,10.50,10.40\n"
            "20240105,10.10,10.36\n");
  // 2RSI on the third bar is 70 / (70 + 80) = 46.67, from a rise of 0.70 and a fall of 0.80. 3RSI
  // on the fourth bar covers the same two moves plus a flat one, so it is also 46.67.
  r = RunCalc("RSI --params 2,3 --divisor 100", kBars);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "date,2RSI,3RSI\n20240102,,\n20240103,,\n20240104,46.67,\n20240105,46.67,46.67\n");
  // On the third bar the three-bar high is 11.00, the low 9.80 and the close 10.10. The stored
  // value is (10.10 - 9.80) / 1.20 = 25.00, shown as 75.00; the two further columns stay empty.
  r = RunCalc("W%R --params 3 --divisor 100", kBars);  // the readout shows 100 - stored
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("20240104,75.00,,\n"), std::string::npos) << r.out;
}

TEST(CalcTool, RawJson) {
  const std::string raw =
      "20240102,1000,1050,980,1020,300000,1\n20240103,1020,1100,1010,1090,500000,1\n"
      "20240104,1085,1095,1000,1010,400000,1\n20240105,1010,1010,1010,1010,100000,1\n";
  // Raw mode reads integer bars and prints the stored integers; 2147483647 stands where a line has
  // no value yet.
  CalcRun r = RunCalc("MACD --raw --params 2,3,2", raw);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"indicator\": \"MACD\", \"params\": [2,3,2], \"params_after\": [2,3,2], "
            "\"line_names\": \"DIF;MACD\", \"lines\": [[2147483647,2147483647,3,0], "
            "[2147483647,2147483647,2147483647,2], [2147483647,2147483647,2147483647,-3]]}\n");
  r = RunCalc("DMA --raw --params 3,2", raw);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"params\": [3,2], \"params_after\": [2,3]"), std::string::npos);
}

// KLINE, VOL and W%R define a line whose period is below 1 (no values), so such periods are
// taken, the W%R defaults among them; every other class needs all of its parameters.
TEST(CalcTool, PeriodsBelowOneOnlyWhereALineMayBeUnset) {
  struct Case {
    std::string args, out;
  };
  // For 3,0,-2, the fourth bar's three-bar high is 11.00, its low 10.00 and its close 10.10, so
  // the readout is 0.90 / 1.00 = 90.00. With only four bars the 10-bar line never fills. VOL has
  // no divisor, so 2PMA is the plain volume mean, e.g. (300000 + 500000) / 2 = 400000.
  const Case cases[] = {
      {"W%R --params 10,0,0 --divisor 100",
       "date,10WR,0WR,0WR\n20240102,,,\n20240103,,,\n20240104,,,\n20240105,,,\n"},
      {"W%R --params 3,0,-2 --divisor 100",
       "date,3WR,0WR,-2WR\n20240102,,,\n20240103,,,\n20240104,75.00,,\n20240105,90.00,,\n"},
      {"KLINE --params 2,0 --divisor 100",
       "date,2PMA,0PMA\n20240102,,\n20240103,10.55,\n20240104,10.50,\n20240105,10.10,\n"},
      {"VOL --params 0,2",
       "date,0PMA,2PMA\n20240102,,\n20240103,,400000\n20240104,,450000\n"
       "20240105,,250000\n"},
  };
  for (const Case& c : cases) {
    const CalcRun r = RunCalc(c.args, kBars);
    EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  // A period below 1 in a class that needs it ends the run with status 2 and a "below 1" message.
  for (const char* args : {"RSI --params 6,0", "BOLL --params 0,2", "DMA --params 10,-1"}) {
    const CalcRun r = RunCalc(args, kBars);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("below 1"), std::string::npos) << args << ": " << r.err;
  }
}

// A K-line chart's export: a header, the bar fields as the chart holds them (integers), then the
// panes' values, which are not read. VOL's divisor is the chart's volume divisor.
TEST(CalcTool, ReadsAChartsExport) {
  // Prices are integers at the chart's divisor (10200 at 1000 is 10.2), and lines end in CRLF. The
  // columns after the seventh, including the stray x, are skipped.
  const std::string exported =
      "日期,开盘,最高,最低,收盘,成交量,成交额,2PMA,MACD\r\n"
      "20240102,10000,10500,9800,10200,300000,100,,\r\n"
      "20240103,10200,11000,10100,10900,500000,100,10.55,x\r\n"
      "20240104,10850,10950,10000,10100,400000,100,10.50,\r\n";
  struct Case {
    std::string args, out;
  };
  // At divisor 1000 KLINE's (10200 + 10900) / 2 = 10550 is shown as 10.55; at divisor 10 VOL shows
  // 400000 as 40000.
  const Case cases[] = {
      {"KLINE --kline-export --params 2 --divisor 1000",
       "date,2PMA\n20240102,\n20240103,10.55\n20240104,10.50\n"},
      {"VOL --kline-export --params 2", "date,2PMA\n20240102,\n20240103,400000\n20240104,450000\n"},
      {"VOL --kline-export --params 2 --divisor 10",
       "date,2PMA\n20240102,\n20240103,40000\n20240104,45000\n"},
      {"KLINE --kline-export --raw --params 2",
       "{\"indicator\": \"KLINE\", \"params\": [2], \"params_after\": [2], \"line_names\": "
       "\"2PMA;\", \"lines\": [[2147483647,10550,10500]]}\n"},
  };
  for (const Case& c : cases) {
    const CalcRun r = RunCalc(c.args, exported);
    EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

TEST(CalcTool, BadInputExitsWithTwo) {
  struct Case {
    std::string args, input, message;
  };
  const Case cases[] = {
      {"MACD", "date,o,h,l,c,v,a\n20240102,1,1,1,1,1,1\n20240103,1,1,1,1\n", "line 3"},
      {"MACD", "20240102,1,1,1,1,1,1\n20240103,1,x,1,1,1,1\n", "line 2: high 'x'"},
      {"MACD --raw", "20240102,1,1.5,1,1,1,1\n", "line 1: high '1.5'"},
      {"NOPE", "", "unknown indicator 'NOPE'"},
      {"MACD --params 12,0,9", "", "below 1"},
      {"MACD --params 1,2,3,4", "", "at most 3"},
      // Only a chart's export may hold more than the seven bar fields, and never fewer.
      {"MACD", "20240102,1,1,1,1,1,1,0.5\n", "line 1: expected 7 fields"},
      {"MACD --kline-export", "d\n20240102,1,1,1,1,1\n", "line 2: expected at least 7 fields"},
      {"MACD --kline-export", "d\n20240102,1,1.5,1,1,1,1,0.5\n", "line 2: high '1.5'"},
  };
  for (const Case& c : cases) {
    CalcRun r = RunCalc(c.args, c.input);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Help goes to standard output with status 0, unlike the errors above.
  CalcRun help = RunCalc("--help", "");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: yilan-calc NAME"), std::string::npos);
}

}  // namespace
