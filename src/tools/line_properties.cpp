/*
 * Backs the line drawings' property sheet with fixed tables of sixteen colours and five pen styles
 * in list order. It maps a stored width, colour or style to its list entry and converts levels to
 * and from edit text. WriteProperties writes a kind's properties to its settings section.
 * ReadStoredProperties hands the store's text to ReadProperties, so stored values get the same
 * checks and defaults as any other stored text.
 */
#include "tools/line_properties.h"

#include <cmath>
#include <cstdio>

#include "base/settings_store.h"
#include "tools/holdings.h"

namespace yilan::tools {

namespace {

// Red goes in the low byte and blue in bits 16..23, the host's 0x00BBGGRR form; e.g. Rgb(255, 0,
// 0) is 0x0000FF, the default pen colour.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | (g << 8) | (b << 16);
}

// The position in this array is the colour list's entry, so ColorIndex returns it; a colour not
// listed gives -1.
constexpr LineColor kColors[] = {
    {"黑色", Rgb(0, 0, 0)},         {"蓝色", Rgb(0, 0, 255)},     {"藏青色", Rgb(0, 255, 255)},
    {"绿色", Rgb(0, 255, 0)},       {"粉红色", Rgb(255, 0, 255)}, {"红色", Rgb(255, 0, 0)},
    {"黄色", Rgb(255, 255, 0)},     {"白色", Rgb(255, 255, 255)}, {"深蓝色", Rgb(0, 0, 128)},
    {"深青色", Rgb(0, 128, 128)},   {"深绿色", Rgb(0, 128, 0)},   {"深粉红色", Rgb(128, 0, 128)},
    {"深红色", Rgb(128, 0, 0)},     {"褐色", Rgb(128, 128, 0)},   {"灰色", Rgb(128, 128, 128)},
    {"亮灰色", Rgb(192, 192, 192)},
};

// Maps list position to style number: entry 1 is style 2 and entry 2 is style 1, so StyleIndex(1)
// is 2 and StyleIndex(2) is 1.
constexpr int kStyles[] = {0, 2, 1, 3, 4};

}  // namespace

std::span<const LineColor> LineColors() {
  return kColors;
}

std::span<const int> LineStyleOrder() {
  return kStyles;
}

const char* PenStyleName(int style) {
  static constexpr const char* kNames[] = {"实线", "虚线", "点线", "点划线", "双点划线"};
  return style >= 0 && style <= 4 ? kNames[style] : "";
}

// Widths 1..7 map to entries 0..6; e.g. width 3 is entry 2.
int WidthIndex(int width) {
  return width >= kMinPenWidth && width <= kMaxPenWidth ? width - kMinPenWidth : -1;
}

int ColorIndex(uint32_t color) {
  for (size_t i = 0; i < std::size(kColors); ++i) {
    if (kColors[i].color == color) return static_cast<int>(i);
  }
  return -1;
}

int StyleIndex(int style) {
  for (size_t i = 0; i < std::size(kStyles); ++i) {
    if (kStyles[i] == style) return static_cast<int>(i);
  }
  return -1;
}

std::string LevelText(double level) {
  // The negated test also rejects NaN, which fails every comparison.
  if (!(std::isfinite(level) && level > 0)) return {};
  // 400 bytes holds even the longest "%lf" text of a finite double, whose integer part can run
  // past 300 digits.
  char text[400];
  std::snprintf(text, sizeof text, "%lf", level);
  return text;
}

double LevelFromText(std::string_view text) {
  // Any result that is not a finite number above 0, NaN included, becomes 0.
  const double l = ParseDecimal(text);
  return std::isfinite(l) && l > 0 ? l : 0;
}

void WriteProperties(base::SettingsStore& store, DrawingKind kind, const DrawingProperties& p) {
  const std::string section(PropertySection(kind));
  base::SettingsStore::Batch batch(store);
  store.WriteInt(section, "PenStyle", p.pen_style);
  store.WriteInt(section, "PenWidth", p.pen_width);
  // A colour within 24 bits keeps its value through the int cast.
  store.WriteInt(section, "PenColor", static_cast<int>(p.pen_color));
  store.WriteText(section, "LeftOpen", p.left_open ? "1" : "0");
  store.WriteText(section, "RightOpen", p.right_open ? "1" : "0");
  // Kinds without levels get no Percent value; for the others it holds only the levels above 0.
  if (HasLevels(kind)) store.WriteText(section, "Percent", LevelsText(p.levels));
}

DrawingProperties ReadStoredProperties(base::SettingsStore& store, DrawingKind kind) {
  const std::string section(PropertySection(kind));
  // An absent name gives nullopt rather than empty text, so ReadProperties keeps the default for
  // it.
  return ReadProperties(kind, [&](std::string_view name) -> std::optional<std::string> {
    if (!store.HasValue(section, name)) return std::nullopt;
    return store.ReadText(section, name);
  });
}

}  // namespace yilan::tools
