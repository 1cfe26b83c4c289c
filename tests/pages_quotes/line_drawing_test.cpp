// Line drawings hosted by a curve chart: creation at a press with both anchors there, a drag of
// the second anchor, anchors that follow the chart's scale, drawing on an offscreen surface,
// selection and Delete through the chart, keys, and the stored properties of a kind.
#include "pages/quotes/line_drawing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/settings_store.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "pages/framework/json_writer.h"
#include "support/test_application.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;
using host::Rect;

constexpr host::ColorRef kRed = host::RGB(255, 0, 0);

class LineDrawingTest : public ::testing::Test {
 protected:
  LineDrawingTest()
      : path_(fs::temp_directory_path() /
              ("yilan-drawing-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini")),
        store_(path_.string()) {
    support::EnsureApplication();
    EXPECT_TRUE(chart_.SetPointCount(101));
    chart_.set_scale(0, 1000);
  }
  ~LineDrawingTest() override { fs::remove(path_); }

  CDrawLineShape* Make(int tool, host::Point at) {
    NewCurveDrawing made = LineDrawingFactory(&store_)(tool, chart_, at);
    auto* d = static_cast<CDrawLineShape*>(made.drawing.get());
    EXPECT_EQ(made.handle, 2);
    chart_.AddDrawing(std::move(made.drawing));
    return d;
  }

  fs::path path_;
  base::SettingsStore store_;
  CDrawCurve chart_{Rect{0, 0, 201, 101}, Rect{}};
};

TEST_F(LineDrawingTest, ATrendLineIsPressedDraggedAndDrawn) {
  EXPECT_FALSE(LineDrawingFactory(&store_)(0, chart_, {10, 10}).drawing);
  EXPECT_FALSE(LineDrawingFactory(&store_)(6, chart_, {10, 10}).drawing);
  CDrawLineShape* line = Make(1, {40, 80});
  // Both anchors at the press point: a figure of no length, drawn as nothing but a point and
  // hit only there, without dividing by its length.
  tools::DrawingShape s = line->Shape(chart_);
  EXPECT_EQ(s.p1, s.p2);
  EXPECT_TRUE(line->HitTest(chart_, {40, 80}));
  EXPECT_FALSE(line->HitTest(chart_, {60, 60}));
  line->Drag(chart_, 2, {160, 20});
  s = line->Shape(chart_);
  EXPECT_NEAR(s.p1.x, 40, 1);
  EXPECT_NEAR(s.p1.y, 80, 1);
  EXPECT_NEAR(s.p2.x, 160, 1);
  EXPECT_NEAR(s.p2.y, 20, 1);
  EXPECT_TRUE(line->HitTest(chart_, {100, 50}));
  EXPECT_EQ(line->HandleAt(chart_, {160, 20}), 2);
  EXPECT_EQ(line->HandleAt(chart_, {100, 50}), 0);

  host::Surface surface(201, 101);
  line->Draw(surface, chart_, false);
  EXPECT_EQ(surface.GetPixel(100, 50), kRed);
  EXPECT_NE(surface.GetPixel(180, 10), kRed) << "not open: the line ends at P2";
  const Rect area = line->Area(chart_);
  EXPECT_TRUE(area.Contains({40, 80}) && area.Contains({160, 20}));

  // The anchors are chart coordinates: a new scale moves the figure with the data.
  chart_.set_scale(0, 2000);
  const tools::DrawingShape rescaled = line->Shape(chart_);
  EXPECT_NEAR(rescaled.p1.x, s.p1.x, 1);
  EXPECT_GT(rescaled.p1.y, s.p1.y + 5) << "the same value sits lower on a taller scale";
}

