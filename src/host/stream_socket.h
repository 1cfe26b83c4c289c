// The stream socket the connection kernel sees. Notices arrive on the UI thread from the event
// loop, never from inside a call on the socket, so a listener may call the socket (or destroy
// it) while handling any notice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace yilan::host {

class StreamSocketListener {
 public:
  virtual ~StreamSocketListener() = default;
  // The connect started by Connect has finished; false when the name did not resolve or the
  // peer refused or could not be reached.
  virtual void OnConnected(bool ok) = 0;
  // New bytes arrived. The listener reads until Receive returns 0; no further notice comes for
  // bytes that were already there.
  virtual void OnReadable() = 0;
  // Send may accept bytes again after it returned kWouldBlock.
  virtual void OnWritable() = 0;
  // The connection ended after it was established (peer close or failure). `error` describes
  // it for logs; it is never shown to the user. No notice follows.
  virtual void OnClosed(std::string_view error) = 0;
};

class StreamSocket {
 public:
  static constexpr long kWouldBlock = -1;
  static constexpr long kError = -2;

  virtual ~StreamSocket() = default;
  // Starts connecting to a host name or dotted address; the result comes as OnConnected.
  // Returns false only when the connect cannot even start (a port of 0, an empty host).
  virtual bool Connect(std::string_view host, uint16_t port) = 0;
  // Bytes taken (all of `len` or, with a scripted socket, fewer), kWouldBlock when nothing can
  // be taken now (OnWritable follows), or kError when the socket is not connected.
  virtual long Send(const uint8_t* data, size_t len) = 0;
  // Bytes copied into `buf` (0 when none are waiting) or kError.
  virtual long Receive(uint8_t* buf, size_t max) = 0;
  // Drops the connection at once. No notice follows.
  virtual void Close() = 0;
  // Closes once the bytes already taken by Send have gone out. No notice follows.
  virtual void CloseAfterSending() { Close(); }
};

// The platform socket (QTcpSocket). `listener` must outlive the socket.
std::unique_ptr<StreamSocket> CreateStreamSocket(StreamSocketListener& listener);

}  // namespace yilan::host
