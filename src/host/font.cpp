#include "host/font.h"

#include <QFontMetrics>

#include "host/font_table.h"
#include "host/gbk_codec.h"
#include "host/qt_bridge.h"

namespace yilan::host {
namespace {

QFont MakeQFont(const FontDesc& desc, int pixel_size) {
  QFont f(QStringFromUtf8(FamilyForFace(desc.face)));
  f.setPixelSize(std::max(1, pixel_size));
  f.setWeight(desc.weight >= 600 ? QFont::Bold : QFont::Normal);
  f.setItalic(desc.italic);
  f.setUnderline(desc.underline);
  // Pixel-exact drawing: no antialiasing, no hinting surprises between runs.
  f.setStyleStrategy(
      static_cast<QFont::StyleStrategy>(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setKerning(false);
  return f;
}

std::shared_ptr<const Font::Impl> MakeImpl(const FontDesc& desc) {
  auto impl = std::make_shared<Font::Impl>();
  impl->desc = desc;
  int em = 12;
  if (desc.height < 0) {
    em = -desc.height;
  } else if (desc.height > 0) {
    // A cell height: the largest character size whose ascent + descent fits it.
    em = desc.height;
    while (em > 1) {
      QFontMetrics fm(MakeQFont(desc, em));
      if (fm.ascent() + fm.descent() <= desc.height) break;
      --em;
    }
  }
  impl->qfont = MakeQFont(desc, em);
  QFontMetrics fm(impl->qfont);
  TextMetrics& m = impl->metrics;
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.height = m.ascent + m.descent;
  m.internal_leading = std::max(0, m.height - em);
  m.external_leading = std::max(0, fm.leading());
  // As the host computes it: the mean of the Latin letters.
  static const QString kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  m.ave_char_width = (fm.horizontalAdvance(kLetters) + 26) / 52;
  m.max_char_width = fm.maxWidth();
  return impl;
}

const std::shared_ptr<const Font::Impl>& SystemImpl() {
  static const std::shared_ptr<const Font::Impl> impl =
      MakeImpl(FontDesc{"System", 16, FW_NORMAL, false, false});
  return impl;
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;
Font::Font(const Font&) = default;
Font& Font::operator=(const Font&) = default;

Font Font::Create(const FontDesc& desc) {
  Font f;
  f.impl_ = MakeImpl(desc);
  return f;
}

Font Font::System() {
  Font f;
  f.impl_ = SystemImpl();
  return f;
}

const Font::Impl& Font::impl() const {
  return impl_ ? *impl_ : *SystemImpl();
}
const FontDesc& Font::Desc() const {
  return impl().desc;
}
TextMetrics Font::Metrics() const {
  return impl().metrics;
}
std::string Font::FamilyName() const {
  return Utf8FromQString(impl().qfont.family());
}

Size Font::TextExtentUtf8(std::string_view utf8) const {
  QFontMetrics fm(impl().qfont);
  return {fm.horizontalAdvance(QStringFromUtf8(utf8)), impl().metrics.height};
}

Size Font::TextExtent(std::string_view gbk) const {
  QFontMetrics fm(impl().qfont);
  return {fm.horizontalAdvance(QStringFromGbk(gbk)), impl().metrics.height};
}

const QFont& QFontOf(const Font& font) {
  return font.impl().qfont;
}

QString QStringFromGbk(std::string_view gbk) {
  return QStringFromUtf8(GbkToUtf8(gbk));
}
std::string GbkFromQString(const QString& s) {
  return Utf8ToGbk(Utf8FromQString(s));
}

}  // namespace yilan::host
