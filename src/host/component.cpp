/*
 * Keeps a name-to-factory map built on first use; an empty factory erases its name, and creation
 * calls the stored factory.
 */
#include "host/component.h"

#include <map>

namespace yilan::host {
namespace {

// The transparent comparator lets find take a string_view without building a std::string.
std::map<std::string, ComponentFactory, std::less<>>& Registry() {
  static std::map<std::string, ComponentFactory, std::less<>> registry;
  return registry;
}

}  // namespace

void RegisterComponent(std::string_view name, ComponentFactory factory) {
  auto& r = Registry();
  if (!factory) {
    if (auto it = r.find(name); it != r.end()) r.erase(it);
    return;
  }
  r.insert_or_assign(std::string(name), std::move(factory));
}

std::unique_ptr<Component> CreateComponent(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  if (it == r.end()) return nullptr;
  return it->second();
}

}  // namespace yilan::host
