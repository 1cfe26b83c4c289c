/*
 * Keeps one process-wide message filter and one idle handler in function-local statics. Windows
 * call FilterQueuedMessage for each queued message, and the idle handler runs on the Qt
 * dispatcher's aboutToBlock signal.
 */
#include "host/message_hook.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace yilan::host {
namespace {

MessageFilter& Filter() {
  static MessageFilter filter;
  return filter;
}

IdleHandler& Idle() {
  static IdleHandler handler;
  return handler;
}

QMetaObject::Connection& IdleConnection() {
  static QMetaObject::Connection connection;
  return connection;
}

bool g_filtering = false;

}  // namespace

MessageFilter SetMessageFilter(MessageFilter filter) {
  return std::exchange(Filter(), std::move(filter));
}

bool FilterQueuedMessage(Window* window, unsigned message, base::WParam wparam,
                         base::LParam lparam) {
  // A filter that pumps messages itself does not see its own messages again.
  if (!Filter() || g_filtering) return false;
  // The flag is set around the call so that a filter running a nested loop is not re-entered. The
  // copy keeps the running function alive if it replaces itself.
  g_filtering = true;
  const MessageFilter filter = Filter();
  const bool consumed = filter(QueuedMessage{window, message, wparam, lparam});
  g_filtering = false;
  return consumed;
}

IdleHandler SetIdleHandler(IdleHandler handler) {
  IdleHandler previous = std::exchange(Idle(), std::move(handler));
  // Drops the old connection so at most one exists. With no application or dispatcher yet, the
  // handler is stored but not connected.
  QObject::disconnect(IdleConnection());
  if (Idle() && QCoreApplication::instance() != nullptr) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
      IdleConnection() = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
        static bool running = false;
        if (running || !Idle()) return;
        running = true;
        const IdleHandler handler = Idle();
        handler();
        running = false;
      });
    }
  }
  return previous;
}

}  // namespace yilan::host
