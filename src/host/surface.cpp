#include "host/surface.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/picture_impl.h"
#include "host/qt_bridge.h"
#include "host/text_images.h"

namespace yilan::host {

struct Surface::Impl {
  QImage owned;
  QImage* image = nullptr;
  Rect system_clip;               // device coordinates
  std::optional<Rect> user_clip;  // device coordinates
  Font font;
  ColorRef text_color = RGB(0, 0, 0);
  ColorRef bk_color = RGB(255, 255, 255);
  BkMode bk_mode = BkMode::kOpaque;
  Pen pen;
  Brush brush;
  RasterOp rop = RasterOp::kCopyPen;
  Point position;
  Point origin;
  QPainter painter;
  // The surface whose image this one paints on for a while; it paints again when this one ends.
  Impl* lent_from = nullptr;

  // The state a paint starts with, limited to `clip` (device coordinates).
  void Restart(const Rect& clip) {
    system_clip = clip.Intersect({0, 0, image->width(), image->height()});
    user_clip.reset();
    font = Font();
    text_color = RGB(0, 0, 0);
    bk_color = RGB(255, 255, 255);
    bk_mode = BkMode::kOpaque;
    pen = Pen();
    brush = Brush();
    rop = RasterOp::kCopyPen;
    position = {};
    origin = {};
  }

  void TextOut(int x, int y, const QString& text);
  void DrawLine(int x, int baseline, const QString& text, const Rect* also_clip = nullptr);
  int DrawText(QString text, Rect& rect, unsigned format);

