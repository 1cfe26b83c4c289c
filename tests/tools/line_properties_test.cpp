// What the line drawings' property sheet offers (widths, colours, styles in list order), how a
// level is shown and read back from what a user typed, and a kind's properties written to the
// settings store and read back, also after the store is reopened and when its text is bad.
#include "tools/line_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "base/settings_store.h"

namespace yilan::tools {
namespace {

namespace fs = std::filesystem;

// Puts red in the lowest byte and blue in bits 16 to 23, so Rgb(0, 0, 128) is 0x800000 and every
// colour fits in 24 bits.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | (g << 8) | (b << 16);
}

TEST(LineProperties, TheListsHoldTheWidthsColoursAndStylesInOrder) {
  const std::span<const LineColor> colors = LineColors();
  ASSERT_EQ(colors.size(), 16u);
  struct Expected {
    size_t index;
    const char* name;
    uint32_t color;
  };
  for (const Expected& e : {Expected{0, "黑色", Rgb(0, 0, 0)},
                            {1, "蓝色", Rgb(0, 0, 255)},
                            {2, "藏青色", Rgb(0, 255, 255)},
                            {5, "红色", Rgb(255, 0, 0)},
                            {8, "深蓝色", Rgb(0, 0, 128)},
                            {11, "深粉红色", Rgb(128, 0, 128)},
                            {13, "褐色", Rgb(128, 128, 0)},
                            {15, "亮灰色", Rgb(192, 192, 192)}}) {
    EXPECT_STREQ(colors[e.index].name, e.name);
    EXPECT_EQ(colors[e.index].color, e.color) << e.name;
    // Each listed colour must map back to its own index, and a colour outside the list gives −1.
    EXPECT_EQ(ColorIndex(e.color), static_cast<int>(e.index)) << e.name;
  }
  EXPECT_EQ(ColorIndex(Rgb(1, 2, 3)), -1) << "a stored colour outside the list";
  // Solid, dot, dash, dash-dot, dash-dot-dot: styles 0, 2, 1, 3, 4.
  const std::span<const int> styles = LineStyleOrder();
  // The order maps a list position to a style value, so position 1 holds style 2 (dot) and
  // position 2 holds style 1 (dash).
  ASSERT_EQ(styles.size(), 5u);
  EXPECT_EQ((std::vector<int>(styles.begin(), styles.end())), (std::vector<int>{0, 2, 1, 3, 4}));

  // WidthIndex takes widths 1 to 7 to entries 0 to 6 and anything else to −1; StyleIndex gives a
  // style's position in that order, so style 2 is entry 1, and style 5 has no entry and an empty
  // name.
  struct Index {
    int value;
    int width, style;  // the list entries, -1 for none
  };
  for (const Index& c :
       {Index{-1, -1, -1}, Index{0, -1, 0}, Index{1, 0, 2}, Index{2, 1, 1}, Index{3, 2, 3},
        Index{4, 3, 4}, Index{5, 4, -1}, Index{7, 6, -1}, Index{8, -1, -1}}) {
    EXPECT_EQ(WidthIndex(c.value), c.width) << c.value;
    EXPECT_EQ(StyleIndex(c.value), c.style) << c.value;
  }
  EXPECT_STREQ(PenStyleName(5), "");
}

// Only finite levels above 0 are shown, with six decimals; typed text is read from its leading
// number after a leading space, ignoring what trails it, and anything not finite and above 0,
// including the overflowing 1e999, becomes 0.
TEST(LineProperties, LevelsAreShownWithSixDecimalsAndTypedTextCountsAsZeroWhenNotAbove0) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Shown {
    double level;
    const char* text;
  };
  for (const Shown& s : {Shown{0.25, "0.250000"}, Shown{1.5, "1.500000"}, Shown{0, ""},
                         Shown{-0.5, ""}, Shown{nan, ""}, Shown{inf, ""}}) {
    EXPECT_EQ(LevelText(s.level), s.text) << s.level;
  }
  struct Typed {
    const char* text;
    double level;
  };
  for (const Typed& t : {Typed{"0.382", 0.382}, Typed{" 0.5", 0.5}, Typed{"0.618abc", 0.618},
                         Typed{"", 0}, Typed{"abc", 0}, Typed{"-0.25", 0}, Typed{"0", 0},
                         Typed{"1e999", 0}, Typed{"nan", 0}, Typed{"inf", 0}}) {
    EXPECT_DOUBLE_EQ(LevelFromText(t.text), t.level) << t.text;
  }
}

