#include "host/text_images.h"

#include <QPainter>
#include <algorithm>

namespace yilan::host {
namespace {

// Per font; a table page shows a few hundred distinct texts in each of its fonts.
constexpr size_t kCapacity = 512;
// Longer texts are rare and large: drawn directly.
constexpr qsizetype kMaxText = 64;

// Draws `text` as the surface does and crops it to its set pixels.
TextImages::Image Render(const Font::Impl& font, const QString& text, QRgb color) {
  TextImages::Image out;
  const int height = font.metrics.height;
  // Room for glyphs reaching past their advance or the cell (italics, accents).
  const int pad = std::max(8, height);
  const int width = font.WidthOf(text) + 2 * pad;
  QImage canvas(width, height + 2 * pad, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font.qfont);
    p.setPen(QColor::fromRgb(color));
    p.drawText(QPoint(pad, pad + font.metrics.ascent), text);
  }
  const QRgb want = color | 0xFF000000u;
  for (int y = 0; y < canvas.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width();) {
      if (qAlpha(line[x]) == 0) {
        ++x;
        continue;
      }
      // Only fully set pixels in the text colour can be copied for the text; a glyph touching
      // the edge may have been cut.
      const bool edge = x == 0 || y == 0 || y == canvas.height() - 1;
      int end = x;
      while (end < canvas.width() && line[end] == want) ++end;
      if (edge || end == x || end == canvas.width() ||
          (end < canvas.width() && qAlpha(line[end]) != 0)) {
        out.runs.clear();
        return out;
      }
      out.runs.push_back({static_cast<int16_t>(y - pad - font.metrics.ascent),
                          static_cast<int16_t>(x - pad), static_cast<int16_t>(end - pad)});
      x = end;
    }
  }
  out.drawn = true;
  return out;
}

}  // namespace

const TextImages::Image& TextImages::Of(const Font::Impl& font, const QString& text, QRgb color) {
  static const Image kNotKept;
  if (text.size() > kMaxText) return kNotKept;
  if (!font.text_images) font.text_images = std::make_shared<TextImages>(kCapacity);
  return font.text_images->Find(font, text, color);
}

const TextImages::Image& TextImages::Find(const Font::Impl& font, const QString& text, QRgb color) {
  Key key{text, color | 0xFF000000u};
  if (auto it = index_.find(key); it != index_.end()) {
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->image;
  }
  if (entries_.size() >= capacity_) {
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
  entries_.push_front(Entry{key, Render(font, text, key.color)});
  index_.emplace(std::move(key), entries_.begin());
  return entries_.front().image;
}

}  // namespace yilan::host
