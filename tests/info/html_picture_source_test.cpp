/*
 * Checks that HtmlPicturePath joins a picture source onto the folder "/img" only for relative
 * image paths that stay inside the folder. Backslashes become slashes and a capital extension is
 * accepted. Empty, absolute, drive, URL, parent-escaping or doubled-slash sources give no path, as
 * do a wrong extension, a bare extension or a trailing newline.
 */
#include "info/html_picture_source.h"

#include <gtest/gtest.h>

namespace yilan::info {
namespace {

TEST(HtmlPicturePath, OnlyRelativePicturesInsideTheFolder) {
  struct Case {
    const char* source;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"logo.bmp", "/img/logo.bmp"}, {"news\\Chart.JPG", "/img/news/Chart.JPG"},
      {"a/b.gif", "/img/a/b.gif"},   {"", std::nullopt},
      {"/etc/x.bmp", std::nullopt},  {"\\x.bmp", std::nullopt},
      {"c:x.bmp", std::nullopt},     {"file://x.bmp", std::nullopt},
      {"../x.bmp", std::nullopt},    {"a/../../x.bmp", std::nullopt},
      {"a//x.bmp", std::nullopt},    {"x.exe", std::nullopt},
      {"x.bmp\n", std::nullopt},     {".bmp", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HtmlPicturePath("/img", c.source), c.path) << c.source;
  }
}

}  // namespace
}  // namespace yilan::info
