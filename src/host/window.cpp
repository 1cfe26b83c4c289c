#include "host/window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QShortcut>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "base/gbk_codec.h"
#include "host/key_map.h"
#include "host/message_hook.h"
#include "host/qt_bridge.h"
#include "host/surface.h"
#include "host/virtual_keys.h"

namespace yilan::host {
namespace {

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessage : public QEvent {
 public:
  PostedMessage(unsigned m, WParam w, LParam l)
      : QEvent(kPostedMessageEvent), message(m), wparam(w), lparam(l) {}
  unsigned message;
  WParam wparam;
  LParam lparam;
};

unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  unsigned f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

}  // namespace

QCursor QCursorOf(const Cursor& c);  // resources.cpp

class HostWidget;

struct Window::Impl {
  Window* owner = nullptr;
  Window* parent = nullptr;
  QPointer<HostWidget> widget;
  WindowKind kind = WindowKind::kChild;
  unsigned id = 0;
  // A bar along the top of a top-level window, outside its client area (the window menu).
  QPointer<QWidget> top_bar;
  // The client area's top in widget coordinates, as last laid out.
  int client_top = 0;
  // The geometry of a top-level window before it lost its frame.
  QRect framed_geometry;
  bool capture = false;
  std::string text;
  std::map<unsigned, int> timers;  // window timer id -> Qt timer id
  std::map<int, QPointer<QShortcut>> hot_keys;
  // Invalidated and not yet painted, as marked (client coordinates). The widget keeps the
  // region it will paint itself; this list only answers UpdateWindow and TakeMarkedAreas.
  std::vector<Rect> marked;
  // Areas moved since the last paint, for TakeScrolls; bounded like `marked`.
  std::vector<Window::Scroll> scrolls;
  static constexpr size_t kMaxScrolls = 16;

  QRect WidgetRect(const Rect& r) const {
    return QRect(r.left, r.top + client_top, r.Width(), r.Height());
  }
  QRegion Pending() const {
    QRegion region;
    for (const Rect& r : marked) region += WidgetRect(r);
    return region;
  }
  // Keeps what a paint of `region` (widget coordinates) did not cover: a part outside the
  // visible area stays marked, as it stays invalid.
  void Painted(const QRegion& region, const QRegion& pending) {
    if (marked.empty()) return;
    const QRegion left = pending.subtracted(region);
    marked.clear();
    for (const QRect& r : left)
      marked.push_back(
          {r.left(), r.top() - client_top, r.right() + 1, r.bottom() + 1 - client_top});
  }

  void Mark(Rect r) {
    // Areas that together make one rectangle, or nearly (a column down stacked panes with their
    // borders between, a row across cells), are one piece to paint: a few pixels more cost less
    // than another pass over the page's objects.
    for (bool joined = true; joined;) {
      joined = false;
      for (size_t i = 0; i < marked.size(); ++i) {
        if (!FormOneRectangle(marked[i], r)) continue;
        r = r.Union(marked[i]);
        marked.erase(marked.begin() + static_cast<std::ptrdiff_t>(i));
        joined = true;
        break;
      }
    }
    // A window that is never painted must not collect areas without bound.
    if (marked.size() >= kMaxMarked) {
      Rect all = marked.front();
      for (const Rect& m : marked) all = all.Union(m);
      marked.assign(1, all);
    }
    marked.push_back(r);
  }
  // Whether two rectangles cover their union but for a gap of a few pixels: side by side with
  // the same height, one above the other with the same width, or one inside the other.
  static bool FormOneRectangle(const Rect& a, const Rect& b) {
    constexpr int kGap = 4;
    const bool same_columns = a.left == b.left && a.right == b.right;
    const bool same_rows = a.top == b.top && a.bottom == b.bottom;
    if (same_columns && a.top <= b.bottom + kGap && b.top <= a.bottom + kGap) return true;
    if (same_rows && a.left <= b.right + kGap && b.left <= a.right + kGap) return true;
    return a.Union(b) == a || a.Union(b) == b;
  }
  static constexpr size_t kMaxMarked = 64;

