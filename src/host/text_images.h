// Texts as the surface draws them, kept as small images per font and colour: shaping and
// rasterising a string costs far more than copying its pixels, and tables repaint the same
// prices, volumes and labels over and over.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <cstddef>
#include <list>
#include <unordered_map>

#include "host/qt_bridge.h"

namespace yilan::host {

class TextImages {
 public:
  // One drawn text: its set pixels in the text colour over transparency, cropped to the pixels
  // drawn; `offset` places the image's top-left relative to the pen position on the baseline.
  // A null image with `drawn` true is a text that sets no pixel (spaces).
  struct Image {
    QImage image;
    QPoint offset;
    bool drawn = false;  // false: the text could not be kept (too long or too far out)
  };

  // The image of `text` in `font` and `color` (cached; the least recently used go first).
  static const Image& Of(const Font::Impl& font, const QString& text, QRgb color);

  explicit TextImages(size_t capacity) : capacity_(capacity) {}

 private:
  struct Key {
    QString text;
    QRgb color;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return qHash(k.text) ^ (size_t{k.color} * 0x9E3779B1u);
    }
  };
  struct Entry {
    Key key;
    Image image;
  };

  const Image& Find(const Font::Impl& font, const QString& text, QRgb color);

  size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace yilan::host
