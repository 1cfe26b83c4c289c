#include "host/font.h"

#include <QFontMetrics>
#include <algorithm>
#include <array>
#include <type_traits>
#include <unordered_map>

#include "base/gbk_codec.h"
#include "host/font_table.h"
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
  auto impl = std::make_shared<Font::Impl>(desc, MakeQFont(desc, em));
  const QFontMetrics& fm = impl->fm;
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

namespace {

// The characters of numbers as the tables show them: prices, volumes, percentages, times, codes.
constexpr std::string_view kTableChars = " +-.,%:/()0123456789";

constexpr std::array<bool, 128> TableCharSet() {
  std::array<bool, 128> set{};
  for (char c : kTableChars) set[static_cast<unsigned char>(c)] = true;
  return set;
}
constexpr std::array<bool, 128> kIsTableChar = TableCharSet();

template <typename Char>
bool AllTableChars(const Char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<std::make_unsigned_t<Char>>(text[i]);
    if (c >= 128 || !kIsTableChar[c]) return false;
  }
  return true;
}

// Longer texts seldom repeat; the cache keeps short ones and starts afresh when full.
constexpr size_t kMaxCachedText = 32;
constexpr size_t kMaxCachedTexts = 512;

}  // namespace

bool Font::Impl::TableAdvancesUsable() const {
  if (ascii_state == AsciiState::kUnknown) {
    // Each character's advance as Qt lays it out alone, then checked: a run of 64 of one
    // character must be 64 advances (no fraction lost to rounding) and the whole set in a row
    // the sum of its advances (no kerning or ligature between them). A font failing either is
    // always measured by Qt.
    bool exact = true;
    int sum = 0;
    for (char c : kTableChars) {
      const int advance = fm.horizontalAdvance(QString(QChar(c)));
      const int run = fm.horizontalAdvance(QString(64, QChar(c)));
      exact = exact && advance >= 0 && advance < 1000 && run == 64 * advance;
      ascii_advance[static_cast<unsigned char>(c)] = static_cast<int16_t>(advance);
      sum += advance;
    }
    QString all = QString::fromLatin1(kTableChars.data(), kTableChars.size());
    exact = exact && fm.horizontalAdvance(all) == sum;
    std::reverse(all.begin(), all.end());
    exact = exact && fm.horizontalAdvance(all) == sum;
    ascii_state = exact ? AsciiState::kUsable : AsciiState::kUnusable;
  }
  return ascii_state == AsciiState::kUsable;
}

int Font::Impl::WidthOf(const QString& text) const {
  if (AllTableChars(text.utf16(), static_cast<size_t>(text.size())) && TableAdvancesUsable()) {
    int w = 0;
    for (QChar c : text) w += ascii_advance[c.unicode()];
    return w;
  }
  if (static_cast<size_t>(text.size()) > kMaxCachedText) return fm.horizontalAdvance(text);
  if (auto it = text_widths.find(text); it != text_widths.end()) return it->second;
  const int w = fm.horizontalAdvance(text);
  if (text_widths.size() >= kMaxCachedTexts) text_widths.clear();
  text_widths.emplace(text, w);
  return w;
}

int Font::Impl::WidthOfGbk(std::string_view gbk) const {
  if (AllTableChars(gbk.data(), gbk.size()) && TableAdvancesUsable()) {
    int w = 0;
    for (char c : gbk) w += ascii_advance[static_cast<unsigned char>(c)];
    return w;
  }
  if (gbk.size() > kMaxCachedText) return fm.horizontalAdvance(QStringFromGbk(gbk));
  if (auto it = gbk_widths.find(gbk); it != gbk_widths.end()) return it->second;
  const int w = fm.horizontalAdvance(QStringFromGbk(gbk));
  if (gbk_widths.size() >= kMaxCachedTexts) gbk_widths.clear();
  gbk_widths.emplace(gbk, w);
  return w;
}

Size Font::TextExtentUtf8(std::string_view utf8) const {
  // Plain ASCII is the same text in GBK, measured without building a string.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
    return {impl().WidthOfGbk(utf8), impl().metrics.height};
  return {impl().WidthOf(QStringFromUtf8(utf8)), impl().metrics.height};
}

Size Font::TextExtent(std::string_view gbk) const {
  return {impl().WidthOfGbk(gbk), impl().metrics.height};
}

const QFont& QFontOf(const Font& font) {
  return font.impl().qfont;
}

QString QStringFromGbk(std::string_view gbk) {
  // Plain ASCII reads the same in GBK and Latin-1.
  if (std::all_of(gbk.begin(), gbk.end(), [](char c) { return (c & 0x80) == 0; })) {
    return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
  }
  // Captions and names are drawn again at every repaint: their conversions are kept (a few
  // hundred short texts; the whole set is dropped when it fills).
  if (gbk.size() > kMaxCachedText) return QStringFromUtf8(base::GbkToUtf8(gbk));
  thread_local std::unordered_map<std::string, QString> converted;
  thread_local std::string key;
  key.assign(gbk);
  if (auto it = converted.find(key); it != converted.end()) return it->second;
  QString text = QStringFromUtf8(base::GbkToUtf8(gbk));
  if (converted.size() >= kMaxCachedTexts) converted.clear();
  converted.emplace(key, text);
  return text;
}
std::string GbkFromQString(const QString& s) {
  return base::Utf8ToGbk(Utf8FromQString(s));
}

}  // namespace yilan::host