  // The areas a paint of `region` (widget coordinates) draws, each on its own: the rectangles
  // as they were marked when they cover the region (a page draws a marked area whole: the
  // region's own pieces are bands that can cut a chart's column in two), else the region's
  // bounding box (an exposed window, or more areas than pay for a pass each).
  std::vector<Rect> AreasFor(const QRegion& region, const QRegion& pending) const {
    const QRect box = region.boundingRect();
    std::vector<Rect> areas;
    if (!marked.empty() && marked.size() <= kMaxPaintedPieces &&
        region.subtracted(pending).isEmpty()) {
      for (const Rect& m : marked) {
        const QRect r = WidgetRect(m).intersected(box);
        if (!r.isEmpty()) areas.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
      }
      return areas;
    }
    return {Rect{box.left(), box.top(), box.right() + 1, box.bottom() + 1}};
  }
  void Paint(QImage& buffer, const std::vector<Rect>& areas) {
    if (areas.empty()) return;
    Rect all = areas.front();
    for (const Rect& a : areas) all = all.Union(a);
    auto surface = MakeSurfaceOn(buffer, all);
    for (const Rect& area : areas) {
      // Each area limits its own paint: an object may draw past the area it was asked for.
      surface->StartArea(area);
      owner->OnPaint(*surface, area);
    }
  }
  static constexpr size_t kMaxPaintedPieces = 16;
  void CallSize(unsigned type, int cx, int cy) { owner->OnSize(type, cx, cy); }
  // Client coordinates of a child are the parent's: below the parent's top bar.
  int ParentClientTop() const {
    return kind == WindowKind::kChild && parent ? parent->impl().client_top : 0;
  }
  // Places the top bar, moves the children with the client area and reports the client size.
  void LayOutClient();
  void CallFocus(bool in) { in ? owner->OnSetFocus() : owner->OnKillFocus(); }
  void CallClose() { owner->OnClose(); }
};

class HostWidget : public QWidget {
 public:
  HostWidget(Window::Impl* impl, QWidget* parent, Qt::WindowFlags flags)
      : QWidget(parent, flags), impl_(impl) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
  }

