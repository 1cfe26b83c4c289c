/*
 * Checks three things for host fonts: face names resolve to installed families, metrics follow the
 * host's height convention, and Font's measuring shortcuts match Qt exactly. Each shortcut (number
 * advances, the cache of measured texts, the ASCII state) must give the same widths as
 * QFontMetrics built from QFontOf of the same font. The tests read Font::impl() to see the cache
 * size and the ascii_state, and they show that copies of a Font share one impl.
 */
#include "host/font.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include "base/gbk_codec.h"
#include "host/font_table.h"
#include "host/qt_bridge.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

TEST(FontTable, EveryMappedFaceResolvesToItsInstalledFamily) {
  testing::EnsureApplication();
  // CheckFonts reports problems as text; an empty result is expected.
  EXPECT_EQ(CheckFonts(), "");
  for (const FaceMapping& m : FaceMappings()) {
    // A negative height asks for a character height, as in the metrics test below.
    const Font f = Font::Create({std::string(m.face), -16, FW_NORMAL, false, false});
    const QFontInfo info(QFontOf(f));
    EXPECT_EQ(info.family().toStdString(), std::string(m.family)) << m.face;
  }
}

TEST(FontTable, UnknownFacesUseTheSongFamily) {
  testing::EnsureApplication();
  // Unmapped and empty faces fall back to the same family as 宋体, while a mapped face must resolve
  // elsewhere.
  EXPECT_EQ(FamilyForFace("GB321"), FamilyForFace("宋体"));
  EXPECT_EQ(FamilyForFace(""), FamilyForFace("宋体"));
  EXPECT_NE(FamilyForFace("楷体_GB2312"), FamilyForFace("宋体"));
}

TEST(FontMetrics, HeightsFollowTheHostConvention) {
  testing::EnsureApplication();
  struct Case {
    int height;
  };
  // A negative h is the character height, so height minus internal leading equals -h (for example,
  // -16 gives 16). A positive h is the cell height and may come out up to 2 pixels short.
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
  // A default Font is null but still describes itself as the System face; Font::System has height
  // 16.
  EXPECT_TRUE(Font().IsNull());
  EXPECT_EQ(Font().Desc().face, "System");
  EXPECT_EQ(Font::System().Desc().height, 16);
  EXPECT_GT(bold.TextExtent("\xC9\xCF\xD6\xA4").cx,
            Font::Create({"宋体", -12}).TextExtent("\xC9\xCF\xD6\xA4").cx);
}

// The measuring shortcuts (advances of the number characters, the cache of measured texts, the
// ASCII conversion) must give exactly Qt's own measure of the same text.
TEST(FontMetrics, ExtentsEqualQtMeasureForEveryFaceAndSize) {
  testing::EnsureApplication();
  // Covers digits, signs, spaces, a tab, double-byte text, a long run and an embedded zero byte.
  // "\xA3\xAB" is closed before "12" so the hex escape does not take in the digits.
  const std::vector<std::string> texts = {"",
                                          "0",
                                          "+12.34",
                                          "-0.05",
                                          " －",
                                          "123456789",
                                          "10:30",
                                          "(1/3)",
                                          "99.99%",
                                          "1,234,567",
                                          "  7",
                                          "600000",
                                          "ABC12",
                                          "1.2e3",
                                          "\t1",
                                          "\xC9\xCF\xD6\xA4",
                                          "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0",
                                          "A\xB9\xC9",
                                          "\xA3\xAB"
                                          "12",
                                          std::string(40, '8'),
                                          std::string("1\0"
                                                      "2",
                                                      3)};
  const char* faces[] = {"宋体", "楷体_GB2312", "黑体", "Tahoma", "Times New Roman", "Courier"};
  int usable = 0;
  for (const char* face : faces) {
    for (int height : {-12, -16, -19, -24, 16}) {
      for (int weight : {FW_NORMAL, FW_BOLD}) {
        const Font f = Font::Create({face, height, weight, false, false});
        const QFontMetrics fm(QFontOf(f));
        for (int round = 0; round < 2; ++round) {  // the second round reads the caches
          for (const std::string& t : texts) {
            // The reference is Qt's own measure of the text after conversion to UTF-8.
            const int want = fm.horizontalAdvance(QStringFromUtf8(base::GbkToUtf8(t)));
            EXPECT_EQ(f.TextExtent(t).cx, want) << face << " " << height << " " << weight;
            EXPECT_EQ(f.TextExtentUtf8(base::GbkToUtf8(t)).cx, want) << face << " " << height;
            EXPECT_EQ(f.TextExtent(t).cy, f.Metrics().height);
          }
        }
        // Counts fonts whose ASCII shortcut ended up usable after measuring.
        usable += f.impl().ascii_state == Font::Impl::AsciiState::kUsable;
      }
    }
  }
  // The table fonts are hinted to whole pixels: the shortcut is in use, not only checked.
  EXPECT_GT(usable, 0);
  // A freshly created font has not decided yet; the first measurement makes 宋体 -16 usable.
  EXPECT_EQ(Font::Create({"宋体", -16}).impl().ascii_state, Font::Impl::AsciiState::kUnknown);
  const Font song = Font::Create({"宋体", -16});
  song.TextExtent("12.5");
  EXPECT_EQ(song.impl().ascii_state, Font::Impl::AsciiState::kUsable);
}

TEST(FontMetrics, MeasuredTextCacheStaysSmallAndCorrect) {
  testing::EnsureApplication();
  const Font f = Font::Create({"宋体", -16});
  const QFontMetrics fm(QFontOf(f));
  // More different names than the cache holds, measured twice: still exact, still bounded.
  for (int round = 0; round < 2; ++round) {
    // 700 distinct texts, measured twice: the widths must stay exact while the cache stays within
    // 512 entries.
    for (int i = 0; i < 700; ++i) {
      const std::string name = "\xB9\xC9" + std::to_string(i) + "A";
      ASSERT_EQ(f.TextExtent(name).cx, fm.horizontalAdvance(QStringFromGbk(name))) << name;
    }
  }
  EXPECT_LE(f.impl().gbk_widths.size(), 512u);
  EXPECT_GT(f.impl().gbk_widths.size(), 0u);
  // Copies share the font and its caches; another font measures for itself.
  const Font copy = f;
  // A copy refers to the same impl, so it also shares the caches.
  EXPECT_EQ(&copy.impl(), &f.impl());
  const Font big = Font::Create({"宋体", -24});
  EXPECT_GT(big.TextExtent("\xB9\xC9"
                           "1A")
                .cx,
            f.TextExtent("\xB9\xC9"
                         "1A")
                .cx);
}

}  // namespace
}  // namespace yilan::host
