// yilan-calc NAME [--params a,b,c] [--divisor N] [--decimals N] [--raw] [--kline-export] < bars.csv
// (--help for the options, --version for the version)
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/calc/bar_csv.h"
#include "analysis/calc/calc_output.h"
#include "analysis/indicator_factory.h"

namespace {

using namespace yilan::analysis;

// Printed to standard output by --help or -h, after which main returns 0.
constexpr const char* kUsage =
    "usage: yilan-calc NAME [--params a,b,c] [--divisor N] [--decimals N] [--raw]\n"
    "                  [--kline-export] < bars.csv\n"
    "\n"
    "Computes one indicator over K-line bars read from standard input.\n"
    "\n"
    "NAME        KLINE, VOL, MACD, DMI, DMA, EXPMA, TRIX, BRAR, CR, VR, OBV, ASI, EMV, WVAD,\n"
    "            RSI, W%R, SAR, KDJ, CCI, ROC, MIKE or BOLL\n"
    "--params    the first parameters, each at least 1 (KLINE and VOL take up to 16 periods)\n"
    "--divisor   price units per yuan (default 1000); for VOL the volume divisor (default 1,\n"
    "            10 for the weekly and monthly charts)\n"
    "--decimals  price decimals shown (default 2)\n"
    "--version   print the version\n"
    "--help      this text\n"
    "--raw       input fields are the record's integers as they are; output is one JSON object\n"
    "            with every line's integers, 2147483647 where a line is undefined\n"
    "--kline-export\n"
    "            input is a K-line chart's export (Ctrl+S on a K-line page): a header line,\n"
    "            then per bar its integers as the chart holds them, followed by the panes'\n"
    "            values, which are not read; output as without --raw unless --raw is given\n"
    "\n"
    "Input: one bar per line, oldest first: date,open,high,low,close,volume,amount (a header\n"
    "line is allowed). Without --raw prices are in yuan and become integers with the divisor.\n"
    "Output without --raw: CSV with the date and one column per named line, as the readout\n"
    "shows it; empty where a line is undefined.\n"
    "Exit status: 0 on success, 2 on bad arguments or input.\n";

// Writes the message with the program-name prefix to standard error and returns 2, which main
// passes on as the exit status.
int Fail(const std::string& message) {
  std::cerr << "yilan-calc: " << message << "\n";
  return 2;
}

// The whole string must be a decimal integer: from_chars takes a leading '-' but not '+' or
// blanks, and an empty string fails.
bool ParseInt(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::string name;
  std::string params_text;
  bool has_params = false;
  bool raw = false;
  bool kline_export = false;
  bool has_divisor = false;
  // The divisor for reading yuan prices; the VOL pane below uses 1 instead unless --divisor was
  // given.
  int divisor = 1000;
  int decimals = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the next argument by advancing i, so a flag's value is never taken as the name;
    // null when the flag is the last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    // Arguments are handled left to right: --help or --version returns 0 at once and ignores any
    // later arguments, while an error in an earlier argument fails first.
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "yilan-calc " << YILAN_VERSION << "\n";
      return 0;
    } else if (arg == "--raw") {
      raw = true;
    } else if (arg == "--kline-export") {
      kline_export = true;
    } else if (arg == "--params" || arg == "--divisor" || arg == "--decimals") {
      const char* v = value();
      if (!v) return Fail(arg + " needs a value");
      if (arg == "--params") {
        params_text = v;
        has_params = true;
      } else if (arg == "--divisor") {
        if (!ParseInt(v, divisor) || divisor < 1) return Fail("--divisor must be an integer >= 1");
        has_divisor = true;
      } else if (!ParseInt(v, decimals) || decimals < 0 || decimals > 9) {
        return Fail("--decimals must be an integer from 0 to 9");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option " + arg + " (see --help)");
    } else if (name.empty()) {
      name = arg;
    } else {
      return Fail("more than one indicator name given: " + arg);
    }
  }
  if (name.empty()) return Fail("no indicator name given (see --help)");
  std::unique_ptr<CTechAnalysisObj> indicator = CreateIndicator(name);
  if (!indicator) return Fail("unknown indicator '" + name + "' (see --help)");

  if (has_params) {
    std::vector<int32_t> values;
    size_t pos = 0;
    // The test pos <= size yields one piece after the last comma, so "12,26,9" gives 12, 26 and 9,
    // while an empty list or a trailing comma gives an empty piece that ParseInt rejects.
    while (pos <= params_text.size()) {
      size_t comma = params_text.find(',', pos);
      if (comma == std::string::npos) comma = params_text.size();
      const std::string piece = params_text.substr(pos, comma - pos);
      int v = 0;
      if (!ParseInt(piece, v)) return Fail("parameter '" + piece + "' is not an integer");
      // Values below 1 are refused only for indicators whose ParamsRequired says so.
      if (v < 1 && indicator->ParamsRequired()) {
        return Fail("parameter " + piece + " is below 1");
      }
      values.push_back(v);
      pos = comma + 1;
    }
    // KLINE and VOL accept up to kMaxAverageLines periods, one per average line; every other
    // indicator accepts at most its ParamCount.
    const bool averages = name == "KLINE" || name == "VOL";
    const int limit = averages ? kMaxAverageLines : indicator->ParamCount();
    if (static_cast<int>(values.size()) > limit) {
      return Fail(name + " takes at most " + std::to_string(limit) + " parameters");
    }
    indicator->ApplyParams(values);
  }

  const std::string input{std::istreambuf_iterator<char>(std::cin),
                          std::istreambuf_iterator<char>()};
  // --kline-export also reads integers as they are and tolerates extra columns, but without --raw
  // its output is still the CSV readout.
  calc::BarReadResult read =
      calc::ReadBars(input, raw || kline_export ? calc::BarUnits::kRaw : calc::BarUnits::kYuan,
                     divisor, kline_export);
  if (!read.error.empty()) return Fail(read.error);

  // Taken after ApplyParams but before Calc, so the JSON can show this list beside what Params
  // returns once Calc has run.
  const std::vector<int32_t> params_before = indicator->Params();
  const int bars = static_cast<int>(read.bars.size());
  // The lines are sized to the bar count before Calc fills them starting at bar 0.
  indicator->ResizeLines(bars);
  indicator->Calc(read.bars, 0, bars);
  if (raw) {
    std::cout << calc::FormatRawJson(*indicator, params_before);
    return 0;
  }
  // The pane's scale: prices for most, volumes in whole units (or tens, as the weekly and
  // monthly charts show them) for VOL; hundredths classes switch it in CalcRange.
  ValueScale pane{divisor, decimals};
  // For volume-ruled indicators --decimals is ignored: decimals are 0 and the divisor is 1 unless
  // --divisor was given, e.g. 10 for weekly bars.
  if (indicator->Rule() == RangeRule::kVolume) pane = {has_divisor ? divisor : 1, 0};
  // Must run before FormatReadoutCsv, which shows values with the pane as CalcRange leaves it.
  indicator->CalcRange(read.bars, pane, 0, bars, true);
  std::cout << calc::FormatReadoutCsv(*indicator, read.bars, pane);
  return 0;
}
