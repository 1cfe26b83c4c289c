/*
 * Builds Qt dialogs from dialog templates laid out in dialog units and gives them the host's
 * dialog API, with controls addressed by template id. Qt signals of the controls become
 * HandleCommand calls carrying the host's notification codes, and HandleCommand offers each to
 * OnCommand before the OK and Cancel defaults. The `building` flag in Impl silences change
 * notifications while a dialog is built, initialized or edited from code. Modal dialogs sit on a
 * process-wide stack during DoModal, where a queued script, or in headless runs an automatic
 * cancel, stands in for the user; modeless dialogs stay in a separate list until destroyed.
 */
#include "host/dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <deque>
#include <map>

#include "base/gbk_codec.h"
#include "host/application.h"
#include "host/font.h"
#include "host/key_map.h"
#include "host/qt_bridge.h"
#include "host/resources.h"
#include "host/window.h"

namespace yilan::host {
namespace {

// Dialogs inside DoModal, innermost last; nested DoModal calls return in reverse order, so each
// pop_back removes its own entry.
std::vector<Dialog*>& ModalStack() {
  static std::vector<Dialog*> stack;
  return stack;
}
// Dialogs shown by CreateModeless that have not been destroyed or deleted since.
std::vector<Dialog*>& ModelessOpen() {
  static std::vector<Dialog*> open;
  return open;
}
void ForgetModeless(Dialog* d) {
  std::erase(ModelessOpen(), d);
}
// Scripts waiting for a modal dialog, first in, first used; each DoModal takes at most one.
std::deque<std::function<void(Dialog&)>>& Scripts() {
  static std::deque<std::function<void(Dialog&)>> scripts;
  return scripts;
}
// Captions of modal dialogs that a headless run cancelled for want of a script.
std::vector<std::string>& Unanswered() {
  static std::vector<std::string> log;
  return log;
}

// The role under which SetItemData stores an entry's number, kept apart from Qt's own roles so the
// entry's text is untouched.
constexpr int kDataRole = Qt::UserRole + 1;

// A script acts as a person at the dialog, so it starts once the dialog is the active window and
// its controls take the focus (the window system activates a shown window a little later); a
// window that never becomes active gets the script after about a second all the same.
constexpr int kActivationTries = 200;
// The first check runs at once and each later one 5 ms after the last, so 200 tries last about a
// second; at zero tries the action runs whatever the state. The timers use `w` as context, so none
// fires once the widget is gone.
void RunWhenActive(QWidget* w, std::function<void()> action, int tries) {
  QTimer::singleShot(tries == kActivationTries ? 0 : 5, w, [w, action = std::move(action), tries] {
    if (w->isActiveWindow() || tries <= 0) {
      action();
    } else {
      RunWhenActive(w, std::move(action), tries - 1);
    }
  });
}

// Set by SetDialogColors; Build applies them to every dialog built afterwards, not to dialogs
// already open.
struct DialogColors {
  bool set = false;
  ColorRef background = 0;
  ColorRef text = 0;
};
DialogColors& Colors() {
  static DialogColors colors;
  return colors;
}

}  // namespace

class DialogWidget : public QDialog {
 public:
  DialogWidget(Dialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {
    // Focus moves are application-wide in Qt; the owner keeps those between its own controls.
    focus_connection_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                                         [this](QWidget* old, QWidget* now) {
                                           if (owner_) owner_->FocusMoved(old, now);
                                         });
  }
  // QWidget's destructor still moves the focus away; by then this object is only a QWidget.
  ~DialogWidget() override { QObject::disconnect(focus_connection_); }
  // Cleared when the Dialog lets go of this widget, so focus changes, Enter, accept or reject
  // reaching a widget that waits for deletion call nothing.
  void Detach() { owner_ = nullptr; }
  // QDialog would close itself here; instead the request becomes an IDOK or IDCANCEL command
  // (Escape and the close button arrive at reject), and the window closes only when a handler
  // calls EndDialog.
  void accept() override {
    if (owner_) owner_->HandleCommand(IDOK, BN_CLICKED);
  }
  void reject() override {
    if (owner_) owner_->HandleCommand(IDCANCEL, BN_CLICKED);
  }

 protected:
  // QDialog presses only a visible default button; the host's dialogs send the default id's
  // command whether or not that button is shown.
  void keyPressEvent(QKeyEvent* e) override {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so it counts as plain when that is its only modifier;
    // Enter with Shift, Ctrl or Alt goes on to QDialog.
    const bool plain =
        !e->modifiers() || (e->modifiers() == Qt::KeypadModifier && e->key() == Qt::Key_Enter);
    if (enter && plain && owner_) {
      e->accept();
      owner_->EnterPressed();
      return;
    }
    QDialog::keyPressEvent(e);
  }

 private:
  Dialog* owner_;
  QMetaObject::Connection focus_connection_;
};

struct Dialog::Impl {
  // Null whenever the dialog is not open, which is what IsOpen reports.
  QPointer<DialogWidget> widget;
  // Controls by template id; a repeated id keeps the last control built.
  std::map<int, QWidget*> controls;
  std::map<int, base::ControlKind> kinds;
  // Template style bits per id, read later by InsertString for CS_SORTED.
  std::map<int, unsigned> styles;
  // Meaningful only once `ended` is set; otherwise DoModal returns IDCANCEL.
  int result = IDCANCEL;
  int default_id = 0;
  bool ended = false;
  // While true, change and selection notifications from programmatic edits are dropped; the
  // helpers below save and restore it, so calls can nest.
  bool building = false;

