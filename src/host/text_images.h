// Texts as the surface draws them, kept as small images per font and colour: shaping and
// rasterising a string costs far more than copying its pixels, and tables repaint the same
// prices, volumes and labels over and over.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "host/qt_bridge.h"

namespace yilan::host {

class TextImages {
 public:
  // One drawn text: the runs of pixels it sets in its colour, each from x to x_end (exclusive)
  // on line y, relative to the pen position on the baseline. `drawn` false: the text could not
  // be kept (too long, pixels not all in the text colour, or reaching too far) and Qt draws it.
  struct Run {
    int16_t y, x, x_end;
  };
  struct Image {
    std::vector<Run> runs;
    bool drawn = false;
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
