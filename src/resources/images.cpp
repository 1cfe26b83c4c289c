/*
 * Holds the program's small images as XPM string arrays and files them in three constexpr tables:
 * bitmaps, icons and cursors. Each table entry pairs a number or a name with its image. Bitmaps(),
 * Icons() and Cursors() return spans over these static tables, so the spans stay valid for the
 * whole run and need no setup call. One image can back several entries, as the hand and pen
 * cursors do.
 */
#include "resources/resource_data.h"
#include "resources/splash_xpm.h"

namespace yilan::resources {
namespace {

// Icon 102: the list cursor, a right-pointing red triangle.
constexpr const char* kListCursorIcon[] = {
    "12 12 2 1",    ". c None",     "r c #FF0000",  "............", "..r.........",
    "..rr........", "..rrr.......", "..rrrr......", "..rrrrr.....", "..rrrrr.....",
    "..rrrr......", "..rrr.......", "..rr........", "..r.........", "............",
};

// The code-list switch of the info bar: "CODE" while on, "CODED" (dimmed) while off.
constexpr const char* kCodeOnIcon[] = {
    "10 12 3 1",  ". c None",   "y c #FFFF00", "k c #000000", "yyyyyyyyyy", "ykkkkkkkky",
    "yk......ky", "yk.yyyy.ky", "yk......ky",  "yk.yyyy.ky",  "yk......ky", "yk.yyyy.ky",
    "yk......ky", "ykkkkkkkky", "yyyyyyyyyy",  "..........",
};
// This is the same shape as the on icon, with gray in place of yellow, so switching the state
// changes only the colour.
constexpr const char* kCodeOffIcon[] = {
    "10 12 3 1",  ". c None",   "g c #808080", "k c #000000", "gggggggggg", "gkkkkkkkkg",
    "gk......kg", "gk.gggg.kg", "gk......kg",  "gk.gggg.kg",  "gk......kg", "gk.gggg.kg",
    "gk......kg", "gkkkkkkkkg", "gggggggggg",  "..........",
};

// Drawing-tool cursors: a pen nib with a cross at the hot spot (top-left).
constexpr const char* kPenCursor[] = {
    "16 16 3 1",        ". c None",         "k c #000000",      "w c #FFFFFF",
    "k...............", ".k..............", "..kkk...........", "..kwwk..........",
    "..kwwwk.........", "...kwwwk........", "....kwwwk.......", ".....kwwwk......",
    "......kwwwk.....", ".......kwwwk....", "........kwwwk...", ".........kwwwk..",
    "..........kwwk..", "...........kk...", "................", "................",
};

// Rectangle tool: a cross with a small square.
constexpr const char* kRectCursor[] = {
    "16 16 3 1",        ". c None",         "k c #000000",      "w c #FFFFFF",
    ".......k........", ".......k........", ".......k........", ".......k........",
    ".......k........", ".......k........", ".......k........", "kkkkkkk.kkkkkkkk",
    ".......k........", ".......k..kkkkk.", ".......k..kwwwk.", ".......k..kwwwk.",
    ".......k..kwwwk.", ".......k..kkkkk.", ".......k........", "................",
};

// A pointing hand: links and list items.
constexpr const char* kHandCursor[] = {
    "16 16 3 1",        ". c None",         "k c #000000",      "w c #FFFFFF",
    ".....kk.........", "....kwwk........", "....kwwk........", "....kwwk........",
    "....kwwkkk......", "....kwwkwwkkk...", "..kkkwwkwwkwwkk.", ".kwwkwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.", "..kwwwwwwwwwwwk.", "..kwwwwwwwwwwk..", "...kwwwwwwwwwk..",
    "...kwwwwwwwwk...", "....kwwwwwwwk...", "....kkkkkkkkk...", "................",
};

// Home button of the menu page, up and down.
constexpr const char* kHomeUp[] = {
    "24 24 4 1",
    ". c #C0C0C0",
    "w c #FFFFFF",
    "k c #404040",
    "r c #C00000",
    "wwwwwwwwwwwwwwwwwwwwwwwk",
    "w......................k",
    "w..........r...........k",
    "w.........rrr..........k",
    "w........rrrrr.........k",
    "w.......rrrrrrr........k",
    "w......rrrrrrrrr.......k",
    "w.....rrrrrrrrrrr......k",
    "w....rrrrrrrrrrrrr.....k",
    "w......rrrrrrrrr.......k",
    "w......rrrrrrrrr.......k",
    "w......rr.....rr.......k",
    "w......rr.....rr.......k",
    "w......rr.....rr.......k",
    "w......rr.....rr.......k",
    "w......rrrrrrrrr.......k",
    "w......................k",
    "w......................k",
    "w......................k",
    "w......................k",
    "w......................k",
    "w......................k",
    "w......................k",
    "kkkkkkkkkkkkkkkkkkkkkkkk",
};
// The down image swaps the light and dark edges and shifts the house one pixel right and down,
// which gives the pressed look.
constexpr const char* kHomeDown[] = {
    "24 24 4 1",
    ". c #C0C0C0",
    "w c #FFFFFF",
    "k c #404040",
    "r c #C00000",
    "kkkkkkkkkkkkkkkkkkkkkkkw",
    "k......................w",
    "k......................w",
    "k...........r..........w",
    "k..........rrr.........w",
    "k.........rrrrr........w",
    "k........rrrrrrr.......w",
    "k.......rrrrrrrrr......w",
    "k......rrrrrrrrrrr.....w",
    "k.....rrrrrrrrrrrrr....w",
    "k.......rrrrrrrrr......w",
    "k.......rrrrrrrrr......w",
    "k.......rr.....rr......w",
    "k.......rr.....rr......w",
    "k.......rr.....rr......w",
    "k.......rr.....rr......w",
    "k.......rrrrrrrrr......w",
    "k......................w",
    "k......................w",
    "k......................w",
    "k......................w",
    "k......................w",
    "k......................w",
    "wwwwwwwwwwwwwwwwwwwwwwww",
};

// Bitmap 219: the day-trend mark beside a K-line chart, a small framed chart with a rising line
// over volume bars.
constexpr const char* kDayTrendMark[] = {
    "16 16 4 1",        ". c #000000",      "g c #808080",      "y c #FFFF00",
    "c c #00C0C0",      "gggggggggggggggg", "g..............g", "g...........y..g",
    "g..........y.y.g", "g.........y...yg", "g....y....y....g", "g...y.y..y.....g",
    "g..y...yy......g", "g.y............g", "gy.............g", "g..............g",
    "g...c....c.....g", "g...c..c.c..c..g", "g.c.c..c.c..c.cg", "g.c.c..c.c..c.cg",
    "gggggggggggggggg",
};

// Each entry gives an id, an empty name and the image. Entry 220 takes its image from
// splash_xpm.h.
constexpr ImageEntry kBitmaps[] = {
    {220, "", kSplashXpm},
    {215, "", kHomeUp},
    {216, "", kHomeDown},
    {219, "", kDayTrendMark},
};

// The two code-list icons carry id 0 and are told apart by their names. The list cursor uses its
// number.
constexpr ImageEntry kIcons[] = {
    {102, "", kListCursorIcon},
    {0, "CODE", kCodeOnIcon},
    {0, "CODED", kCodeOffIcon},
};

// The two trailing numbers are a column and a row that match the tip of each image: 5,0 is the
// hand's fingertip, 0,0 is the pen's top-left tip and 7,7 is the centre of the rectangle cursor's
// cross. Ids 123 and 136 share the hand, and ids 200 to 204 listed here share the pen.
constexpr ImageEntry kCursors[] = {
    {123, "", kHandCursor, 5, 0},  {136, "", kHandCursor, 5, 0}, {200, "", kPenCursor, 0, 0},
    {201, "", kPenCursor, 0, 0},   {202, "", kPenCursor, 0, 0},  {204, "", kPenCursor, 0, 0},
    {1002, "", kRectCursor, 7, 7},
};

}  // namespace

// A span over a constexpr array with static storage, so no copy is made and the span never
// dangles.
std::span<const ImageEntry> Bitmaps() {
  return kBitmaps;
}
std::span<const ImageEntry> Icons() {
  return kIcons;
}
std::span<const ImageEntry> Cursors() {
  return kCursors;
}

}  // namespace yilan::resources
