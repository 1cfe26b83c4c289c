#include "host/synthetic_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <utility>
#include <vector>

#include "host/key_map.h"
#include "host/qt_bridge.h"
#include "host/virtual_keys.h"
#include "host/window.h"

namespace yilan::host {

namespace {

Qt::KeyboardModifiers QtModifiers(unsigned modifiers) {
  Qt::KeyboardModifiers m;
  if (modifiers & MOD_SHIFT) m |= Qt::ShiftModifier;
  if (modifiers & MOD_CONTROL) m |= Qt::ControlModifier;
  if (modifiers & MOD_ALT) m |= Qt::AltModifier;
  return m;
}

// The Qt key (and the keypad flag) a keyboard sends for a virtual key.
std::pair<int, Qt::KeyboardModifiers> QtKeyOf(unsigned vk) {
  switch (vk) {
    case VK_ADD:
      return {Qt::Key_Plus, Qt::KeypadModifier};
    case VK_SUBTRACT:
      return {Qt::Key_Minus, Qt::KeypadModifier};
    case VK_MULTIPLY:
      return {Qt::Key_Asterisk, Qt::KeypadModifier};
    case VK_DIVIDE:
      return {Qt::Key_Slash, Qt::KeypadModifier};
    case VK_DECIMAL:
      return {Qt::Key_Period, Qt::KeypadModifier};
    default:
      break;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
    return {Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0), Qt::KeypadModifier};
  return {QtKeyFromVirtualKey(vk), Qt::NoModifier};
}

void PostKey(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers m) {
  // No text: characters are typed separately, as the script's `type` does.
  QCoreApplication::postEvent(w, new QKeyEvent(type, key, m));
}

void PostMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers m) {
  const QPointF global = w->mapToGlobal(QPointF(local));
  QCoreApplication::postEvent(w, new QMouseEvent(type, QPointF(local), global, button, buttons, m));
}

// The deepest visible child under `p` (target coordinates), with `p` in its coordinates.
std::pair<QWidget*, QPoint> WidgetAt(Window& target, Point p) {
  QWidget* top = WidgetOf(target);
  if (top == nullptr) return {nullptr, {}};
  const QPoint local(p.x, p.y);
  QWidget* child = top->childAt(local);
  if (child == nullptr) return {top, local};
  return {child, child->mapFrom(top, local)};
}

}  // namespace

bool PostKeyStroke(Window& target, unsigned vk, unsigned modifiers) {
  QWidget* w = WidgetOf(target);
  const auto [key, keypad] = QtKeyOf(vk);
  if (w == nullptr || key == 0) return false;
  // The modifiers one by one. A modifier key's own event carries the state from before it, as
  // the window system reports it; Qt turns that into the state after it.
  const std::pair<unsigned, int> order[] = {
      {MOD_CONTROL, Qt::Key_Control}, {MOD_SHIFT, Qt::Key_Shift}, {MOD_ALT, Qt::Key_Alt}};
  std::vector<std::pair<unsigned, int>> held;
  Qt::KeyboardModifiers m;
  for (const auto& [bit, qt_key] : order) {
    if (!(modifiers & bit)) continue;
    PostKey(w, QEvent::KeyPress, qt_key, m);
    m |= QtModifiers(bit);
    held.emplace_back(bit, qt_key);
  }
  PostKey(w, QEvent::KeyPress, key, m | keypad);
  PostKey(w, QEvent::KeyRelease, key, m | keypad);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    PostKey(w, QEvent::KeyRelease, it->second, m);
    m &= ~QtModifiers(it->first);
  }
  return true;
}

bool PostClick(Window& target, Point p, bool double_click, unsigned modifiers) {
  const auto [w, local] = WidgetAt(target, p);
  if (w == nullptr) return false;
  const Qt::KeyboardModifiers m = QtModifiers(modifiers);
  PostMouse(w, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton, m);
  PostMouse(w, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, m);
  PostMouse(w, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton, m);
  if (double_click) {
    // A double click is a press, a release, a double-click press and a release.
    PostMouse(w, QEvent::MouseButtonDblClick, local, Qt::LeftButton, Qt::LeftButton, m);
    PostMouse(w, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton, m);
  }
  return true;
}

bool PostDrag(Window& target, Point from, Point to, unsigned modifiers) {
  const auto [w, local] = WidgetAt(target, from);
  if (w == nullptr) return false;
  const Qt::KeyboardModifiers m = QtModifiers(modifiers);
  const QPoint end = local + QPoint(to.x - from.x, to.y - from.y);
  PostMouse(w, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton, m);
  PostMouse(w, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, m);
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    const QPoint at = local + (end - local) * i / kSteps;
    PostMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, m);
  }
  PostMouse(w, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, m);
  return true;
}

}  // namespace yilan::host
