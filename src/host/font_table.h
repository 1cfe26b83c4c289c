// The one table that maps the system's font face names to installed font families.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace yilan::host {

struct FaceMapping {
  std::string_view face;     // as the system names it, UTF-8
  std::string_view family;   // installed family that stands in for it
  std::string_view package;  // Debian package that installs the family
};

std::span<const FaceMapping> FaceMappings();

// The family for a face; faces not in the table (including "" and unknown names such as
// "GB321") use the family of "宋体", which is what the original host's font mapper picks for
// GB2312 text.
std::string_view FamilyForFace(std::string_view face);

// Empty when every mapped family is installed; otherwise one line per missing family naming the
// faces it serves and the package to install. A missing CJK family draws empty boxes silently,
// so start-up reports this text. Needs a running Application.
std::string CheckFonts();

}  // namespace yilan::host
