#include "host/font.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include "host/font_table.h"
#include "host/qt_bridge.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

TEST(FontTable, EveryMappedFaceResolvesToItsInstalledFamily) {
  testing::EnsureApplication();
  EXPECT_EQ(CheckFonts(), "");
  for (const FaceMapping& m : FaceMappings()) {
    const Font f = Font::Create({std::string(m.face), -16, FW_NORMAL, false, false});
    const QFontInfo info(QFontOf(f));
    EXPECT_EQ(info.family().toStdString(), std::string(m.family)) << m.face;
  }
}

TEST(FontTable, UnknownFacesUseTheSongFamily) {
  testing::EnsureApplication();
  EXPECT_EQ(FamilyForFace("GB321"), FamilyForFace("宋体"));
  EXPECT_EQ(FamilyForFace(""), FamilyForFace("宋体"));
  EXPECT_NE(FamilyForFace("楷体_GB2312"), FamilyForFace("宋体"));
}

TEST(FontMetrics, HeightsFollowTheHostConvention) {
  testing::EnsureApplication();
  struct Case {
    int height;
  };
  for (int h : {-12, -16, -22, -24, 12, 16, 22}) {
    const Font f = Font::Create({"宋体", h, FW_NORMAL, false, false});
    const TextMetrics m = f.Metrics();
    if (h < 0) {
      EXPECT_EQ(m.height - m.internal_leading, -h) << "character height " << h;
    } else {
      EXPECT_LE(m.height, h) << "cell height " << h;
      EXPECT_GE(m.height, h - 2) << "cell height " << h;
    }
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GT(m.ave_char_width, 0);
  }
  const Font bold = Font::Create({"楷体_GB2312", -22, FW_BOLD, false, false});
  EXPECT_TRUE(QFontOf(bold).bold());
  EXPECT_EQ(bold.Desc().face, "楷体_GB2312");
  EXPECT_TRUE(Font().IsNull());
  EXPECT_EQ(Font().Desc().face, "System");
  EXPECT_EQ(Font::System().Desc().height, 16);
  EXPECT_GT(bold.TextExtent("\xC9\xCF\xD6\xA4").cx,
            Font::Create({"宋体", -12}).TextExtent("\xC9\xCF\xD6\xA4").cx);
}

}  // namespace
}  // namespace yilan::host
