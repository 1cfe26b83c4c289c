/*
 * Tests the software drawing surface pixel by pixel: lines and their dash patterns, XOR drawing,
 * filled and outlined shapes, clipping and the state guard, viewport origins, moving pixels, text
 * and resource images. The fixture makes sure the application exists before each test and offers
 * two readers. Row renders one row as '#' and '.', and Count counts the pixels of a colour in a
 * half-open rectangle. Several tests draw the same thing with a QPainter into a QImage, with
 * antialiasing off, and require identical pixels. Others draw the whole surface and then a part of
 * it at an origin, and compare the two.
 */
#include "host/surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QPainter>

#include "host/font.h"
#include "host/qt_bridge.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

// kBlack is what a new surface holds: untouched pixels compare equal to it throughout.
constexpr ColorRef kBlack = RGB(0, 0, 0);
constexpr ColorRef kRed = RGB(255, 0, 0);
constexpr ColorRef kWhite = RGB(255, 255, 255);

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureApplication(); }
  // Pixels of row y from x0 to x1 (exclusive) as '#' (== colour) and '.' (anything else).
  static std::string Row(const Surface& s, int y, int x0, int x1, ColorRef c) {
    std::string out;
    for (int x = x0; x < x1; ++x) out += s.GetPixel(x, y) == c ? '#' : '.';
    return out;
  }
  // GetPixel takes logical coordinates, so both readers follow the viewport origin; r includes
  // left and top and excludes right and bottom.
  static int Count(const Surface& s, const Rect& r, ColorRef c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += s.GetPixel(x, y) == c;
    return n;
  }
};

TEST_F(SurfaceTest, LinesArePixelExactAndExcludeTheirEndPoint) {
  struct Case {
    PenStyle style;
    Point from, to;
    std::string row;  // row `from.y`, x 0..23
  };
  // Traces: from (2,5) to (10,5) sets x 2 to 9, eight pixels. Reversed, it sets x 3 to 10, so the
  // end at x 2 is always the pixel left out. Dot is 3 on, 3 off. DashDot is 9 on, 6 off, 3 on, 6
  // off, and DashDotDot is 9 on with two 3-pixel dots, each pattern repeating every 24 pixels.
  const std::vector<Case> cases = {
      {PenStyle::kSolid, {2, 5}, {10, 5}, "..########.............."},
      {PenStyle::kSolid, {10, 5}, {2, 5}, "...########............."},
      {PenStyle::kDot, {0, 5}, {24, 5}, "###...###...###...###..."},
      {PenStyle::kDashDot, {0, 5}, {24, 5}, "#########......###......"},
      {PenStyle::kDashDotDot, {0, 5}, {24, 5}, "#########...###...###..."},
      {PenStyle::kNull, {0, 5}, {24, 5}, "........................"},
  };
  for (const Case& c : cases) {
    Surface s(24, 10);
    s.SelectPen({c.style, 1, kRed});
    s.MoveTo(c.from.x, c.from.y);
    s.LineTo(c.to.x, c.to.y);
    EXPECT_EQ(Row(s, c.from.y, 0, 24, kRed), c.row) << static_cast<int>(c.style);
    // The count over the whole surface must equal the '#' count of the one row, so no pixel lands
    // off that row.
    EXPECT_EQ(Count(s, {0, 0, 24, 10}, kRed),
              static_cast<int>(std::count(c.row.begin(), c.row.end(), '#')))
        << "one pixel wide, no antialiasing";
    // LineTo moves the current position to the end point even though that pixel is not drawn.
    EXPECT_EQ(s.CurrentPosition(), c.to);
  }
}

