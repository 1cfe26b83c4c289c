#include "host/menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <utility>

#include "host/font.h"
#include "host/qt_bridge.h"
#include "host/window.h"
#include "host/window_messages.h"

namespace yilan::host {

struct MenuBar::Impl {
  Window* window = nullptr;
  QPointer<QMenuBar> bar;
  MenuStateQuery state;
  base::MenuTemplate menu;  // the items the menus are filled from
  QFont font;
  std::vector<QAction*> actions;  // the command items made so far, owned by their menus
  // Menus made but not yet filled: a menu is filled when it first opens (or when an item is
  // looked for), so start-up builds only the bar's titles.
  std::vector<std::pair<QPointer<QMenu>, const std::vector<base::MenuItem>*>> unfilled;

  QMenu* MakeMenu(QWidget* parent, const base::MenuItem& item) {
    auto* m = new QMenu(QStringFromUtf8(item.text), parent);
    m->setFont(font);
    unfilled.emplace_back(m, &item.popup);
    QObject::connect(m, &QMenu::aboutToShow, m, [this, m] {
      FillIfNeeded(m);
      Update();
    });
    return m;
  }

  void AddCommand(QWidget* parent, const base::MenuItem& item) {
    auto* a = new QAction(QStringFromUtf8(item.text), parent);
    a->setData(item.command);
    parent->addAction(a);
    actions.push_back(a);
    const unsigned command = item.command;
    QObject::connect(a, &QAction::triggered, a, [this, command] { Post(command); });
  }

  void Fill(QMenu& menu, const std::vector<base::MenuItem>& items) {
    for (const base::MenuItem& item : items) {
      if (item.IsSeparator()) {
        menu.addSeparator();
      } else if (item.IsPopup()) {
        menu.addMenu(MakeMenu(&menu, item));
      } else {
        AddCommand(&menu, item);
      }
    }
  }

  void FillIfNeeded(QMenu* m) {
    for (auto it = unfilled.begin(); it != unfilled.end(); ++it) {
      if (it->first != m) continue;
      const std::vector<base::MenuItem>* items = it->second;
      unfilled.erase(it);
      if (m != nullptr) Fill(*m, *items);
      return;
    }
  }

  void FillAll() {
    while (!unfilled.empty()) {
      const QPointer<QMenu> m = unfilled.front().first;
      FillIfNeeded(m.data());
      if (!unfilled.empty() && unfilled.front().first == m) unfilled.erase(unfilled.begin());
    }
    Update();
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

  QAction* Find(unsigned command) {
    FillAll();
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

bool MenuBar::Attach(Window& window, const base::MenuTemplate& menu, MenuStateQuery state) {
  if (IsAttached() || !window.IsCreated() || WidgetOf(window) == nullptr ||
      !WidgetOf(window)->isWindow()) {
    return false;
  }
  auto* bar = new QMenuBar();
  // Always drawn in the window, never handed to a desktop-wide menu.
  bar->setNativeMenuBar(false);
  // The dialogs' face, so the menu needs no font of its own.
  impl_->font = QFontOf(Font::Create({"宋体", -12, FW_NORMAL, false, false}));
  bar->setFont(impl_->font);
  impl_->window = &window;
  impl_->bar = bar;
  impl_->state = std::move(state);
  impl_->menu = menu;
  for (const base::MenuItem& item : impl_->menu.items) {
    if (item.IsPopup()) {
      bar->addMenu(impl_->MakeMenu(bar, item));
    } else if (!item.IsSeparator()) {
      impl_->AddCommand(bar, item);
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
  impl_->unfilled.clear();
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
  // Filling the menus to look an item up changes nothing that can be seen.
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
