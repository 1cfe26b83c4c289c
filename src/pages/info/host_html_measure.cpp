/*
 * Measures HTML text and pictures for layout with host fonts. For each (height, flags) pair it
 * caches a font, its metrics and per-character advance tables. Each picture source is also cached
 * once, whether or not it loaded. Every font query goes through Of, which creates the font on
 * first use. ProgramPictureFolder names the images folder beside the running executable, or a
 * relative images folder when that path cannot be read.
 */
#include "pages/info/host_html_measure.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "info/html_picture_source.h"

namespace yilan::pages {

HostHtmlMeasure::HostHtmlMeasure(std::string picture_folder) : folder_(std::move(picture_folder)) {}

HostHtmlMeasure::Metrics& HostHtmlMeasure::Of(const info::HtmlStyle& style) {
  const auto key = std::pair{style.height, style.flags};
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    host::FontDesc desc;
    desc.face = "宋体";
    // The height is clamped to 1..kHtmlMaxFontHeight, but the cache key keeps the unclamped
    // height. Out-of-range heights therefore get their own entries holding the same font.
    desc.height = std::clamp(style.height, 1, info::kHtmlMaxFontHeight);
    desc.weight = (style.flags & info::kStyleBold) != 0 ? host::FW_BOLD : host::FW_NORMAL;
    desc.italic = (style.flags & info::kStyleItalic) != 0;
    desc.underline = (style.flags & info::kStyleUnderline) != 0;
    host::Font font = host::Font::Create(desc);
    Metrics metrics{font, font.Metrics(), {}, {}};
    // -1 marks an advance not yet measured. A measured advance is never negative, because negative
    // extents are raised to 0.
    metrics.narrow.fill(-1);
    it = fonts_.emplace(key, std::move(metrics)).first;
  }
  return it->second;
}

int HostHtmlMeasure::LineHeight(const info::HtmlStyle& style) {
  const host::TextMetrics& m = Of(style).metrics;
  // Each size is at least 1, so even a font reporting zero metrics yields a positive value.
  return std::max(m.height + m.external_leading, 1);
}

int HostHtmlMeasure::TextHeight(const info::HtmlStyle& style) {
  return std::max(Of(style).metrics.height, 1);
}

int HostHtmlMeasure::AverageCharWidth(const info::HtmlStyle& style) {
  return std::max(Of(style).metrics.ave_char_width, 1);
}

int HostHtmlMeasure::TextWidth(const info::HtmlStyle& style, std::string_view text) {
  // Documents are measured a word at a time, and long ones hold hundreds of thousands of words:
  // each character is measured once per font.
  Metrics& m = Of(style);
  int64_t width = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A lead byte 0x81..0xFE with a byte after it is measured as one two-byte GBK character. A
    // lead byte at the very end is measured alone as a narrow byte.
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size()) {
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      // The wide table is allocated at the first two-byte character: 126 leads x 256 trails,
      // indexed (lead-0x81)*256+trail. E.g. bytes 0xB0 0xA1 give 47*256+161 = 12193.
      if (m.wide.empty()) m.wide.assign(126 * 256, -1);
      int& advance = m.wide[static_cast<size_t>(lead - 0x81) * 256 + trail];
      if (advance < 0) advance = std::max(m.font.TextExtent(text.substr(i, 2)).cx, 0);
      width += advance;
      i += 2;
      continue;
    }
    int& advance = m.narrow[lead];
    if (advance < 0) advance = std::max(m.font.TextExtent(text.substr(i, 1)).cx, 0);
    width += advance;
    ++i;
  }
  // The sum is kept in 64 bits and capped at the largest int for very long text.
  return static_cast<int>(std::min<int64_t>(width, std::numeric_limits<int>::max()));
}

const host::Font& HostHtmlMeasure::FontOf(const info::HtmlStyle& style) {
  return Of(style).font;
}

const host::Picture* HostHtmlMeasure::PictureOf(std::string_view source) {
  auto it = pictures_.find(source);
  // Misses are cached as nullopt too, so a picture that is missing or fails to load is looked up
  // only once.
  if (it == pictures_.end()) {
    std::optional<host::Picture> picture;
    if (std::optional<std::string> path = info::HtmlPicturePath(folder_, source)) {
      picture = host::Picture::Load(*path, info::kHtmlMaxPictureBytes);
    }
    it = pictures_.emplace(std::string(source), std::move(picture)).first;
  }
  return it->second ? &*it->second : nullptr;
}

std::optional<std::pair<int, int>> HostHtmlMeasure::PictureSize(std::string_view source) {
  const host::Picture* picture = PictureOf(source);
  if (picture == nullptr) return std::nullopt;
  return std::pair{picture->size().cx, picture->size().cy};
}

}  // namespace yilan::pages

namespace yilan::pages {

std::string ProgramPictureFolder() {
  std::error_code error;
  // On Linux, /proc/self/exe links to the running executable. If it cannot be read, the relative
  // folder name images is returned instead.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "images";
  return (exe.parent_path() / "images").string();
}

}  // namespace yilan::pages
