// A bare Qt Widgets program: one window that paints itself once. With YILAN_REPORT_MEMORY set it
// prints its resident memory ("VmHWM=<kB> VmRSS=<kB>") before it leaves.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class Painted : public QWidget {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(Qt::yellow);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("hello"));
    painted = true;
  }
};

void ReportMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::string hwm;
  std::string rss;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) hwm = std::to_string(std::atol(line.c_str() + 6));
    if (line.rfind("VmRSS:", 0) == 0) rss = std::to_string(std::atol(line.c_str() + 6));
  }
  std::printf("VmHWM=%s VmRSS=%s\n", hwm.c_str(), rss.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Painted w;
  w.resize(800, 600);
  w.show();
  w.repaint();
  QApplication::processEvents();
  if (std::getenv("YILAN_REPORT_MEMORY") != nullptr) ReportMemory();
  return w.painted ? 0 : 1;
}