  QWidget* Control(int id) const {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : it->second;
  }
  // The id of the control that `w` is, or is part of (a combo box's edit field, a tab bar); 0
  // when it belongs to no control of this dialog.
  int IdOf(const QWidget* w) const {
    // Climbs from `w` towards the dialog widget, checking each ancestor against every control, so
    // a combo box's edit field resolves to the combo box's id; reaching the dialog or a null
    // parent gives 0.
    for (; w && w != widget; w = w->parentWidget()) {
      for (const auto& [id, c] : controls) {
        if (c == w) return id;
      }
    }
    return 0;
  }
  template <typename T>
  T* As(int id) const {
    return qobject_cast<T*>(Control(id));
  }
};

Dialog::Dialog(base::DialogTemplate tpl, Window* parent)
    : template_(std::move(tpl)), parent_(parent), impl_(std::make_unique<Impl>()) {}

Dialog::Dialog(unsigned template_id, Window* parent)
    : parent_(parent), impl_(std::make_unique<Impl>()) {
  // When no template has this number, template_ stays empty, Build refuses it and DoModal returns
  // -1.
  if (const base::DialogTemplate* t = LoadDialog(template_id)) template_ = *t;
}

Dialog::~Dialog() {
  // Removed from the modeless list first, so OpenModeless never hands out a destroyed dialog.
  ForgetModeless(this);
  if (impl_->widget) {
    // Detached before the deferred delete, so events processed until then do not reach this
    // destroyed object.
    impl_->widget->Detach();
    impl_->widget->hide();
    impl_->widget->deleteLater();
  }
}

bool Dialog::Build() {
  // A template with no controls and no width cannot be built.
  if (template_.controls.empty() && template_.cx == 0) return false;
  QWidget* parent_widget = parent_ ? WidgetOf(*parent_) : nullptr;
  auto* w = new DialogWidget(this, parent_widget);
  impl_->widget = w;
  // Cleared for a rebuild of the same object, so ids from an earlier run do not point at deleted
  // widgets.
  impl_->controls.clear();
  impl_->default_id = 0;
  // Signals caused by the initial texts and checks set below are ignored.
  impl_->building = true;
  w->setWindowTitle(QStringFromUtf8(template_.caption));
  if (Colors().set) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(QRgbOf(Colors().background)));
    pal.setColor(QPalette::WindowText, QColor::fromRgb(QRgbOf(Colors().text)));
    w->setPalette(pal);
  }

  // Dialog units from the dialog font: a quarter of the mean character width, an eighth of the
  // character cell height.
  const Font font = Font::Create(
      {template_.font_face, -(template_.font_points * 96 + 36) / 72, FW_NORMAL, false, false});
  // The font above gets the point size as a negated pixel height at 96 dpi, rounded to nearest: 9
  // points gives -(864 + 36) / 72 = -12.
  w->setFont(QFontOf(font));
  const TextMetrics m = font.Metrics();
  // At least one pixel per unit, so a font without metrics still gives non-zero sizes.
  const int bx = std::max(1, m.ave_char_width);
  const int by = std::max(1, m.height);
  // Both conversions round to nearest: with a mean width of 7 px, 50 units give (350 + 2) / 4 = 88
  // px; with a 15 px cell, 14 units give (210 + 4) / 8 = 26 px.
  auto px = [bx](int du) { return (du * bx + 2) / 4; };
  auto py = [by](int du) { return (du * by + 4) / 8; };
  w->setFixedSize(px(template_.cx), py(template_.cy));

  QTabWidget* tabs = nullptr;
  std::vector<QWidget*> pages;
  QButtonGroup* radio_group = nullptr;
  Dialog* self = this;

  for (const base::ControlTemplate& c : template_.controls) {
    QWidget* parent = w;
    // Page numbers count from 1 and refer to the most recent tab control; page 0, or a number past
    // its pages, puts the control on the dialog itself.
    if (c.page > 0 && tabs && c.page <= static_cast<int>(pages.size())) parent = pages[c.page - 1];
    const QString text = QStringFromUtf8(c.text);
    QWidget* control = nullptr;
    // Consecutive radio buttons share one group, and any other control in between ends it.
    if (c.kind != base::ControlKind::kRadio) radio_group = nullptr;
    switch (c.kind) {
      case base::ControlKind::kStatic: {
        auto* l = new QLabel(text, parent);
        l->setWordWrap(true);
        // CS_CENTER is tested first, so it wins over CS_RIGHT.
        l->setAlignment((c.style & base::CS_CENTER)  ? Qt::AlignHCenter | Qt::AlignTop
                        : (c.style & base::CS_RIGHT) ? Qt::AlignRight | Qt::AlignTop
                                                     : Qt::AlignLeft | Qt::AlignTop);
        control = l;
        break;
      }
      case base::ControlKind::kEdit:
      case base::ControlKind::kPasswordEdit: {
        auto* e = new QLineEdit(text, parent);
        if (c.kind == base::ControlKind::kPasswordEdit) e->setEchoMode(QLineEdit::Password);
        if (c.style & base::CS_READONLY) e->setReadOnly(true);
        if (c.style & base::CS_NUMBER) {
          // Digits only, so no sign or space can be typed.
          e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        }
        if (c.limit > 0) e->setMaxLength(c.limit);
        // textChanged also fires on setText from code, so outside `building` a programmatic change
        // sends EN_CHANGE too.
        QObject::connect(e, &QLineEdit::textChanged, e, [self, id = c.id] {
          if (!self->impl_->building) self->HandleCommand(id, EN_CHANGE);
        });
        control = e;
        break;
      }
      case base::ControlKind::kMultilineEdit: {
        auto* e = new QPlainTextEdit(text, parent);
        if (c.style & base::CS_READONLY) e->setReadOnly(true);
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [self, id = c.id] {
          if (!self->impl_->building) self->HandleCommand(id, EN_CHANGE);
        });
        control = e;
        break;
      }
      case base::ControlKind::kButton:
      case base::ControlKind::kDefaultButton: {
        auto* b = new QPushButton(text, parent);
        // Never auto-default, so Qt does not turn a focused button into the default; the first
        // default button in the template gives the id that Enter sends.
        b->setAutoDefault(false);
        b->setDefault(c.kind == base::ControlKind::kDefaultButton);
        if (c.kind == base::ControlKind::kDefaultButton && impl_->default_id == 0) {
          impl_->default_id = c.id;
        }
        QObject::connect(b, &QPushButton::clicked, b,
                         [self, id = c.id] { self->HandleCommand(id, BN_CLICKED); });
        control = b;
        break;
      }
      case base::ControlKind::kCheck: {
        auto* b = new QCheckBox(text, parent);
        b->setChecked(c.style & base::CS_CHECKED);
        // clicked comes only from the user or click(), not from setChecked, so CheckButton sends
        // no command.
        QObject::connect(b, &QCheckBox::clicked, b,
                         [self, id = c.id] { self->HandleCommand(id, BN_CLICKED); });
        control = b;
        break;
      }
      case base::ControlKind::kRadio: {
        auto* b = new QRadioButton(text, parent);
        // A new exclusive group starts at the first radio button of a run or at one styled
        // CS_GROUP; the group is owned by the dialog widget.
        if (!radio_group || (c.style & base::CS_GROUP)) {
          radio_group = new QButtonGroup(w);
          radio_group->setExclusive(true);
        }
        radio_group->addButton(b);
        b->setChecked(c.style & base::CS_CHECKED);
        QObject::connect(b, &QRadioButton::clicked, b,
                         [self, id = c.id] { self->HandleCommand(id, BN_CLICKED); });
        control = b;
        break;
      }
      case base::ControlKind::kGroup: {
        auto* g = new QGroupBox(text, parent);
        control = g;
        break;
      }
      case base::ControlKind::kComboList:
      case base::ControlKind::kComboEditable: {
        auto* cb = new QComboBox(parent);
        cb->setEditable(c.kind == base::ControlKind::kComboEditable);
        // NoInsert keeps Enter in an editable combo from adding the typed text as an entry.
        cb->setInsertPolicy(QComboBox::NoInsert);
        // activated and textEdited come only from the user, which is why ChooseItem sends
        // CBN_SELCHANGE itself.
        QObject::connect(cb, &QComboBox::activated, cb,
                         [self, id = c.id] { self->HandleCommand(id, CBN_SELCHANGE); });
        if (cb->lineEdit()) {
          QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb,
                           [self, id = c.id] { self->HandleCommand(id, CBN_EDITCHANGE); });
        }
        control = cb;
        break;
      }
      case base::ControlKind::kListBox: {
        auto* lb = new QListWidget(parent);
        lb->setSelectionMode((c.style & base::CS_MULTISELECT) ? QAbstractItemView::MultiSelection
                                                              : QAbstractItemView::SingleSelection);
        // Whole entries, as the host's list boxes scroll: the scroll position is the top entry.
        lb->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        lb->setUniformItemSizes(true);
        // Selection changes fire from code as well, hence the `building` guard.
        QObject::connect(lb, &QListWidget::itemSelectionChanged, lb, [self, id = c.id] {
          if (!self->impl_->building) self->HandleCommand(id, LBN_SELCHANGE);
        });
        QObject::connect(lb, &QListWidget::itemDoubleClicked, lb,
                         [self, id = c.id] { self->HandleCommand(id, LBN_DBLCLK); });
        control = lb;
        break;
      }
      case base::ControlKind::kListView: {
        auto* lv = new QTreeWidget(parent);
        lv->setRootIsDecorated(false);
        // No columns until InsertColumn adds them.
        lv->setColumnCount(0);
        lv->setSelectionMode((c.style & base::CS_MULTISELECT) ? QAbstractItemView::MultiSelection
                                                              : QAbstractItemView::SingleSelection);
        lv->setSelectionBehavior(QAbstractItemView::SelectRows);
        QObject::connect(lv, &QTreeWidget::itemSelectionChanged, lv, [self, id = c.id] {
          if (!self->impl_->building) self->HandleCommand(id, LVN_ITEMCHANGED);
        });
        QObject::connect(lv, &QTreeWidget::itemDoubleClicked, lv,
                         [self, id = c.id] { self->HandleCommand(id, NM_DBLCLK); });
        control = lv;
        break;
      }
      case base::ControlKind::kTabs: {
        tabs = new QTabWidget(parent);
        pages.clear();
        // "A|B" gives two pages and so does "A||B", since empty parts are skipped; `pages` was
        // cleared, so later page numbers count within this tab control.
        for (const QString& caption : text.split(u'|', Qt::SkipEmptyParts)) {
          auto* page = new QWidget;
          tabs->addTab(page, caption);
          pages.push_back(page);
        }
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [self, id = c.id] {
          if (!self->impl_->building) self->HandleCommand(id, TCN_SELCHANGE);
        });
        control = tabs;
        break;
      }
    }
    control->setGeometry(px(c.x), py(c.y), px(c.cx), py(c.cy));
    // Lowered beneath its siblings, so controls inside the frame stay on top and clickable.
    if (c.kind == base::ControlKind::kGroup) control->lower();
    if (c.style & base::CS_HIDDEN) control->setVisible(false);
    if (c.style & base::CS_DISABLED) control->setEnabled(false);
    // IDC_STATIC controls get no entry, so no item call can reach them.
    if (c.id != base::IDC_STATIC) {
      impl_->controls[c.id] = control;
      impl_->kinds[c.id] = c.kind;
      impl_->styles[c.id] = c.style;
    }
  }
  // Reset so a dialog object can be run again after an earlier EndDialog.
  impl_->building = false;
  impl_->ended = false;
  impl_->result = IDCANCEL;
  return true;
}

