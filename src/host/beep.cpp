/*
 * Sends every beep through a replaceable handler kept in a function-local static, counting each
 * call before choosing between the handler and the platform bell.
 */
#include "host/beep.h"

#include <QApplication>
#include <utility>

#include "host/application.h"

namespace yilan::host {
namespace {

BeepHandler& Handler() {
  static BeepHandler handler;
  return handler;
}

int& Count() {
  static int count = 0;
  return count;
}

}  // namespace

void Beep() {
  ++Count();
  if (Handler()) {
    Handler()();
    return;
  }
  if (!Application::IsHeadless() && qApp) QApplication::beep();
}

int BeepCount() {
  return Count();
}

BeepHandler SetBeepHandler(BeepHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace yilan::host
