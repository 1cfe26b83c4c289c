// A window of the host: child, pop-up or top-level, with the message handling the pages and bars
// rely on. Every window keeps a back buffer: painting draws into it through a Surface and the
// buffer is then copied to the screen, so what is not repainted stays as it was (invalidation
// never erases).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_target.h"
#include "host/cursor.h"
#include "host/geometry.h"
#include "host/window_messages.h"

namespace yilan::host {

class Surface;

enum class WindowKind {
  kChild,     // inside its parent, clipped by it
  kPopup,     // a borderless window of its own, owned by the parent
  kTopLevel,  // a framed main window
};

class Window : public base::MessageTarget {
 public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the host window, hidden. `rect` is in the parent's client coordinates for a child,
  // in screen coordinates otherwise. A child needs a created parent. Returns false on failure.
  bool Create(Window* parent, const Rect& rect, WindowKind kind = WindowKind::kChild,
              unsigned id = 0);
  // Destroys the host window (OnDestroy runs first); safe to call from the window's own handlers,
  // and a no-op when not created. Timers, hot keys and pending posted messages die with it.
  void Destroy();
  bool IsCreated() const;
  Window* Parent() const;
  unsigned Id() const;

  void Show(bool show);
  bool IsVisible() const;
  void Enable(bool enable);
  bool IsEnabled() const;
  // Moves and sizes the window (coordinates as for Create).
  void MoveWindow(const Rect& rect);
  Rect WindowRect() const;
  // (0, 0, width, height).
  Rect ClientRect() const;
  Point ClientToScreen(Point p) const;
  Point ScreenToClient(Point p) const;

  // Marks all or part of the client area for painting; never erases.
  void Invalidate();
  void Invalidate(const Rect& rect);
  // Paints what is marked now instead of at the next turn of the loop.
  void UpdateWindow();
  // The areas marked since the last paint, each as it was marked, and unmarks them: for a caller
  // that paints them itself (offscreen rendering).
  std::vector<Rect> TakeMarkedAreas();

  // Moves the pixels of `area` (client coordinates) by `dy` rows (negative: up) in the back
  // buffer and on the screen, and marks the strip it uncovers: a list that moves by whole rows
  // repaints only the rows that come into view. Marks all of `area` instead when part of it is
  // already marked.
  void ScrollArea(const Rect& area, int dy);
  struct Scroll {
    Rect area;
    int dy = 0;
    friend bool operator==(const Scroll&, const Scroll&) = default;
  };
  // The moves since the last paint, in order, and forgets them: a caller that paints the marked
  // areas itself moves its own pixels by these first.
  std::vector<Scroll> TakeScrolls();

  void SetFocus();
  bool HasFocus() const;
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const;
  void SetCursor(const Cursor& cursor);

  // Window text (a top-level window's caption). UTF-8; the Gbk variants convert.
  void SetText(std::string_view utf8);
  std::string Text() const;
  void SetTextGbk(std::string_view gbk);
  std::string TextGbk() const;

  // Direct call on the caller's thread: dispatches to the handlers below.
  LResult SendMessage(unsigned message, WParam wparam, LParam lparam) override;
  // Queued: delivered later on the UI thread, in posting order, through the same dispatch. False
  // when the window is not created.
  bool PostMessage(unsigned message, WParam wparam, LParam lparam);

  // Starts (or restarts) timer `id` with period `ms`; OnTimer(id) is called until KillTimer.
  bool SetTimer(unsigned id, unsigned ms);
  bool KillTimer(unsigned id);

  // A hot key of the whole application, delivered as WM_HOTKEY (wparam = id, lparam =
  // MAKELPARAM(modifiers, vk)). The desktop offers no portable system-wide key grab, so the key
  // works while any window of this application is active. False when the key is already taken
  // or the window is not created.
  bool RegisterHotKey(int id, unsigned modifiers, unsigned vk);
  bool UnregisterHotKey(int id);

  // A top-level window with (true) or without its caption and border. Without them the window
  // fills the area the framed window took; with them again it gets its framed place back.
  void SetFramed(bool framed);
  bool IsFramed() const;

  // Renders the window with its children and saves it as PNG. False on failure.
  bool Grab(const std::string& png_path);

  struct Impl;
  Impl& impl() { return *impl_; }

 protected:
  // Every message without a handler of its own (user messages, registered messages, ...).
  virtual LResult OnMessage(unsigned message, WParam wparam, LParam lparam);
  // Draw the part inside `clip` (client coordinates). The surface starts with the system font,
  // black text on white, opaque, a black one-pixel pen and a white brush.
  virtual void OnPaint(Surface& surface, const Rect& clip);
  // `flags` is the key-flags word (KF_ bits; the scan code is not kept).
  virtual void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags);
  virtual void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags);
  // Keys pressed with Alt held, and F10.
  virtual void OnSysKeyDown(unsigned vk, unsigned repeat, unsigned flags);
  // A character: a UTF-16 code unit, as the host delivers it.
  virtual void OnChar(unsigned ch, unsigned repeat, unsigned flags);
  // `flags` are the MK_ bits; the point is in client coordinates.
  virtual void OnLButtonDown(unsigned flags, Point p);
  virtual void OnLButtonUp(unsigned flags, Point p);
  virtual void OnLButtonDblClk(unsigned flags, Point p);
  virtual void OnRButtonDown(unsigned flags, Point p);
  virtual void OnRButtonUp(unsigned flags, Point p);
  virtual void OnMouseMove(unsigned flags, Point p);
  virtual void OnTimer(unsigned id);
  // WM_COMMAND: a menu or accelerator command (code 0) or a control notification. Return true
  // when handled.
  virtual bool OnCommand(unsigned id, unsigned code);
  virtual void OnSize(unsigned type, int cx, int cy);
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  // The user asked to close a top-level window; the default destroys it.
  virtual void OnClose();
  virtual void OnDestroy();
  virtual void OnSetText(const std::string& utf8);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace yilan::host