TEST_F(LineDrawingTest, TheChartSelectsMovesAndDeletesDrawings) {
  CDrawLineShape* line = Make(1, {40, 80});
  line->Drag(chart_, 2, {160, 20});
  // A press on the body selects it; a drag moves the whole figure by the pointer's movement.
  EXPECT_EQ(chart_.PressAt({100, 50}, nullptr), 1);
  EXPECT_EQ(chart_.selected_drawing(), line);
  EXPECT_TRUE(chart_.DragTo({110, 50}, nullptr));
  const tools::DrawingShape s = line->Shape(chart_);
  EXPECT_NEAR(s.p1.x, 50, 1);
  EXPECT_NEAR(s.p2.x, 170, 1);
  {
    // A drag repaints the union of the old and the new figure with their handles, and no more.
    const Rect before = line->Area(chart_);
    EXPECT_TRUE(chart_.DragTo({110, 58}, nullptr));
    const tools::DrawingShape moved = line->Shape(chart_);
    const Rect after = line->Area(chart_);
    const Rect repaint = chart_.last_drawing_repaint();
    EXPECT_EQ(repaint, before.Union(after));
    for (const tools::PixelPoint q : {s.p1, s.p2, moved.p1, moved.p2}) {
      const int x = static_cast<int>(q.x), y = static_cast<int>(q.y);
      EXPECT_TRUE(repaint.Contains({x - 2, y - 2}) && repaint.Contains({x + 2, y + 2}))
          << "the handle square at " << x << "," << y;
    }
    EXPECT_LT(repaint.Width() * repaint.Height(),
              chart_.position().Width() * chart_.position().Height())
        << "not the whole chart";
    EXPECT_TRUE(chart_.DragTo({110, 50}, nullptr));
  }
  // Keys: the step stays within 4 .. 30; arrows move by it.
  EXPECT_EQ(line->key_step(), 4);
  EXPECT_EQ(chart_.OnKey(host::VK_SUBTRACT, 1, 0, nullptr), 1);
  EXPECT_EQ(line->key_step(), 4);
  for (int i = 0; i < 40; ++i) chart_.OnKey(host::VK_ADD, 1, 0, nullptr);
  EXPECT_EQ(line->key_step(), 30);
  EXPECT_EQ(chart_.OnKey(host::VK_LEFT, 1, 0, nullptr), 1);
  EXPECT_NEAR(line->Shape(chart_).p1.x, 20, 1);
  // The chart's dump lists its drawings.
  JsonWriter w;
  chart_.Describe(w);
  EXPECT_NE(w.str().find("\"drawings\":[{\"kind\":1,\"anchors\":[["), std::string::npos) << w.str();
  EXPECT_NE(w.str().find("\"key_step\":30,\"keys\":[["), std::string::npos) << w.str();
  EXPECT_NE(w.str().find("]],\"selected\":true}]"), std::string::npos) << w.str();
  // Delete removes the selected drawing.
  EXPECT_EQ(chart_.OnKey(host::VK_DELETE, 1, 0, nullptr), 1);
  EXPECT_TRUE(chart_.drawings().empty());
  EXPECT_EQ(chart_.selected_drawing(), nullptr);
}

TEST_F(LineDrawingTest, KindsTakeTheirStoredPropertiesAsUntrustedText) {
  store_.WriteText("trendline", "PenWidth", "9");  // beyond 7: the default stays
  store_.WriteText("trendline", "RightOpen", "1");
  store_.WriteText("srline", "Percent", "0.382;nan;0.618;");
  CDrawLineShape* line = Make(1, {40, 80});
  EXPECT_EQ(line->properties().pen_width, 1);
  EXPECT_TRUE(line->properties().right_open);
  line->Drag(chart_, 2, {80, 60});
  host::Surface surface(201, 101);
  line->Draw(surface, chart_, false);
  EXPECT_EQ(surface.GetPixel(120, 40), kRed) << "right open: on past P2";
  CDrawLineShape* gann = Make(3, {40, 80});
  EXPECT_TRUE(gann->properties().right_open);
  EXPECT_DOUBLE_EQ(gann->properties().levels[0], 0.382);
  EXPECT_DOUBLE_EQ(gann->properties().levels[1], 0);
  // Parallel lines keep to the plot: a drag outside it changes nothing.
  CDrawLineShape* parallel = Make(4, {40, 50});
  parallel->Drag(chart_, 2, {300, 50});
  EXPECT_EQ(parallel->Shape(chart_).p1, parallel->Shape(chart_).p2);
}

}  // namespace
}  // namespace yilan::pages