// A part of the surface drawn on its own (a small buffer at an origin, as a window repaints an
// invalidated area) gets the very pixels the whole drawing has there: patterns keep their phase
// from the line's start whichever part is shown.
TEST_F(SurfaceTest, LinesDrawnIntoAPartMatchTheWholeDrawing) {
  struct Case {
    PenStyle style;
    Point from, to;
  };
  // The lines run in both directions, vertically and diagonally, and one extends past the surface
  // on both sides, so phase must hold in each of these cases.
  const std::vector<Case> lines = {
      {PenStyle::kDot, {0, 7}, {60, 7}},       {PenStyle::kDot, {59, 9}, {1, 9}},
      {PenStyle::kDash, {5, 0}, {5, 40}},      {PenStyle::kDashDot, {33, 39}, {33, 2}},
      {PenStyle::kSolid, {-10, 20}, {90, 20}}, {PenStyle::kDashDotDot, {3, 3}, {55, 31}},
      {PenStyle::kSolid, {50, 38}, {2, 1}},
  };
  // The parts are the whole surface, small interior windows and edge strips; the last one is only
  // 3 pixels wide.
  const std::vector<Rect> parts = {{0, 0, 64, 40}, {20, 5, 31, 12},  {4, 10, 7, 30},
                                   {30, 0, 64, 3}, {40, 25, 45, 40}, {61, 0, 64, 40}};
  auto draw = [&](Surface& s) {
    for (const Case& c : lines) {
      s.SelectPen({c.style, 1, kRed});
      s.MoveTo(c.from.x, c.from.y);
      s.LineTo(c.to.x, c.to.y);
    }
  };
  Surface whole(64, 40);
  draw(whole);
  for (const Rect& part : parts) {
    Surface piece(part.Width(), part.Height());
    // The negative origin maps logical (part.left, part.top) to the piece's pixel 0,0, so the same
    // draw calls fill exactly that part.
    piece.SetViewportOrigin({-part.left, -part.top});
    draw(piece);
    int differing = 0;
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x)
        differing += piece.GetPixel(x, y) != whole.GetPixel(x, y);
    EXPECT_EQ(differing, 0) << part.left << "," << part.top;
  }
}

// Dash is 18 on and 6 off, so 40 pixels show one full period and then 16 pixels of the next dash.
TEST_F(SurfaceTest, DashedLineHasLongDashes) {
  Surface s(40, 3);
  s.SelectPen({PenStyle::kDash, 1, kWhite});
  s.MoveTo(0, 1);
  s.LineTo(40, 1);
  EXPECT_EQ(Row(s, 1, 0, 40, kWhite),
            std::string(18, '#') + std::string(6, '.') + std::string(16, '#'));
}

TEST_F(SurfaceTest, XorLineDrawnTwiceRestoresThePixels) {
  Surface s(30, 30);
  // Two fills give the line two different backgrounds to cross, split at x 15.
  s.FillRect({0, 0, 15, 30}, RGB(10, 200, 30));
  s.FillRect({15, 0, 30, 30}, RGB(250, 5, 99));
  std::vector<ColorRef> before;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) before.push_back(s.GetPixel(x, y));
  // XOR with white turns each channel into 255 minus its value, which is how (10,200,30) becomes
  // (245,55,225). A second pass restores the pixel only if both passes touch exactly the same
  // pixels.
  s.SetRop2(RasterOp::kXorPen);
  s.SelectPen({PenStyle::kSolid, 1, RGB(255, 255, 255)});
  s.MoveTo(1, 2);
  s.LineTo(28, 27);
  EXPECT_EQ(s.GetPixel(1, 2), RGB(245, 55, 225)) << "white XOR (10,200,30)";
  s.MoveTo(1, 2);
  s.LineTo(28, 27);
  std::vector<ColorRef> after;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) after.push_back(s.GetPixel(x, y));
  EXPECT_EQ(before, after);
}

