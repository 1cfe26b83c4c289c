// A drawing surface with the device-context state the pages speak of: current font, text and
// background colours, background mode, pen, brush, raster operation, clip rectangle, current
// position and origin. Drawing is pixel-exact and unantialiased; rectangles exclude their right
// and bottom edges and LineTo does not draw its end point, as on the original host.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "host/color.h"
#include "host/font.h"
#include "host/geometry.h"
#include "host/picture.h"

namespace yilan::host {

enum class BkMode { kTransparent = 1, kOpaque = 2 };

enum class PenStyle { kSolid, kDash, kDot, kDashDot, kNull, kDashDotDot };

struct Pen {
  PenStyle style = PenStyle::kSolid;
  int width = 1;  // pixels; 0 counts as 1
  ColorRef color = RGB(0, 0, 0);
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  bool null = false;
  ColorRef color = RGB(255, 255, 255);
  static Brush Solid(ColorRef c) { return {false, c}; }
  static Brush Null() { return {true, 0}; }
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Raster operations for pens (the ones the system uses).
enum class RasterOp {
  kCopyPen,    // the pen's colour
  kXorPen,     // pen colour XOR destination
  kNotXorPen,  // NOT (pen colour XOR destination)
  kNot,        // inverts the destination
};

// DrawText format flags.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;

class Surface {
 public:
  // A surface that owns an off-screen bitmap of the given size, filled with black.
  Surface(int width, int height);
  // A surface drawing on `target`'s pixels, never outside `device_clip` (device coordinates), in
  // the state a window's paint starts with: how one area of a back buffer is painted in place.
  // `target` draws nothing while this one lives.
  Surface(Surface& target, const Rect& device_clip);
  ~Surface();
  // Starts painting another area of the same pixels, as a paint of several areas does: the
  // state a paint starts with, limited to `device_clip` (within the surface).
  void StartArea(const Rect& device_clip);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const;
  int Height() const;

  // --- state; each setter returns the previous value
  Font SelectFont(const Font& font);
  Font CurrentFont() const;
  ColorRef SetTextColor(ColorRef c);
  ColorRef TextColor() const;
  ColorRef SetBkColor(ColorRef c);
  ColorRef BkColor() const;
  BkMode SetBkMode(BkMode mode);
  BkMode GetBkMode() const;
  Pen SelectPen(const Pen& pen);
  Pen CurrentPen() const;
  Brush SelectBrush(const Brush& brush);
  Brush CurrentBrush() const;
  RasterOp SetRop2(RasterOp op);
  RasterOp Rop2() const;
  // Logical point (0,0) maps to device point `origin`; returns the previous origin.
  Point SetViewportOrigin(Point origin);
  Point ViewportOrigin() const;

  // --- text (GBK bytes; the Utf8 variants take UTF-8). TextOut draws with the top-left corner of
  // the text cell at (x, y); in opaque mode the cell is filled with the background colour first.
  void TextOut(int x, int y, std::string_view gbk);
  void TextOutUtf8(int x, int y, std::string_view utf8);
  Size TextExtent(std::string_view gbk) const;
  Size TextExtentUtf8(std::string_view utf8) const;
  TextMetrics GetTextMetrics() const;
  // Draws text in `rect` with the DT_ flags; returns the height of the text drawn. Without
  // DT_SINGLELINE, line feeds break lines and DT_WORDBREAK wraps at spaces and between CJK
  // characters. '&' marks a mnemonic (removed, "&&" draws "&") unless DT_NOPREFIX. With
  // DT_CALCRECT nothing is drawn and `rect` gets the right and bottom of the text.
  int DrawText(std::string_view gbk, Rect& rect, unsigned format);
  int DrawTextUtf8(std::string_view utf8, Rect& rect, unsigned format);

  // --- lines and shapes, with the current pen, brush and raster operation
  Point MoveTo(int x, int y);
  Point CurrentPosition() const;
  void LineTo(int x, int y);
  void Polyline(std::span<const Point> points);
  // Filled with the brush; the outline with the pen covers left..right-1, top..bottom-1.
  void Rectangle(const Rect& r);
  void Ellipse(const Rect& r);
  void Polygon(std::span<const Point> points);
  // Fills left..right-1, top..bottom-1 with a solid colour; pen, brush and ROP do not matter.
  void FillRect(const Rect& r, ColorRef color);
  // Inverts the pixels of the rectangle.
  void InvertRect(const Rect& r);
  // A dotted rectangle drawn by inverting every other pixel, so drawing it twice removes it.
  void DrawFocusRect(const Rect& r);
  void SetPixel(int x, int y, ColorRef color);
  // The colour at a logical point, or 0xFFFFFFFF outside the surface.
  ColorRef GetPixel(int x, int y) const;

  // --- clipping, in logical coordinates (stored in device coordinates, as the host does)
  // The visible part of the surface: the paint's clip box intersected with the clip rectangle.
  Rect ClipBox() const;
  void SetClipRect(const Rect& r);
  void IntersectClipRect(const Rect& r);
  void RemoveClip();

  // --- images from resources by number; false when the resource does not exist
  bool DrawBitmap(unsigned id, int x, int y);
  bool DrawIcon(unsigned id, int x, int y);
  // Icons named by text (the status bar's "CODE"/"CODED").
  bool DrawIcon(std::string_view name, int x, int y);
  // A picture scaled into `box`.
  void DrawPicture(const Picture& picture, const Rect& box);
  // Plain copy of a rectangle of another surface to (x, y).
  void CopyFrom(const Surface& src, const Rect& src_rect, int x, int y);
  // Moves the pixels of `area` (logical) by `dy` rows inside it, whatever the clip; the rows it
  // uncovers keep what they held. As a window scrolls an area of its back buffer.
  void MovePixels(const Rect& area, int dy);

  // Saves the image as PNG; false on failure.
  bool SavePng(const std::string& path) const;

  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }
  // A surface drawing on an image that someone else owns (a window's back buffer), limited to
  // `device_clip`. For the host's own use.
  Surface(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// Saves the whole surface state (font, colours, modes, pen, brush, ROP, clip, position, origin)
// and restores it on destruction, so every Draw leaves the surface as it found it.
class SurfaceStateGuard {
 public:
  explicit SurfaceStateGuard(Surface& surface);
  ~SurfaceStateGuard();
  SurfaceStateGuard(const SurfaceStateGuard&) = delete;
  SurfaceStateGuard& operator=(const SurfaceStateGuard&) = delete;

  // Kept in place: guards wrap every drawing step, and an allocation each costs more than the
  // state.
  struct State {
    std::optional<Rect> user_clip;
    Font font;
    ColorRef text_color, bk_color;
    BkMode bk_mode;
    Pen pen;
    Brush brush;
    RasterOp rop;
    Point position, origin;
  };

 private:
  Surface& surface_;
  State saved_;
};

}  // namespace yilan::host
