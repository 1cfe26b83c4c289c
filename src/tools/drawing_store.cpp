/*
 * Converts chart drawings to and from a versioned text kept under one value name per chart, and
 * maps their anchors between point indices and stored keys. KeptDrawingsText writes at most
 * kMaxKeptDrawings entries. ParseKeptDrawings reads them back through ParseEntry, which drops any
 * entry with the wrong field count or an out-of-range value. AnchorOfIndex and IndexOfAnchor are
 * the two directions of the anchor mapping. LoadKeptDrawings and SaveKeptDrawings connect the text
 * to the Drawings section of the settings store.
 */
#include "tools/drawing_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/settings_store.h"

namespace yilan::tools {

namespace {

constexpr std::string_view kVersion = "v1";
constexpr size_t kFields = 13;
constexpr int32_t kNoValue = std::numeric_limits<int32_t>::max();

// Accepts only text that from_chars reads whole: "12" gives 12, while "12x", "", and numbers that
// do not fit T give nullopt.
template <typename T>
std::optional<T> Number(std::string_view s) {
  T v{};
  if (s.empty()) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> Finite(std::string_view s, double lo, double hi) {
  const std::optional<double> v = Number<double>(s);
  // NaN and infinities are refused before the range check, because every comparison with NaN is
  // false.
  if (!v || !std::isfinite(*v) || *v < lo || *v > hi) return std::nullopt;
  return v;
}

// Always returns at least one part and keeps empty parts: "a,,b" gives "a", "" and "b", and ""
// gives a single empty part.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    parts.push_back(
        s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

void AppendNumber(std::string& out, double v) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  // Without a format, to_chars writes the shortest text that reads back to the same double; if it
  // fails, nothing is appended and the field is left empty.
  out.append(text, ec == std::errc() ? end : text);
}

void AppendNumber(std::string& out, int64_t v) {
  out += std::to_string(v);
}

std::optional<DrawingAnchor> ParseAnchor(std::string_view key, std::string_view offset,
                                         std::string_view value) {
  const auto k = Number<int64_t>(key);
  const auto o = Finite(offset, -kMaxAnchorOffset, kMaxAnchorOffset);
  const auto v = Number<int32_t>(value);
  if (!k || !o || !v || *v == kNoValue) return std::nullopt;
  return DrawingAnchor{*k, *o, *v};
}

std::optional<KeptDrawing> ParseEntry(std::string_view entry) {
  const std::vector<std::string_view> f = Split(entry, ',');
  // Exactly 13 comma-separated fields are required; an entry with more or fewer is skipped whole.
  if (f.size() != kFields) return std::nullopt;
  KeptDrawing d;
  const auto kind = Number<int>(f[0]);
  if (!kind || *kind < 1 || *kind > 5) return std::nullopt;
  d.kind = static_cast<DrawingKind>(*kind);
  const auto a1 = ParseAnchor(f[1], f[2], f[3]);
  const auto a2 = ParseAnchor(f[4], f[5], f[6]);
  const auto style = Number<int>(f[7]);
  const auto width = Number<int>(f[8]);
  const auto colour = Number<uint32_t>(f[9]);
  const auto open = Number<int>(f[10]);
  const auto distance = Finite(f[11], -kMaxParallelDistance, kMaxParallelDistance);
  if (!a1 || !a2 || !style || *style < 0 || *style > 4 || !width || *width < 1 || *width > 7 ||
      !colour || *colour > 0xFFFFFF || !open || *open < 0 || *open > 3 || !distance) {
    return std::nullopt;
  }
  d.a1 = *a1;
  d.a2 = *a2;
  d.properties.pen_style = *style;
  d.properties.pen_width = *width;
  d.properties.pen_color = *colour;
  // An open value of 3 sets both sides, 1 only the left and 2 only the right.
  d.properties.left_open = (*open & 1) != 0;
  d.properties.right_open = (*open & 2) != 0;
  d.distance = *distance;
  // An empty levels field keeps the default levels; otherwise up to kDrawingLevels values, each
  // within 0 to kMaxAnchorOffset, fill the levels from the front.
  if (!f[12].empty()) {
    const std::vector<std::string_view> levels = Split(f[12], '/');
    if (levels.size() > static_cast<size_t>(kDrawingLevels)) return std::nullopt;
    for (size_t k = 0; k < levels.size(); ++k) {
      const auto l = Finite(levels[k], 0, kMaxAnchorOffset);
      if (!l) return std::nullopt;
      d.properties.levels[k] = *l;
    }
  }
  return d;
}

}  // namespace

DrawingAnchor AnchorOfIndex(const std::vector<int64_t>* keys, double index, int32_t value) {
  // A NaN or infinite index counts as 0, and the index is bounded to plus or minus
  // kMaxAnchorOffset, the same range ParseAnchor accepts.
  if (!std::isfinite(index)) index = 0;
  index = std::clamp(index, -kMaxAnchorOffset, kMaxAnchorOffset);
  if (!keys) {
    // Without keys, index 3.25 gives key 3 with offset 0.25, and index -1.5 gives key -2 with
    // offset 0.5.
    const double whole = std::floor(index);
    return {static_cast<int64_t>(whole), index - whole, value};
  }
  if (keys->empty()) return {std::numeric_limits<int64_t>::min(), 0, value};
  const double last = static_cast<double>(keys->size() - 1);
  // With keys {100,200,300}, index 1.5 gives key 200 with offset 0.5, index 4 gives key 300 with
  // offset 2, and index -1 gives key 100 with offset -1.
  const double at = std::clamp(std::floor(index), 0.0, last);
  return {(*keys)[static_cast<size_t>(at)], index - at, value};
}

std::optional<double> IndexOfAnchor(const std::vector<int64_t>* keys, const DrawingAnchor& anchor) {
  if (!keys) return static_cast<double>(anchor.key) + anchor.offset;
  // lower_bound needs ascending keys. With keys {100,200,300}, key 200 with offset 0.5 gives 1.5,
  // key 150 gives 0.5 plus its offset, and keys 50 and 400 give nullopt.
  const auto it = std::lower_bound(keys->begin(), keys->end(), anchor.key);
  if (it == keys->end()) return std::nullopt;
  const double i = static_cast<double>(it - keys->begin());
  if (*it == anchor.key) return i + anchor.offset;
  if (it == keys->begin()) return std::nullopt;
  return i - 0.5 + anchor.offset;
}

std::string KeptDrawingsText(std::span<const KeptDrawing> drawings) {
  std::string out(kVersion);
  // Drawings beyond kMaxKeptDrawings are not written, the same limit the reader applies.
  for (const KeptDrawing& d : drawings.first(std::min(drawings.size(), kMaxKeptDrawings))) {
    out += '|';
    out += std::to_string(static_cast<int>(d.kind));
    for (const DrawingAnchor& a : {d.a1, d.a2}) {
      out += ',';
      AppendNumber(out, a.key);
      out += ',';
      AppendNumber(out, a.offset);
      out += ',';
      AppendNumber(out, static_cast<int64_t>(a.value));
    }
    const DrawingProperties& p = d.properties;
    out += ',' + std::to_string(p.pen_style) + ',' + std::to_string(p.pen_width) + ',' +
           std::to_string(p.pen_color) + ',' +
           std::to_string((p.left_open ? 1 : 0) + (p.right_open ? 2 : 0)) + ',';
    AppendNumber(out, d.distance);
    out += ',';
    bool first = true;
    for (double l : p.levels) {
      // Levels that are 0, negative or NaN are left out, so the levels field is empty when no
      // level is set.
      if (!(l > 0)) continue;
      if (!first) out += '/';
      AppendNumber(out, l);
      first = false;
    }
  }
  return out;
}

std::vector<KeptDrawing> ParseKeptDrawings(std::string_view text) {
  std::vector<KeptDrawing> out;
  const std::vector<std::string_view> entries = Split(text, '|');
  // Split never returns an empty vector, so front() is valid; an empty text or another version
  // yields no drawings.
  if (entries.front() != kVersion) return out;
  for (size_t k = 1; k < entries.size() && out.size() < kMaxKeptDrawings; ++k) {
    if (std::optional<KeptDrawing> d = ParseEntry(entries[k])) out.push_back(*d);
  }
  return out;
}

std::string KeptDrawingsName(const protocol::SecurityCode& code, std::string_view chart) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  // The name starts with two hex digits of the type's low byte, so type 0x11 gives "11".
  name += kHex[(code.type >> 4) & 0xF];
  name += kHex[code.type & 0xF];
  // The code goes into a value name: anything but letters and digits becomes "_".
  for (char c : code.Chars()) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    name += plain ? c : '_';
  }
  name += '.';
  name += chart;
  return name;
}

std::vector<KeptDrawing> LoadKeptDrawings(const base::SettingsStore& store, std::string_view name) {
  if (!store.HasValue(kDrawingSection, name)) return {};
  return ParseKeptDrawings(store.ReadText(kDrawingSection, name));
}

bool SaveKeptDrawings(base::SettingsStore& store, std::string_view name,
                      std::span<const KeptDrawing> drawings) {
  if (drawings.empty()) {
    // Saving no drawings removes the value if it is present; a value that is already missing
    // counts as saved.
    return store.HasValue(kDrawingSection, name) ? store.RemoveValue(kDrawingSection, name) : true;
  }
  const std::string text = KeptDrawingsText(drawings);
  // An unchanged text is not written again, and the call reports success.
  if (store.HasValue(kDrawingSection, name) && store.ReadText(kDrawingSection, name) == text)
    return true;
  return store.WriteText(kDrawingSection, name, text);
}

}  // namespace yilan::tools
