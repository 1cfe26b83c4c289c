/*
 * Creates one Qt widget per control kind as a child of the parent window's widget, and adapts the
 * GBK text, check and list calls to whichever widget it holds. The widget type is found at run
 * time with qobject_cast, so a call that does not fit the kind does nothing or returns empty. The
 * widget is held through a QPointer, so each method copes with the parent having deleted it.
 */
#include "host/child_control.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "host/qt_bridge.h"
#include "host/window.h"
#include "host/window_messages.h"

namespace yilan::host {

struct ChildControl::Impl {
  QPointer<QWidget> widget;
};

ChildControl::ChildControl(Window& parent, ControlKind kind, unsigned id, const Font& font,
                           bool group_start)
    : impl_(std::make_unique<Impl>()), kind_(kind), id_(id) {
  QWidget* owner = WidgetOf(parent);
  QWidget* widget = nullptr;
  switch (kind) {
    case ControlKind::kEdit:
    case ControlKind::kPassword: {
      auto* edit = new QLineEdit(owner);
      if (kind == ControlKind::kPassword) edit->setEchoMode(QLineEdit::Password);
      widget = edit;
      break;
    }
    case ControlKind::kMultiLineEdit:
      widget = new QPlainTextEdit(owner);
      break;
    case ControlKind::kButton: {
      auto* button = new QPushButton(owner);
      Window* target = &parent;
      // Only the low 16 bits of the id go into wParam, leaving the high word, the notification
      // code, at 0; an id of 0x12345 arrives as 0x2345.
      QObject::connect(button, &QPushButton::clicked, button, [target, id] {
        target->PostMessage(WM_COMMAND, static_cast<WParam>(id & 0xFFFF), 0);
      });
      widget = button;
      break;
    }
    case ControlKind::kCheckBox:
      widget = new QCheckBox(owner);
      break;
    case ControlKind::kRadioButton: {
      auto* radio = new QRadioButton(owner);
      // Radio buttons exclude each other only inside one group; a group runs from its first
      // button to the next group start.
      radio->setAutoExclusive(false);
      // The last group made is kept across calls; a radio button joins it unless it starts a
      // group, no group exists yet, or the group belongs to another owner widget. Exclusion then
      // comes from the QButtonGroup, which is exclusive by default.
      static QPointer<QButtonGroup> group;
      if (group_start || group.isNull() || group->parent() != owner) {
        group = new QButtonGroup(owner);
      }
      group->addButton(radio);
      widget = radio;
      break;
    }
    case ControlKind::kDropDownList:
      widget = new QComboBox(owner);
      break;
    case ControlKind::kListBox:
      widget = new QListWidget(owner);
      break;
  }
  widget->setFont(QFontOf(font));
  // Controls take the focus by click only, not by Tab.
  widget->setFocusPolicy(Qt::ClickFocus);
  widget->show();
  impl_->widget = widget;
}

ChildControl::~ChildControl() {
  // The QPointer is null once the parent widget has deleted its children, so the widget is never
  // deleted twice.
  if (impl_->widget) delete impl_->widget.data();
}

void ChildControl::Move(const Rect& rect) {
  // Negative sizes are clamped to zero, while the stored rect keeps the values as given.
  if (rect == rect_ || !impl_->widget) return;
  rect_ = rect;
  impl_->widget->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0),
                             std::max(rect.Height(), 0));
}

void ChildControl::Show(bool show) {
  if (impl_->widget) impl_->widget->setVisible(show);
}

// Combo boxes and list boxes take no text here; their entries come from AddItemGbk.
void ChildControl::SetTextGbk(std::string_view gbk) {
  QWidget* w = impl_->widget.data();
  if (w == nullptr) return;
  const QString text = QStringFromGbk(gbk);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
  if (auto* area = qobject_cast<QPlainTextEdit*>(w)) area->setPlainText(text);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
}

std::string ChildControl::TextGbk() const {
  QWidget* w = impl_->widget.data();
  if (w == nullptr) return {};
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return GbkFromQString(edit->text());
  if (auto* area = qobject_cast<QPlainTextEdit*>(w)) return GbkFromQString(area->toPlainText());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return GbkFromQString(button->text());
  if (auto* combo = qobject_cast<QComboBox*>(w)) return GbkFromQString(combo->currentText());
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    return list->currentItem() ? GbkFromQString(list->currentItem()->text()) : std::string();
  }
  return {};
}

void ChildControl::SetChecked(bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(impl_->widget.data())) {
    // Push buttons are not checkable by default, so this lets any button hold the check state.
    button->setCheckable(true);
    button->setChecked(checked);
  }
}

bool ChildControl::Checked() const {
  auto* button = qobject_cast<QAbstractButton*>(impl_->widget.data());
  return button != nullptr && button->isChecked();
}

void ChildControl::AddItemGbk(std::string_view gbk) {
  QWidget* w = impl_->widget.data();
  if (auto* combo = qobject_cast<QComboBox*>(w)) combo->addItem(QStringFromGbk(gbk));
  if (auto* list = qobject_cast<QListWidget*>(w)) list->addItem(QStringFromGbk(gbk));
}

void ChildControl::SetSelection(int index) {
  QWidget* w = impl_->widget.data();
  if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(index);
  if (auto* list = qobject_cast<QListWidget*>(w)) list->setCurrentRow(index);
}

}  // namespace yilan::host