  void Detach() { impl_ = nullptr; }
  QImage& buffer() { return buffer_; }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == kPostedMessageEvent) {
      auto* m = static_cast<PostedMessage*>(e);
      if (impl_ && !FilterQueuedMessage(impl_->owner, m->message, m->wparam, m->lparam))
        impl_->owner->SendMessage(m->message, m->wparam, m->lparam);
      return true;
    }
    // Tab and Backtab are keys of the page, not focus moves.
    if (e->type() == QEvent::KeyPress) {
      keyPressEvent(static_cast<QKeyEvent*>(e));
      return true;
    }
    return QWidget::event(e);
  }

  void paintEvent(QPaintEvent* e) override {
    EnsureBuffer();
    const QRegion region = e->region();
    std::vector<Rect> areas;
    if (impl_) {
      const QRegion pending = impl_->Pending();
      areas = impl_->AreasFor(region, pending);
      impl_->Painted(region, pending);
    }
    if (impl_) impl_->scrolls.clear();
    // The owner can destroy the window while it paints.
    const QPointer<HostWidget> alive(this);
    if (impl_) impl_->Paint(buffer_, areas);
    if (!alive) return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) p.drawImage(r, buffer_, r);
  }

  void resizeEvent(QResizeEvent*) override {
    // A window that has never painted (a frame wholly covered by its children, a hidden page
    // area) gets its buffer at its first paint, not here: each one is a full-size image.
    if (!buffer_.isNull()) EnsureBuffer();
    if (impl_) impl_->LayOutClient();
  }

  void keyPressEvent(QKeyEvent* e) override {
    NoteInputState(e->modifiers(), QGuiApplication::mouseButtons());
    if (!impl_) return;
    Window* w = impl_->owner;
    const QPointer<HostWidget> alive(this);
    const unsigned vk = VirtualKeyFromQt(e->key(), e->modifiers());
    unsigned flags = 0;
    if (e->isAutoRepeat()) flags |= KF_REPEAT;
    if (e->modifiers() & Qt::AltModifier) flags |= KF_ALTDOWN;
    if (IsExtendedKey(vk)) flags |= KF_EXTENDED;
    const LParam lparam = MAKELPARAM(1, static_cast<int>(flags));
    if (vk != 0) {
      const bool sys = (flags & KF_ALTDOWN) || vk == VK_F10;
      const unsigned message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
      // A consumed key makes no characters either.
      if (FilterQueuedMessage(w, message, vk, lparam)) return;
      w->SendMessage(message, vk, lparam);
    }
    if (!alive || !impl_ || (flags & KF_ALTDOWN)) return;
    for (QChar c : e->text()) {
      if (!FilterQueuedMessage(impl_->owner, WM_CHAR, c.unicode(), lparam))
        impl_->owner->SendMessage(WM_CHAR, c.unicode(), lparam);
      if (!alive || !impl_) return;
    }
  }

  void keyReleaseEvent(QKeyEvent* e) override {
    NoteInputState(e->modifiers(), QGuiApplication::mouseButtons());
    if (!impl_) return;
    const unsigned vk = VirtualKeyFromQt(e->key(), e->modifiers());
    if (vk == 0) return;
    unsigned flags = KF_UP | KF_REPEAT;
    if (e->modifiers() & Qt::AltModifier) flags |= KF_ALTDOWN;
    if (IsExtendedKey(vk)) flags |= KF_EXTENDED;
    const unsigned message = (flags & KF_ALTDOWN) || vk == VK_F10 ? WM_SYSKEYUP : WM_KEYUP;
    const LParam lparam = MAKELPARAM(1, static_cast<int>(flags));
    if (FilterQueuedMessage(impl_->owner, message, vk, lparam)) return;
    impl_->owner->SendMessage(message, vk, lparam);
  }

  void Mouse(unsigned message, QMouseEvent* e) {
    NoteInputState(e->modifiers(), e->buttons());
    if (!impl_) return;
    const QPoint p = e->position().toPoint() - QPoint(0, impl_->client_top);
    const WParam flags = MouseFlags(e->buttons(), e->modifiers());
    const LParam at = MAKELPARAM(p.x(), p.y());
    if (FilterQueuedMessage(impl_->owner, message, flags, at)) return;
    impl_->owner->SendMessage(message, flags, at);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      Mouse(WM_LBUTTONDOWN, e);
    else if (e->button() == Qt::RightButton)
      Mouse(WM_RBUTTONDOWN, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      Mouse(WM_LBUTTONUP, e);
    else if (e->button() == Qt::RightButton)
      Mouse(WM_RBUTTONUP, e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      Mouse(WM_LBUTTONDBLCLK, e);
    else if (e->button() == Qt::RightButton)
      Mouse(WM_RBUTTONDOWN, e);
  }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(WM_MOUSEMOVE, e); }

  void timerEvent(QTimerEvent* e) override {
    if (!impl_) return;
    for (const auto& [id, qt_id] : impl_->timers) {
      if (qt_id == e->timerId()) {
        if (!FilterQueuedMessage(impl_->owner, WM_TIMER, id, 0))
          impl_->owner->SendMessage(WM_TIMER, id, 0);
        return;
      }
    }
  }

  void focusInEvent(QFocusEvent*) override {
    if (impl_) impl_->CallFocus(true);
  }
  void focusOutEvent(QFocusEvent*) override {
    if (impl_) impl_->CallFocus(false);
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (impl_) impl_->CallClose();
  }

 private:
  void EnsureBuffer() {
    if (buffer_.size() == size()) return;
    QImage next(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    next.fill(Qt::black);
    if (!buffer_.isNull()) {
      QPainter p(&next);
      p.drawImage(0, 0, buffer_);
    }
    buffer_ = std::move(next);
  }

  Window::Impl* impl_;
  QImage buffer_;
};

Window::Window() : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
}

