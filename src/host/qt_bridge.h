// Qt-side access to host objects, for the host's own sources and for tests. Never include this
// from a header above src/host.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/color.h"
#include "host/font.h"
#include "host/geometry.h"

class QWidget;

namespace yilan::host {

class Window;
class Surface;
class TextImages;

struct Font::Impl {
  Impl(const FontDesc& d, const QFont& f) : desc(d), qfont(f), fm(f) {}

  FontDesc desc;
  QFont qfont;
  TextMetrics metrics;
  // Made once: building a QFontMetrics looks the font up again on every call.
  QFontMetrics fm;

  // The width of one line of text: the Qt measure, with shortcuts that give the same numbers.
  int WidthOf(const QString& text) const;
  int WidthOfGbk(std::string_view gbk) const;

  // Measuring caches, filled as texts are measured (on the UI thread, as all drawing is).
  // Advances of the characters that tables measure most (digits, signs, space); used for a text
  // of only those once checked to add up exactly as the font lays them out.
  enum class AsciiState : int8_t { kUnknown, kUsable, kUnusable };
  mutable AsciiState ascii_state = AsciiState::kUnknown;
  mutable std::array<int16_t, 128> ascii_advance{};
  // Widths of other GBK texts measured lately (names repeat on every table update).
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, int, TextHash, std::equal_to<>> gbk_widths;
  // The same for texts already in Qt's form (the lines DrawText lays out).
  struct QTextHash {
    size_t operator()(const QString& s) const { return qHash(s); }
  };
  mutable std::unordered_map<QString, int, QTextHash> text_widths;

  bool TableAdvancesUsable() const;

  // Texts drawn lately in this font, as images (made on first use).
  mutable std::shared_ptr<TextImages> text_images;
};

inline QString QStringFromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
QString QStringFromGbk(std::string_view gbk);
inline std::string Utf8FromQString(const QString& s) {
  return s.toUtf8().toStdString();
}
std::string GbkFromQString(const QString& s);

// The QFont that draws `font` (the system font for a null font).
const QFont& QFontOf(const Font& font);

QWidget* WidgetOf(Window& window);
// Puts `bar` (shown, its parent becomes the window's widget) along the top of a top-level window,
// outside the client area: client coordinates, ClientRect and the children's places start below
// it, and the window's OnSize reports the client size. Null removes the bar. The window's own
// painting is not moved (a window with a top bar leaves its client area to its children).
void SetTopBarWidget(Window& window, QWidget* bar);
// Lays the client area out again after the bar was shown, hidden or changed its height.
void TopBarChanged(Window& window);
// The window's back buffer as last painted (a copy).
QImage BackBufferOf(const Window& window);
// The image a surface draws on.
QImage& ImageOf(Surface& surface);

}  // namespace yilan::host

namespace yilan::host {

// Images from the resources; a null image when the number or name is unknown.
QImage BitmapImage(unsigned id);
QImage IconImage(unsigned id);
QImage IconImageNamed(std::string_view name);

// Moves the pixels of `area` of `image` by `dy` rows inside it (the part outside the image
// ignored); the rows it uncovers keep what they held.
void MoveImageRows(QImage& image, const Rect& area, int dy);

// A surface drawing on `image` (which must outlive it) only inside `device_clip`.
std::unique_ptr<Surface> MakeSurfaceOn(QImage& image, const Rect& device_clip);

inline QRgb QRgbOf(ColorRef c) {
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline ColorRef ColorRefOf(QRgb c) {
  return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
             static_cast<uint8_t>(qBlue(c)));
}

}  // namespace yilan::host
