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
  int left = canvas.width(), right = -1, top = canvas.height(), bottom = -1;
  for (int y = 0; y < canvas.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x) {
      const QRgb px = line[x];
      if (qAlpha(px) == 0) continue;
      // Only fully set pixels in the text colour can be copied for the text.
      if (qAlpha(px) != 255 || (px | 0xFF000000u) != (color | 0xFF000000u)) return out;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  out.drawn = true;
  if (right < 0) return out;
  // A glyph touching the edge may have been cut: not kept.
  if (left == 0 || top == 0 || right == canvas.width() - 1 || bottom == canvas.height() - 1) {
    out.drawn = false;
    return out;
  }
  out.image = canvas.copy(left, top, right - left + 1, bottom - top + 1);
  out.offset = QPoint(left - pad, top - pad - font.metrics.ascent);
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