Window::~Window() {
  Destroy();
}

bool Window::Create(Window* parent, const Rect& rect, WindowKind kind, unsigned id) {
  if (IsCreated()) return false;
  if (kind == WindowKind::kChild && (parent == nullptr || !parent->IsCreated())) return false;
  QWidget* parent_widget = parent && parent->IsCreated() ? parent->impl_->widget.data() : nullptr;
  Qt::WindowFlags flags;
  switch (kind) {
    case WindowKind::kChild:
      flags = Qt::Widget;
      break;
    case WindowKind::kPopup:
      flags = Qt::Tool | Qt::FramelessWindowHint;
      break;
    case WindowKind::kTopLevel:
      flags = Qt::Window;
      parent_widget = nullptr;
      break;
  }
  impl_->widget = new HostWidget(impl_.get(), parent_widget, flags);
  impl_->parent = parent;
  impl_->kind = kind;
  impl_->id = id;
  impl_->client_top = 0;
  impl_->widget->setGeometry(rect.left, rect.top + impl_->ParentClientTop(),
                             std::max(0, rect.Width()), std::max(0, rect.Height()));
  impl_->widget->hide();
  if (!impl_->text.empty()) impl_->widget->setWindowTitle(QStringFromUtf8(impl_->text));
  return true;
}

void Window::Destroy() {
  if (!impl_->widget) return;
  OnDestroy();
  HostWidget* w = impl_->widget.data();
  if (!w) return;  // OnDestroy may have destroyed it already
  impl_->widget = nullptr;
  for (const auto& [id, qt_id] : impl_->timers) w->killTimer(qt_id);
  impl_->timers.clear();
  for (auto& [id, sc] : impl_->hot_keys) delete sc.data();
  impl_->hot_keys.clear();
  if (impl_->capture) w->releaseMouse();
  impl_->capture = false;
  w->Detach();
  w->hide();
  // Deferred: this may run inside one of the widget's own event handlers. Children of the
  // widget detach when their Window objects notice the widget is gone.
  w->deleteLater();
}

bool Window::IsCreated() const {
  return impl_->widget != nullptr;
}
Window* Window::Parent() const {
  return impl_->parent;
}
unsigned Window::Id() const {
  return impl_->id;
}

void Window::Show(bool show) {
  if (impl_->widget) impl_->widget->setVisible(show);
}
bool Window::IsVisible() const {
  return impl_->widget && impl_->widget->isVisible();
}
void Window::Enable(bool enable) {
  if (impl_->widget) impl_->widget->setEnabled(enable);
}
bool Window::IsEnabled() const {
  return impl_->widget && impl_->widget->isEnabled();
}

void Window::MoveWindow(const Rect& r) {
  if (impl_->widget) {
    impl_->widget->setGeometry(r.left, r.top + impl_->ParentClientTop(), std::max(0, r.Width()),
                               std::max(0, r.Height()));
  }
}

Rect Window::WindowRect() const {
  if (!impl_->widget) return {};
  const QRect g = impl_->widget->geometry();
  const int top = g.top() - impl_->ParentClientTop();
  return {g.left(), top, g.left() + g.width(), top + g.height()};
}

Rect Window::ClientRect() const {
  if (!impl_->widget) return {};
  return {0, 0, impl_->widget->width(), std::max(0, impl_->widget->height() - impl_->client_top)};
}

Point Window::ClientToScreen(Point p) const {
  if (!impl_->widget) return p;
  const QPoint q = impl_->widget->mapToGlobal(QPoint(p.x, p.y + impl_->client_top));
  return {q.x(), q.y()};
}

