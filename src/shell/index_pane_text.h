// The text of the two index panes and how it is laid out for drawing. The pane text is the
// record the frame feeds ("+上证;1234.50;5.25;12345.6;987;"); the layout turns it into the runs
// and the triangle the index bar draws, so both can be checked without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"

namespace yilan::shell {

inline constexpr uint32_t kShanghaiIndexPane = 59146;
inline constexpr uint32_t kShenzhenIndexPane = 59147;

struct IndexFigures {
  double value = 0;
  double change = 0;
  double turnover = 0;
  int32_t volume = 0;
};

// The pane text (GBK) for pane 59146 or 59147; none for any other id. The sign character is
// '+', '-' (the change is then written without its sign) or '=' for no change.
std::optional<std::string> FormatIndexPaneText(uint32_t pane_id, const IndexFigures& figures);

// The text split at ';'. `sign` is the first character of the name token; 0 when the text is
// empty.
struct IndexPaneFields {
  char sign = 0;
  std::string name;  // GBK, without the sign
  std::string value;
  std::string change;
  std::string turnover;
  std::string volume;
};
IndexPaneFields SplitIndexPaneText(std::string_view gbk);

// Which font a run is drawn in.
enum class RunFont { kBar, kSmall };

struct TextRun {
  int x = 0;
  std::string text;  // GBK
  int color = 0;     // display colour number; 0 = black
  RunFont font = RunFont::kBar;
  bool opaque = false;  // background: the inverse of the text colour
};

struct IndexPaneDrawing {
  bool plain = false;  // no sign: the whole text in black, as is
  std::vector<TextRun> runs;
  bool triangle_up = true;
  int triangle_color = 0;
  std::vector<host::Point> triangle;  // apex, then the two base corners; empty when plain
};

// Measures a GBK text in the bar's font or the small companion font.
using RunWidth = std::function<int(RunFont font, std::string_view gbk)>;

// Lays out a pane text in `content` (the pane's content rectangle). `text_height` is the bar
// font's text height. Colours: sign colour 3 (+), 5 (-), 4 (=); name 19 on its inverse;
// turnover 6 with "万" in 19; volume 1 with "手" in 19.
IndexPaneDrawing LayoutIndexPane(std::string_view gbk, const host::Rect& content, int text_height,
                                 const RunWidth& width);

}  // namespace yilan::shell