TEST_F(SurfaceTest, FillRectAndRectangleHaveExactEdges) {
  Surface s(20, 20);
  // {3,4,9,7} covers x 3 to 8 and y 4 to 6, which is 6 by 3 = 18 pixels.
  s.FillRect({3, 4, 9, 7}, kRed);
  EXPECT_EQ(Count(s, {0, 0, 20, 20}, kRed), 6 * 3);
  EXPECT_EQ(s.GetPixel(3, 4), kRed);
  EXPECT_EQ(s.GetPixel(8, 6), kRed);
  EXPECT_EQ(s.GetPixel(9, 6), kBlack) << "right edge is exclusive";
  EXPECT_EQ(s.GetPixel(8, 7), kBlack) << "bottom edge is exclusive";

  Surface r(20, 20);
  r.SelectPen({PenStyle::kSolid, 1, kWhite});
  r.SelectBrush(Brush::Solid(kRed));
  // The pen draws rows 2 and 5 and columns 2 and 7, the brush fills only x 3 to 6 of rows 3 and 4,
  // and row 6 stays untouched.
  r.Rectangle({2, 2, 8, 6});
  EXPECT_EQ(Row(r, 2, 0, 10, kWhite), "..######..");
  EXPECT_EQ(Row(r, 5, 0, 10, kWhite), "..######..");
  EXPECT_EQ(Row(r, 3, 0, 10, kWhite), "..#....#..");
  EXPECT_EQ(Row(r, 3, 0, 10, kRed), "...####...");
  EXPECT_EQ(Count(r, {0, 6, 20, 20}, kWhite), 0);

  Surface hollow(20, 20);
  hollow.SelectPen({PenStyle::kSolid, 1, kWhite});
  hollow.SelectBrush(Brush::Null());
  // With the null brush only the outline is drawn, and the right edge 12 is excluded, so no pixel
  // from x 12 onward turns white.
  hollow.Ellipse({2, 2, 12, 12});
  EXPECT_GT(Count(hollow, {0, 0, 20, 20}, kWhite), 20);
  EXPECT_EQ(hollow.GetPixel(7, 7), kBlack) << "a hollow ellipse leaves its middle";
  EXPECT_EQ(Count(hollow, {12, 0, 20, 20}, kWhite), 0);
}

TEST_F(SurfaceTest, MovedPixelsStayInsideTheirAreaEitherWay) {
  for (int dy : {-3, 3}) {
    Surface s(10, 12);
    // Row y gets blue value y, so a pixel's colour tells which source row it came from.
    for (int y = 0; y < 12; ++y) s.FillRect({0, y, 10, y + 1}, RGB(0, 0, static_cast<uint8_t>(y)));
    const Rect area{2, 2, 6, 10};
    // For dy 3 in area rows 2 to 9: row 5 takes row 2's colour and row 9 takes row 6's. Rows 2 to
    // 4 keep their own, and everything outside x 2 to 5 or rows 2 to 9 is unchanged.
    s.MovePixels(area, dy);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 10; ++x) {
        int from = y;
        // Inside the area a row shows the one `dy` before it; the rows uncovered keep theirs.
        if (area.Contains({x, y}) && y - dy >= area.top && y - dy < area.bottom) from = y - dy;
        ASSERT_EQ(s.GetPixel(x, y), RGB(0, 0, static_cast<uint8_t>(from)))
            << dy << ": " << x << "," << y;
      }
    }
  }
  // A move as tall as the area moves nothing.
  Surface t(4, 4);
  t.FillRect({0, 0, 4, 1}, kRed);
  // dy 4 equals the area's height, so no row has a source inside the area: row 0 stays red and row
  // 3 stays black.
  t.MovePixels({0, 0, 4, 4}, 4);
  EXPECT_EQ(t.GetPixel(0, 0), kRed);
  EXPECT_EQ(t.GetPixel(0, 3), kBlack);
}