Point Window::ScreenToClient(Point p) const {
  if (!impl_->widget) return p;
  const QPoint q = impl_->widget->mapFromGlobal(QPoint(p.x, p.y));
  return {q.x(), q.y() - impl_->client_top};
}

void Window::Invalidate() {
  if (!impl_->widget) return;
  impl_->marked.assign(1, ClientRect());
  impl_->widget->update();
}

void Window::Invalidate(const Rect& r0) {
  Rect r = r0.Normalized();
  if (!impl_->widget || r.IsEmpty()) return;
  impl_->Mark(r);
  r.top += impl_->client_top;
  r.bottom += impl_->client_top;
  impl_->widget->update(r.left, r.top, r.Width(), r.Height());
}

void Window::ScrollArea(const Rect& area0, int dy) {
  const Rect area = area0.Normalized().Intersect(ClientRect());
  HostWidget* w = impl_->widget.data();
  if (!w || area.IsEmpty() || dy == 0) return;
  const bool marked_inside = std::any_of(impl_->marked.begin(), impl_->marked.end(),
                                         [&](const Rect& m) { return m.Intersects(area); });
  if (std::abs(dy) >= area.Height() || marked_inside ||
      impl_->scrolls.size() >= Impl::kMaxScrolls) {
    Invalidate(area);
    return;
  }
  impl_->scrolls.push_back({area, dy});
  const QRect on_widget = impl_->WidgetRect(area);
  // A window that never painted has no pixels to move: its first paint covers everything.
  if (!w->buffer().isNull())
    MoveImageRows(
        w->buffer(),
        {on_widget.left(), on_widget.top(), on_widget.right() + 1, on_widget.bottom() + 1}, dy);
  // The screen's copy moves the same way; the widget asks to paint only what it uncovers (or
  // all of the area where it cannot move pixels).
  w->scroll(0, dy, on_widget);
  Invalidate(dy < 0 ? Rect{area.left, area.bottom + dy, area.right, area.bottom}
                    : Rect{area.left, area.top, area.right, area.top + dy});
}

std::vector<Window::Scroll> Window::TakeScrolls() {
  std::vector<Scroll> scrolls = std::move(impl_->scrolls);
  impl_->scrolls.clear();
  return scrolls;
}

std::vector<Rect> Window::TakeMarkedAreas() {
  std::vector<Rect> areas = std::move(impl_->marked);
  impl_->marked.clear();
  return areas;
}

void Window::UpdateWindow() {
  if (!impl_->widget || !impl_->widget->isVisible() || impl_->marked.empty()) return;
  impl_->widget->repaint(impl_->Pending());
}

void Window::SetFocus() {
  if (impl_->widget) impl_->widget->setFocus(Qt::OtherFocusReason);
}
bool Window::HasFocus() const {
  return impl_->widget && impl_->widget->hasFocus();
}

void Window::SetCapture() {
  if (!impl_->widget) return;
  impl_->capture = true;
  if (impl_->widget->isVisible()) impl_->widget->grabMouse();
}

void Window::ReleaseCapture() {
  if (!impl_->widget || !impl_->capture) return;
  impl_->capture = false;
  impl_->widget->releaseMouse();
}

bool Window::HasCapture() const {
  return impl_->widget && impl_->capture;
}

void Window::SetCursor(const Cursor& cursor) {
  if (impl_->widget) impl_->widget->setCursor(QCursorOf(cursor));
}

void Window::SetText(std::string_view utf8) {
  impl_->text = std::string(utf8);
  if (impl_->widget) impl_->widget->setWindowTitle(QStringFromUtf8(utf8));
  OnSetText(impl_->text);
}
std::string Window::Text() const {
  return impl_->text;
}
void Window::SetTextGbk(std::string_view gbk) {
  SetText(base::GbkToUtf8(gbk));
}
std::string Window::TextGbk() const {
  return base::Utf8ToGbk(impl_->text);
}

