// StreamSocket on QTcpSocket. QTcpSocket buffers writes itself, so "would block" means that
// more than kMaxBuffered bytes still wait in its buffer; bytesWritten then signals writable.
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <string>

#include "host/listening_socket.h"
#include "host/stream_socket.h"

namespace yilan::host {
namespace {

constexpr qint64 kMaxBuffered = 64 * 1024;

class QtStreamSocket;

// Queued notices may still be in the event queue when the socket object is gone; they reach
// their target only through this link, which the destructor cuts.
struct Link {
  QtStreamSocket* owner = nullptr;
};

class QtStreamSocket : public StreamSocket {
 public:
  explicit QtStreamSocket(StreamSocketListener& listener)
      : QtStreamSocket(listener, new QTcpSocket) {}

  // Takes over a socket that is already connected (accepted by a listener).
  QtStreamSocket(StreamSocketListener& listener, QTcpSocket* socket)
      : listener_(listener), socket_(socket), link_(std::make_shared<Link>()) {
    link_->owner = this;
    auto link = link_;
    // Queued, so that no notice is ever delivered from inside one of our own calls.
    QObject::connect(
        socket_, &QTcpSocket::connected, socket_,
        [link] {
          if (link->owner) link->owner->Connected();
        },
        Qt::QueuedConnection);
    QObject::connect(
        socket_, &QTcpSocket::readyRead, socket_,
        [link] {
          if (link->owner) link->owner->listener_.OnReadable();
        },
        Qt::QueuedConnection);
    QObject::connect(
        socket_, &QTcpSocket::bytesWritten, socket_,
        [link] {
          if (link->owner) link->owner->Written();
        },
        Qt::QueuedConnection);
    QObject::connect(
        socket_, &QTcpSocket::errorOccurred, socket_,
        [link] {
          if (link->owner) link->owner->Failed();
        },
        Qt::QueuedConnection);
    QObject::connect(
        socket_, &QTcpSocket::disconnected, socket_,
        [link] {
          if (link->owner) link->owner->Failed();
        },
        Qt::QueuedConnection);
  }

  ~QtStreamSocket() override {
    link_->owner = nullptr;
    if (lingering_) return;  // the socket deletes itself once its bytes are out
    socket_->disconnect();
    socket_->abort();
    socket_->deleteLater();
  }

  void CloseAfterSending() override {
    if (state_ != State::kConnected || socket_->bytesToWrite() == 0) {
      Close();
      return;
    }
    state_ = State::kClosed;
    lingering_ = true;
    QTcpSocket* s = socket_;
    s->disconnect();
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QTcpSocket::errorOccurred, s, &QObject::deleteLater);
    // A peer that never reads does not keep it forever.
    QTimer::singleShot(30000, s, [s] {
      s->abort();
      s->deleteLater();
    });
    s->disconnectFromHost();
  }

  // For a socket accepted by a listener: connected from the start. Bytes or a close that came
  // before it was taken over get their notice too.
  void Adopt() {
    state_ = State::kConnected;
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto link = link_;
    const bool gone = socket_->state() != QAbstractSocket::ConnectedState;
    const bool waiting = socket_->bytesAvailable() > 0;
    QMetaObject::invokeMethod(
        socket_,
        [link, gone, waiting] {
          if (link->owner && waiting) link->owner->listener_.OnReadable();
          if (link->owner && gone) link->owner->Failed();
        },
        Qt::QueuedConnection);
  }

  bool Connect(std::string_view host, uint16_t port) override {
    if (host.empty() || port == 0) return false;
    state_ = State::kConnecting;
    socket_->connectToHost(QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())),
                           port);
    return true;
  }

  long Send(const uint8_t* data, size_t len) override {
    if (state_ != State::kConnected) return kError;
    if (socket_->bytesToWrite() > kMaxBuffered) {
      blocked_ = true;
      return kWouldBlock;
    }
    qint64 n = socket_->write(reinterpret_cast<const char*>(data), static_cast<qint64>(len));
    return n < 0 ? kError : static_cast<long>(n);
  }

  long Receive(uint8_t* buf, size_t max) override {
    if (state_ == State::kIdle) return kError;
    qint64 n = socket_->read(reinterpret_cast<char*>(buf), static_cast<qint64>(max));
    return n < 0 ? kError : static_cast<long>(n);
  }

  void Close() override {
    state_ = State::kClosed;
    socket_->disconnect();
    socket_->abort();
  }

 private:
  enum class State { kIdle, kConnecting, kConnected, kClosed };

  void Connected() {
    if (state_ != State::kConnecting) return;
    state_ = State::kConnected;
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    listener_.OnConnected(true);
  }

  void Written() {
    if (!blocked_ || socket_->bytesToWrite() > kMaxBuffered) return;
    blocked_ = false;
    listener_.OnWritable();
  }

  void Failed() {
    if (state_ == State::kConnecting) {
      state_ = State::kClosed;
      listener_.OnConnected(false);
    } else if (state_ == State::kConnected) {
      state_ = State::kClosed;
      std::string error = socket_->errorString().toStdString();
      listener_.OnClosed(error);
    }
  }

  StreamSocketListener& listener_;
  QTcpSocket* socket_;  // deleted later: a queued notice may still be on its way to it
  std::shared_ptr<Link> link_;
  State state_ = State::kIdle;
  bool blocked_ = false;
  bool lingering_ = false;
};

class QtLoopbackListener : public ListeningSocket {
 public:
  QtLoopbackListener(ListeningSocketListener& listener, uint16_t port)
      : server_(new QTcpServer), link_(std::make_shared<ListenerLink>()) {
    link_->listener = &listener;
    auto link = link_;
    QObject::connect(
        server_, &QTcpServer::newConnection, server_,
        [link] {
          if (link->listener) link->listener->OnIncoming();
        },
        Qt::QueuedConnection);
    // Only this machine's own programs may reach it.
    if (!server_->listen(QHostAddress::LocalHost, port)) server_->close();
  }

  ~QtLoopbackListener() override {
    link_->listener = nullptr;
    server_->disconnect();
    server_->close();
    server_->deleteLater();
  }

  uint16_t Port() const override { return server_->isListening() ? server_->serverPort() : 0; }

  std::unique_ptr<StreamSocket> Accept(StreamSocketListener& listener) override {
    QTcpSocket* s = server_->nextPendingConnection();
    if (!s) return nullptr;
    // Owned by the stream socket from now on, not by the server.
    s->setParent(nullptr);
    auto socket = std::make_unique<QtStreamSocket>(listener, s);
    socket->Adopt();
    return socket;
  }

 private:
  struct ListenerLink {
    ListeningSocketListener* listener = nullptr;
  };
  QTcpServer* server_;
  std::shared_ptr<ListenerLink> link_;
};

}  // namespace

std::unique_ptr<StreamSocket> CreateStreamSocket(StreamSocketListener& listener) {
  return std::make_unique<QtStreamSocket>(listener);
}

std::unique_ptr<ListeningSocket> CreateLoopbackListener(ListeningSocketListener& listener,
                                                        uint16_t port) {
  return std::make_unique<QtLoopbackListener>(listener, port);
}

}  // namespace yilan::host
