/*
 * Wraps a QLibrary so that one Module holds at most one loaded library. Load frees the previous
 * one first and keeps the loader's error text until the next successful load.
 */
#include "host/module.h"

#include <QLibrary>

#include "host/qt_bridge.h"

namespace yilan::host {

struct Module::Impl {
  QLibrary library;
  std::string error;
};

Module::Module() : impl_(std::make_unique<Impl>()) {}
Module::~Module() {
  Free();
}

bool Module::Load(std::string_view path) {
  Free();
  impl_->library.setFileName(QStringFromUtf8(path));
  if (!impl_->library.load()) {
    impl_->error = Utf8FromQString(impl_->library.errorString());
    return false;
  }
  impl_->error.clear();
  return true;
}

void Module::Free() {
  if (impl_->library.isLoaded()) impl_->library.unload();
}

bool Module::IsLoaded() const {
  return impl_->library.isLoaded();
}

// Null while nothing is loaded. The name is copied because resolve needs a terminated string.
void* Module::Resolve(std::string_view name) const {
  if (!impl_->library.isLoaded()) return nullptr;
  const std::string n(name);
  return reinterpret_cast<void*>(impl_->library.resolve(n.c_str()));
}

std::string Module::ErrorText() const {
  return impl_->error;
}

}  // namespace yilan::host