// Small polygons come from kept pixels: wherever they are drawn, with or without an outline or
// a fill, partly clipped or not, they have the pixels Qt's painter gives the same polygon.
TEST_F(SurfaceTest, SmallPolygonsHaveThePixelsQtDraws) {
  // pen_null and brush_null choose an outline-only, fill-only or outlined-and-filled polygon.
  struct Shape {
    std::vector<Point> points;
    bool pen_null, brush_null;
  } shapes[] = {{{{6, 12}, {1, 3}, {11, 3}}, false, false},  // a trend triangle, point down
                {{{6, 2}, {1, 10}, {11, 10}}, false, false},
                {{{0, 0}, {7, 2}, {4, 9}}, true, false},
                {{{0, 0}, {9, 0}, {9, 5}, {0, 5}}, false, true},
                {{{2, 0}, {13, 6}, {0, 14}}, false, false}};
  const ColorRef pen = RGB(250, 20, 30), brush = RGB(20, 200, 40);
  for (const Shape& shape : shapes) {
    // The offset (-4,30) pushes part of each shape past the left edge. The other offsets place
    // shapes inside, across and outside the clip rectangle used below.
    for (Point at : {Point{0, 0}, Point{17, 5}, Point{33, 21}, Point{-4, 30}}) {
      for (bool clipped : {false, true}) {
        Surface s(60, 50);
        if (clipped) s.SetClipRect({20, 10, 40, 40});
        s.SelectPen({shape.pen_null ? PenStyle::kNull : PenStyle::kSolid, 1, pen});
        s.SelectBrush(shape.brush_null ? Brush::Null() : Brush::Solid(brush));
        std::vector<Point> moved;
        for (const Point& p : shape.points) moved.push_back({p.x + at.x, p.y + at.y});
        s.Polygon(moved);

        QImage want(60, 50, QImage::Format_RGB32);
        want.fill(Qt::black);
        {
          QPainter painter(&want);
          painter.setRenderHint(QPainter::Antialiasing, false);
          // QRect takes width and height, so (20,10,20,30) is the same area as the surface's
          // {20,10,40,40}.
          if (clipped) painter.setClipRect(QRect(20, 10, 20, 30));
          if (shape.pen_null) {
            painter.setPen(Qt::NoPen);
          } else {
            QPen p(QColor::fromRgb(QRgbOf(pen)));
            // A width-0 QPen is Qt's cosmetic one-pixel pen, the reference for the surface's
            // 1-wide pen.
            p.setWidth(0);
            p.setCapStyle(Qt::FlatCap);
            p.setJoinStyle(Qt::MiterJoin);
            painter.setPen(p);
          }
          painter.setBrush(shape.brush_null ? QBrush(Qt::NoBrush)
                                            : QBrush(QColor::fromRgb(QRgbOf(brush))));
          QPolygon poly;
          for (const Point& p : moved) poly << QPoint(p.x, p.y);
          painter.drawPolygon(poly);
        }
        for (int y = 0; y < 50; ++y)
          for (int x = 0; x < 60; ++x)
            ASSERT_EQ(s.GetPixel(x, y), ColorRefOf(want.pixel(x, y)))
                << "shape " << (&shape - shapes) << " at " << at.x << "," << at.y
                << (clipped ? " clipped" : "") << ": pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(SurfaceTest, ClipRectanglesLimitDrawingAndTheGuardRestoresThem) {
  Surface s(20, 20);
  {
    // The guard restores the clip, text colour and background mode when the scope ends, but keeps
    // the drawing.
    SurfaceStateGuard guard(s);
    s.SetClipRect({5, 5, 10, 10});
    s.IntersectClipRect({0, 0, 8, 20});
    // {5,5,10,10} meets {0,0,8,20} in {5,5,8,10}, so the full fill leaves 3 by 5 = 15 red pixels,
    // and the pixel at 2,2 is clipped away.
    EXPECT_EQ(s.ClipBox(), (Rect{5, 5, 8, 10}));
    s.FillRect({0, 0, 20, 20}, kRed);
    s.SetPixel(2, 2, kWhite);
    s.SetTextColor(kWhite);
    s.SetBkMode(BkMode::kTransparent);
  }
  EXPECT_EQ(Count(s, {0, 0, 20, 20}, kRed), 3 * 5);
  EXPECT_EQ(s.GetPixel(2, 2), kBlack);
  EXPECT_EQ(s.ClipBox(), (Rect{0, 0, 20, 20}));
  // Black text on an opaque background is the state the guard returns to.
  EXPECT_EQ(s.TextColor(), kBlack);
  EXPECT_EQ(s.GetBkMode(), BkMode::kOpaque);
  // The origin shifts drawing and the clip box follows it.
  s.SetViewportOrigin({-10, 0});
  EXPECT_EQ(s.ClipBox(), (Rect{10, 0, 30, 20}));
  s.FillRect({10, 0, 11, 1}, kWhite);
  EXPECT_EQ(s.GetPixel(10, 0), kWhite);
  s.SetViewportOrigin({0, 0});
  EXPECT_EQ(s.GetPixel(0, 0), kWhite);
}

TEST_F(SurfaceTest, FocusRectTwiceCancelsOut) {
  Surface s(16, 16);
  s.FillRect({0, 0, 16, 16}, RGB(1, 2, 3));
  // The outline is 10 by 8. A solid one would change up to 2*(10+8) pixels, so a smaller count
  // shows it is dotted.
  s.DrawFocusRect({2, 3, 12, 11});
  int changed = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) changed += s.GetPixel(x, y) != RGB(1, 2, 3);
  EXPECT_GT(changed, 10);
  EXPECT_LT(changed, 2 * (10 + 8)) << "dotted, not solid";
  EXPECT_EQ(s.GetPixel(5, 5), RGB(1, 2, 3)) << "inside untouched";
  s.DrawFocusRect({2, 3, 12, 11});
  EXPECT_EQ(Count(s, {0, 0, 16, 16}, RGB(1, 2, 3)), 256);
}

TEST_F(SurfaceTest, OpaqueTextFillsItsCellTransparentTextDoesNot) {
  const Font font = Font::Create({"宋体", -16, FW_NORMAL, false, false});
  const std::string gbk = "\xC9\xCF\xD6\xA4";  // 上证
  for (BkMode mode : {BkMode::kOpaque, BkMode::kTransparent}) {
    Surface s(80, 30);
    s.SelectFont(font);
    s.SetTextColor(kWhite);
    s.SetBkColor(kRed);
    s.SetBkMode(mode);
    // The text cell is ext.cx by ext.cy starting at the TextOut point, and its height equals the
    // font's metric height.
    const Size ext = s.TextExtent(gbk);
    EXPECT_GT(ext.cx, 16) << "two CJK glyphs are wider than one em";
    EXPECT_EQ(ext.cy, font.Metrics().height);
    s.TextOut(2, 3, gbk);
    const Rect cell{2, 3, 2 + ext.cx, 3 + ext.cy};
    const int white = Count(s, cell, kWhite);
    const int red = Count(s, cell, kRed);
    EXPECT_GT(white, 20) << "glyphs drawn (a missing CJK font would draw boxes or nothing)";
    if (mode == BkMode::kOpaque) {
      // In opaque mode every cell pixel is either text colour or background colour; in transparent
      // mode no background pixel appears.
      EXPECT_EQ(white + red, ext.cx * ext.cy) << "every cell pixel is text or background";
    } else {
      EXPECT_EQ(red, 0);
    }
    EXPECT_EQ(Count(s, {0, 0, 80, 3}, kWhite) + Count(s, {0, 0, 80, 3}, kRed), 0)
        << "nothing above the cell";
  }
}

// Texts drawn again come from kept images: every pixel must still be what Qt draws for the
// text, whatever the font, colour, origin and clip, and after the kept images were replaced.
TEST_F(SurfaceTest, TextDrawnAgainHasTheSamePixelsAsQtDrawsIt) {
  struct Case {
    const Font* font;
    std::string utf8;
    ColorRef color;
    Point origin;
    Rect clip;  // logical; empty: none
  };
  // Made once each: a font keeps the images of its texts.
  const Font song_font = Font::Create({"宋体", -12, FW_NORMAL, false, false});
  const Font bold_font = Font::Create({"宋体", -16, FW_BOLD, false, false});
  const Font slanted_font = Font::Create({"Arial", -15, FW_NORMAL, true, true});
  const Font* song = &song_font;
  const Font* bold = &bold_font;
  const Font* slanted = &slanted_font;
  const std::vector<Case> cases = {
      {song, "12.34", kWhite, {0, 0}, {}},
      {song, "12.34", kRed, {0, 0}, {}},  // the same text in another colour
      {song, "上证 +1.05%", RGB(0, 255, 255), {7, -3}, {}},
      {bold, "卖一 8888", RGB(255, 255, 0), {-5, 4}, {}},
      {bold, "卖一 8888", RGB(255, 255, 0), {0, 0}, {20, 8, 41, 17}},  // cut through glyphs
      {slanted, "Wfj_Q", kWhite, {3, 2}, {}},
      {slanted, "   ", kWhite, {0, 0}, {}},
  };
  // The clip is set before translate, so it is moved by the origin by hand. drawText takes a
  // baseline, so the font's ascent is added to the top y that the surface calls use.
  auto reference = [](const Case& c, int x, int y) {
    const Font& font = *c.font;
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    if (!c.clip.IsEmpty()) {
      p.setClipRect(QRect(c.clip.left + c.origin.x, c.clip.top + c.origin.y, c.clip.Width(),
                          c.clip.Height()));
    }
    p.translate(c.origin.x, c.origin.y);
    p.setFont(QFontOf(font));
    p.setPen(QColor::fromRgb(QRgbOf(c.color)));
    p.drawText(QPoint(x, y + font.Metrics().ascent), QStringFromUtf8(c.utf8));
    return image;
  };
  // draw_text chooses DrawTextUtf8, with DT_NOCLIP and a wide rect, or TextOutUtf8; both must
  // match the same reference. copy() gives an image that outlives s.
  auto drawn = [](const Case& c, int x, int y, bool draw_text) {
    Surface s(120, 40);
    s.SelectFont(*c.font);
    s.SetTextColor(c.color);
    s.SetBkMode(BkMode::kTransparent);
    s.SetViewportOrigin(c.origin);
    if (!c.clip.IsEmpty()) s.SetClipRect(c.clip);
    if (draw_text) {
      Rect r{x, y, 200, 40};
      s.DrawTextUtf8(c.utf8, r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    } else {
      s.TextOutUtf8(x, y, c.utf8);
    }
    return ImageOf(s).copy();
  };
  // The second round repeats every check after the kept images have been pushed out.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      for (bool draw_text : {false, true}) {
        const QImage want = reference(c, 11, 9);
        // Twice: the first draw keeps the image, the second uses it.
        EXPECT_EQ(drawn(c, 11, 9, draw_text), want) << c.utf8 << " round " << round;
        EXPECT_EQ(drawn(c, 11, 9, draw_text), want) << c.utf8 << " round " << round;
        // A second position checks that a kept image is not tied to where it was first drawn.
        EXPECT_EQ(drawn(c, 30, 20, draw_text), reference(c, 30, 20)) << c.utf8;
      }
    }
    // Enough other texts to push every kept one out before the second round.
    Surface s(60, 20);
    for (const Font* f : {song, bold, slanted}) {
      s.SelectFont(*f);
      // 1500 distinct number strings per font fill the kept images with other texts.
      for (int i = 0; i < 1500; ++i) s.TextOutUtf8(0, 0, std::to_string(i));
      s.SetTextColor(kRed);
    }
  }
}