int Dialog::DoModal() {
  // -1 means the dialog is already open or could not be built.
  if (IsOpen() || !Build()) return -1;
  DialogWidget* w = impl_->widget;
  ModalStack().push_back(this);
  // OnInitDialog fills controls without sending change notifications.
  impl_->building = true;
  const bool focus_first = OnInitDialog();
  impl_->building = false;
  // When OnInitDialog returns true, the focus goes to the first control in template order that is
  // enabled, visible in the dialog and accepts focus.
  if (focus_first) {
    for (const auto& c : template_.controls) {
      QWidget* cw = impl_->Control(c.id);
      if (cw && cw->isEnabled() && cw->isVisibleTo(w) && cw->focusPolicy() != Qt::NoFocus) {
        cw->setFocus();
        break;
      }
    }
  }
  // An EndDialog called from OnInitDialog has already ended the dialog, so the loop is skipped and
  // its result returned.
  if (!impl_->ended) {
    if (!Scripts().empty()) {
      auto action = std::move(Scripts().front());
      Scripts().pop_front();
      // The script runs inside exec below, once the dialog is active.
      RunWhenActive(
          w, [this, action = std::move(action)] { action(*this); }, kActivationTries);
    } else if (Application::IsHeadless()) {
      Unanswered().push_back(template_.caption);
      // Queued with a zero timer so the cancel happens inside exec, after its loop has started.
      QTimer::singleShot(0, w, [this] { EndDialog(IDCANCEL); });
    }
    // Blocks in a nested event loop until EndDialog calls QDialog::done.
    w->exec();
  }
  ModalStack().pop_back();
  // If exec ended without EndDialog, the result is IDCANCEL.
  const int result = impl_->ended ? impl_->result : IDCANCEL;
  // Dropped before the deferred delete, so once DoModal returns IsOpen is false and item calls
  // find nothing.
  impl_->widget = nullptr;
  w->Detach();
  w->deleteLater();
  impl_->controls.clear();
  return result;
}

