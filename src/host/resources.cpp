/*
 * Looks up numbered resources in the tables that resources:: exposes, scanning each table in order
 * and taking the first match. Stored images are built from each entry's xpm data as 32-bit ARGB
 * QImages. Bitmaps are kept in a per-id cache, and bitmap 220 is painted when no table entry has
 * that id. Icons are decoded on every request. Sizes come from decoding the image, cursors combine
 * a table image with its hot spot or fall back to a Qt shape, and system colours are fixed values.
 */
#include "host/resources.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <map>

#include "base/gbk_codec.h"
#include "host/color.h"
#include "host/cursor.h"
#include "host/qt_bridge.h"
#include "resources/resource_data.h"

namespace yilan::host {
namespace {

using resources::ImageEntry;

// Converting to Format_ARGB32 gives every decoded image the same pixel format, whatever format the
// stored data produces.
QImage Decode(const ImageEntry& e) {
  return QImage(e.xpm.data()).convertToFormat(QImage::Format_ARGB32);
}

// Id 0 never matches, even if an entry carries it; otherwise the first entry with the id wins.
const ImageEntry* FindImage(std::span<const ImageEntry> table, unsigned id) {
  if (id == 0) return nullptr;
  for (const ImageEntry& e : table) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// Bitmap 220, the start-up splash: drawn rather than stored.
QImage Splash() {
  QImage img(240, 120, QImage::Format_RGB32);
  img.fill(QColor(0, 0, 128));
  QPainter p(&img);
  p.setPen(QColor(255, 255, 0));
  // Draws a yellow frame with a 3-pixel navy margin: the outline runs from 3 to 236 across the
  // 240-pixel width and from 3 to 116 down the 120-pixel height.
  p.drawRect(3, 3, 233, 113);
  QFont f = QFontOf(Font::Create({"楷体_GB2312", -24, FW_BOLD, false, false}));
  p.setFont(f);
  p.drawText(QRect(0, 20, 240, 40), Qt::AlignCenter, QString::fromUtf8("弈澜"));
  p.setFont(QFontOf(Font::Create({"宋体", -12, FW_NORMAL, false, false})));
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRect(0, 66, 240, 20), Qt::AlignCenter,
             QString::fromUtf8("网上股票交易分析系统 V3.20"));
  return img;
}

// Callers reach this only after find missed, so emplace stores the new image. The returned
// reference stays valid because std::map nodes never move.
const QImage& Cached(std::map<unsigned, QImage>& cache, unsigned id, const QImage& make) {
  return cache.emplace(id, make).first->second;
}

}  // namespace

std::optional<std::string> FindString(unsigned id) {
  for (const auto& e : resources::Strings()) {
    if (e.id == id) return std::string(e.text);
  }
  return std::nullopt;
}

std::string LoadString(unsigned id) {
  return FindString(id).value_or(std::string());
}
std::string LoadStringGbk(unsigned id) {
  return base::Utf8ToGbk(LoadString(id));
}

const base::MenuTemplate* LoadMenu(unsigned id) {
  for (const auto& m : resources::Menus()) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

const base::DialogTemplate* LoadDialog(unsigned id) {
  for (const auto& d : resources::Dialogs()) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

QImage BitmapImage(unsigned id) {
  static std::map<unsigned, QImage> cache;
  // Only found images are cached, so an unknown id scans the table again on every call. The table
  // is searched before the splash, so a stored bitmap 220 takes precedence.
  if (auto it = cache.find(id); it != cache.end()) return it->second;
  if (const ImageEntry* e = FindImage(resources::Bitmaps(), id))
    return Cached(cache, id, Decode(*e));
  if (id == 220) return Cached(cache, id, Splash());
  return QImage();
}

// No cache here, so each call decodes the icon again.
QImage IconImage(unsigned id) {
  const ImageEntry* e = FindImage(resources::Icons(), id);
  return e ? Decode(*e) : QImage();
}

QImage IconImageNamed(std::string_view name) {
  // Returns before the scan, so an entry with an empty name can never match.
  if (name.empty()) return QImage();
  for (const ImageEntry& e : resources::Icons()) {
    if (e.name == name) return Decode(e);
  }
  return QImage();
}

std::optional<Size> BitmapSize(unsigned id) {
  // Decodes the image, or takes it from the cache, only to read its size; a null image means the
  // id is unknown.
  const QImage img = BitmapImage(id);
  if (img.isNull()) return std::nullopt;
  return Size{img.width(), img.height()};
}

std::optional<Size> IconSize(unsigned id) {
  const QImage img = IconImage(id);
  if (img.isNull()) return std::nullopt;
  return Size{img.width(), img.height()};
}

std::optional<Size> IconSize(std::string_view name) {
  const QImage img = IconImageNamed(name);
  if (img.isNull()) return std::nullopt;
  return Size{img.width(), img.height()};
}

std::optional<Cursor> LoadCursor(unsigned id) {
  // Only checks that the id exists; QCursorOf decodes the image later.
  if (!FindImage(resources::Cursors(), id)) return std::nullopt;
  return Cursor{CursorShape::kArrow, id};
}

QCursor QCursorOf(const Cursor& c) {
  // A listed resource image wins over the shape. Id 0, or an id not found in the table, falls
  // through to the shape switch, where unlisted shapes give the arrow.
  if (c.resource != 0) {
    if (const ImageEntry* e = FindImage(resources::Cursors(), c.resource)) {
      return QCursor(QPixmap::fromImage(Decode(*e)), e->hot_x, e->hot_y);
    }
  }
  switch (c.shape) {
    case CursorShape::kWait:
      return QCursor(Qt::WaitCursor);
    case CursorShape::kCross:
      return QCursor(Qt::CrossCursor);
    case CursorShape::kIBeam:
      return QCursor(Qt::IBeamCursor);
    case CursorShape::kSizeNWSE:
      return QCursor(Qt::SizeFDiagCursor);
    case CursorShape::kSizeNESW:
      return QCursor(Qt::SizeBDiagCursor);
    case CursorShape::kSizeWE:
      return QCursor(Qt::SizeHorCursor);
    case CursorShape::kSizeNS:
      return QCursor(Qt::SizeVerCursor);
    case CursorShape::kSizeAll:
      return QCursor(Qt::SizeAllCursor);
    case CursorShape::kNo:
      return QCursor(Qt::ForbiddenCursor);
    case CursorShape::kHand:
      return QCursor(Qt::PointingHandCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

ColorRef GetSysColor(SysColor which) {
  // Fixed values that do not follow the platform theme; a value outside the listed cases returns
  // 0.
  switch (which) {
    case SysColor::kButtonFace:
      return RGB(192, 192, 192);
    case SysColor::kButtonShadow:
      return RGB(128, 128, 128);
    case SysColor::kButtonHighlight:
      return RGB(255, 255, 255);
    case SysColor::kGrayText:
      return RGB(128, 128, 128);
    case SysColor::kWindow:
      return RGB(255, 255, 255);
    case SysColor::kWindowText:
      return RGB(0, 0, 0);
  }
  return 0;
}

}  // namespace yilan::host
