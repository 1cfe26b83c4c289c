#include "host/file_chooser.h"

#include <QFileDialog>
#include <utility>

#include "host/application.h"
#include "host/qt_bridge.h"

namespace yilan::host {
namespace {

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

FileChooserHandler SetFileChooserHandler(FileChooserHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace yilan::host