bool Dialog::CreateModeless() {
  if (IsOpen() || !Build()) return false;
  impl_->building = true;
  // The return value is ignored and no control gets the focus here, unlike in DoModal.
  OnInitDialog();
  impl_->building = false;
  impl_->widget->setModal(false);
  impl_->widget->show();
  // Not on the modal stack, so EndDialog destroys it at once.
  ModelessOpen().push_back(this);
  return true;
}

void Dialog::DestroyModeless() {
  ForgetModeless(this);
  // For a dialog that is not open this only removes it from the modeless list.
  if (!impl_->widget) return;
  DialogWidget* w = impl_->widget;
  impl_->widget = nullptr;
  impl_->controls.clear();
  w->Detach();
  w->hide();
  w->deleteLater();
}

void Dialog::EndDialog(int result) {
  if (!impl_->widget) return;
  impl_->result = result;
  impl_->ended = true;
  // A dialog on the modal stack ends its exec through done; any other, including a modeless one
  // while a modal dialog runs, is destroyed now. In DoModal, OnOK calls EndDialog(IDOK), done ends
  // exec and DoModal returns IDOK.
  if (impl_->widget->isModal() || !ModalStack().empty()) {
    bool modal = std::find(ModalStack().begin(), ModalStack().end(), this) != ModalStack().end();
    if (modal) {
      impl_->widget->QDialog::done(result);
      return;
    }
  }
  DestroyModeless();
}

bool Dialog::IsOpen() const {
  return impl_->widget != nullptr;
}

bool Dialog::Grab(const std::string& png_path) const {
  if (!impl_->widget) return false;
  // Renders the widget as it looks now; false also when the file cannot be written.
  return impl_->widget->grab().save(QString::fromStdString(png_path), "PNG");
}

std::string Dialog::Caption() const {
  return impl_->widget ? Utf8FromQString(impl_->widget->windowTitle()) : template_.caption;
}
void Dialog::SetCaption(std::string_view utf8) {
  // Kept in the template as well, so the next Build uses the new caption.
  template_.caption = std::string(utf8);
  if (impl_->widget) impl_->widget->setWindowTitle(QStringFromUtf8(utf8));
}

void Dialog::HandleCommand(int id, int code) {
  // An OnCommand that returns true takes the command; otherwise only BN_CLICKED of IDOK or
  // IDCANCEL has a default, which ends the dialog. Escape, for example, comes through reject as
  // IDCANCEL with BN_CLICKED and reaches OnCancel.
  if (OnCommand(id, code)) return;
  if (code != BN_CLICKED) return;
  if (id == IDOK)
    OnOK();
  else if (id == IDCANCEL)
    OnCancel();
}

bool Dialog::OnInitDialog() {
  return true;
}
bool Dialog::OnCommand(int, int) {
  return false;
}
void Dialog::OnFocusChange(int, bool) {}

void Dialog::FocusMoved(QWidget* old_widget, QWidget* new_widget) {
  // Called for every focus change in the application, and widgets outside this dialog map to 0;
  // moving within one control, such as from a combo box to its edit field, gives equal ids and no
  // call.
  const int old_id = impl_->IdOf(old_widget);
  const int new_id = impl_->IdOf(new_widget);
  if (old_id == new_id) return;
  if (old_id != 0) OnFocusChange(old_id, false);
  // Checked again because the handler for the loss may have closed the dialog.
  if (new_id != 0 && impl_->widget) OnFocusChange(new_id, true);
}

