// A listening TCP socket bound to 127.0.0.1 only, for services offered to this program itself.
// Notices arrive on the UI thread from the event loop, like those of the stream socket.
#pragma once

#include <cstdint>
#include <memory>

#include "host/stream_socket.h"

namespace yilan::host {

class ListeningSocketListener {
 public:
  virtual ~ListeningSocketListener() = default;
  // Connections wait; take them with Accept until it returns nullptr.
  virtual void OnIncoming() = 0;
};

class ListeningSocket {
 public:
  virtual ~ListeningSocket() = default;
  // The bound port, 0 when listening failed.
  virtual uint16_t Port() const = 0;
  // The next waiting connection, already connected: its listener gets no OnConnected.
  virtual std::unique_ptr<StreamSocket> Accept(StreamSocketListener& listener) = 0;
};

// Listens on 127.0.0.1 at `port` (0: any free port). Port() is 0 when that failed.
std::unique_ptr<ListeningSocket> CreateLoopbackListener(ListeningSocketListener& listener,
                                                        uint16_t port = 0);

}  // namespace yilan::host