LResult Window::SendMessage(unsigned message, WParam w, LParam l) {
  const unsigned repeat = LOWORD(static_cast<uintptr_t>(l));
  const unsigned flags = HIWORD(static_cast<uintptr_t>(l));
  const Point p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  const unsigned key = static_cast<unsigned>(w);
  switch (message) {
    case WM_KEYDOWN:
      OnKeyDown(key, repeat, flags);
      return 0;
    case WM_KEYUP:
      OnKeyUp(key, repeat, flags);
      return 0;
    case WM_SYSKEYDOWN:
      OnSysKeyDown(key, repeat, flags);
      return 0;
    case WM_CHAR:
      OnChar(key, repeat, flags);
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(key, p);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(key, p);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(key, p);
      return 0;
    case WM_RBUTTONDOWN:
      OnRButtonDown(key, p);
      return 0;
    case WM_RBUTTONUP:
      OnRButtonUp(key, p);
      return 0;
    case WM_MOUSEMOVE: {
      // As the host does for a moving pointer: the ancestors of a child window hear which
      // window it is over, outermost first, until one answers.
      std::vector<Window*> ancestors;
      for (const Window* w = this; w->impl_->kind == WindowKind::kChild && w->impl_->parent;
           w = w->impl_->parent) {
        ancestors.push_back(w->impl_->parent);
      }
      for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if ((*it)->SendMessage(WM_SETCURSOR, reinterpret_cast<WParam>(this),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) != 0) {
          break;
        }
      }
      OnMouseMove(key, p);
      return 0;
    }
    case WM_TIMER:
      OnTimer(key);
      return 0;
    case WM_COMMAND:
      return OnCommand(LOWORD(w), HIWORD(w)) ? 1 : 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    default:
      return OnMessage(message, w, l);
  }
}

bool Window::PostMessage(unsigned message, WParam w, LParam l) {
  if (!impl_->widget) return false;
  QCoreApplication::postEvent(impl_->widget.data(), new PostedMessage(message, w, l));
  return true;
}

bool Window::SetTimer(unsigned id, unsigned ms) {
  if (!impl_->widget) return false;
  KillTimer(id);
  const int qt_id = impl_->widget->startTimer(static_cast<int>(ms), Qt::PreciseTimer);
  if (qt_id == 0) return false;
  impl_->timers[id] = qt_id;
  return true;
}

bool Window::KillTimer(unsigned id) {
  auto it = impl_->timers.find(id);
  if (it == impl_->timers.end()) return false;
  if (impl_->widget) impl_->widget->killTimer(it->second);
  impl_->timers.erase(it);
  return true;
}

bool Window::RegisterHotKey(int id, unsigned modifiers, unsigned vk) {
  if (!impl_->widget || impl_->hot_keys.count(id)) return false;
  const int key = QtKeyFromVirtualKey(vk);
  if (key == 0) return false;
  int combo = key;
  if (modifiers & MOD_ALT) combo |= Qt::ALT;
  if (modifiers & MOD_CONTROL) combo |= Qt::CTRL;
  if (modifiers & MOD_SHIFT) combo |= Qt::SHIFT;
  const QKeySequence seq(combo);
  for (const auto& [other, sc] : impl_->hot_keys) {
    if (sc && sc->key() == seq) return false;
  }
  auto* sc = new QShortcut(seq, impl_->widget->window());
  sc->setContext(Qt::ApplicationShortcut);
  QObject::connect(sc, &QShortcut::activated, impl_->widget.data(), [this, id, modifiers, vk] {
    SendMessage(WM_HOTKEY, static_cast<WParam>(id),
                MAKELPARAM(static_cast<int>(modifiers), static_cast<int>(vk)));
  });
  impl_->hot_keys[id] = sc;
  return true;
}

bool Window::UnregisterHotKey(int id) {
  auto it = impl_->hot_keys.find(id);
  if (it == impl_->hot_keys.end()) return false;
  delete it->second.data();
  impl_->hot_keys.erase(it);
  return true;
}