void Dialog::EnterPressed() {
  if (!impl_->widget) return;
  // A push button with the focus takes Enter itself.
  const int focused = FocusedItem();
  if (auto* b = impl_->As<QPushButton>(focused); b && b->isEnabled()) {
    HandleCommand(focused, BN_CLICKED);
    return;
  }
  // With no default id Enter means IDOK; a default id whose control is disabled ignores Enter, and
  // one with no control still sends its command.
  const int def = impl_->default_id;
  if (def == 0) {
    HandleCommand(IDOK, BN_CLICKED);
    return;
  }
  QWidget* c = impl_->Control(def);
  if (!c || c->isEnabled()) HandleCommand(def, BN_CLICKED);
}

int Dialog::FocusedItem() const {
  return impl_->widget ? impl_->IdOf(impl_->widget->focusWidget()) : 0;
}

int Dialog::GetDefID() const {
  return impl_->default_id;
}

void Dialog::SetDefID(int id) {
  // Any id is recorded, even one without a button, and EnterPressed will send it.
  impl_->default_id = id;
  // The frame of the default button follows, for buttons that are shown.
  for (const auto& [cid, c] : impl_->controls) {
    if (auto* b = qobject_cast<QPushButton*>(c)) b->setDefault(cid == id);
  }
}
void Dialog::OnOK() {
  EndDialog(IDOK);
}
void Dialog::OnCancel() {
  EndDialog(IDCANCEL);
}

// --- controls

bool Dialog::HasControl(int id) const {
  return impl_->Control(id) != nullptr;
}

std::string Dialog::GetItemText(int id) const {
  QWidget* c = impl_->Control(id);
  if (!c) return {};
  // Combo boxes give their shown text and list boxes their current entry; list views and tab
  // controls give empty text.
  if (auto* e = qobject_cast<QLineEdit*>(c)) return Utf8FromQString(e->text());
  if (auto* e = qobject_cast<QPlainTextEdit*>(c)) return Utf8FromQString(e->toPlainText());
  if (auto* l = qobject_cast<QLabel*>(c)) return Utf8FromQString(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return Utf8FromQString(b->text());
  if (auto* g = qobject_cast<QGroupBox*>(c)) return Utf8FromQString(g->title());
  if (auto* cb = qobject_cast<QComboBox*>(c)) return Utf8FromQString(cb->currentText());
  if (auto* lb = qobject_cast<QListWidget*>(c)) {
    return lb->currentItem() ? Utf8FromQString(lb->currentItem()->text()) : std::string();
  }
  return {};
}

void Dialog::SetItemText(int id, std::string_view utf8) {
  QWidget* c = impl_->Control(id);
  const QString t = QStringFromUtf8(utf8);
  if (auto* e = qobject_cast<QLineEdit*>(c))
    e->setText(t);
  else if (auto* e = qobject_cast<QPlainTextEdit*>(c))
    e->setPlainText(t);
  else if (auto* l = qobject_cast<QLabel*>(c))
    l->setText(t);
  else if (auto* b = qobject_cast<QAbstractButton*>(c))
    b->setText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(c))
    g->setTitle(t);
  else if (auto* cb = qobject_cast<QComboBox*>(c)) {
    // A non-editable combo selects the entry with this text; with no match findText gives -1 and
    // the selection is cleared. List boxes and list views are left unchanged.
    if (cb->isEditable())
      cb->setEditText(t);
    else
      cb->setCurrentIndex(cb->findText(t));
  }
}

std::string Dialog::GetItemTextGbk(int id) const {
  return base::Utf8ToGbk(GetItemText(id));
}
void Dialog::SetItemTextGbk(int id, std::string_view gbk) {
  SetItemText(id, base::GbkToUtf8(gbk));
}

int Dialog::GetItemInt(int id, bool* ok) const {
  bool good = false;
  // Spaces around the number are ignored: " 42 " gives 42, while "4x" or an empty box gives 0 with
  // *ok false.
  const int v = QStringFromUtf8(GetItemText(id)).trimmed().toInt(&good);
  if (ok) *ok = good;
  return good ? v : 0;
}
void Dialog::SetItemInt(int id, int value) {
  SetItemText(id, std::to_string(value));
}

bool Dialog::IsChecked(int id) const {
  auto* b = impl_->As<QAbstractButton>(id);
  return b && b->isChecked();
}

void Dialog::CheckButton(int id, bool checked) {
  auto* b = impl_->As<QAbstractButton>(id);
  if (!b) return;
  // An exclusive group refuses to uncheck its checked member directly.
  if (!checked && b->group() && b->group()->exclusive()) {
    b->group()->setExclusive(false);
    b->setChecked(false);
    b->group()->setExclusive(true);
    return;
  }
  b->setChecked(checked);
}

void Dialog::CheckRadioButton(int first, int last, int id) {
  // The range is inclusive and ids that are not radio buttons are skipped; `id` is checked even
  // when it lies outside the range.
  for (int i = first; i <= last; ++i) {
    if (i != id && impl_->As<QRadioButton>(i)) CheckButton(i, false);
  }
  CheckButton(id, true);
}

void Dialog::EnableItem(int id, bool enable) {
  if (QWidget* c = impl_->Control(id)) c->setEnabled(enable);
}
bool Dialog::IsItemEnabled(int id) const {
  QWidget* c = impl_->Control(id);
  return c && c->isEnabled();
}
void Dialog::ShowItem(int id, bool show) {
  if (QWidget* c = impl_->Control(id)) c->setVisible(show);
}
bool Dialog::IsItemVisible(int id) const {
  QWidget* c = impl_->Control(id);
  return c && impl_->widget && c->isVisibleTo(impl_->widget);
}
void Dialog::SetItemFocus(int id) {
  if (QWidget* c = impl_->Control(id)) c->setFocus();
}
void Dialog::SetReadOnly(int id, bool read_only) {
  if (auto* e = impl_->As<QLineEdit>(id)) e->setReadOnly(read_only);
  if (auto* e = impl_->As<QPlainTextEdit>(id)) e->setReadOnly(read_only);
}
void Dialog::SetLimitText(int id, int max_chars) {
  // A limit of 0 or less is taken as 32767 characters.
  if (auto* e = impl_->As<QLineEdit>(id)) e->setMaxLength(max_chars > 0 ? max_chars : 32767);
}

