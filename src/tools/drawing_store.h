// The line drawings a user leaves on a chart, kept in the settings store: one compact text per
// security, chart kind and period, and the anchors that keep a drawing on its bars. On a K-line
// chart an anchor is a bar's date key (and the fraction of a bar beyond it), so that older
// history merged in front, which shifts every bar's index, leaves the drawing where it was; on
// the intraday charts the key is the minute index. Stored text is untrusted: entries that do
// not read back whole are skipped, every value is checked and the count is bounded.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/security_code.h"
#include "tools/line_geometry.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::tools {

inline constexpr std::string_view kDrawingSection = "Drawings";
// At most this many drawings are kept (and read back) per chart.
inline constexpr size_t kMaxKeptDrawings = 64;
// Bounds of what a stored anchor may say: bars beyond its key, pixels of a parallel offset.
inline constexpr double kMaxAnchorOffset = 100000;
inline constexpr double kMaxParallelDistance = 10000;

// Where one anchor of a drawing lies: the key of a point (a bar's date key yyyymmddhhmm, or a
// minute index), how far beyond that point in points, and the chart value.
struct DrawingAnchor {
  int64_t key = 0;
  double offset = 0;
  int32_t value = 0;
  friend bool operator==(const DrawingAnchor&, const DrawingAnchor&) = default;
};

struct KeptDrawing {
  DrawingKind kind = DrawingKind::kTrendLine;
  DrawingAnchor a1, a2;
  DrawingProperties properties;
  double distance = 20;  // parallel lines: offset of handle 3 in pixels
  friend bool operator==(const KeptDrawing&, const KeptDrawing&) = default;
};

// The anchor at a point index of a chart whose points carry `keys` (ascending); null `keys`:
// the point index itself is the key. An index outside the points is kept relative to the
// nearest end point; with keys but no points the anchor has the key INT64_MIN, which no bar
// ever has.
DrawingAnchor AnchorOfIndex(const std::vector<int64_t>* keys, double index, int32_t value);
// The point index of an anchor now; nullopt when its key lies before the first or after the
// last point held (the drawing waits for those bars). A key between two held points (a bar
// the chart lacks) falls half-way between them.
std::optional<double> IndexOfAnchor(const std::vector<int64_t>* keys, const DrawingAnchor& anchor);

// The stored text: "v1" and one entry per drawing, each after "|":
// kind,key1,offset1,value1,key2,offset2,value2,style,width,colour,open,distance,levels
// with open = 1 (left) + 2 (right) and the levels above 0 separated by "/".
std::string KeptDrawingsText(std::span<const KeptDrawing> drawings);
// The drawings of a stored text: nothing for another version; an entry with a field missing,
// malformed or out of range is skipped; at most kMaxKeptDrawings.
std::vector<KeptDrawing> ParseKeptDrawings(std::string_view text);

// The value name of a chart's drawings: the security's type in hex, its code, and the chart
// (e.g. "11600000.K5.KLINE").
std::string KeptDrawingsName(const protocol::SecurityCode& code, std::string_view chart);
std::vector<KeptDrawing> LoadKeptDrawings(const base::SettingsStore& store, std::string_view name);
// Writes the drawings under `name` (none removes the value). False when the store could not be
// saved.
bool SaveKeptDrawings(base::SettingsStore& store, std::string_view name,
                      std::span<const KeptDrawing> drawings);

}  // namespace yilan::tools
