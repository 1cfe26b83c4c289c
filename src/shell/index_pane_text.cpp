/*
 * Builds and lays out the text of the two index panes. FormatIndexPaneText packs the figures into
 * one GBK string, "<sign><name>;value;change;turnover;volume;". SplitIndexPaneText cuts such a
 * string back into fields, and LayoutIndexPane turns the fields into positioned text runs and a
 * direction triangle, measuring text through the caller's width function.
 */
#include "shell/index_pane_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/gbk_codec.h"

namespace yilan::shell {

namespace {

std::string Printf(const char* format, double v) {
  char buffer[64];
  // snprintf returns the length it needed, which can be more than it wrote; a negative result
  // gives an empty string.
  int n = std::snprintf(buffer, sizeof buffer, format, v);
  if (n < 0) return {};
  // A figure too wide for the buffer is cut, never overrun.
  return std::string(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// Adds a number in decimal mode: the integer part in the bar font, then the digits after the
// point (without the point) in the small font. Returns the x after the number.
int AddDecimal(std::vector<TextRun>& runs, int x, std::string_view number, int color,
               const RunWidth& width) {
  // Example: "3050.50" gives the run "3050" in the bar font and the run "50" in the small font
  // right after it; a number without a point gives a single run.
  const size_t point = number.find('.');
  std::string_view whole = number.substr(0, point);
  runs.push_back({x, std::string(whole), color, RunFont::kBar, false});
  x += width(RunFont::kBar, whole);
  if (point != std::string_view::npos) {
    std::string_view fraction = number.substr(point + 1);
    runs.push_back({x, std::string(fraction), color, RunFont::kSmall, false});
    x += width(RunFont::kSmall, fraction);
  }
  return x;
}

}  // namespace

std::optional<std::string> FormatIndexPaneText(uint32_t pane_id, const IndexFigures& figures) {
  std::string text;
  if (pane_id == kShanghaiIndexPane) {
    text = "+" + base::Utf8ToGbk("上证") + ";";
  } else if (pane_id == kShenzhenIndexPane) {
    text = "+" + base::Utf8ToGbk("深证") + ";";
  } else {
    return std::nullopt;
  }
  // The first byte is a placeholder '+', overwritten below by '-' for a fall or '=' for no change.
  text += Printf("%.2lf;", figures.value);
  double change = figures.change;
  if (change < 0) {
    text[0] = '-';
    change = -change;
  } else if (change == 0) {
    text[0] = '=';
    // -0.0 compares equal to 0, so it is replaced by +0.0 to print "0.00". For a change of -12.3
    // the text holds '-' and "12.30".
    change = 0;  // never "-0.00"
  }
  text += Printf("%.2lf;", change);
  text += Printf("%.1lf;", figures.turnover);
  text += std::to_string(figures.volume) + ";";
  return text;
}

IndexPaneFields SplitIndexPaneText(std::string_view gbk) {
  IndexPaneFields fields;
  std::string* slots[] = {&fields.name, &fields.value, &fields.change, &fields.turnover,
                          &fields.volume};
  size_t slot = 0;
  size_t start = 0;
  // Allowing start == size keeps a trailing empty field. Fields that are missing stay empty, and
  // text after the fifth field is ignored: "+A;1;2;3;4;" gives sign '+', name "A" and values "1"
  // to "4".
  while (slot < std::size(slots) && start <= gbk.size()) {
    size_t end = gbk.find(';', start);
    if (end == std::string_view::npos) end = gbk.size();
    slots[slot++]->assign(gbk.substr(start, end - start));
    start = end + 1;
  }
  // The sign is one ASCII byte, so removing the first byte leaves the GBK name intact.
  if (!fields.name.empty()) {
    fields.sign = fields.name[0];
    fields.name.erase(0, 1);
  }
  return fields;
}

IndexPaneDrawing LayoutIndexPane(std::string_view gbk, const host::Rect& content, int text_height,
                                 const RunWidth& width) {
  IndexPaneDrawing d;
  const IndexPaneFields f = SplitIndexPaneText(gbk);
  int sign_color = 0;
  switch (f.sign) {
    case '+':
      sign_color = 3;
      d.triangle_up = true;
      break;
    case '-':
      sign_color = 5;
      d.triangle_up = false;
      break;
    case '=':
      sign_color = 4;
      d.triangle_up = true;
      break;
    // Text without a known sign is drawn unchanged as a single plain run, with no triangle.
    default:
      d.plain = true;
      d.runs.push_back({content.left, std::string(gbk), 0, RunFont::kBar, false});
      return d;
  }
  d.triangle_color = sign_color;

  int x = content.left;
  d.runs.push_back({x, f.name, 19, RunFont::kBar, true});
  x += width(RunFont::kBar, f.name) + 10;
  const int value_left = x;
  AddDecimal(d.runs, x, f.value, sign_color, width);
  // The triangle sits after the value's extent in the bar font, point included.
  const int cx = value_left + width(RunFont::kBar, f.value) + 5;
  const int cy = (content.top + content.bottom) / 2;
  // The triangle is close to equilateral, centred on (cx, cy): the apex lies `size` away, the base
  // `size`/2 (rounded up) on the other side, and 0.866 approximates √3/2. With text_height 16,
  // size is 6, half_base is 5 and base_offset is 3.
  const int size = (text_height - 4) / 2;
  const int half_base = static_cast<int>(0.866 * size);
  const int base_offset = (size + 1) / 2;
  if (d.triangle_up) {
    d.triangle = {
        {cx, cy - size}, {cx - half_base, cy + base_offset}, {cx + half_base, cy + base_offset}};
  } else {
    d.triangle = {
        {cx, cy + size}, {cx - half_base, cy - base_offset}, {cx + half_base, cy - base_offset}};
  }

  // Half a text height plus one pixel past the triangle's centre clears its base.
  const int change_left = cx + text_height / 2 + 1;
  AddDecimal(d.runs, change_left, f.change, sign_color, width);
  // Like the triangle, the turnover follows the change's extent in the bar font, point included.
  x = change_left + width(RunFont::kBar, f.change) + 5;
  d.runs.push_back({x, f.turnover, 6, RunFont::kBar, false});
  x += width(RunFont::kBar, f.turnover);
  // The turnover and volume are each followed by their unit label in the same colour as the name.
  const std::string wan = base::Utf8ToGbk("万");
  d.runs.push_back({x, wan, 19, RunFont::kBar, false});
  x += width(RunFont::kBar, wan) + 5;
  d.runs.push_back({x, f.volume, 1, RunFont::kBar, false});
  x += width(RunFont::kBar, f.volume);
  d.runs.push_back({x, base::Utf8ToGbk("手"), 19, RunFont::kBar, false});
  return d;
}

}  // namespace yilan::shell
