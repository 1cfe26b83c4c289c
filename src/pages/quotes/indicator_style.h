// How each indicator class looks on a chart pane. The indicator engine computes numbers only;
// what a pane draws for a class (bars under the lines, which lines are dotted, drawn as signed
// bars or as circles, or a panel instead of lines) is this table.
#pragma once

#include <array>
#include <string_view>

namespace yilan::pages {

// What a pane draws under the lines, from the bars themselves.
enum class IndicatorBars {
  kNone,
  kCandles,     // filled when falling, hollow when rising
  kVolumeBars,  // from the pane's minimum up to the volume
  kOhlc,        // a high-low line with ticks at the body's top left and bottom right
};

enum class LineLook {
  kSolid,
  kDotted,
  kSignedBars,  // up and down from the y of 0, in the style's rise and fall colours
  kCircles,     // a hollow circle per defined value, in the line's colour
  kHidden,
};

inline constexpr int kMaxStyledLines = 8;

struct IndicatorStyle {
  IndicatorBars bars = IndicatorBars::kNone;
  std::array<LineLook, kMaxStyledLines> lines{};  // lines past the table are solid
  int reference_colour = 51;
  int rise_colour = 49;  // signed bars
  int fall_colour = 50;
  bool panel = false;  // the levels go into a panel; nothing else is drawn

  LineLook Look(int line) const {
    return line >= 0 && line < kMaxStyledLines ? lines[static_cast<size_t>(line)]
                                               : LineLook::kSolid;
  }
};

// The style of the indicator called `name` ("KLINE", "VOL" and the twenty of the code box); an
// unknown name gets the plain style (reference lines and solid lines).
IndicatorStyle IndicatorStyleOf(std::string_view name);

}  // namespace yilan::pages
