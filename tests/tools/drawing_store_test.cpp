// Kept line drawings: anchors by a point's lasting key across history merged in front, the
// stored text read back whole, bad stored text skipped entry by entry, and the settings store.
#include "tools/drawing_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "base/settings_store.h"

namespace yilan::tools {
namespace {

// One drawing with most fields off their defaults: a negative offset and value, a white colour,
// right_open set and three levels. A round trip that drops or swaps a field then shows.
KeptDrawing Golden() {
  KeptDrawing d;
  d.kind = DrawingKind::kGoldenLines;
  d.a1 = {202403110000, 0.25, 10250};
  d.a2 = {202403150000, -1.5, -3};
  d.properties.pen_style = 4;
  d.properties.pen_width = 7;
  d.properties.pen_color = 0xFFFFFF;
  d.properties.right_open = true;
  d.properties.levels = {0.25, 0.618, 1.5};
  d.distance = -33.125;
  return d;
}

TEST(DrawingAnchorTest, AnchorsStayOnTheirBarsWhenOlderBarsArriveInFront) {
  const std::vector<int64_t> keys = {202403130000, 202403140000, 202403150000};
  // Inside, beyond the last bar and before the first, each against its nearest bar.
  const DrawingAnchor mid = AnchorOfIndex(&keys, 1.25, 100);
  const DrawingAnchor right = AnchorOfIndex(&keys, 4.5, 7);
  const DrawingAnchor left = AnchorOfIndex(&keys, -2, 7);
  // An anchor holds the nearest bar's key and the offset from that bar. Index 1.25 is bar 1 plus
  // 0.25, 4.5 lies 2.5 past the last bar at index 2, and -2 lies two before bar 0.
  EXPECT_EQ(mid, (DrawingAnchor{202403140000, 0.25, 100}));
  EXPECT_EQ(right, (DrawingAnchor{202403150000, 2.5, 7}));
  EXPECT_EQ(left, (DrawingAnchor{202403130000, -2, 7}));

  // Three older bars merged in front shift every index by three.
  const std::vector<int64_t> merged = {202403080000, 202403110000, 202403120000,
                                       202403130000, 202403140000, 202403150000};
  // In the merged keys, bar 202403140000 sits at index 4, giving 4 + 0.25 = 4.25. The last bar at
  // 5 gives 5 + 2.5 = 7.5, and the old first bar at 3 gives 3 - 2 = 1.
  EXPECT_EQ(IndexOfAnchor(&merged, mid), 4.25);
  EXPECT_EQ(IndexOfAnchor(&merged, right), 7.5);
  EXPECT_EQ(IndexOfAnchor(&merged, left), 1.0);

  // A date before the bars held waits; one the chart lacks between two bars falls between.
  EXPECT_FALSE(IndexOfAnchor(&keys, {202403110000, 0, 1}));
  // 202403110000 is held in the merged keys at index 1. 202403090000 lies between the keys at
  // indices 0 and 1, so it is placed at 0.5.
  EXPECT_EQ(IndexOfAnchor(&merged, {202403110000, 0, 1}), 1.0);
  EXPECT_EQ(IndexOfAnchor(&merged, {202403090000, 0, 1}), 0.5);
  // A key after the last bar held is not placed either.
  EXPECT_FALSE(IndexOfAnchor(&keys, {202403180000, 0, 1}));

  // No bars yet: nothing to anchor on, and nothing placed.
  const std::vector<int64_t> none;
  const DrawingAnchor lost = AnchorOfIndex(&none, 3, 1);
  EXPECT_FALSE(IndexOfAnchor(&none, lost));
  EXPECT_FALSE(IndexOfAnchor(&keys, lost));

  // Without keys the point index (a trading minute) is the key.
  const DrawingAnchor minute = AnchorOfIndex(nullptr, 120.75, 5);
  // 120.75 splits into key 120 and offset 0.75. For -0.5 the key is -1 with offset 0.5, so key
  // plus offset still gives -0.5.
  EXPECT_EQ(minute, (DrawingAnchor{120, 0.75, 5}));
  EXPECT_EQ(IndexOfAnchor(nullptr, minute), 120.75);
  EXPECT_EQ(AnchorOfIndex(nullptr, -0.5, 5), (DrawingAnchor{-1, 0.5, 5}));
}

// Each kind from 1 to 5 gets offset k/3, alternating left_open, and the first drawing has no
// levels. The parsed list equals the written one only if the text keeps every double exactly.
TEST(KeptDrawingsTextTest, EveryKindReadsBackAsWritten) {
  std::vector<KeptDrawing> drawings;
  for (int k = 1; k <= 5; ++k) {
    KeptDrawing d = Golden();
    d.kind = static_cast<DrawingKind>(k);
    d.a1.offset = k / 3.0;  // a fraction without a short decimal form
    d.properties.left_open = k % 2 == 0;
    drawings.push_back(d);
  }
  drawings[0].properties.levels = {};
  const std::string text = KeptDrawingsText(drawings);
  // The text starts with the tag "v1" and puts "|" before each entry, so an empty list writes the
  // tag alone.
  EXPECT_EQ(text.substr(0, 3), "v1|");
  EXPECT_EQ(ParseKeptDrawings(text), drawings) << text;
  EXPECT_EQ(KeptDrawingsText({}), "v1");
  EXPECT_TRUE(ParseKeptDrawings("v1").empty());
}

TEST(KeptDrawingsTextTest, BadEntriesAreSkippedAndTheRestKept) {
  // good is one valid entry without its "v1|" prefix, so each case can be placed in front of it in
  // the same text.
  const std::string good = KeptDrawingsText(std::vector<KeptDrawing>{Golden()}).substr(3);
  ASSERT_EQ(ParseKeptDrawings("v1|" + good).size(), 1u);
  struct Case {
    const char* what;
    std::string entry;
  };
  // An entry has thirteen comma-separated fields: kind, then key, offset and value for each of the
  // two anchors, then style, width, colour, open, distance, and levels separated by "/". Each case
  // breaks one of these.
  const Case cases[] = {
      {"empty entry", ""},
      {"kind 0", "0,1,0,5,2,0,5,0,1,255,0,20,"},
      {"kind 6", "6,1,0,5,2,0,5,0,1,255,0,20,"},
      {"a field short", "1,1,0,5,2,0,5,0,1,255,0,20"},
      {"a field more", "1,1,0,5,2,0,5,0,1,255,0,20,,"},
      {"key not a number", "1,x,0,5,2,0,5,0,1,255,0,20,"},
      {"key beyond 64 bits", "1,99999999999999999999,0,5,2,0,5,0,1,255,0,20,"},
      {"offset not finite", "1,1,nan,5,2,0,5,0,1,255,0,20,"},
      {"offset infinite", "1,1,0,5,2,inf,5,0,1,255,0,20,"},
      {"offset too far", "1,1,1e9,5,2,0,5,0,1,255,0,20,"},
      {"value beyond 32 bits", "1,1,0,2147483648,2,0,5,0,1,255,0,20,"},
      {"value undefined", "1,1,0,2147483647,2,0,5,0,1,255,0,20,"},
      {"style 5", "1,1,0,5,2,0,5,5,1,255,0,20,"},
      {"style -1", "1,1,0,5,2,0,5,-1,1,255,0,20,"},
      {"width 0", "1,1,0,5,2,0,5,0,0,255,0,20,"},
      {"width 8", "1,1,0,5,2,0,5,0,8,255,0,20,"},
      {"colour above 24 bits", "1,1,0,5,2,0,5,0,1,16777216,0,20,"},
      {"open 4", "1,1,0,5,2,0,5,0,1,255,4,20,"},
      {"distance not finite", "1,1,0,5,2,0,5,0,1,255,0,nan,"},
      {"distance too far", "1,1,0,5,2,0,5,0,1,255,0,1e7,"},
      {"negative level", "2,1,0,5,2,0,5,0,1,255,0,20,0.5/-0.25"},
      {"level not finite", "2,1,0,5,2,0,5,0,1,255,0,20,0.5/inf"},
      {"thirteen levels", "2,1,0,5,2,0,5,0,1,255,0,20,1/1/1/1/1/1/1/1/1/1/1/1/1"},
      {"trailing text", "1,1,0,5x,2,0,5,0,1,255,0,20,"},
      {"spaces", "1, 1,0,5,2,0,5,0,1,255,0,20,"},
  };
  // Each bad entry sits in front of the good one. Exactly one drawing equal to Golden() must come
  // back, so a bad entry is dropped without taking its neighbour with it.
  for (const Case& c : cases) {
    const std::vector<KeptDrawing> read = ParseKeptDrawings("v1|" + c.entry + "|" + good);
    ASSERT_EQ(read.size(), 1u) << c.what;
    EXPECT_EQ(read[0], Golden()) << c.what;
  }
  // A sound entry at the limits reads.
  const std::vector<KeptDrawing> edge = ParseKeptDrawings(
      "v1|5,-9223372036854775808,-100000,-2147483648,9223372036854775807,100000,2147483646,"
      "4,7,16777215,3,-10000,");
  // The edge entry holds the extremes that are accepted: both ends of int64 for the keys, offsets
  // of ±100000, values from INT32_MIN to 2147483646, style 4, width 7, colour 0xFFFFFF, open 3 and
  // distance -10000.
  ASSERT_EQ(edge.size(), 1u);
  EXPECT_EQ(edge[0].a1.key, std::numeric_limits<int64_t>::min());
  // Open value 3 sets both left_open and right_open.
  EXPECT_TRUE(edge[0].properties.left_open && edge[0].properties.right_open);
  // Another version or no version: nothing.
  EXPECT_TRUE(ParseKeptDrawings("v2|" + good).empty());
  // Text without the "v1" tag, and empty text, both give no drawings at all.
  EXPECT_TRUE(ParseKeptDrawings(good).empty());
  EXPECT_TRUE(ParseKeptDrawings("").empty());
}

// The text of kMaxKeptDrawings + 10 drawings still parses to exactly kMaxKeptDrawings.
TEST(KeptDrawingsTextTest, TheCountIsBounded) {
  const std::vector<KeptDrawing> many(kMaxKeptDrawings + 10, Golden());
  const std::string text = KeptDrawingsText(many);
  EXPECT_EQ(ParseKeptDrawings(text).size(), kMaxKeptDrawings);
  // A hand-made text with more entries reads no more either.
  std::string long_text = "v1";
  const std::string entry = "|1,1,0,5,2,0,5,0,1,255,0,20,";
  // The tag followed by three times the limit of one valid entry, each led by "|".
  for (size_t k = 0; k < 3 * kMaxKeptDrawings; ++k) long_text += entry;
  EXPECT_EQ(ParseKeptDrawings(long_text).size(), kMaxKeptDrawings);
}

// The settings file is named after the process id so that separate test processes each use their
// own; it is removed at the end.
TEST(KeptDrawingsStoreTest, DrawingsAreKeptPerChartAndSurviveReopening) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("yilan-kept-drawings-" + std::to_string(::getpid()) + ".ini");
  const protocol::SecurityCode pudong = protocol::SecurityCode::Make(0x11, "600000");
  const protocol::SecurityCode odd = protocol::SecurityCode::Make(0x20, "1 \"=]");
  // The name is the type in hex, then the code, then the chart name: type 0x11 with "600000" and
  // "K5.KLINE" gives "11600000.K5.KLINE". For the odd code, only its digit survives and the rest
  // of the six places become underscores.
  EXPECT_EQ(KeptDrawingsName(pudong, "K5.KLINE"), "11600000.K5.KLINE");
  EXPECT_EQ(KeptDrawingsName(odd, "T"), "201_____.T");
  {
    base::SettingsStore store(path.string());
    const std::vector<KeptDrawing> one{Golden()};
    EXPECT_TRUE(SaveKeptDrawings(store, KeptDrawingsName(pudong, "K5.KLINE"), one));
    EXPECT_TRUE(SaveKeptDrawings(store, KeptDrawingsName(odd, "T"), one));
    // Saving an empty list removes the entry instead of storing empty text, as the HasValue check
    // that follows shows.
    EXPECT_TRUE(SaveKeptDrawings(store, KeptDrawingsName(odd, "T"), {}));
    EXPECT_FALSE(store.HasValue(kDrawingSection, KeptDrawingsName(odd, "T")));
  }
  // Reopened from the same file, the saved list reads back, and a chart that was never saved reads
  // as empty.
  base::SettingsStore reopened(path.string());
  EXPECT_EQ(LoadKeptDrawings(reopened, KeptDrawingsName(pudong, "K5.KLINE")),
            std::vector<KeptDrawing>{Golden()});
  EXPECT_TRUE(LoadKeptDrawings(reopened, KeptDrawingsName(pudong, "K6.KLINE")).empty());
  // A hand-edited value of another type reads as nothing.
  reopened.WriteInt(kDrawingSection, "11600000.K6.KLINE", 12);
  // A value stored as an integer is not read as drawing text, so the list comes back empty.
  EXPECT_TRUE(LoadKeptDrawings(reopened, "11600000.K6.KLINE").empty());
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace yilan::tools
