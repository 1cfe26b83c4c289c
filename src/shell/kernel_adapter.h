// The connection kernel behind the session's KernelPort, and the translation of its
// notification records into the session's events.
#pragma once

#include "base/message_target.h"
#include "kernel/clx_notification.h"
#include "kernel/kernel.h"
#include "shell/kernel_port.h"

namespace yilan::shell {

class KernelAdapter : public KernelPort {
 public:
  KernelAdapter(kernel::Kernel& kernel, base::MessageTarget& window)
      : kernel_(kernel), window_(window) {}

  bool OpenChannel(const ConnectParams& params, ChannelHandle& slot) override;
  bool CloseChannel(ChannelHandle channel) override { return kernel_.CloseChannel(channel); }
  bool ChannelSend(ChannelHandle channel, std::span<const uint8_t> bytes) override {
    return kernel_.ChannelSend(channel, bytes.data(), bytes.size());
  }
  void ShutdownAll() override { kernel_.ShutdownAll(&window_); }
  std::string LastError() const override { return kernel_.LastError(); }

 private:
  kernel::Kernel& kernel_;
  base::MessageTarget& window_;
};

// The event a notification carries. The record must outlive the event (buffers are borrowed;
// the answer buffer of event 2048 is the record's own).
KernelEvent ToKernelEvent(kernel::ClxNotification& n);

}  // namespace yilan::shell
