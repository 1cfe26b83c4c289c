// What the line drawings' property sheet offers and how it reads and writes its entries, without
// the dialogs: the pen widths, the sixteen named colours and the pen styles in list order, the
// text of a level, and the properties written to a kind's section.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tools/line_geometry.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::tools {

inline constexpr int kMinPenWidth = 1;
inline constexpr int kMaxPenWidth = 7;

struct LineColor {
  const char* name;  // UTF-8
  uint32_t color;    // the host's 0x00BBGGRR
};
// The colours of the colour list, in order.
std::span<const LineColor> LineColors();
// The pen styles of the style list, in order: solid, dot, dash, dash-dot, dash-dot-dot.
std::span<const int> LineStyleOrder();
// Their names, by style number; "" outside 0..4.
const char* PenStyleName(int style);

// The list entry of a width, colour or style; -1 when the list has none.
int WidthIndex(int width);
int ColorIndex(uint32_t color);
int StyleIndex(int style);

// A level as its edit shows it: "%lf", empty when not above 0.
std::string LevelText(double level);
// A level typed in an edit: a leading decimal number; a negative, non-finite or missing number
// counts as 0.
double LevelFromText(std::string_view text);

// Writes a kind's properties to its section: PenStyle, PenWidth, PenColor, LeftOpen, RightOpen,
// and Percent for the kinds with levels.
void WriteProperties(base::SettingsStore& store, DrawingKind kind, const DrawingProperties& p);
// Reads them back over the kind's defaults (stored text is untrusted; see ReadProperties).
DrawingProperties ReadStoredProperties(base::SettingsStore& store, DrawingKind kind);

}  // namespace yilan::tools
