/*
 * Sends web addresses to a replaceable process-wide handler when one is set, otherwise parses the
 * UTF-8 text as a QUrl and asks QDesktopServices to open it.
 */
#include "host/web_browser.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <utility>

namespace yilan::host {

namespace {
WebAddressHandler& Handler() {
  static WebAddressHandler handler;
  return handler;
}
}  // namespace

bool OpenWebAddress(std::string_view utf8_url) {
  if (Handler()) return Handler()(utf8_url);
  const QUrl url(QString::fromUtf8(utf8_url.data(), static_cast<qsizetype>(utf8_url.size())));
  // Text that does not parse reaches no browser and reports failure.
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

WebAddressHandler SetWebAddressHandler(WebAddressHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace yilan::host
