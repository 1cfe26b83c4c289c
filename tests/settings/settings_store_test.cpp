/*
 * Checks the file-backed settings store end to end. Values and their types survive a reopen, and
 * reads accept what was written whatever type was guessed for it. The file is UTF-8 and private to
 * its owner, and removals and batched writes reach it. A failed save leaves the old file
 * untouched, damaged or unreadable files are moved aside with a message, and registry-style key
 * paths map onto sections. Each test works in its own directory, named after the process and the
 * test, which SetUp clears and TearDown removes.
 */
#include "base/settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace yilan::base {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps tests of one process apart; the removal clears anything an earlier run
    // left.
    dir_ = fs::temp_directory_path() /
           ("yilan-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "settings.conf").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string ReadFile() const {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteFile(const std::string& text) const {
    std::ofstream out(file_, std::ios::binary);
    out << text;
  }

  fs::path dir_;
  std::string file_;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopenWithTypesAndDefaults) {
  {
    // The inner scope closes this store before the reopen. Each write reports whether its save
    // reached the file.
    SettingsStore store(file_);
    EXPECT_TRUE(store.LoadMessage().empty());
    EXPECT_TRUE(store.WriteInt("System", "QuickQuit", 1));
    EXPECT_TRUE(store.WriteInt("System", "Negative", -42));
    EXPECT_TRUE(store.WriteText("HQ_Server", "UID", "guest"));
    EXPECT_TRUE(store.WriteText("技术指标", "　１．ＭＡＣＤ趋向指标", "MACD"));
    // Spaces, '=' and a quote in the name, and newline, tab, quotes, backslash and a control byte
    // in the text, must all come back unchanged.
    EXPECT_TRUE(store.WriteText("Odd", " spaced = name\"", "line1\nline2\t\"q\"\\ \x01"));
    EXPECT_TRUE(store.WriteText("Odd", "empty", ""));
  }
  SettingsStore store(file_);
  EXPECT_TRUE(store.LoadMessage().empty()) << store.LoadMessage();
  EXPECT_EQ(store.ReadInt("System", "QuickQuit", 0), 1);
  EXPECT_EQ(store.ReadInt("System", "Negative", 0), -42);
  EXPECT_EQ(store.ReadText("HQ_Server", "UID"), "guest");
  EXPECT_EQ(store.ReadText("技术指标", "　１．ＭＡＣＤ趋向指标"), "MACD");
  EXPECT_EQ(store.ReadText("Odd", " spaced = name\""), "line1\nline2\t\"q\"\\ \x01");
  EXPECT_TRUE(store.HasValue("Odd", "empty"));
  EXPECT_EQ(store.ReadText("Odd", "empty", "def"), "");
  // Absent values, and texts that are no integer, give the caller's default; an integer read
  // as text is its decimal text.
  EXPECT_EQ(store.ReadInt("System", "Missing", 7), 7);
  // UID holds guest, which is no integer, so ReadInt gives the default.
  EXPECT_EQ(store.ReadInt("HQ_Server", "UID", 9), 9);
  EXPECT_EQ(store.ReadText("System", "QuickQuit", "x"), "1");
  EXPECT_EQ(store.ReadText("NoSection", "UID", "d"), "d");
}

// A hand-written file (or --set) leaves each value's type to a guess from its spelling; the
// reads give what the user wrote whichever type the reader expects.
TEST_F(SettingsStoreTest, ReadsDoNotInsistOnTheGuessedType) {
  WriteFile(
      "[自选股]\n"
      "ItemNum = \"3\"\n"
      "AllItem = \"甲;乙;丙;\"\n"
      "甲 = 60000017\n"
      "乙 = 00000133\n"
      "丙 = -0\n"
      "[S]\n"
      "neg = -42\n"
      "quoted_neg = \"-42\"\n"
      "padded = \" 5\"\n"
      "plus = \"+5\"\n"
      "word = \"12x\"\n"
      "empty = \"\"\n"
      "huge = \"99999999999\"\n"
      "zeros = 0800\n");
  struct Case {
    const char* section;
    const char* name;
    const char* text;  // ReadText with the default "d"
    int number;        // ReadInt with the default 7
  };
  const Case cases[] = {
      {"自选股", "ItemNum", "3", 3},     {"自选股", "甲", "60000017", 60000017},
      {"自选股", "乙", "00000133", 133}, {"自选股", "丙", "-0", 0},
      {"S", "neg", "-42", -42},          {"S", "quoted_neg", "-42", -42},
      {"S", "padded", " 5", 7},          {"S", "plus", "+5", 7},
      {"S", "word", "12x", 7},           {"S", "empty", "", 7},
      {"S", "huge", "99999999999", 7},   {"S", "zeros", "0800", 800},
      {"S", "absent", "d", 7},
  };
  // ReadInt takes an optional '-' and decimal digits with leading zeros, so 00000133 is 133 and
  // 0800 is 800. A leading space, '+', trailing letters, an empty text or a value beyond int give
  // 7. ReadText always gives the spelling.
  for (int round = 0; round < 2; ++round) {
    // The second round reads the file the store saved after a change: the spellings survive.
    SettingsStore store(file_);
    ASSERT_TRUE(store.LoadMessage().empty()) << store.LoadMessage();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.section) + "/" + c.name + " round " + std::to_string(round));
      EXPECT_EQ(store.ReadText(c.section, c.name, "d"), c.text);
      EXPECT_EQ(store.ReadInt(c.section, c.name, 7), c.number);
    }
    // This write makes the store save, so the second round reads a file the store itself wrote.
    store.WriteInt("S", "touched", round);
  }
}

