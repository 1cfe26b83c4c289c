/*
 * Turns CSV text into KLineRecord bars, one per nonblank line, and stops at the first bad line
 * with an error naming it, keeping the bars read before it. ReadBars splits the text into lines
 * and fields and trims each field. It parses the date with ParseDate and the six other fields with
 * ParseInt32 in raw mode or ParseScaled in yuan mode.
 */
#include "analysis/calc/bar_csv.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace yilan::analysis::calc {
namespace {

constexpr const char* kFieldNames[7] = {"date", "open", "high", "low", "close", "volume", "amount"};

// Strips spaces and tabs at both ends and a carriage return at the end, so CRLF text reads the
// same as LF text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Skips one leading '+', which from_chars would reject, and requires the whole piece to be
// consumed, so an empty piece or "12x" fails.
bool ParseInt32(std::string_view s, int32_t& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// The ten-character yyyy-mm-dd form loses its two hyphens and is read as the number yyyymmdd; any
// other text is read as an integer as it stands.
bool ParseDate(std::string_view s, int32_t& out) {
  if (s.size() == 10 && s[4] == '-' && s[7] == '-') {
    std::string digits =
        std::string(s.substr(0, 4)) + std::string(s.substr(5, 2)) + std::string(s.substr(8, 2));
    return ParseInt32(digits, out);
  }
  return ParseInt32(s, out);
}

// A decimal number times `scale`, rounded half away from zero; false when it is not a plain
// decimal number or the result does not fit in int32.
bool ParseScaled(std::string_view s, int scale, int32_t& out) {
  if (s.empty()) return false;
  // Only digits, dots and signs pass, so strtod never reads an exponent, a hex form, inf or nan.
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return false;
  }
  std::string text(s);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  const double scaled = std::round(v * scale);
  if (!(scaled >= std::numeric_limits<int32_t>::min() &&
        scaled <= std::numeric_limits<int32_t>::max())) {
    return false;
  }
  out = static_cast<int32_t>(scaled);
  return true;
}

}  // namespace

BarReadResult ReadBars(std::string_view text, BarUnits units, int divisor, bool more_columns) {
  BarReadResult result;
  int line_no = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    line = Trim(line);
    if (line.empty()) continue;
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (true) {
      size_t comma = line.find(',', pos);
      // For the last field comma is npos, and substr then takes the rest of the line.
      fields.push_back(Trim(line.substr(pos, comma - pos)));
      if (comma == std::string_view::npos) break;
      pos = comma + 1;
    }
    int32_t date = 0;
    // Only the first physical line may be a header, recognised by a first field that does not
    // parse as a date.
    if (line_no == 1 && result.bars.empty() && !ParseDate(fields[0], date)) continue;  // header
    if (fields.size() < 7 || (fields.size() > 7 && !more_columns)) {
      result.error = "line " + std::to_string(line_no) + ": expected " +
                     (more_columns ? "at least " : "") +
                     "7 fields (date, open, high, low, close, volume, amount), found " +
                     std::to_string(fields.size());
      return result;
    }
    int32_t values[7];
    for (int f = 0; f < 7; ++f) {
      bool ok;
      if (f == 0) {
        ok = ParseDate(fields[0], values[0]);
      } else if (units == BarUnits::kRaw) {
        ok = ParseInt32(fields[f], values[f]);
      } else {
        // Yuan mode scales open, high, low and close by the divisor and volume and amount by 1, so
        // a close of "12.34" with divisor 1000 becomes 12340.
        ok = ParseScaled(fields[f], f <= 4 ? divisor : 1, values[f]);
      }
      if (!ok) {
        result.error =
            "line " + std::to_string(line_no) + ": " + kFieldNames[f] + " '" +
            std::string(fields[f]) + "' is not " +
            (units == BarUnits::kRaw || f == 0 ? "a 32-bit integer" : "a number in range");
        return result;
      }
    }
    result.bars.push_back(
        {values[0], values[1], values[2], values[3], values[4], values[5], values[6]});
  }
  return result;
}

}  // namespace yilan::analysis::calc
