// Shared libraries loaded at run time by file name, with exports looked up by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace yilan::host {

class Module {
 public:
  Module();
  ~Module();  // frees the library
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads the library at `path`; false (with ErrorText) when it cannot be loaded. A loaded
  // module is freed first.
  bool Load(std::string_view path);
  void Free();
  bool IsLoaded() const;
  // The address of the export `name`, or null.
  void* Resolve(std::string_view name) const;
  template <typename F>
  F ResolveAs(std::string_view name) const {
    return reinterpret_cast<F>(Resolve(name));
  }
  std::string ErrorText() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace yilan::host