  void Begin() {
    painter.begin(image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_clip.reset();
  }

  Rect DeviceClip() const { return user_clip ? system_clip.Intersect(*user_clip) : system_clip; }

  // The painter, with the clip (and a DrawText's rectangle while it draws) and origin of now.
  // They reach it only here, when it draws: most drawing writes pixels itself, and handing the
  // painter a clip costs more than a cell's text.
  QPainter& P() {
    Rect c = DeviceClip();
    if (text_clip) c = c.Intersect(ToDevice(*text_clip));
    if (!painter_clip || *painter_clip != c || painter_origin != origin) {
      painter.resetTransform();
      painter.setClipRect(QRect(c.left, c.top, std::max(0, c.Width()), std::max(0, c.Height())));
      painter.setTransform(QTransform::fromTranslate(origin.x, origin.y));
      painter_clip = c;
      painter_origin = origin;
    }
    return painter;
  }
  std::optional<Rect> painter_clip;  // device coordinates, as the painter has it
  Point painter_origin;
  const Rect* text_clip = nullptr;  // logical

  Rect ToDevice(const Rect& r) const { return r.Offset(origin.x, origin.y); }

  // A single line held inside a rectangle that lies outside the clip draws nothing: the height
  // DrawText returns for it, without laying it out; nothing when it must be drawn.
  std::optional<int> SkippedLine(const Rect& rect, unsigned format) const {
    if (!(format & DT_SINGLELINE) || (format & (DT_NOCLIP | DT_CALCRECT)) ||
        ToDevice(rect).Intersects(DeviceClip()))
      return std::nullopt;
    const int h = font.impl().metrics.height;
    if (format & DT_VCENTER) return (rect.Height() - h) / 2 + h;
    if (format & DT_BOTTOM) return rect.Height();
    return h;
  }

  // Whether a line of text `width` wide with its cell's top-left at (x, y) cannot touch the
  // clip: a repaint of a small area then skips the texts elsewhere. Glyphs may reach out of
  // their cell, so the cell is taken with a wide margin.
  bool OutsideClip(int x, int y, int width) const {
    const int h = font.impl().metrics.height;
    const int margin = 2 * h + 16;
    const Rect cell = ToDevice({x, y, x + std::max(0, width), y + h}).Inflated(margin, margin);
    return !cell.Intersects(DeviceClip());
  }

  // A pen for outlines as the host draws them: width 1 is a cosmetic one-pixel pen whose dash
  // pattern is counted in pixels; FlatCap keeps the end point of a line undrawn.
  QPen MakeQPen() const {
    if (pen.style == PenStyle::kNull) return QPen(Qt::NoPen);
    QColor color = QColor::fromRgb(QRgbOf(PenColorForRop()));
    const int width = std::max(1, pen.width);
    QPen p(color);
    p.setWidth(width == 1 ? 0 : width);
    p.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
    p.setJoinStyle(width == 1 ? Qt::MiterJoin : Qt::RoundJoin);
    switch (pen.style) {
      case PenStyle::kDash:
        p.setDashPattern({18, 6});
        break;
      case PenStyle::kDot:
        p.setDashPattern({3, 3});
        break;
      case PenStyle::kDashDot:
        p.setDashPattern({9, 6, 3, 6});
        break;
      case PenStyle::kDashDotDot:
        p.setDashPattern({9, 3, 3, 3, 3, 3});
        break;
      default:
        break;
    }
    return p;
  }

  ColorRef PenColorForRop() const { return ColorForRop(pen.color); }
  ColorRef ColorForRop(ColorRef c) const {
    switch (rop) {
      case RasterOp::kNotXorPen:
        return (~c) & 0xFFFFFF;
      case RasterOp::kNot:
        return 0xFFFFFF;
      default:
        return c;
    }
  }

  void ApplyRop() {
    painter.setCompositionMode(rop == RasterOp::kCopyPen ? QPainter::CompositionMode_SourceOver
                                                         : QPainter::RasterOp_SourceXorDestination);
  }
  void PlainCopy() { painter.setCompositionMode(QPainter::CompositionMode_SourceOver); }

  // Inverts one device pixel if it lies inside the clip.
  void InvertDevicePixel(int x, int y, const Rect& clip) {
    if (!clip.Contains({x, y})) return;
    QRgb* line = reinterpret_cast<QRgb*>(image->scanLine(y));
    line[x] = line[x] ^ 0x00FFFFFF;
  }

  // One device pixel with the current raster operation.
  void PlotPen(int x, int y, const Rect& clip, QRgb color) {
    if (!clip.Contains({x, y})) return;
    PlotPenAt(image->bits(), image->bytesPerLine(), x, y, color);
  }
  // The same inside the clip, on the image's pixels fetched once for a whole line (asking the
  // image for a scan line per pixel costs more than the pixel).
  void PlotPenAt(uchar* bits, qsizetype bytes_per_line, int x, int y, QRgb color) {
    QRgb& px = reinterpret_cast<QRgb*>(bits + y * bytes_per_line)[x];
    switch (rop) {
      case RasterOp::kCopyPen:
        px = color | 0xFF000000u;
        break;
      case RasterOp::kXorPen:
        px = px ^ (color & 0x00FFFFFF);
        break;
      case RasterOp::kNotXorPen:
        px = px ^ (~color & 0x00FFFFFF);
        break;
      case RasterOp::kNot:
        px = px ^ 0x00FFFFFF;
        break;
    }
  }

  // Whether pixel n of a styled one-pixel line is drawn. Lengths follow the original host's
  // cosmetic pens: dash 18 on 6 off, dot 3 on 3 off, dash-dot 9-6-3-6, dash-dot-dot
  // 9-3-3-3-3-3.
  bool PatternOn(int n) const {
    switch (pen.style) {
      case PenStyle::kDash:
        return n % 24 < 18;
      case PenStyle::kDot:
        return n % 6 < 3;
      case PenStyle::kDashDot: {
        const int m = n % 24;
        return m < 9 || (m >= 15 && m < 18);
      }
      case PenStyle::kDashDotDot: {
        const int m = n % 24;
        return m < 9 || (m >= 12 && m < 15) || (m >= 18 && m < 21);
      }
      case PenStyle::kNull:
        return false;
      default:
        return true;
    }
  }

  // A one-pixel line from a to b (logical), b itself not drawn, by Bresenham's stepping, so
  // the same pixels are hit whichever way it is drawn except for the excluded end.
  void ThinLine(Point a, Point b) {
    const Rect clip = DeviceClip();
    const QRgb color = QRgbOf(pen.color);
    int x0 = a.x + origin.x, y0 = a.y + origin.y;
    const int x1 = b.x + origin.x, y1 = b.y + origin.y;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Nothing of the line inside the clip: a repaint of a small area skips the long grid lines.
    if (std::max(x0, x1) < clip.left || std::min(x0, x1) >= clip.right ||
        std::max(y0, y1) < clip.top || std::min(y0, y1) >= clip.bottom)
      return;
    uchar* const bits = image->bits();
    const qsizetype bpl = image->bytesPerLine();
    auto plot = [&](int x, int y) {
      if (clip.Contains({x, y})) PlotPenAt(bits, bpl, x, y, color);
    };
    if (dx == 0 || dy == 0) {
      // Straight across or down: only the steps inside the clip, the pattern counted from a.
      const int along = dx == 0 ? y0 : x0, step = dx == 0 ? sy : sx, length = dx - dy;
      const int lo = dx == 0 ? clip.top : clip.left, hi = dx == 0 ? clip.bottom : clip.right;
      const int first = std::max(0, step > 0 ? lo - along : along - hi + 1);
      const int last = std::min(length, step > 0 ? hi - along : along - lo + 1);
      for (int n = first; n < last; ++n) {
        if (!PatternOn(n)) continue;
        if (dx == 0)
          plot(x0, y0 + n * sy);
        else
          plot(x0 + n * sx, y0);
      }
      return;
    }
    int err = dx + dy;
    for (int n = 0; x0 != x1 || y0 != y1; ++n) {
      if (PatternOn(n)) plot(x0, y0);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
};

namespace {

// `count` pixels of one colour, four at a time where the processor has the instructions.
void FillPixels(QRgb* out, int count, QRgb pixel) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
#endif
  for (; i < count; ++i) out[i] = pixel;
}

std::unique_ptr<Surface::Impl> NewImpl(QImage* image, const Rect& clip) {
  auto impl = std::make_unique<Surface::Impl>();
  impl->image = image;
  impl->system_clip = clip.Intersect({0, 0, image->width(), image->height()});
  return impl;
}

// Removes mnemonic markers: "&x" draws "x", "&&" draws "&".
QString StripPrefix(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size())
      ++i;
    else if (s[i] == u'&')
      continue;
    out.append(s[i]);
  }
  return out;
}

bool IsCjk(QChar c) {
  return c.unicode() >= 0x2E80;
}

}  // namespace

Surface::Surface(int width, int height) {
  auto impl = std::make_unique<Impl>();
  impl->owned = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  impl->owned.fill(Qt::black);
  impl->image = &impl->owned;
  impl->system_clip = {0, 0, impl->owned.width(), impl->owned.height()};
  impl_ = std::move(impl);
  impl_->Begin();
}

Surface::Surface(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->Begin();
}

Surface::Surface(Surface& target, const Rect& device_clip)
    : impl_(NewImpl(target.impl_->image, device_clip)) {
  // One painter at a time on an image.
  target.impl_->painter.end();
  impl_->lent_from = target.impl_.get();
  impl_->Begin();
}

void MoveImageRows(QImage& image, const Rect& area0, int dy) {
  const Rect area = area0.Intersect({0, 0, image.width(), image.height()});
  if (image.depth() != 32 || area.IsEmpty() || dy == 0 || std::abs(dy) >= area.Height()) return;
  uchar* const bits = image.bits();
  const qsizetype bpl = image.bytesPerLine();
  const size_t bytes = static_cast<size_t>(area.Width()) * 4;
  auto row = [&](int y) { return bits + y * bpl + static_cast<qsizetype>(area.left) * 4; };
  // Copied in the order that never reads a row already overwritten.
  if (dy < 0) {
    for (int y = area.top; y < area.bottom + dy; ++y) std::memmove(row(y), row(y - dy), bytes);
  } else {
    for (int y = area.bottom - 1; y >= area.top + dy; --y) std::memmove(row(y), row(y - dy), bytes);
  }
}

void Surface::MovePixels(const Rect& area, int dy) {
  MoveImageRows(*impl_->image, impl_->ToDevice(area.Normalized()), dy);
}

void Surface::StartArea(const Rect& device_clip) {
  impl_->Restart(device_clip);
}

Surface::~Surface() {
  impl_->painter.end();
  if (impl_->lent_from) impl_->lent_from->Begin();
}

std::unique_ptr<Surface> MakeSurfaceOn(QImage& image, const Rect& device_clip) {
  return std::make_unique<Surface>(NewImpl(&image, device_clip));
}

QImage& ImageOf(Surface& surface) {
  return *surface.impl().image;
}

int Surface::Width() const {
  return impl_->image->width();
}
int Surface::Height() const {
  return impl_->image->height();
}

Font Surface::SelectFont(const Font& font) {
  return std::exchange(impl_->font, font);
}
Font Surface::CurrentFont() const {
  return impl_->font;
}
ColorRef Surface::SetTextColor(ColorRef c) {
  return std::exchange(impl_->text_color, c & 0xFFFFFF);
}
ColorRef Surface::TextColor() const {
  return impl_->text_color;
}
ColorRef Surface::SetBkColor(ColorRef c) {
  return std::exchange(impl_->bk_color, c & 0xFFFFFF);
}
ColorRef Surface::BkColor() const {
  return impl_->bk_color;
}
BkMode Surface::SetBkMode(BkMode mode) {
  return std::exchange(impl_->bk_mode, mode);
}
BkMode Surface::GetBkMode() const {
  return impl_->bk_mode;
}
Pen Surface::SelectPen(const Pen& pen) {
  return std::exchange(impl_->pen, pen);
}
Pen Surface::CurrentPen() const {
  return impl_->pen;
}
Brush Surface::SelectBrush(const Brush& brush) {
  return std::exchange(impl_->brush, brush);
}
Brush Surface::CurrentBrush() const {
  return impl_->brush;
}
RasterOp Surface::SetRop2(RasterOp op) {
  return std::exchange(impl_->rop, op);
}
RasterOp Surface::Rop2() const {
  return impl_->rop;
}

Point Surface::SetViewportOrigin(Point origin) {
  Point old = std::exchange(impl_->origin, origin);
  return old;
}
Point Surface::ViewportOrigin() const {
  return impl_->origin;
}

// --- text

Size Surface::TextExtent(std::string_view gbk) const {
  return impl_->font.TextExtent(gbk);
}
Size Surface::TextExtentUtf8(std::string_view utf8) const {
  return impl_->font.TextExtentUtf8(utf8);
}
TextMetrics Surface::GetTextMetrics() const {
  return impl_->font.Metrics();
}

void Surface::TextOut(int x, int y, std::string_view gbk) {
  if (impl_->OutsideClip(x, y, impl_->font.impl().WidthOfGbk(gbk))) return;
  impl_->TextOut(x, y, QStringFromGbk(gbk));
}

void Surface::TextOutUtf8(int x, int y, std::string_view utf8) {
  impl_->TextOut(x, y, QStringFromUtf8(utf8));
}

void Surface::Impl::TextOut(int x, int y, const QString& text) {
  const Font::Impl& f = font.impl();
  const TextMetrics& m = f.metrics;
  PlainCopy();
  if (bk_mode == BkMode::kOpaque) {
    P().fillRect(QRect(x, y, f.WidthOf(text), m.height), QColor::fromRgb(QRgbOf(bk_color)));
  }
  DrawLine(x, y + m.ascent, text);
}

// One line of text with its pen position on the baseline at (x, baseline), from the kept pixels
// when there are some: the same pixels without shaping the text again. `also_clip` (logical) is
// the rectangle a DrawText limits its lines to, if any.
void Surface::Impl::DrawLine(int x, int baseline, const QString& text, const Rect* also_clip) {
  const Font::Impl& f = font.impl();
  const QRgb color = QRgbOf(text_color);
  const TextImages::Image& kept = TextImages::Of(f, text, color);
  if (kept.drawn) {
    Rect clip = DeviceClip();
    if (also_clip) clip = clip.Intersect(ToDevice(*also_clip));
    if (kept.runs.empty() || clip.IsEmpty()) return;
    uchar* const bits = image->bits();
    const qsizetype bpl = image->bytesPerLine();
    const int dx = x + origin.x, dy = baseline + origin.y;
    const QRgb px = color | 0xFF000000u;
    for (const TextImages::Run& run : kept.runs) {
      const int y = dy + run.y;
      if (y < clip.top || y >= clip.bottom) continue;
      const int from = std::max(dx + run.x, clip.left), to = std::min(dx + run.x_end, clip.right);
      if (from >= to) continue;
      std::fill_n(reinterpret_cast<QRgb*>(bits + y * bpl) + from, to - from, px);
    }
    return;
  }
  painter.setFont(f.qfont);
  painter.setPen(QColor::fromRgb(color));
  P().drawText(QPoint(x, baseline), text);
}

int Surface::DrawText(std::string_view gbk, Rect& rect, unsigned format) {
  if (const auto height = impl_->SkippedLine(rect, format)) return *height;
  return impl_->DrawText(QStringFromGbk(gbk), rect, format);
}

int Surface::DrawTextUtf8(std::string_view utf8, Rect& rect, unsigned format) {
  if (const auto height = impl_->SkippedLine(rect, format)) return *height;
  return impl_->DrawText(QStringFromUtf8(utf8), rect, format);
}

int Surface::Impl::DrawText(QString text, Rect& rect, unsigned format) {
  Impl& d = *this;
  if (!(format & DT_NOPREFIX)) text = StripPrefix(text);
  text.remove(u'\r');
  const Font::Impl& f = d.font.impl();
  const TextMetrics m = f.metrics;
  const int tab = 8 * std::max(1, m.ave_char_width);

  auto width_of = [&](const QString& line) {
    if (!(format & DT_EXPANDTABS) || !line.contains(u'\t')) {
      QString plain = line;
      plain.replace(u'\t', u' ');
      return f.WidthOf(plain);
    }
    int w = 0;
    bool first = true;
    for (const QString& part : line.split(u'\t')) {
      if (!first) w = (w / tab + 1) * tab;
      first = false;
      w += f.WidthOf(part);
    }
    return w;
  };

  std::vector<QString> lines;
  if (format & DT_SINGLELINE) {
    text.replace(u'\n', u' ');
    lines.push_back(text);
  } else {
    for (const QString& para : text.split(u'\n')) {
      if (!(format & DT_WORDBREAK) || width_of(para) <= rect.Width()) {
        lines.push_back(para);
        continue;
      }
      // Greedy wrapping: break at the last space, or between CJK characters.
      QString rest = para;
      while (!rest.isEmpty()) {
        qsizetype fit = 0;
        qsizetype brk = -1;
        for (qsizetype i = 1; i <= rest.size(); ++i) {
          if (width_of(rest.left(i)) > rect.Width()) break;
          fit = i;
          if (i < rest.size() && (rest[i] == u' ' || IsCjk(rest[i]) || IsCjk(rest[i - 1]))) brk = i;
        }
        qsizetype cut = fit == rest.size() ? fit : (brk > 0 ? brk : std::max<qsizetype>(fit, 1));
        lines.push_back(rest.left(cut));
        rest = rest.mid(cut);
        while (rest.startsWith(u' ')) rest.remove(0, 1);
      }
    }
  }

  const int line_height = m.height;
  const int total = static_cast<int>(lines.size()) * line_height;
  int max_width = 0;
  for (const QString& l : lines) max_width = std::max(max_width, width_of(l));

  if (format & DT_CALCRECT) {
    rect.right = rect.left + max_width;
    rect.bottom = rect.top + total;
    return total;
  }

  int top = rect.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect.top + (rect.Height() - line_height) / 2;
    else if (format & DT_BOTTOM)
      top = rect.bottom - line_height;
  }

