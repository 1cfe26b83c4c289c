// Exported files: written whole or not at all, with a message naming the path and the cause.
#include "shell/export_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using yilan::shell::WriteFileReplacing;

std::string Read(const fs::path& file) {
  // Read in binary so CRLF endings compare byte for byte.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ExportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the process and emptied first, so leftovers from an earlier run cannot change
    // the entry counts.
    dir_ = fs::temp_directory_path() / ("yilan-export-file-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  size_t Entries() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
};

TEST_F(ExportFile, ReplacesAnExistingFileWholeAndLeavesNoTemporaryFile) {
  const fs::path file = dir_ / "a.csv";
  // The old contents are longer than the new ones, so an in-place overwrite would leave their tail
  // after the new text.
  std::ofstream(file) << "old contents that are longer than the new ones\n";
  std::string error;
  ASSERT_TRUE(WriteFileReplacing(file.string(), "代码,名称\r\n", error)) << error;
  EXPECT_EQ(Read(file), "代码,名称\r\n");
  // One entry means no temporary file is left beside the export.
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ExportFile, BadPathsNameTheCauseAndLeaveNothing) {
  const fs::path folder = dir_ / "folder";
  fs::create_directories(folder);
  struct Case {
    std::string path;
    std::string error;
  };
  // A missing parent folder, a folder with and without a trailing slash, and the empty path each
  // give their own cause after the path.
  const Case cases[] = {
      {(dir_ / "missing" / "a.csv").string(),
       "无法写入 " + (dir_ / "missing" / "a.csv").string() + ": 目录不存在"},
      {folder.string() + "/", "无法写入 " + folder.string() + "/: 这是一个目录"},
      {folder.string(), "无法写入 " + folder.string() + ": 这是一个目录"},
      {"", "无法写入 : 这是一个目录"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteFileReplacing(c.path, "x", error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  // Failed writes create nothing: only the folder made above remains, and it stays empty.
  EXPECT_EQ(Entries(), 1u) << "only the folder";
  EXPECT_TRUE(fs::is_empty(folder));
}

// A folder no file can be made in (a system folder, refused even to root).
TEST_F(ExportFile, AFolderThatTakesNoFileIsRefused) {
  std::string error;
  EXPECT_FALSE(WriteFileReplacing("/proc/yilan.csv", "x", error));
  // rfind from 0 checks only the prefix naming the path; any cause text after it is accepted.
  EXPECT_EQ(error.rfind("无法写入 /proc/yilan.csv: ", 0), 0u) << error;
  EXPECT_FALSE(fs::exists("/proc/yilan.csv"));
}

}  // namespace