// A repaint of a small area passes over texts outside it: they draw nothing, and DrawText
// still returns the height it returns when the text is drawn.
TEST_F(SurfaceTest, TextsOutsideTheClipDrawNothingAndKeepTheirHeight) {
  const Font font = Font::Create({"宋体", -12, FW_NORMAL, false, false});
  const unsigned line = DT_SINGLELINE | DT_NOPREFIX;
  // Aligned formats are included because their returned height must also match when the text is
  // clipped away.
  for (unsigned format : {line, line | DT_VCENTER, line | DT_BOTTOM, line | DT_RIGHT}) {
    int heights[2] = {};
    for (int outside = 0; outside < 2; ++outside) {
      Surface s(100, 60);
      s.SelectFont(font);
      s.SetTextColor(kWhite);
      s.SetBkMode(BkMode::kOpaque);
      s.SetBkColor(kRed);
      s.SetViewportOrigin({5, 3});
      // With origin {5,3}, logical row 40 is pixel row 43, below the rect's rows 4 to 30, so the
      // outside clip leaves the text nothing to draw into.
      s.SetClipRect(outside ? Rect{0, 40, 100, 60} : Rect{0, 0, 100, 60});
      Rect r{2, 4, 80, 30};
      heights[outside] = s.DrawTextUtf8("上证 12.34", r, format);
      s.TextOutUtf8(2, 4, "8888");
      // Under origin {5,3}, logical {-5,-3,95,57} is the whole 100 by 60 surface.
      const int inked = Count(s, {-5, -3, 95, 57}, kWhite) + Count(s, {-5, -3, 95, 57}, kRed);
      if (outside)
        EXPECT_EQ(inked, 0) << format;
      else
        EXPECT_GT(inked, 0) << format;
    }
    EXPECT_EQ(heights[1], heights[0]) << format;
  }
}

