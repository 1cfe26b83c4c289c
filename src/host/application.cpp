/*
 * Wraps one QApplication behind the host's application interface, keeping the sole instance and
 * the headless flag in file-level globals so the static queries work from anywhere, even before or
 * after the object exists.
 */
#include "host/application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cassert>
#include <cstdlib>

namespace yilan::host {
namespace {
Application* g_instance = nullptr;
bool g_headless = false;
}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
};

Application::Application(int& argc, char** argv, bool headless) : impl_(std::make_unique<Impl>()) {
  assert(g_instance == nullptr);
  g_headless = headless;
  // Qt picks its platform plugin when QApplication is constructed, so the variable has to be set
  // before the next line.
  if (headless) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  impl_->app = std::make_unique<QApplication>(argc, argv);
  // Closing the last window does not end the program: the main frame decides (shutdown waits
  // for the kernel).
  QApplication::setQuitOnLastWindowClosed(false);
  g_instance = this;
}

Application::~Application() {
  g_instance = nullptr;
  impl_->app.reset();
}

int Application::Run() {
  return QApplication::exec();
}

Application* Application::Instance() {
  return g_instance;
}
bool Application::IsHeadless() {
  return g_headless;
}

void Application::ProcessEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::RunFor(int ms, const bool* done) {
  QElapsedTimer elapsed;
  elapsed.start();
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    // The deadline and `done` are checked only on each 2 ms tick, so the loop returns up to one
    // tick late; a zero or negative `ms` ends at the first tick.
    if (elapsed.elapsed() >= ms || (done && *done)) loop.quit();
  });
  poll.start();
  loop.exec();
}

void PostQuitMessage(int code) {
  QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

}  // namespace yilan::host
