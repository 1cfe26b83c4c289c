// The reader's measuring interface on the host's fonts, with the pictures of the program's
// image folder.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/font.h"
#include "host/picture.h"
#include "info/html_document.h"

namespace yilan::pages {

class HostHtmlMeasure : public info::HtmlMeasure {
 public:
  // Pictures are read from `picture_folder` only (see info/html_picture_source.h).
  explicit HostHtmlMeasure(std::string picture_folder);

  int LineHeight(const info::HtmlStyle& style) override;
  int TextHeight(const info::HtmlStyle& style) override;
  int AverageCharWidth(const info::HtmlStyle& style) override;
  int TextWidth(const info::HtmlStyle& style, std::string_view text) override;
  std::optional<std::pair<int, int>> PictureSize(std::string_view source) override;

  // The font of a style, made once.
  const host::Font& FontOf(const info::HtmlStyle& style);
  // The loaded picture, or null when it could not be loaded.
  const host::Picture* PictureOf(std::string_view source);

 private:
  struct Metrics {
    host::Font font;
    host::TextMetrics metrics;
    // Advances measured so far: single bytes by value, two-byte characters by their two bytes
    // (-1 while unknown; the table is made at the first such character). A text's width is the
    // sum of its characters' advances.
    std::array<int, 256> narrow;
    std::vector<int> wide;
  };
  Metrics& Of(const info::HtmlStyle& style);

  std::string folder_;
  std::map<std::pair<int, int>, Metrics> fonts_;
  std::map<std::string, std::optional<host::Picture>, std::less<>> pictures_;
};

// The program's image folder: "images" beside the executable.
std::string ProgramPictureFolder();

}  // namespace yilan::pages