// --- combo and list boxes

namespace {
int SortedPosition(const QStringList& items, const QString& t) {
  // Case-insensitive, and a new entry goes after those that compare equal: in ("apple", "Cherry")
  // "banana" goes to 1.
  int i = 0;
  while (i < items.size() && QString::compare(items[i], t, Qt::CaseInsensitive) <= 0) ++i;
  return i;
}
QStringList ItemsOf(QComboBox* cb) {
  QStringList l;
  for (int i = 0; i < cb->count(); ++i) l << cb->itemText(i);
  return l;
}
QStringList ItemsOf(QListWidget* lb) {
  QStringList l;
  for (int i = 0; i < lb->count(); ++i) l << lb->item(i)->text();
  return l;
}
}  // namespace

int Dialog::AddString(int id, std::string_view utf8) {
  // -2 marks "append, or sorted when CS_SORTED"; an explicit index in InsertString ignores
  // sorting.
  return InsertString(id, -2, utf8);
}

int Dialog::InsertString(int id, int index, std::string_view utf8) {
  const QString t = QStringFromUtf8(utf8);
  const bool sorted = impl_->styles.count(id) && (impl_->styles[id] & base::CS_SORTED);
  const bool saved = impl_->building;
  impl_->building = true;
  int at = -1;
  if (auto* cb = impl_->As<QComboBox>(id)) {
    // A negative or past-the-end index appends: with 3 entries, index 7 gives 3.
    at = index == -2 && sorted              ? SortedPosition(ItemsOf(cb), t)
         : index < 0 || index > cb->count() ? cb->count()
                                            : index;
    cb->insertItem(at, t);
    // Qt selects the first entry put into a non-editable combo; it is unselected again, so the
    // combo starts with no choice.
    if (cb->count() == 1 && !cb->isEditable()) cb->setCurrentIndex(-1);
  } else if (auto* lb = impl_->As<QListWidget>(id)) {
    at = index == -2 && sorted              ? SortedPosition(ItemsOf(lb), t)
         : index < 0 || index > lb->count() ? lb->count()
                                            : index;
    lb->insertItem(at, t);
  }
  impl_->building = saved;
  // -1 when `id` is neither a combo box nor a list box.
  return at;
}

bool Dialog::DeleteString(int id, int index) {
  if (auto* cb = impl_->As<QComboBox>(id)) {
    if (index < 0 || index >= cb->count()) return false;
    cb->removeItem(index);
    return true;
  }
  if (auto* lb = impl_->As<QListWidget>(id)) {
    if (index < 0 || index >= lb->count()) return false;
    // Taking an item can move the selection, so that notification is suppressed.
    const bool saved = std::exchange(impl_->building, true);
    delete lb->takeItem(index);
    impl_->building = saved;
    return true;
  }
  return false;
}

void Dialog::ResetContent(int id) {
  const bool saved = std::exchange(impl_->building, true);
  if (auto* cb = impl_->As<QComboBox>(id)) cb->clear();
  if (auto* lb = impl_->As<QListWidget>(id)) {
    lb->clear();
    lb->scrollToTop();  // an emptied list starts again at its first entry
  }
  impl_->building = saved;
}

int Dialog::GetCount(int id) const {
  if (auto* cb = impl_->As<QComboBox>(id)) return cb->count();
  if (auto* lb = impl_->As<QListWidget>(id)) return lb->count();
  return 0;
}

int Dialog::GetCurSel(int id) const {
  if (auto* cb = impl_->As<QComboBox>(id)) return cb->currentIndex();
  if (auto* lb = impl_->As<QListWidget>(id)) {
    const auto sel = lb->selectedItems();
    // The row of the first item in Qt's list of selected items; -1 when none is selected.
    return sel.isEmpty() ? -1 : lb->row(sel.front());
  }
  return -1;
}

bool Dialog::SetCurSel(int id, int index) {
  const bool saved = std::exchange(impl_->building, true);
  bool ok = false;
  if (auto* cb = impl_->As<QComboBox>(id)) {
    // -1 is accepted and clears the selection, but the result is false for it, so true means an
    // entry is now selected.
    ok = index >= -1 && index < cb->count();
    if (ok) cb->setCurrentIndex(index);
  } else if (auto* lb = impl_->As<QListWidget>(id)) {
    ok = index >= -1 && index < lb->count();
    if (ok) {
      lb->clearSelection();
      if (index >= 0) {
        lb->setCurrentRow(index);
        lb->item(index)->setSelected(true);
      }
    }
  }
  impl_->building = saved;
  return ok && index >= 0;
}

std::string Dialog::GetString(int id, int index) const {
  if (auto* cb = impl_->As<QComboBox>(id)) {
    // An index out of range gives empty text.
    return index >= 0 && index < cb->count() ? Utf8FromQString(cb->itemText(index)) : "";
  }
  if (auto* lb = impl_->As<QListWidget>(id)) {
    return index >= 0 && index < lb->count() ? Utf8FromQString(lb->item(index)->text()) : "";
  }
  return {};
}

