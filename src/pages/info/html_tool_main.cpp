// yilan-html: reads a document in the viewer's dialect and shows what the viewer makes of it.
//   yilan-html FILE [--utf8] [--json] [--width W] [--shot OUT.png] [--images DIR]
// Without --width the parsed items are printed as JSON; with --width W (the page's client
// width) the laid-out lines, tables and link rectangles; --shot renders the page to a PNG.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/gbk_codec.h"
#include "host/application.h"
#include "host/color.h"
#include "host/surface.h"
#include "info/html_layout.h"
#include "info/html_parser.h"
#include "pages/framework/json_writer.h"
#include "pages/info/host_html_measure.h"
#include "pages/info/html_describe.h"
#include "pages/info/html_painter.h"

namespace {

constexpr const char* kUsage =
    "usage: yilan-html FILE [--utf8] [--json] [--width W] [--shot OUT.png] [--images DIR]\n"
    "       yilan-html --help | --version\n"
    "  FILE          a document in GB2312 (or UTF-8 with --utf8)\n"
    "  --json        print the parsed items as JSON (the default without --width)\n"
    "  --width W     lay the document out for a page W pixels wide and print the lines,\n"
    "                tables, controls and link rectangles as JSON\n"
    "  --shot PNG    render the page (W wide, 320 by default) as the viewer draws it\n"
    "  --images DIR  the folder pictures are read from (default: images beside the program)\n";

// Pages are drawn on black with the default text colour of the display settings.
constexpr yilan::host::ColorRef kBackground = yilan::host::RGB(0, 0, 0);
constexpr yilan::host::ColorRef kDefaultText = yilan::host::RGB(255, 255, 84);
// A shot stops here however long the document is.
constexpr int kMaxShotHeight = 16000;

// Documents larger than this are refused rather than read.
constexpr uintmax_t kMaxDocumentBytes = 64u << 20;

// The bytes of a regular file; false for anything else (a folder, a missing file, a device).
bool ReadDocument(const std::string& path, std::string& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || error) return false;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxDocumentBytes) return false;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  bytes.resize(static_cast<size_t>(size));
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
  const bool ok = std::ferror(in) == 0;
  std::fclose(in);
  bytes.resize(got);
  return ok;
}

int Fail(const char* message) {
  std::fprintf(stderr, "yilan-html: %s\n%s", message, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace yilan;
  std::string file;
  bool utf8 = false;
  bool json = false;
  std::optional<int> width;
  std::string shot;
  std::string images;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("yilan-html %s\n", YILAN_VERSION);
      return 0;
    } else if (arg == "--utf8") {
      utf8 = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--width") {
      const char* v = value();
      char* end = nullptr;
      long w = v == nullptr ? 0 : std::strtol(v, &end, 10);
      if (v == nullptr || *end != '\0' || w < 20 || w > 10000) {
        return Fail("--width needs a number from 20 to 10000");
      }
      width = static_cast<int>(w);
    } else if (arg == "--shot") {
      const char* v = value();
      if (v == nullptr) return Fail("--shot needs a file name");
      shot = v;
    } else if (arg == "--images") {
      const char* v = value();
      if (v == nullptr) return Fail("--images needs a folder");
      images = v;
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail(("unknown option " + arg).c_str());
    } else if (file.empty()) {
      file = arg;
    } else {
      return Fail("only one document at a time");
    }
  }
  if (file.empty()) return Fail("no document given");

  std::string source;
  if (!ReadDocument(file, source)) {
    std::fprintf(stderr, "yilan-html: cannot read %s\n", file.c_str());
    return 2;
  }
  if (utf8) source = base::Utf8ToGbk(source);

  int app_argc = 1;
  char* app_argv[] = {argv[0], nullptr};
  host::Application app(app_argc, app_argv, true);
  pages::HostHtmlMeasure measure(images.empty() ? pages::ProgramPictureFolder() : images);
  info::HtmlParser parser(measure, kDefaultText);
  info::HtmlDocument document = parser.Parse(source);

  const int page_width = width.value_or(320);
  info::HtmlLayout layout =
      info::LayoutHtml(document, measure, std::max(page_width - info::kHtmlRightMargin, 0));

  if (json || !width) {
    pages::JsonWriter out;
    pages::DescribeHtmlDocument(out, document);
    std::printf("%s\n", out.str().c_str());
  }
  if (width) {
    pages::JsonWriter out;
    pages::DescribeHtmlLayout(out, document, layout);
    std::printf("%s\n", out.str().c_str());
  }
  if (!shot.empty()) {
    const int height = std::clamp(layout.height, 1, kMaxShotHeight);
    host::Surface surface(page_width, height);
    surface.FillRect({0, 0, page_width, height}, kBackground);
    pages::PaintHtml(surface, document, layout, measure, 0, 0, 0, {0, 0, page_width, height});
    if (!surface.SavePng(shot)) {
      std::fprintf(stderr, "yilan-html: cannot write %s\n", shot.c_str());
      return 2;
    }
  }
  return 0;
}
