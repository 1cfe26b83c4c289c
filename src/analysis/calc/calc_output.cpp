#include "analysis/calc/calc_output.h"

#include <cstdio>

namespace yilan::analysis::calc {
namespace {

std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (pos <= names.size()) {
    size_t semi = names.find(';', pos);
    if (semi == std::string::npos) semi = names.size();
    tokens.push_back(names.substr(pos, semi - pos));
    pos = semi + 1;
  }
  return tokens;
}

std::string FormatValue(int32_t v, const ValueScale& pane) {
  if (v == kUndefined) return {};
  const double shown = pane.divisor == 0 ? v : static_cast<double>(v) / pane.divisor;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", pane.decimals, shown);
  return buf;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonInts(const std::vector<int32_t>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out + "]";
}

}  // namespace

std::string FormatReadoutCsv(const CTechAnalysisObj& indicator,
                             const std::vector<KLineRecord>& bars, const ValueScale& pane) {
  struct Column {
    std::string title;
    int line;
  };
  std::vector<Column> columns;
  if (indicator.Name() == "MIKE") {
    // MIKE's readout fills its panel: resistance (压力) and support (支撑) at three levels.
    const char* titles[6] = {"压力初级", "压力中级", "压力强力",
                             "支撑初级", "支撑中级", "支撑强力"};
    for (int k = 0; k < 6; ++k) columns.push_back({titles[k], k});
  } else {
    const std::vector<std::string> names = SplitNames(indicator.LineNames());
    for (int k = 0; k < indicator.LineCount() && k < static_cast<int>(names.size()); ++k) {
      if (!names[k].empty()) columns.push_back({names[k], k});
    }
  }
  std::string out = "date";
  for (const Column& c : columns) {
    out += ',';
    out += c.title;
  }
  out += "\n";
  for (int t = 0; t < static_cast<int>(bars.size()); ++t) {
    out += std::to_string(bars[t].date);
    for (const Column& c : columns) {
      out += ',';
      out += FormatValue(indicator.ReadoutValue(c.line, t), pane);
    }
    out += "\n";
  }
  return out;
}

std::string FormatRawJson(const CTechAnalysisObj& indicator,
                          const std::vector<int32_t>& params_before) {
  std::string out = "{\"indicator\": " + JsonString(indicator.Name()) +
                    ", \"params\": " + JsonInts(params_before) +
                    ", \"params_after\": " + JsonInts(indicator.Params()) +
                    ", \"line_names\": " + JsonString(indicator.LineNames()) + ", \"lines\": [";
  for (int k = 0; k < indicator.LineCount(); ++k) {
    if (k) out += ", ";
    out += JsonInts(indicator.Line(k));
  }
  return out + "]}\n";
}

}  // namespace yilan::analysis::calc
