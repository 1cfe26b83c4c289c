// Real proxy servers (tinyproxy, dante) started for a test with their own configuration.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "kernel_harness.h"

namespace yilan::kernel::testing {

inline uint16_t FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// A real proxy server process with its own configuration in a temp directory.
class ProxyProcess {
 public:
  ProxyProcess(const QString& program, const QStringList& args, const QString& config_name,
               const std::string& config, uint16_t port)
      : port_(port) {
    QFile f(dir_.filePath(config_name));
    f.open(QIODevice::WriteOnly);
    f.write(config.c_str());
    f.close();
    QStringList full;
    for (const QString& a : args)
      full << QString(a).replace("%CONF%", f.fileName()).replace("%DIR%", dir_.path());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, full);
  }
  ~ProxyProcess() {
    process_.terminate();
    if (!process_.waitForFinished(2000)) process_.kill();
    process_.waitForFinished(1000);
  }
  // Waits until the proxy accepts connections; false (with its output) when it never does.
  bool Ready(std::string& output) {
    // A loaded machine may take a while to start it; the bound is generous.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port_);
      if (probe.waitForConnected(100)) return true;
      if (process_.state() == QProcess::NotRunning) break;
      RunFor(50);
    }
    output = process_.readAll().toStdString() + process_.errorString().toStdString();
    return false;
  }
  QString dir() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  uint16_t port_;
};

// The configuration of a dante SOCKS server on 127.0.0.1:`port` that lets loopback clients reach
// loopback servers. Loopback is the only interface in a container; as root dante needs its users
// named.
inline std::string DanteConfig(uint16_t port) {
  return "logoutput: stderr\ninternal: 127.0.0.1 port = " + std::to_string(port) +
         "\nexternal: 127.0.0.1\nsocksmethod: none\nclientmethod: none\n"
         "user.privileged: root\nuser.unprivileged: root\n"
         "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
         "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 protocol: tcp }\n";
}

}  // namespace yilan::kernel::testing