  d.PlainCopy();
  const Rect* const line_clip = format & DT_NOCLIP ? nullptr : &rect;
  // The painter's own drawing (an opaque background, a text not kept) stays in the rectangle.
  d.text_clip = line_clip;
  int y = top;
  for (const QString& line : lines) {
    const int w = width_of(line);
    int x = rect.left;
    if (format & DT_CENTER)
      x = rect.left + (rect.Width() - w) / 2;
    else if (format & DT_RIGHT)
      x = rect.right - w;
    if (d.bk_mode == BkMode::kOpaque) {
      d.P().fillRect(QRect(x, y, w, line_height), QColor::fromRgb(QRgbOf(d.bk_color)));
    }
    if ((format & DT_EXPANDTABS) && line.contains(u'\t')) {
      int cx = 0;
      bool first = true;
      for (const QString& part : line.split(u'\t')) {
        if (!first) cx = (cx / tab + 1) * tab;
        first = false;
        d.DrawLine(x + cx, y + m.ascent, part, line_clip);
        cx += f.WidthOf(part);
      }
    } else {
      QString plain = line;
      plain.replace(u'\t', u' ');
      d.DrawLine(x, y + m.ascent, plain, line_clip);
    }
    y += line_height;
  }
  d.text_clip = nullptr;
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect.top + total
                                                                         : total;
}

