// Pictures loaded from files (BMP, GIF, JPEG or PNG, told by their content), for documents that
// show them.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "host/geometry.h"

namespace yilan::host {

class Picture {
 public:
  ~Picture();
  Picture(const Picture&);
  Picture& operator=(const Picture&);

  // The picture in the regular file at `path`; none when it is not a regular file, is larger
  // than `max_bytes`, or cannot be decoded.
  static std::optional<Picture> Load(const std::string& path, size_t max_bytes);

  Size size() const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  explicit Picture(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> impl_;
};

}  // namespace yilan::host
