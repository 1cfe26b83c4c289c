/*
 * Loads a picture file into a shared, read-only decoded image, so copies of a Picture share one
 * image.
 */
#include "host/picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "host/picture_impl.h"

namespace yilan::host {

Picture::Picture(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;

std::optional<Picture> Picture::Load(const std::string& path, size_t max_bytes) {
  const QString name = QString::fromStdString(path);
  QFileInfo info(name);
  // Links and non-files are refused before the file is opened.
  if (!info.exists() || !info.isFile() || info.isSymLink()) return std::nullopt;
  if (info.size() < 0 || static_cast<uint64_t>(info.size()) > max_bytes) return std::nullopt;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Reads one byte past the limit, so a file that grew after the size check is refused rather than
  // cut off.
  const QByteArray bytes = file.read(static_cast<qint64>(max_bytes) + 1);
  if (static_cast<uint64_t>(bytes.size()) > max_bytes) return std::nullopt;
  QImage image;
  if (!image.loadFromData(bytes) || image.isNull()) return std::nullopt;
  auto impl = std::make_shared<Impl>();
  // Kept as 32-bit RGB whatever format the file held.
  impl->image = image.convertToFormat(QImage::Format_RGB32);
  return Picture(std::move(impl));
}

Size Picture::size() const {
  return {impl_->image.width(), impl_->image.height()};
}

}  // namespace yilan::host