// --- lines and shapes

Point Surface::MoveTo(int x, int y) {
  return std::exchange(impl_->position, Point{x, y});
}
Point Surface::CurrentPosition() const {
  return impl_->position;
}

void Surface::LineTo(int x, int y) {
  Impl& d = *impl_;
  const Point from = d.position;
  d.position = {x, y};
  if (d.pen.style == PenStyle::kNull || from == d.position) return;
  if (d.pen.width <= 1) {
    d.ThinLine(from, d.position);
    return;
  }
  // A wide line far from the clip (round caps reach half the width past its ends) draws
  // nothing: a repaint of a few cells skips the painter for the bars elsewhere in its columns.
  const int reach = d.pen.width / 2 + 2;
  const Rect box = d.ToDevice(Rect{std::min(from.x, x), std::min(from.y, y),
                                   std::max(from.x, x) + 1, std::max(from.y, y) + 1})
                       .Inflated(reach, reach);
  if (!box.Intersects(d.DeviceClip())) return;
  d.ApplyRop();
  d.painter.setPen(d.MakeQPen());
  d.P().drawLine(QPoint(from.x, from.y), QPoint(x, y));
  d.PlainCopy();
}

void Surface::Polyline(std::span<const Point> points) {
  if (points.empty()) return;
  const Point saved = impl_->position;
  MoveTo(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].x, points[i].y);
  impl_->position = saved;
}

