/*
 * Renders a computed indicator in two ways. FormatReadoutCsv writes a date column and one column
 * per readout line, asking the indicator for each bar's value and formatting it with the pane's
 * scale. FormatRawJson writes the name, the parameters before and after the calculation, the line
 * names and every line's integers as one JSON object on one line.
 */
#include "analysis/calc/calc_output.h"

#include <cstdio>

#include "analysis/readout_columns.h"

namespace yilan::analysis::calc {
namespace {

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

// Comma-separated decimal integers with no spaces, e.g. [12,26,9].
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
  const std::vector<ReadoutColumn> columns = ReadoutColumns(indicator);
  std::string out = "date";
  for (const ReadoutColumn& c : columns) {
    out += ',';
    out += c.title;
  }
  out += "\n";
  for (int t = 0; t < static_cast<int>(bars.size()); ++t) {
    out += std::to_string(bars[t].date);
    for (const ReadoutColumn& c : columns) {
      out += ',';
      out += FormatReadoutValue(indicator.ReadoutValue(c.line, t), pane);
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
  // Each line becomes one integer array, in line-index order, separated by ", ".
  for (int k = 0; k < indicator.LineCount(); ++k) {
    if (k) out += ", ";
    out += JsonInts(indicator.Line(k));
  }
  return out + "]}\n";
}

}  // namespace yilan::analysis::calc
