/*
 * Checks the shell's display tables. DisplayColorFill is a list of number and colour pairs:
 * FirstColor looks a number up by taking its first entry, and a separate test walks the raw list
 * to reach a later duplicate. DisplayFontFill's entries are turned into font descriptions through
 * MakeDisplayFontDesc, which also has its own test for an empty face and for style flags.
 * SmallFontDesc derives a smaller, underlined description from a given one.
 */
#include "shell/display_tables.h"

#include <gtest/gtest.h>

#include <optional>

namespace yilan::shell {
namespace {

using host::RGB;

// Scans the list in order and returns the colour of the first entry for number, or nullopt when no
// entry has it.
std::optional<host::ColorRef> FirstColor(int number) {
  for (const DisplayColorEntry& e : DisplayColorFill()) {
    if (e.number == number) return e.color;
  }
  return std::nullopt;
}

TEST(DisplayColorFill, FirstEntryWinsAndGapsHaveNoColour) {
  struct Case {
    int number;
    std::optional<host::ColorRef> color;
  };
  // Numbers 10, 26, 42 and 58 have no entry at all. The others give the colour of their first
  // entry.
  const Case cases[] = {
      {1, RGB(0, 255, 255)}, {3, RGB(255, 0, 0)},     {4, RGB(255, 255, 255)},
      {5, RGB(0, 255, 0)},   {19, RGB(255, 255, 84)}, {21, RGB(255, 255, 255)},
      {22, RGB(168, 0, 0)},  {37, RGB(255, 84, 255)}, {51, RGB(0, 168, 168)},
      {52, RGB(0, 0, 0)},    {57, RGB(255, 255, 84)}, {10, std::nullopt},
      {26, std::nullopt},    {42, std::nullopt},      {58, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstColor(c.number), c.color) << c.number;
}

// Number 1 appears exactly twice. FirstColor only sees RGB(0, 255, 255), so the raw list is walked
// to find the second entry, which comes right after the entry for 25 and holds RGB(168, 0, 0).
TEST(DisplayColorFill, SecondEntryForOneFollowsTwentyFive) {
  const auto fill = DisplayColorFill();
  int ones = 0;
  for (size_t i = 0; i < fill.size(); ++i) {
    if (fill[i].number != 1) continue;
    ++ones;
    if (ones == 2) {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(fill[i - 1].number, 25);
      EXPECT_EQ(fill[i].color, RGB(168, 0, 0));
    }
  }
  EXPECT_EQ(ones, 2);
}

TEST(DisplayFontFill, DescriptionsOfEveryNumber) {
  struct Case {
    int number;
    const char* face;
    int height;
    int weight;
  };
  const Case cases[] = {
      {1, "楷体_GB2312", -24, 700}, {2, "楷体_GB2312", -22, 700}, {3, "宋体", -16, 400},
      {4, "宋体", -16, 400},        {5, "楷体_GB2312", -22, 700}, {6, "宋体", -16, 400},
      {7, "楷体_GB2312", -22, 700}, {8, "楷体_GB2312", -22, 700}, {9, "宋体", -16, 400},
      {16, "宋体", -16, 400},       {20, "宋体", -16, 400},       {21, "宋体", -12, 400},
      {22, "GB321", -12, 400},
  };
  // For each number the first matching entry is built into a description and compared. The loop
  // stops there, so later entries are not checked.
  for (const Case& c : cases) {
    bool found = false;
    for (const DisplayFontEntry& e : DisplayFontFill()) {
      if (e.number != c.number) continue;
      found = true;
      const host::FontDesc d = MakeDisplayFontDesc(e.face, e.height, e.flags);
      EXPECT_EQ(d.face, c.face) << c.number;
      EXPECT_EQ(d.height, c.height) << c.number;
      EXPECT_EQ(d.weight, c.weight) << c.number;
      EXPECT_FALSE(d.underline);
      break;
    }
    EXPECT_TRUE(found) << c.number;
  }
  // The list holds 16 entries, although the cases check only 13 numbers.
  EXPECT_EQ(DisplayFontFill().size(), 16u);
}

TEST(MakeDisplayFontDesc, EmptyFaceIgnoresEverythingAsked) {
  // An empty face ignores the height and all flags and gives 宋体, -16, normal weight. With a face,
  // 12 becomes -12 and the italic and underline flags are kept.
  const host::FontDesc d = MakeDisplayFontDesc("", 22, kFontBold | kFontItalic | kFontUnderline);
  EXPECT_EQ(d, (host::FontDesc{"宋体", -16, host::FW_NORMAL, false, false}));
  const host::FontDesc styled = MakeDisplayFontDesc("宋体", 12, kFontItalic | kFontUnderline);
  EXPECT_EQ(styled, (host::FontDesc{"宋体", -12, host::FW_NORMAL, true, true}));
}

TEST(SmallFontDesc, TwoPixelsTowardZeroAndUnderlined) {
  struct Case {
    host::FontDesc in;
    host::FontDesc out;
  };
  // The height moves 2 toward zero and keeps its sign: -16 becomes -14, 16 becomes 14, and 0 stays
  // 0. Underline is set in each case. The face System becomes 宋体 at -14, and an empty face at -12
  // becomes 宋体 at 10.
  const Case cases[] = {
      {{"宋体", -16, 400, false, false}, {"宋体", -14, 400, false, true}},
      {{"楷体_GB2312", -22, 700, false, false}, {"楷体_GB2312", -20, 700, false, true}},
      {{"宋体", 16, 400, false, false}, {"宋体", 14, 400, false, true}},
      // The system font: face "System", cell height 16.
      {{"System", 16, 400, false, false}, {"宋体", -14, 400, false, true}},
      {{"", -12, 400, true, false}, {"宋体", 10, 400, true, true}},
      {{"宋体", 0, 400, false, false}, {"宋体", 0, 400, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(SmallFontDesc(c.in), c.out) << c.in.face << c.in.height;
}

}  // namespace
}  // namespace yilan::shell