void Surface::Rectangle(const Rect& r0) {
  Impl& d = *impl_;
  const Rect r = r0.Normalized();
  if (r.Width() < 1 || r.Height() < 1) return;
  d.ApplyRop();
  const bool outline = d.pen.style != PenStyle::kNull;
  if (!d.brush.null) {
    // The interior; with the null pen it is one pixel smaller, as on the original host.
    const Rect in = outline ? r.Inflated(-1, -1) : Rect{r.left, r.top, r.right - 1, r.bottom - 1};
    if (!in.IsEmpty()) {
      d.P().fillRect(QRect(in.left, in.top, in.Width(), in.Height()),
                     QColor::fromRgb(QRgbOf(d.ColorForRop(d.brush.color))));
    }
  }
  if (outline) {
    QPen pen = d.MakeQPen();
    if (d.pen.width <= 1) {
      // Four edges, each leaving out its end, so no pixel is drawn twice (matters for XOR).
      const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
      if (l == rr || t == b) {
        d.ThinLine({l, t}, {rr + (l == rr ? 0 : 1), b + (t == b ? 0 : 1)});
        if (l == rr && t == b)
          d.PlotPen(l + d.origin.x, t + d.origin.y, d.DeviceClip(), QRgbOf(d.pen.color));
      } else {
        d.ThinLine({l, t}, {rr, t});
        d.ThinLine({rr, t}, {rr, b});
        d.ThinLine({rr, b}, {l, b});
        d.ThinLine({l, b}, {l, t});
      }
    } else {
      const int w = d.pen.width;
      d.painter.setPen(pen);
      d.painter.setBrush(Qt::NoBrush);
      d.P().drawRect(QRectF(r.left + w / 2.0, r.top + w / 2.0, r.Width() - w, r.Height() - w));
    }
  }
  d.PlainCopy();
}