TEST_F(SettingsStoreTest, FileIsReadableUtf8AndPrivate) {
  SettingsStore store(file_);
  store.WriteText("技术指标", "　１．ＭＡＣＤ趋向指标", "MACD");
  store.WriteInt("System", "ShowCodeList", 1);
  std::string text = ReadFile();
  EXPECT_NE(text.find("[技术指标]"), std::string::npos) << text;
  EXPECT_NE(text.find("ＭＡＣＤ趋向指标"), std::string::npos);
  // Integers are written unquoted as name = value.
  EXPECT_NE(text.find("ShowCodeList = 1"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, RemoveValueAndSection) {
  SettingsStore store(file_);
  store.WriteInt("A", "x", 1);
  store.WriteInt("A", "y", 2);
  store.WriteInt("B", "z", 3);
  store.RemoveValue("A", "x");
  store.RemoveSection("B");
  SettingsStore reopened(file_);
  EXPECT_FALSE(reopened.HasValue("A", "x"));
  EXPECT_EQ(reopened.ReadInt("A", "y", 0), 2);
  // B is gone as a whole, not just emptied.
  EXPECT_EQ(reopened.Sections(), std::vector<std::string>{"A"});
  EXPECT_EQ(reopened.ValueNames("A"), std::vector<std::string>{"y"});
}

TEST_F(SettingsStoreTest, BatchDefersSavingUntilItEnds) {
  SettingsStore store(file_);
  {
    SettingsStore::Batch batch(store);
    store.WriteInt("S", "a", 1);
    {
      SettingsStore::Batch inner(store);
      store.WriteInt("S", "b", 2);
    }
    // The inner batch ending saved nothing either; only the end of the outermost batch does.
    EXPECT_FALSE(fs::exists(file_)) << "nothing is written while a batch is open";
  }
  SettingsStore reopened(file_);
  EXPECT_EQ(reopened.ReadInt("S", "a", 0), 1);
  EXPECT_EQ(reopened.ReadInt("S", "b", 0), 2);
}

TEST_F(SettingsStoreTest, FailedSaveKeepsPreviousFileIntact) {
  {
    SettingsStore store(file_);
    store.WriteInt("S", "a", 1);
  }
  std::string before = ReadFile();
  SettingsStore store(file_);
  // A directory in the way of the temporary file makes the save fail part-way.
  fs::create_directories(file_ + ".tmp-" + std::to_string(::getpid()));
  EXPECT_FALSE(store.WriteInt("S", "a", 2));
  // The save goes through the temporary file first, so when that fails the existing file keeps its
  // old contents.
  EXPECT_EQ(ReadFile(), before);
  EXPECT_EQ(store.ReadInt("S", "a", 0), 2) << "the value is kept in memory";
  fs::remove_all(file_ + ".tmp-" + std::to_string(::getpid()));
  // With the directory gone, Flush saves what memory holds.
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(SettingsStore(file_).ReadInt("S", "a", 0), 2);
}

TEST_F(SettingsStoreTest, CorruptFilesAreMovedAsideWithAMessage) {
  const std::string cases[] = {
      "[S]\nno equals sign\n",
      "a = 1\n",                               // value before any section
      "[S]\na = \"unterminated\n",             // broken quote
      "[S]\na = 12x\n",                        // not an integer
      "[S]\na = 99999999999\n",                // integer out of range
      "[S\na = 1\n",                           // broken header
      std::string("[S]\na = \"\xff\xfe\"\n"),  // not UTF-8
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    // Each case gets a fresh directory, so the damaged file always moves to the first name,
    // .bad-1.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteFile(text);
    SettingsStore store(file_);
    EXPECT_FALSE(store.LoadMessage().empty());
    EXPECT_NE(store.LoadMessage().find(".bad-1"), std::string::npos) << store.LoadMessage();
    EXPECT_EQ(store.ReadInt("S", "a", 5), 5) << "defaults are used";
    std::ifstream kept(file_ + ".bad-1", std::ios::binary);
    std::ostringstream s;
    s << kept.rdbuf();
    EXPECT_EQ(s.str(), text) << "the damaged file is kept as it was";
    // After the move, a write creates a new, well-formed file at the original path.
    store.WriteInt("S", "a", 1);
    EXPECT_EQ(SettingsStore(file_).ReadInt("S", "a", 0), 1);
  }
}

TEST_F(SettingsStoreTest, UnreadableFileIsNotOverwritten) {
  if (::geteuid() == 0) {
    // root reads files regardless of mode; an unreadable directory entry stands in for it.
    fs::create_directories(file_);
    SettingsStore store(file_);
    EXPECT_FALSE(store.LoadMessage().empty());
    store.WriteInt("S", "a", 1);
    // The directory standing at the file's path is moved to .bad-1 instead of being written over.
    EXPECT_TRUE(fs::is_directory(file_ + ".bad-1"));
    return;
  }
  WriteFile("[S]\na = 1\n");
  ::chmod(file_.c_str(), 0);
  SettingsStore store(file_);
  EXPECT_FALSE(store.LoadMessage().empty());
}

TEST(SettingsStoreKeyPaths, RawPathsMapIntoSections) {
  struct Case {
    const char* path;
    const char* section;
  } cases[] = {
      {"HKEY_CURRENT_USER\\Software\\qev\\弈澜网上股票交易分析系统 V3.20\\System", "System"},
      {"hkey_current_user\\Software\\qev\\弈澜网上股票交易分析系统 V3.20\\HQ_Server\\",
       "HQ_Server"},
      {"HKEY_LOCAL_MACHINE\\Software\\Other", "HKEY_LOCAL_MACHINE\\Software\\Other"},
      {"HKEY_CURRENT_USER\\Software\\Other\\", "HKEY_CURRENT_USER\\Software\\Other"},
  };
  // The application's own key path gives its last part as the section, with the hive matched in
  // any case and a trailing backslash dropped. Any other path is kept whole, minus a trailing
  // backslash.
  for (const Case& c : cases) EXPECT_EQ(SettingsStore::SectionOfKeyPath(c.path), c.section);
}

TEST_F(SettingsStoreTest, RawKeysEnumerateAndRead) {
  SettingsStore store(file_);
  store.WriteText("HKEY_LOCAL_MACHINE\\Software\\Apps\\One", "Path", "/opt/one");
  store.WriteInt("HKEY_LOCAL_MACHINE\\Software\\Apps\\Two\\Deep", "N", 3);
  store.WriteInt("System", "QuickQuit", 1);
  // Sub-keys are the next path part of every section below the key, so Two comes from Two\Deep
  // alone. KeyExists holds for such an ancestor path too.
  EXPECT_EQ(store.SubKeys("HKEY_LOCAL_MACHINE\\Software\\Apps"),
            (std::vector<std::string>{"One", "Two"}));
  EXPECT_TRUE(store.KeyExists("HKEY_LOCAL_MACHINE\\Software\\Apps"));
  EXPECT_FALSE(store.KeyExists("HKEY_LOCAL_MACHINE\\Software\\None"));
  auto value = store.ReadKeyValue("HKEY_LOCAL_MACHINE\\Software\\Apps\\One", "Path");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(std::get<std::string>(*value), "/opt/one");
  // The application's key path reaches the System section, and the value keeps its int type.
  auto quick = store.ReadKeyValue(
      "HKEY_CURRENT_USER\\Software\\qev\\弈澜网上股票交易分析系统 V3.20\\System", "QuickQuit");
  ASSERT_TRUE(quick.has_value());
  EXPECT_EQ(std::get<int>(*quick), 1);
}

TEST(SettingsDirectoryTest, OverrideThenXdgThenHome) {
  EXPECT_EQ(SettingsDirectory("/tmp/cfg"), "/tmp/cfg");
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  // With no override, XDG_CONFIG_HOME/yilan is used when set, otherwise HOME/.config/yilan. These
  // setenv calls change the environment of the whole test process.
  EXPECT_EQ(SettingsDirectory(""), "/tmp/xdg/yilan");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(SettingsDirectory(""), "/home/someone/.config/yilan");
}

}  // namespace
}  // namespace yilan::base