int Dialog::FindStringExact(int id, std::string_view utf8) const {
  const QString t = QStringFromUtf8(utf8);
  // MatchFixedString compares whole texts without regard to case, as the loop below does for list
  // boxes.
  if (auto* cb = impl_->As<QComboBox>(id)) return cb->findText(t, Qt::MatchFixedString);
  if (auto* lb = impl_->As<QListWidget>(id)) {
    for (int i = 0; i < lb->count(); ++i) {
      if (QString::compare(lb->item(i)->text(), t, Qt::CaseInsensitive) == 0) return i;
    }
  }
  return -1;
}

void Dialog::SetItemData(int id, int index, intptr_t data) {
  const QVariant v = QVariant::fromValue<qlonglong>(data);
  if (auto* cb = impl_->As<QComboBox>(id)) {
    if (index >= 0 && index < cb->count()) cb->setItemData(index, v, kDataRole);
  } else if (auto* lb = impl_->As<QListWidget>(id)) {
    if (index >= 0 && index < lb->count()) lb->item(index)->setData(kDataRole, v);
  }
}

intptr_t Dialog::GetItemData(int id, int index) const {
  if (auto* cb = impl_->As<QComboBox>(id)) {
    // Entries without data, bad indexes and other controls give 0.
    if (index >= 0 && index < cb->count())
      return static_cast<intptr_t>(cb->itemData(index, kDataRole).toLongLong());
  } else if (auto* lb = impl_->As<QListWidget>(id)) {
    if (index >= 0 && index < lb->count())
      return static_cast<intptr_t>(lb->item(index)->data(kDataRole).toLongLong());
  }
  return 0;
}

void Dialog::SetDroppedWidth(int id, int width_px) {
  // Negative widths become 0.
  if (auto* cb = impl_->As<QComboBox>(id)) cb->view()->setMinimumWidth(std::max(width_px, 0));
}

int Dialog::GetDroppedWidth(int id) const {
  // The popup is never narrower than the combo box, so the larger of the two is reported.
  if (auto* cb = impl_->As<QComboBox>(id)) return std::max(cb->view()->minimumWidth(), cb->width());
  return 0;
}

std::vector<int> Dialog::GetSelectedItems(int id) const {
  std::vector<int> rows;
  if (auto* lb = impl_->As<QListWidget>(id)) {
    // Rows come out in ascending order; anything but a list box gives an empty vector.
    for (int i = 0; i < lb->count(); ++i) {
      if (lb->item(i)->isSelected()) rows.push_back(i);
    }
  }
  return rows;
}

void Dialog::SetSelected(int id, int index, bool selected) {
  if (auto* lb = impl_->As<QListWidget>(id)) {
    if (index < 0 || index >= lb->count()) return;
    const bool saved = std::exchange(impl_->building, true);
    lb->item(index)->setSelected(selected);
    impl_->building = saved;
  }
}

// --- list views

int Dialog::InsertColumn(int id, int column, std::string_view title, int width_px) {
  auto* lv = impl_->As<QTreeWidget>(id);
  if (!lv) return -1;
  QStringList titles;
  // Qt keeps the titles in the header item, so the whole list is rebuilt with the new title and
  // applied again; an out-of-range column appends.
  for (int i = 0; i < lv->columnCount(); ++i) titles << lv->headerItem()->text(i);
  column = column < 0 || column > titles.size() ? static_cast<int>(titles.size()) : column;
  titles.insert(column, QStringFromUtf8(title));
  lv->setColumnCount(static_cast<int>(titles.size()));
  lv->setHeaderLabels(titles);
  lv->setColumnWidth(column, width_px);
  return column;
}

int Dialog::InsertRow(int id, int row, std::string_view first_column) {
  auto* lv = impl_->As<QTreeWidget>(id);
  if (!lv) return -1;
  const bool saved = std::exchange(impl_->building, true);
  auto* item = new QTreeWidgetItem;
  item->setText(0, QStringFromUtf8(first_column));
  const int n = lv->topLevelItemCount();
  // An out-of-range row appends; the new row has text only in column 0.
  row = row < 0 || row > n ? n : row;
  lv->insertTopLevelItem(row, item);
  impl_->building = saved;
  return row;
}

bool Dialog::SetRowText(int id, int row, int column, std::string_view utf8) {
  auto* lv = impl_->As<QTreeWidget>(id);
  if (!lv || row < 0 || row >= lv->topLevelItemCount() || column < 0) return false;
  lv->topLevelItem(row)->setText(column, QStringFromUtf8(utf8));
  return true;
}

std::string Dialog::GetRowText(int id, int row, int column) const {
  auto* lv = impl_->As<QTreeWidget>(id);
  if (!lv || row < 0 || row >= lv->topLevelItemCount() || column < 0) return {};
  return Utf8FromQString(lv->topLevelItem(row)->text(column));
}

int Dialog::RowCount(int id) const {
  auto* lv = impl_->As<QTreeWidget>(id);
  return lv ? lv->topLevelItemCount() : 0;
}

bool Dialog::DeleteRow(int id, int row) {
  auto* lv = impl_->As<QTreeWidget>(id);
  if (!lv || row < 0 || row >= lv->topLevelItemCount()) return false;
  const bool saved = std::exchange(impl_->building, true);
  delete lv->takeTopLevelItem(row);
  impl_->building = saved;
  return true;
}

void Dialog::DeleteAllRows(int id) {
  if (auto* lv = impl_->As<QTreeWidget>(id)) {
    const bool saved = std::exchange(impl_->building, true);
    lv->clear();
    impl_->building = saved;
  }
}

int Dialog::ColumnCount(int id) const {
  auto* lv = impl_->As<QTreeWidget>(id);
  return lv ? lv->columnCount() : 0;
}

std::vector<Dialog*> Dialog::OpenModeless() {
  return ModelessOpen();
}

