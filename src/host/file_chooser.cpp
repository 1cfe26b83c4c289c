/*
 * Gets a file path from the user through a Qt open or save dialog, unless a handler set with
 * SetFileChooserHandler answers first. Headless runs without a handler get an empty path. Both
 * choosers call the same handler, which receives only the title and never the suggested name.
 */
#include "host/file_chooser.h"

#include <QFileDialog>
#include <utility>

#include "host/application.h"
#include "host/qt_bridge.h"

namespace yilan::host {
namespace {

// A function-local static, so the handler exists before the first call. An empty std::function
// tests false, which sends callers on to the dialog.
FileChooserHandler& Handler() {
  static FileChooserHandler handler;
  return handler;
}

}  // namespace

std::string ChooseFile(std::string_view title) {
  if (Handler()) return Handler()(title);
  if (Application::IsHeadless()) return {};
  const QString path = QFileDialog::getOpenFileName(nullptr, QStringFromUtf8(title), QString(),
                                                    QStringLiteral("PEM (*.pem *.crt *.cer);;*"));
  return path.toStdString();
}

std::string ChooseSaveFile(std::string_view title, std::string_view suggestion) {
  if (Handler()) return Handler()(title);
  if (Application::IsHeadless()) return {};
  const QString path =
      QFileDialog::getSaveFileName(nullptr, QStringFromUtf8(title), QStringFromUtf8(suggestion),
                                   QStringLiteral("CSV (*.csv);;*"));
  return path.toStdString();
}

FileChooserHandler SetFileChooserHandler(FileChooserHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace yilan::host
