// The decoded image behind a Picture; for the host's own sources.
#pragma once

#include <QImage>

#include "host/picture.h"

namespace yilan::host {

struct Picture::Impl {
  QImage image;
};

}  // namespace yilan::host