void Surface::Ellipse(const Rect& r0) {
  Impl& d = *impl_;
  const Rect r = r0.Normalized();
  if (r.Width() < 1 || r.Height() < 1) return;
  d.ApplyRop();
  d.painter.setPen(d.MakeQPen());
  if (d.brush.null)
    d.painter.setBrush(Qt::NoBrush);
  else
    d.painter.setBrush(QColor::fromRgb(QRgbOf(d.ColorForRop(d.brush.color))));
  d.P().drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  d.painter.setBrush(Qt::NoBrush);
  d.PlainCopy();
}

namespace {

// Small filled shapes as Qt draws them, kept as runs of pixels: a quote panel draws the same
// trend triangle in every changed cell, and a painter polygon costs more than the cell's text.
// Qt's aliased rasterizer draws a shape moved by whole pixels with the same pixels moved, so one
// drawing at the origin serves every position.
struct ShapeRun {
  int16_t y, x, x_end;
  QRgb color;
};
struct ShapeKey {
  std::vector<Point> points;  // relative to the shape's top-left
  ColorRef pen, brush;
  bool pen_null, brush_null;
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};
struct ShapeKeyHash {
  size_t operator()(const ShapeKey& k) const {
    size_t h = k.pen * 31u + k.brush * 131u + (k.pen_null ? 7u : 0u) + (k.brush_null ? 13u : 0u);
    for (const Point& p : k.points) h = h * 1000003u + static_cast<size_t>(p.x * 257 + p.y);
    return h;
  }
};

constexpr int kMaxShapeSide = 32;
constexpr size_t kMaxShapes = 64;

const std::vector<ShapeRun>& ShapeRuns(const ShapeKey& key, const QPen& pen, const QBrush& brush) {
  thread_local std::unordered_map<ShapeKey, std::vector<ShapeRun>, ShapeKeyHash> shapes;
  if (auto it = shapes.find(key); it != shapes.end()) return it->second;
  // Drawn with a margin for the outline, then read back.
  constexpr int kMargin = 2;
  QImage image(kMaxShapeSide + 2 * kMargin, kMaxShapeSide + 2 * kMargin,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(brush);
    QPolygon poly;
    for (const Point& p : key.points) poly << QPoint(p.x + kMargin, p.y + kMargin);
    painter.drawPolygon(poly);
  }
  std::vector<ShapeRun> runs;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width();) {
      if (qAlpha(line[x]) == 0) {
        ++x;
        continue;
      }
      const QRgb color = line[x];
      int end = x + 1;
      while (end < image.width() && line[end] == color) ++end;
      runs.push_back({static_cast<int16_t>(y - kMargin), static_cast<int16_t>(x - kMargin),
                      static_cast<int16_t>(end - kMargin), color | 0xFF000000u});
      x = end;
    }
  }
  if (shapes.size() >= kMaxShapes) shapes.clear();
  return shapes.emplace(key, std::move(runs)).first->second;
}

}  // namespace