int Dialog::GetSelectedRow(int id) const {
  auto* lv = impl_->As<QTreeWidget>(id);
  if (!lv) return -1;
  const auto sel = lv->selectedItems();
  // The row of the first item Qt lists as selected, or -1 when none is.
  return sel.isEmpty() ? -1 : lv->indexOfTopLevelItem(sel.front());
}

bool Dialog::SetSelectedRow(int id, int row) {
  auto* lv = impl_->As<QTreeWidget>(id);
  // Here -1 clears the selection and returns true, unlike SetCurSel.
  if (!lv || row < -1 || row >= lv->topLevelItemCount()) return false;
  const bool saved = std::exchange(impl_->building, true);
  lv->clearSelection();
  if (row >= 0) {
    lv->setCurrentItem(lv->topLevelItem(row));
    lv->topLevelItem(row)->setSelected(true);
  }
  impl_->building = saved;
  return true;
}

bool Dialog::SetTopIndex(int id, int index) {
  auto* lb = impl_->As<QListWidget>(id);
  // False for a bad index or for a control that is not a list box.
  if (!lb || index < 0 || index >= lb->count()) return false;
  lb->scrollToItem(lb->item(index), QAbstractItemView::PositionAtTop);
  return true;
}

int Dialog::GetTopIndex(int id) const {
  auto* lb = impl_->As<QListWidget>(id);
  if (!lb || lb->count() == 0) return -1;
  // Asking for an entry's place runs a layout the view still owes, so the scroll range fits the
  // entries; scrolling by whole entries, the scroll bar's value is then the top entry's index.
  (void)lb->visualItemRect(lb->item(0));
  return std::clamp(lb->verticalScrollBar()->value(), 0, lb->count() - 1);
}

int Dialog::GetCurPage(int id) const {
  auto* t = impl_->As<QTabWidget>(id);
  // Pages count from 1; a tab control without pages, or any other control, gives 0.
  return t ? t->currentIndex() + 1 : 0;
}

void Dialog::SetCurPage(int id, int page) {
  // `building` is not set, so a change sends TCN_SELCHANGE as a click on a tab does.
  if (auto* t = impl_->As<QTabWidget>(id)) t->setCurrentIndex(page - 1);
}

// --- acting as the user

bool Dialog::PressButton(int id) {
  auto* b = impl_->As<QAbstractButton>(id);
  // A missing or disabled button reports false and sends nothing.
  if (!b || !b->isEnabled()) return false;
  // click() toggles check boxes, checks radio buttons and emits clicked(), which routes the
  // command exactly as a person's click does.
  b->click();
  return true;
}

bool Dialog::ChooseItem(int id, int index) {
  if (auto* cb = impl_->As<QComboBox>(id)) {
    if (index < 0 || index >= cb->count()) return false;
    // setCurrentIndex emits no activated signal, so the notification is sent here, once.
    cb->setCurrentIndex(index);
    HandleCommand(id, CBN_SELCHANGE);
    return true;
  }
  if (auto* lb = impl_->As<QListWidget>(id)) {
    if (index < 0 || index >= lb->count()) return false;
    // SetCurSel runs with notifications suppressed, so the call below is the only LBN_SELCHANGE.
    SetCurSel(id, index);
    HandleCommand(id, LBN_SELCHANGE);
    return true;
  }
  if (auto* lv = impl_->As<QTreeWidget>(id)) {
    if (index < 0 || index >= lv->topLevelItemCount()) return false;
    SetSelectedRow(id, index);
    HandleCommand(id, LVN_ITEMCHANGED);
    return true;
  }
  return false;
}

bool Dialog::PressKey(unsigned virtual_key) {
  if (!impl_->widget) return false;
  // Virtual keys without a Qt equivalent give 0 and nothing is sent.
  const int key = QtKeyFromVirtualKey(virtual_key);
  if (key == 0) return false;
  QString text;
  if (key == Qt::Key_Return) {
    text = QStringLiteral("\r");
  } else if (key == Qt::Key_Escape) {
    text = QStringLiteral("\x1b");
  } else if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    // Qt's letter key codes are the upper-case letters, so lowering gives the text an unshifted
    // key types; digits stay as they are.
    text = QChar(key).toLower();
  }
  QPointer<QWidget> target = impl_->widget->focusWidget();
  if (!target) target = impl_->widget.data();
  // Sent through the application, which passes a key the focus widget ignores on to its parents
  // up to the dialog, as keyboard input travels.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  // The QPointer turns null if the press deleted the target, and then no release is sent.
  if (target) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
  }
  return true;
}

Dialog* Dialog::ActiveModal() {
  // The innermost modal dialog, or nullptr when none runs.
  return ModalStack().empty() ? nullptr : ModalStack().back();
}

void Dialog::QueueModalScript(std::function<void(Dialog&)> action) {
  // Each queued script answers the next DoModal in call order.
  Scripts().push_back(std::move(action));
}
void Dialog::SetDialogColors(ColorRef background, ColorRef text) {
  Colors() = {true, background, text};
}

size_t Dialog::PendingModalScripts() {
  return Scripts().size();
}
const std::vector<std::string>& Dialog::HeadlessUnansweredDialogs() {
  return Unanswered();
}

bool SetControlText(int id, std::string_view utf8) {
  // Both helpers act on the innermost modal dialog and report false when none is open or it lacks
  // the control.
  Dialog* d = Dialog::ActiveModal();
  if (!d || !d->HasControl(id)) return false;
  d->SetItemText(id, utf8);
  return true;
}

bool PressButton(int id) {
  Dialog* d = Dialog::ActiveModal();
  return d && d->PressButton(id);
}

}  // namespace yilan::host
