/*
 * Checks a picture source named by a document and joins it to the image folder, refusing any name
 * that could reach outside that folder or that lacks a picture extension.
 */
#include "info/html_picture_source.h"

#include <algorithm>
#include <array>

namespace yilan::info {

std::optional<std::string> HtmlPicturePath(std::string_view folder, std::string_view source) {
  // The empty test must come first, because the check below reads front().
  if (source.empty() || source.size() > 255) return std::nullopt;
  std::string relative(source);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  // The colon rejects both drive letters such as "c:" and schemes such as "http:".
  if (relative.front() == '/' || relative.find(':') != std::string::npos) return std::nullopt;
  for (char c : relative) {
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
  }
  size_t start = 0;
  // Using <= lets a trailing slash yield one last empty part, so "a/" is refused just like
  // "a//b.png" or "../x.png".
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    std::string_view part = std::string_view(relative).substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    start = slash + 1;
  }
  std::string lower = relative;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::array<std::string_view, 4> kExtensions = {".bmp", ".gif", ".jpg", ".png"};
  const bool known = std::any_of(kExtensions.begin(), kExtensions.end(), [&](std::string_view e) {
    // The strict > refuses a bare ".png" that has no name before it.
    return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
  });
  if (!known) return std::nullopt;
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + relative;
}

}  // namespace yilan::info
