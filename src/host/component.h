// Components created by name, the way the host offers automation objects: a small registry of
// factories, and objects whose methods are called by number with typed arguments. A name that is
// not registered cannot be created, as when the component is not installed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace yilan::host {

// An argument or result: nothing, a 16-bit or 32-bit integer, a boolean or a text (UTF-8).
using Variant = std::variant<std::monostate, int16_t, int32_t, bool, std::string>;

class Component {
 public:
  virtual ~Component() = default;
  // Calls method `id`. False when the method does not exist or the arguments do not fit it.
  virtual bool Invoke(int id, std::span<const Variant> args, Variant& result) = 0;
};

using ComponentFactory = std::function<std::unique_ptr<Component>()>;

// Registers (or replaces) the factory of `name`; an empty factory removes it.
void RegisterComponent(std::string_view name, ComponentFactory factory);
// Nullptr when `name` is not registered or its factory fails.
std::unique_ptr<Component> CreateComponent(std::string_view name);

}  // namespace yilan::host