TEST_F(SurfaceTest, DrawTextAlignsAndCalculates) {
  const Font font = Font::Create({"宋体", -12, FW_NORMAL, false, false});
  Surface s(100, 40);
  s.SelectFont(font);
  const Size ext = s.TextExtentUtf8("AB");
  struct Case {
    unsigned format;
    int left;  // expected left of the ink box relative to the rect's left
    int top;
  };
  const Rect box{10, 5, 90, 35};
  // The box is 80 by 30. For example, DT_RIGHT puts the cell's left at 80 minus ext.cx, and
  // DT_VCENTER puts its top at half the leftover height.
  const std::vector<Case> cases = {
      {DT_SINGLELINE | DT_LEFT | DT_TOP, 0, 0},
      {DT_SINGLELINE | DT_RIGHT | DT_TOP, box.Width() - ext.cx, 0},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, (box.Width() - ext.cx) / 2,
       (box.Height() - ext.cy) / 2},
      {DT_SINGLELINE | DT_BOTTOM, 0, box.Height() - ext.cy},
  };
  for (const Case& c : cases) {
    Surface t(100, 40);
    t.SelectFont(font);
    t.SetBkMode(BkMode::kOpaque);
    t.SetBkColor(kRed);
    Rect r = box;
    t.DrawTextUtf8("AB", r, c.format);
    // The opaque background shows exactly where the text cell went.
    Rect found{100, 100, -1, -1};
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x)
        if (t.GetPixel(x, y) == kRed) found = found.Union({x, y, x + 1, y + 1}).Union(found);
    EXPECT_EQ(found.left, box.left + c.left) << c.format;
    EXPECT_EQ(found.top, box.top + c.top) << c.format;
  }
  // DT_CALCRECT only measures: it returns the height and sets calc to the text's size, with the
  // '&' prefix dropped.
  Rect calc{0, 0, 0, 0};
  EXPECT_EQ(s.DrawTextUtf8("&AB", calc, DT_SINGLELINE | DT_CALCRECT), ext.cy);
  EXPECT_EQ(calc, (Rect{0, 0, ext.cx, ext.cy})) << "the prefix '&' is not drawn";
  Rect two{0, 0, 100, 0};
  // Without DT_SINGLELINE the newline makes two lines, so the height doubles.
  EXPECT_EQ(s.DrawTextUtf8("A\nB", two, DT_CALCRECT), 2 * ext.cy);
}

TEST_F(SurfaceTest, ResourceImagesDrawAndUnknownOnesFail) {
  Surface s(64, 64);
  // Images are drawn by number or by name, and an unknown one makes the call return false.
  EXPECT_TRUE(s.DrawIcon(102u, 0, 0));
  EXPECT_EQ(s.GetPixel(3, 3), kRed);
  EXPECT_TRUE(s.DrawIcon("CODE", 20, 0));
  EXPECT_FALSE(s.DrawIcon("NOPE", 0, 0));
  EXPECT_FALSE(s.DrawBitmap(9999u, 0, 0));
  EXPECT_TRUE(s.DrawBitmap(215u, 30, 30));
}

}  // namespace
}  // namespace yilan::host
