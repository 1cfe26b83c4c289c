// What the session needs from the connection kernel, as a small interface: the real kernel is
// adapted to it by the main frame, and tests drive the session with a scripted one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "kernel/clx_notification.h"

namespace yilan::shell {

// A kernel channel handle (the kernel's own type); 0 is no channel.
using ChannelHandle = int32_t;

// Kernel event numbers.
enum KernelEventKind : int {
  kEventConnected = 1,
  kEventOpenFailed = 2,
  kEventLoggedIn = 4,
  kEventClosed = 8,
  kEventShutdownComplete = 16,
  kEventData = 32,
  kEventSendProgress = 64,
  kEventText = 256,
  kEventPump = 512,
  kEventAskText = 2048,
  kEventSocketError = 4096,
};

// Receive status of event 32.
enum DataStatus : int {
  kDataBegun = 1,
  kDataMore = 2,
  kDataComplete = 4,
  kDataAbandoned = 16,
};

// One notification as the session reads it.
struct KernelEvent {
  ChannelHandle channel = 0;
  int event = 0;
  int status = 0;                 // event 32/64
  int value = 0;                  // event 4: minutes granted; event 8: 1 when closed by an error
  bool in_login = false;          // event 2: the channel was in its login exchange
  std::string text;               // event 2: error text; event 256: progress text (UTF-8)
  uint32_t total = 0;             // event 32: message length
  uint32_t received = 0;          // event 32: bytes so far
  std::span<const uint8_t> data;  // event 32: the received bytes (valid during the call)
  uintptr_t wparam = 0;           // event 2048: 1 = third login text, 0 = certificate text
  kernel::GbkTextBuffer* answer = nullptr;  // event 2048: the GBK text to give back
};

// What the session passes to OpenChannel. Texts are UTF-8.
struct ConnectParams {
  std::string section;
  std::string protocol;
  std::string user;
  std::string password;
  std::string address_override;
  uint8_t login_protocol = 10;
};

class KernelPort {
 public:
  virtual ~KernelPort() = default;
  // Opens a channel. The handle is stored in `slot` before any notification is delivered, so
  // events that arrive during the call already find it; on failure `slot` is 0 and the return
  // is false.
  virtual bool OpenChannel(const ConnectParams& params, ChannelHandle& slot) = 0;
  virtual bool CloseChannel(ChannelHandle channel) = 0;
  virtual bool ChannelSend(ChannelHandle channel, std::span<const uint8_t> bytes) = 0;
  // Closes every channel; event 16 follows when none is left.
  virtual void ShutdownAll() = 0;
  virtual std::string LastError() const = 0;
};

}  // namespace yilan::shell