void Surface::Polygon(std::span<const Point> points) {
  Impl& d = *impl_;
  if (points.size() < 2) return;
  // A small shape drawn over what is there with a plain one-pixel pen: from the kept pixels.
  const QImage::Format format = d.image->format();
  if (d.rop == RasterOp::kCopyPen && d.pen.width <= 1 &&
      (d.pen.style == PenStyle::kSolid || d.pen.style == PenStyle::kNull) &&
      (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32)) {
    int left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const Point& p : points) {
      left = std::min(left, p.x);
      top = std::min(top, p.y);
      right = std::max(right, p.x);
      bottom = std::max(bottom, p.y);
    }
    // Wholly on the image: where the device edge cuts a shape, the painter's clipping of its
    // outline can end it on another pixel.
    const Rect on_device = d.ToDevice({left, top, right + 1, bottom + 1});
    if (right - left < kMaxShapeSide && bottom - top < kMaxShapeSide && on_device.left >= 0 &&
        on_device.top >= 0 && on_device.right <= d.image->width() &&
        on_device.bottom <= d.image->height()) {
      ShapeKey key{{}, d.pen.color, d.brush.color, d.pen.style == PenStyle::kNull, d.brush.null};
      key.points.reserve(points.size());
      for (const Point& p : points) key.points.push_back({p.x - left, p.y - top});
      const QBrush brush =
          d.brush.null ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgb(QRgbOf(d.brush.color)));
      const std::vector<ShapeRun>& runs = ShapeRuns(key, d.MakeQPen(), brush);
      const Rect clip = d.DeviceClip();
      uchar* const bits = d.image->bits();
      const qsizetype bpl = d.image->bytesPerLine();
      const int dx = left + d.origin.x, dy = top + d.origin.y;
      for (const ShapeRun& run : runs) {
        const int y = dy + run.y;
        if (y < clip.top || y >= clip.bottom) continue;
        const int from = std::max(dx + run.x, clip.left), to = std::min(dx + run.x_end, clip.right);
        if (from < to)
          std::fill_n(reinterpret_cast<QRgb*>(bits + y * bpl) + from, to - from, run.color);
      }
      return;
    }
  }
  QPolygon poly;
  for (const Point& p : points) poly << QPoint(p.x, p.y);
  d.ApplyRop();
  d.painter.setPen(d.MakeQPen());
  if (d.brush.null)
    d.painter.setBrush(Qt::NoBrush);
  else
    d.painter.setBrush(QColor::fromRgb(QRgbOf(d.ColorForRop(d.brush.color))));
  d.P().drawPolygon(poly);
  d.painter.setBrush(Qt::NoBrush);
  d.PlainCopy();
}

void Surface::FillRect(const Rect& r0, ColorRef color) {
  Impl& d = *impl_;
  const Rect r = r0.Normalized();
  if (r.IsEmpty()) return;
  const QImage::Format format = d.image->format();
  const Rect dev = d.ToDevice(r).Intersect(d.DeviceClip());
  if (dev.IsEmpty()) return;
  // A fill up to a quarter of a screen goes straight into the pixels: the painter's set-up
  // costs more than the fill for the cells a push repaints, while its wider vector fill wins
  // on whole pages.
  constexpr int64_t kSmallFill = 65536;
  if (int64_t{dev.Width()} * dev.Height() <= kSmallFill &&
      (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32)) {
    const QRgb pixel = QRgbOf(color) | 0xFF000000u;
    uchar* const bits = d.image->bits();
    const qsizetype bpl = d.image->bytesPerLine();
    for (int y = dev.top; y < dev.bottom; ++y)
      FillPixels(reinterpret_cast<QRgb*>(bits + y * bpl) + dev.left, dev.Width(), pixel);
    return;
  }
  d.PlainCopy();
  d.P().fillRect(QRect(r.left, r.top, r.Width(), r.Height()), QColor::fromRgb(QRgbOf(color)));
}

void Surface::InvertRect(const Rect& r0) {
  Impl& d = *impl_;
  const Rect r = d.ToDevice(r0.Normalized()).Intersect(d.DeviceClip());
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) d.InvertDevicePixel(x, y, d.DeviceClip());
  }
}