void Window::SetFramed(bool framed) {
  HostWidget* w = impl_->widget.data();
  if (!w || impl_->kind != WindowKind::kTopLevel || framed == IsFramed()) return;
  const bool visible = w->isVisible();
  if (!framed) {
    // The client area takes the whole outer area of the framed window.
    impl_->framed_geometry = w->geometry();
    const QRect outer = w->frameGeometry();
    w->setWindowFlag(Qt::FramelessWindowHint, true);
    w->setGeometry(outer);
  } else {
    w->setWindowFlag(Qt::FramelessWindowHint, false);
    if (impl_->framed_geometry.isValid()) w->setGeometry(impl_->framed_geometry);
  }
  if (visible) w->show();
}

bool Window::IsFramed() const {
  return impl_->widget && !(impl_->widget->windowFlags() & Qt::FramelessWindowHint);
}

bool Window::Grab(const std::string& png_path) {
  if (!impl_->widget) return false;
  return impl_->widget->grab().save(QString::fromStdString(png_path), "PNG");
}

void Window::Impl::LayOutClient() {
  if (!widget) return;
  int top = 0;
  if (top_bar && top_bar->parentWidget() == widget && !top_bar->isHidden()) {
    top = top_bar->heightForWidth(widget->width());
    if (top < 0) top = top_bar->sizeHint().height();
    top_bar->setGeometry(0, 0, widget->width(), top);
    top_bar->raise();
  }
  if (top != client_top) {
    // Children keep their client positions.
    const int delta = top - client_top;
    client_top = top;
    for (QObject* o : widget->children()) {
      auto* child = qobject_cast<QWidget*>(o);
      if (child && child != top_bar && !child->isWindow())
        child->move(child->x(), child->y() + delta);
    }
  }
  CallSize(SIZE_RESTORED, widget->width(), std::max(0, widget->height() - client_top));
}

void SetTopBarWidget(Window& window, QWidget* bar) {
  Window::Impl& impl = window.impl();
  if (!impl.widget || impl.kind != WindowKind::kTopLevel) return;
  if (impl.top_bar && impl.top_bar != bar) impl.top_bar->hide();
  impl.top_bar = bar;
  if (bar) {
    bar->setParent(impl.widget.data());
    bar->show();
  }
  impl.LayOutClient();
}

void TopBarChanged(Window& window) {
  window.impl().LayOutClient();
}

QWidget* WidgetOf(Window& window) {
  return window.impl().widget.data();
}

QImage BackBufferOf(const Window& window) {
  Window& w = const_cast<Window&>(window);
  HostWidget* hw = w.impl().widget.data();
  return hw ? hw->buffer().copy() : QImage();
}

LResult Window::OnMessage(unsigned, WParam, LParam) {
  return 0;
}
void Window::OnPaint(Surface&, const Rect&) {}
void Window::OnKeyDown(unsigned, unsigned, unsigned) {}
void Window::OnKeyUp(unsigned, unsigned, unsigned) {}
void Window::OnSysKeyDown(unsigned, unsigned, unsigned) {}
void Window::OnChar(unsigned, unsigned, unsigned) {}
void Window::OnLButtonDown(unsigned, Point) {}
void Window::OnLButtonUp(unsigned, Point) {}
void Window::OnLButtonDblClk(unsigned, Point) {}
void Window::OnRButtonDown(unsigned, Point) {}
void Window::OnRButtonUp(unsigned, Point) {}
void Window::OnMouseMove(unsigned, Point) {}
void Window::OnTimer(unsigned) {}
bool Window::OnCommand(unsigned, unsigned) {
  return false;
}
void Window::OnSize(unsigned, int, int) {}
void Window::OnSetFocus() {}
void Window::OnKillFocus() {}
void Window::OnClose() {
  Destroy();
}
void Window::OnDestroy() {}
void Window::OnSetText(const std::string&) {}

}  // namespace yilan::host
