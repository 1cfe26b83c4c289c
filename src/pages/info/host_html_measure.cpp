#include "pages/info/host_html_measure.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "info/html_picture_source.h"

namespace yilan::pages {

HostHtmlMeasure::HostHtmlMeasure(std::string picture_folder) : folder_(std::move(picture_folder)) {}

const HostHtmlMeasure::Metrics& HostHtmlMeasure::Of(const info::HtmlStyle& style) {
  const auto key = std::pair{style.height, style.flags};
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    host::FontDesc desc;
    desc.face = "宋体";
    desc.height = std::clamp(style.height, 1, info::kHtmlMaxFontHeight);
    desc.weight = (style.flags & info::kStyleBold) != 0 ? host::FW_BOLD : host::FW_NORMAL;
    desc.italic = (style.flags & info::kStyleItalic) != 0;
    desc.underline = (style.flags & info::kStyleUnderline) != 0;
    host::Font font = host::Font::Create(desc);
    it = fonts_.emplace(key, Metrics{font, font.Metrics()}).first;
  }
  return it->second;
}

int HostHtmlMeasure::LineHeight(const info::HtmlStyle& style) {
  const host::TextMetrics& m = Of(style).metrics;
  return std::max(m.height + m.external_leading, 1);
}

int HostHtmlMeasure::TextHeight(const info::HtmlStyle& style) {
  return std::max(Of(style).metrics.height, 1);
}

int HostHtmlMeasure::AverageCharWidth(const info::HtmlStyle& style) {
  return std::max(Of(style).metrics.ave_char_width, 1);
}

int HostHtmlMeasure::TextWidth(const info::HtmlStyle& style, std::string_view text) {
  return std::max(Of(style).font.TextExtent(text).cx, 0);
}

const host::Font& HostHtmlMeasure::FontOf(const info::HtmlStyle& style) {
  return Of(style).font;
}

const host::Picture* HostHtmlMeasure::PictureOf(std::string_view source) {
  auto it = pictures_.find(source);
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
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "images";
  return (exe.parent_path() / "images").string();
}

}  // namespace yilan::pages
