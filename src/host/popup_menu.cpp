#include "host/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <utility>

#include "host/application.h"
#include "host/qt_bridge.h"
#include "host/window.h"

namespace yilan::host {
namespace {

PopupMenuHandler& Handler() {
  static PopupMenuHandler handler;
  return handler;
}

void Fill(QMenu& menu, const std::vector<base::MenuItem>& items, const MenuStateQuery& state) {
  for (const base::MenuItem& item : items) {
    if (item.IsSeparator()) {
      menu.addSeparator();
    } else if (item.IsPopup()) {
      QMenu* sub = menu.addMenu(QStringFromUtf8(item.text));
      Fill(*sub, item.popup, state);
    } else {
      QAction* a = menu.addAction(QStringFromUtf8(item.text));
      a->setData(item.command);
      if (state) {
        const MenuItemState s = state(item.command);
        a->setCheckable(s.checked);
        a->setChecked(s.checked);
        a->setEnabled(s.enabled);
      }
    }
  }
}

}  // namespace

unsigned TrackPopupMenu(const std::vector<base::MenuItem>& items, Point screen_point, Window& owner,
                        const MenuStateQuery& state) {
  unsigned command = 0;
  if (Handler()) {
    PopupMenuHandler handler = Handler();
    command = handler(items, state);
  } else if (!Application::IsHeadless()) {
    QMenu menu(WidgetOf(owner));
    Fill(menu, items, state);
    if (QAction* chosen = menu.exec(QPoint(screen_point.x, screen_point.y))) {
      command = chosen->data().toUInt();
    }
  }
  if (command != 0) owner.PostMessage(WM_COMMAND, command, 0);
  return command;
}

PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace yilan::host
