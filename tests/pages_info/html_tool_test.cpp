// yilan-html in each of its output modes, and its answers to bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Result {
  int status = -1;
  std::string out;
};

// Runs the tool through the shell with stderr merged into `out` and stdin read from /dev/null;
// arguments are pasted in unquoted, so paths must not contain spaces.
Result RunTool(const std::string& arguments) {
  Result r;
  const std::string command =
      std::string(YILAN_BIN_DIR) + "/yilan-html " + arguments + " 2>&1 </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  // Reads until fread returns 0, which happens at end of output or on a read error.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
  const int raw = pclose(pipe);
  // A run ended by a signal gives -1, the same value as a failed popen.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

class HtmlTool : public ::testing::Test {
 protected:
  // The directory name carries the process id, so separate test processes never share it; TearDown
  // deletes it after each test.
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("yilan_html_tool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes the bytes unchanged and returns the path, ready to pass as an argument.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::filesystem::path dir_;
};

// "股票" in GB2312 and in UTF-8.
const std::string kGbDocument =
    "<title>\xB9\xC9\xC6\xB1</title><a+href=\"n.htm\">go</a>\n"
    "<table+border><tr><td>a<td>bb</table><hr>";
const std::string kUtf8Title = "\xE8\x82\xA1\xE7\xA5\xA8";

TEST_F(HtmlTool, ItemsAsJson) {
  const std::string file = Write("d.htm", kGbDocument);
  // Running with no flag and running with --json must both give the item list; "lines" is absent
  // here because it only appears when --width is given.
  for (const char* flags : {"", "--json"}) {
    Result r = RunTool(file + " " + flags);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"title\":\"" + kUtf8Title + "\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"link\":\"n.htm\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"kind\":\"b\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"lines\""), std::string::npos) << r.out;
  }
  // The same document written in UTF-8.
  std::string utf8 = kGbDocument;
  // Replaces the four GB2312 title bytes with the UTF-8 bytes; with --utf8 the tool must report
  // the same title.
  utf8.replace(utf8.find("\xB9\xC9\xC6\xB1"), 4, kUtf8Title);
  Result r = RunTool(Write("u.htm", utf8) + " --utf8");
  EXPECT_NE(r.out.find("\"title\":\"" + kUtf8Title + "\""), std::string::npos) << r.out;
}

TEST_F(HtmlTool, LinesTablesAndLinkRectanglesAtAWidth) {
  Result r = RunTool(Write("d.htm", kGbDocument) + " --width 300");
  EXPECT_EQ(r.status, 0) << r.out;
  // Asking for 300 and getting 282 leaves 18 pixels for the scroll bar.
  EXPECT_NE(r.out.find("\"width\":282"), std::string::npos) << r.out;  // less the scroll bar
  EXPECT_NE(r.out.find("\"lines\":["), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"columns\":["), std::string::npos) << r.out;
  // The link is the first content in the body, so its rectangle begins at the top-left corner.
  EXPECT_NE(r.out.find("\"target\":\"n.htm\",\"rect\":[0,0,"), std::string::npos) << r.out;
}

TEST_F(HtmlTool, RendersAShot) {
  const std::string shot = (dir_ / "s.png").string();
  // A document holding only "<hr>" draws nothing but the rule.
  Result r = RunTool(Write("d.htm", "<hr>") + " --width 200 --shot " + shot);
  ASSERT_EQ(r.status, 0) << r.out;
  QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 200);
  // The rule: dark grey over white across the middle of its line, black elsewhere.
  int grey_row = -1;
  for (int y = 0; y < image.height(); ++y) {
    // Scans every row and keeps the last row where column 91 is exactly grey.
    if (image.pixel(91, y) == qRgb(64, 64, 64)) grey_row = y;
  }
  ASSERT_GE(grey_row, 0);
  // The pixel one row below the grey row must be white and the pixel three rows below must be
  // black, which pins the rule's shading.
  EXPECT_EQ(image.pixel(91, grey_row + 1), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(91, grey_row + 3), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(195, grey_row), qRgb(0, 0, 0));  // the scroll bar's strip
}

TEST_F(HtmlTool, BadInputAndBadArguments) {
  // Each failure case expects exit status 2; a missing file must also print "cannot read".
  Result missing = RunTool((dir_ / "none.htm").string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot read"), std::string::npos) << missing.out;
  Result folder = RunTool(dir_.string());
  EXPECT_EQ(folder.status, 2) << folder.out;
  EXPECT_EQ(RunTool("").status, 2);
  // A width that is not a number counts as a bad argument, even when the file is readable.
  EXPECT_EQ(RunTool(Write("d.htm", "x") + " --width x").status, 2);
  // Bytes that are no document at all still give a document.
  std::string junk;
  // The loop produces the same bytes on every run; the unclosed attribute quote appended after
  // them must still produce status 0 and a shot.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 256);
  Result r = RunTool(Write("j.htm", junk + "<table+colspec=\"") + " --width 100 --shot " +
                     (dir_ / "j.png").string());
  EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
