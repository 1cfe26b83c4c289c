// Mouse cursors: the host's standard shapes, or cursor resources by number.
#pragma once

#include <optional>

namespace yilan::host {

enum class CursorShape {
  kArrow,
  kWait,
  kCross,
  kIBeam,
  kSizeNWSE,
  kSizeNESW,
  kSizeWE,
  kSizeNS,
  kSizeAll,
  kNo,
  kHand,
};

struct Cursor {
  CursorShape shape = CursorShape::kArrow;
  unsigned resource = 0;  // non-zero: the cursor resource with this number

  static Cursor Standard(CursorShape s) { return {s, 0}; }
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// The cursor resource `id`, or none when there is no such resource.
std::optional<Cursor> LoadCursor(unsigned id);

}  // namespace yilan::host
