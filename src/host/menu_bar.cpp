#include "host/menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <utility>

#include "host/qt_bridge.h"
#include "host/window.h"
#include "host/window_messages.h"

namespace yilan::host {

struct MenuBar::Impl {
  Window* window = nullptr;
  QPointer<QMenuBar> bar;
  MenuStateQuery state;
  std::vector<QAction*> actions;  // every command item, owned by the bar's menus

  void Fill(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      if (item.IsSeparator()) {
        menu.addSeparator();
      } else if (item.IsPopup()) {
        QMenu* sub = menu.addMenu(QStringFromUtf8(item.text));
        Fill(*sub, item.popup);
        QObject::connect(sub, &QMenu::aboutToShow, sub, [this] { Update(); });
      } else {
        QAction* a = menu.addAction(QStringFromUtf8(item.text));
        a->setData(item.command);
        actions.push_back(a);
        const unsigned command = item.command;
        QObject::connect(a, &QAction::triggered, a, [this, command] { Post(command); });
      }
    }
  }

  void Post(unsigned command) {
    // After the menu has closed, as the host delivers a menu choice.
    if (command != 0 && window != nullptr) window->PostMessage(WM_COMMAND, command, 0);
  }

  void Update() {
    if (!state) return;
    for (QAction* a : actions) {
      const unsigned command = a->data().toUInt();
      // Header items without a command stay as they are.
      if (command == 0) continue;
      const MenuItemState s = state(command);
      if (a->isCheckable() != s.checked) a->setCheckable(s.checked);
      if (a->isChecked() != s.checked) a->setChecked(s.checked);
      if (a->isEnabled() != s.enabled) a->setEnabled(s.enabled);
    }
  }

  QAction* Find(unsigned command) const {
    for (QAction* a : actions) {
      if (a->data().toUInt() == command) return a;
    }
    return nullptr;
  }
};

MenuBar::MenuBar() : impl_(std::make_unique<Impl>()) {}

MenuBar::~MenuBar() {
  Detach();
}

bool MenuBar::Attach(Window& window, const MenuTemplate& menu, MenuStateQuery state) {
  if (IsAttached() || !window.IsCreated() || WidgetOf(window) == nullptr ||
      !WidgetOf(window)->isWindow()) {
    return false;
  }
  auto* bar = new QMenuBar();
  // Always drawn in the window, never handed to a desktop-wide menu.
  bar->setNativeMenuBar(false);
  impl_->window = &window;
  impl_->bar = bar;
  impl_->state = std::move(state);
  for (const MenuItem& item : menu.items) {
    if (item.IsPopup()) {
      QMenu* m = bar->addMenu(QStringFromUtf8(item.text));
      impl_->Fill(*m, item.popup);
      QObject::connect(m, &QMenu::aboutToShow, m, [impl = impl_.get()] { impl->Update(); });
    } else if (!item.IsSeparator()) {
      QAction* a = bar->addAction(QStringFromUtf8(item.text));
      a->setData(item.command);
      impl_->actions.push_back(a);
      const unsigned command = item.command;
      QObject::connect(a, &QAction::triggered, a,
                       [impl = impl_.get(), command] { impl->Post(command); });
    }
  }
  SetTopBarWidget(window, bar);
  impl_->Update();
  return true;
}

void MenuBar::Detach() {
  if (!impl_->window) return;
  if (impl_->window->IsCreated()) SetTopBarWidget(*impl_->window, nullptr);
  delete impl_->bar.data();
  impl_->actions.clear();
  impl_->window = nullptr;
  impl_->state = {};
}

bool MenuBar::IsAttached() const {
  return impl_->window != nullptr && impl_->bar;
}

void MenuBar::Show(bool show) {
  if (!IsAttached() || show == IsShown()) return;
  impl_->bar->setVisible(show);
  TopBarChanged(*impl_->window);
}

bool MenuBar::IsShown() const {
  return IsAttached() && !impl_->bar->isHidden();
}

int MenuBar::Height() const {
  return IsShown() ? impl_->bar->height() : 0;
}

void MenuBar::UpdateStates() {
  if (IsAttached()) impl_->Update();
}

std::optional<MenuItemState> MenuBar::ShownState(unsigned command) const {
  const QAction* a = IsAttached() ? impl_->Find(command) : nullptr;
  if (a == nullptr) return std::nullopt;
  return MenuItemState{a->isChecked(), a->isEnabled()};
}

bool MenuBar::Choose(unsigned command) {
  QAction* a = IsAttached() ? impl_->Find(command) : nullptr;
  if (a == nullptr || !a->isEnabled()) return false;
  a->trigger();
  return true;
}

std::vector<std::string> MenuBar::Titles() const {
  std::vector<std::string> titles;
  if (!IsAttached()) return titles;
  for (const QAction* a : impl_->bar->actions()) titles.push_back(Utf8FromQString(a->text()));
  return titles;
}

}  // namespace yilan::host