class StoredLinePropertiesTest : public ::testing::Test {
 protected:
  // The path carries the process id and the test name so that runs and tests do not share a file;
  // removing it before and after gives each test an empty store and leaves no file behind.
  StoredLinePropertiesTest()
      : path_(fs::temp_directory_path() /
              ("yilan-line-properties-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini")) {
    fs::remove(path_);
  }
  ~StoredLinePropertiesTest() override { fs::remove(path_); }
  fs::path path_;
};

// The first store goes out of scope before the second opens the same file, so the reads below come
// from what was written to it; levels are stored as six-decimal text ending in ";", and kinds
// without levels get no Percent key.
TEST_F(StoredLinePropertiesTest, EachKindsPropertiesComeBackAfterTheStoreIsReopened) {
  DrawingProperties trend = DefaultProperties(DrawingKind::kTrendLine);
  trend.pen_style = 4;
  trend.pen_width = 7;
  trend.pen_color = Rgb(0, 128, 128);
  trend.right_open = true;
  DrawingProperties golden = DefaultProperties(DrawingKind::kGoldenLines);
  golden.pen_width = 2;
  golden.levels = {0.382, 0.618};
  DrawingProperties parallel = DefaultProperties(DrawingKind::kParallelLines);
  parallel.left_open = false;
  parallel.levels = {1.5, 2, 3.25};
  DrawingProperties rect = DefaultProperties(DrawingKind::kRect);
  rect.pen_style = 2;
  {
    base::SettingsStore store(path_.string());
    WriteProperties(store, DrawingKind::kTrendLine, trend);
    WriteProperties(store, DrawingKind::kGoldenLines, golden);
    WriteProperties(store, DrawingKind::kParallelLines, parallel);
    WriteProperties(store, DrawingKind::kRect, rect);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(store.ReadText("trendline", "RightOpen"), "1");
    EXPECT_EQ(store.ReadInt("trendline", "PenColor", -1), static_cast<int>(Rgb(0, 128, 128)));
    EXPECT_EQ(store.ReadText("srline", "Percent"), "0.382000;0.618000;");
    EXPECT_FALSE(store.HasValue("trendline", "Percent")) << "no levels, no Percent";
    EXPECT_FALSE(store.HasValue("dwrect", "Percent"));
  }
  base::SettingsStore store(path_.string());
  EXPECT_EQ(ReadStoredProperties(store, DrawingKind::kTrendLine), trend);
  EXPECT_EQ(ReadStoredProperties(store, DrawingKind::kGoldenLines), golden);
  EXPECT_EQ(ReadStoredProperties(store, DrawingKind::kParallelLines), parallel);
  EXPECT_EQ(ReadStoredProperties(store, DrawingKind::kRect), rect);
  // Gann lines share the golden section's stored values, open flags included.
  DrawingProperties gann = golden;
  // Gann reads the srline section, so its expected value is golden's written properties, whatever
  // Gann's own defaults are.
  EXPECT_EQ(ReadStoredProperties(store, DrawingKind::kGannLines), gann);
}

// All six bad values in prline, including a level list of nothing but bad entries, leave every
// field at the parallel defaults.
TEST_F(StoredLinePropertiesTest, BadStoredTextFallsBackToTheKindsDefaults) {
  base::SettingsStore store(path_.string());
  struct Bad {
    const char* name;
    const char* text;
  };
  for (const Bad& b :
       {Bad{"PenStyle", "5"}, Bad{"PenWidth", "0"}, Bad{"PenColor", "-1"}, Bad{"LeftOpen", "yes"},
        Bad{"RightOpen", "2"}, Bad{"Percent", "x;-1;nan;"}}) {
    store.WriteText("prline", b.name, b.text);
  }
  DrawingProperties expected = DefaultProperties(DrawingKind::kParallelLines);
  EXPECT_EQ(ReadStoredProperties(store, DrawingKind::kParallelLines), expected);
  // The bad values pile up in trendline, each pass keeping those before it; a width of 8 or 3.5, a
  // word for the style, or a colour past 24 bits still reads as the defaults.
  for (const Bad& b : {Bad{"PenWidth", "8"}, Bad{"PenWidth", "3.5"}, Bad{"PenStyle", "abc"},
                       Bad{"PenColor", "16777216"}}) {
    store.WriteText("trendline", b.name, b.text);
    EXPECT_EQ(ReadStoredProperties(store, DrawingKind::kTrendLine),
              DefaultProperties(DrawingKind::kTrendLine))
        << b.name << "=" << b.text;
  }
}

}  // namespace
}  // namespace yilan::tools
