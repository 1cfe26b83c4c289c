// The connection kernel: owns every TCP channel, connects (through a proxy when configured),
// performs the kernel login and carries whole messages both ways, reporting everything to one
// window with the registered message "Clx Notify". Single-threaded: all calls, socket notices and
// notifications run on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_target.h"
#include "base/settings_store.h"
#include "host/component.h"
#include "host/stream_socket.h"
#include "kernel/clx_notification.h"

namespace yilan::kernel {

// What the caller passes to OpenChannel. Texts are UTF-8. All numeric fields start at 0.
struct ConnectRequest {
  std::string section;        // settings section, e.g. "HQ_Server"
  std::string protocol_name;  // the section's "CurProtocol", e.g. "TCP/IP"
  std::string user;
  std::string password;
  std::string address_override;  // replaces the server entry's address when not empty
  uint8_t login_protocol = 0;    // first byte of the kernel login; the main frame uses 10
  uint8_t reserved = 0;
  base::MessageTarget* window = nullptr;  // receiver of the notifications
  ChannelHandle* channel_slot = nullptr;  // receives the new handle, 0 on failure
  int32_t fixed_address = 0;              // 1: never retry at another address
  uint16_t port_override = 0;             // replaces the server entry's port when > 0
};

inline constexpr std::string_view kErrGeneral = "一般性错误";
inline constexpr std::string_view kErrNoMemory = "内存不足";
inline constexpr std::string_view kErrBadHandle = "非法的通讯句柄";
inline constexpr std::string_view kErrDisconnected = "连接断开";
inline constexpr std::string_view kSecureProxyMissing =
    "启动SSL安全代理失败。您需要下载并安装SSL安全代理。";

class Kernel {
 public:
  using SocketFactory =
      std::function<std::unique_ptr<host::StreamSocket>(host::StreamSocketListener&)>;

  // `store` holds the server settings (the program passes base::Settings()). Without a factory
  // the platform socket is used.
  explicit Kernel(base::SettingsStore& store, SocketFactory factory = {});
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;
  // Drops every channel without notifications.
  ~Kernel();

  // Registers "Clx Notify". Returns false when the socket layer cannot be used.
  bool KernelStartup(base::MessageTarget* window);
  unsigned NotifyMessage() const { return notify_message_; }

  // Creates a channel and starts connecting; the handle is in the request's slot before any
  // notification. On failure returns false, the slot holds 0 and LastError() says why. A connect
  // that fails later closes with retry: the next stored dynamic address is tried, and event 2
  // comes once none is left.
  bool OpenChannel(const ConnectRequest& request);
  // Closes as if the peer had closed: event 2 or 8 follows (at once, or after the notification
  // being delivered returns). False with "非法的通讯句柄" for an unknown handle, which a handle
  // is from its event 2 or 8 on. A close during event 2048 makes OpenChannel fail instead.
  bool CloseChannel(ChannelHandle channel);
  // Queues one message, abandoning one still being written. False with "非法的通讯句柄",
  // "连接断开" (not logged in) or "一般性错误".
  bool ChannelSend(ChannelHandle channel, const uint8_t* bytes, size_t length);
  const std::string& LastError() const { return last_error_; }
  // Closes every channel (as failed); event 16 goes to `window` when none is left.
  void ShutdownAll(base::MessageTarget* window);
  bool IsOpen(ChannelHandle channel) const;

  // Called after a channel has been destroyed. Optional.
  void SetDestroyHook(std::function<void(ChannelHandle)> hook) { destroy_hook_ = std::move(hook); }
  // Shows a message to the user (the secure-proxy failure). Optional; the shell sets it.
  void SetMessageHook(std::function<void(std::string_view)> hook) {
    message_hook_ = std::move(hook);
  }

  size_t ChannelCount() const { return channels_.size(); }
  // The error text of the last event 2, empty when it had none.
  const std::string& LastCloseText() const { return last_close_text_; }
  // The secure relay of a live channel as JSON, else that of the last one released; empty when
  // no channel used it.
  std::string SecureRelayStatus() const;

 private:
  class Channel;
  friend class Channel;

  Channel* Find(ChannelHandle handle) const;
  void Destroy(Channel* channel);
  void Enter() { ++entry_depth_; }
  void Leave();

  base::SettingsStore& store_;
  SocketFactory factory_;
  unsigned notify_message_ = 0;
  std::map<ChannelHandle, std::unique_ptr<Channel>> channels_;
  // Destroyed channels wait here until no call of ours is on the stack.
  std::vector<std::unique_ptr<Channel>> graveyard_;
  int entry_depth_ = 0;
  ChannelHandle next_handle_ = 1;
  base::MessageTarget* shutdown_window_ = nullptr;
  bool shutdown_requested_ = false;
  std::string last_error_;
  std::string last_close_text_;
  std::string last_relay_status_;
  std::function<void(ChannelHandle)> destroy_hook_;
  std::function<void(std::string_view)> message_hook_;
};

}  // namespace yilan::kernel
