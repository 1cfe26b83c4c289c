// Where the picture a document names may be read from: only files below the program's image
// folder, named relatively, with a picture's extension.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace yilan::info {

// Files larger than this are not read as pictures.
inline constexpr size_t kHtmlMaxPictureBytes = 4 * 1024 * 1024;

// The path of `source` inside `folder`, or none for a source that is empty, absolute, climbs
// out with "..", names a drive or a scheme, or does not end in ".bmp", ".gif", ".jpg" or ".png".
// Back slashes count as folder separators.
std::optional<std::string> HtmlPicturePath(std::string_view folder, std::string_view source);

}  // namespace yilan::info