void Surface::DrawFocusRect(const Rect& r0) {
  Impl& d = *impl_;
  const Rect r = d.ToDevice(r0.Normalized());
  if (r.IsEmpty()) return;
  const Rect clip = d.DeviceClip();
  // Every other pixel along the outline, the pattern anchored to even device coordinates so a
  // rectangle redrawn at the same place cancels out exactly.
  for (int x = r.left; x < r.right; ++x) {
    if (((x + r.top) & 1) == 0) d.InvertDevicePixel(x, r.top, clip);
    if (r.bottom - 1 != r.top && ((x + r.bottom - 1) & 1) == 0)
      d.InvertDevicePixel(x, r.bottom - 1, clip);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    if (((r.left + y) & 1) == 0) d.InvertDevicePixel(r.left, y, clip);
    if (r.right - 1 != r.left && ((r.right - 1 + y) & 1) == 0)
      d.InvertDevicePixel(r.right - 1, y, clip);
  }
}

void Surface::SetPixel(int x, int y, ColorRef color) {
  Impl& d = *impl_;
  const Point p{x + d.origin.x, y + d.origin.y};
  if (!d.DeviceClip().Contains(p)) return;
  reinterpret_cast<QRgb*>(d.image->scanLine(p.y))[p.x] = QRgbOf(color);
}

ColorRef Surface::GetPixel(int x, int y) const {
  const Impl& d = *impl_;
  const Point p{x + d.origin.x, y + d.origin.y};
  if (!Rect{0, 0, d.image->width(), d.image->height()}.Contains(p)) return 0xFFFFFFFF;
  return ColorRefOf(d.image->pixel(p.x, p.y));
}

// --- clipping

Rect Surface::ClipBox() const {
  return impl_->DeviceClip().Offset(-impl_->origin.x, -impl_->origin.y);
}

void Surface::SetClipRect(const Rect& r) {
  impl_->user_clip = impl_->ToDevice(r.Normalized());
}

void Surface::IntersectClipRect(const Rect& r) {
  const Rect dev = impl_->ToDevice(r.Normalized());
  impl_->user_clip = impl_->user_clip ? impl_->user_clip->Intersect(dev) : dev;
}

void Surface::RemoveClip() {
  impl_->user_clip.reset();
}

// --- images

namespace {
bool DrawImage(Surface::Impl& d, const QImage& img, int x, int y) {
  if (img.isNull()) return false;
  d.PlainCopy();
  d.P().drawImage(QPoint(x, y), img);
  return true;
}
}  // namespace

bool Surface::DrawBitmap(unsigned id, int x, int y) {
  return DrawImage(*impl_, BitmapImage(id), x, y);
}
bool Surface::DrawIcon(unsigned id, int x, int y) {
  return DrawImage(*impl_, IconImage(id), x, y);
}
bool Surface::DrawIcon(std::string_view name, int x, int y) {
  return DrawImage(*impl_, IconImageNamed(name), x, y);
}

void Surface::DrawPicture(const Picture& picture, const Rect& box) {
  Impl& d = *impl_;
  d.PlainCopy();
  d.P().drawImage(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top),
                  picture.impl().image);
}

void Surface::CopyFrom(const Surface& src, const Rect& src_rect, int x, int y) {
  Impl& d = *impl_;
  const Rect s = src.impl_->ToDevice(src_rect.Normalized());
  d.PlainCopy();
  d.painter.setCompositionMode(QPainter::CompositionMode_Source);
  d.P().drawImage(QPoint(x, y), *src.impl_->image, QRect(s.left, s.top, s.Width(), s.Height()));
  d.PlainCopy();
}

bool Surface::SavePng(const std::string& path) const {
  return impl_->image->save(QString::fromStdString(path), "PNG");
}

// --- state guard

SurfaceStateGuard::SurfaceStateGuard(Surface& surface)
    : surface_(surface), saved_{surface.impl().user_clip,  surface.impl().font,
                                surface.impl().text_color, surface.impl().bk_color,
                                surface.impl().bk_mode,    surface.impl().pen,
                                surface.impl().brush,      surface.impl().rop,
                                surface.impl().position,   surface.impl().origin} {}

SurfaceStateGuard::~SurfaceStateGuard() {
  Surface::Impl& d = surface_.impl();
  d.user_clip = saved_.user_clip;
  d.font = saved_.font;
  d.text_color = saved_.text_color;
  d.bk_color = saved_.bk_color;
  d.bk_mode = saved_.bk_mode;
  d.pen = saved_.pen;
  d.brush = saved_.brush;
  d.rop = saved_.rop;
  d.position = saved_.position;
  d.origin = saved_.origin;
}

}  // namespace yilan::host
