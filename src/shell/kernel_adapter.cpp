/*
 * Connects the kernel to the session's KernelPort types. OpenChannel copies the connect parameters
 * into a kernel request that names the frame window as the notification target and the caller's
 * slot as where the channel handle goes. ToKernelEvent reads a notification record's fields
 * according to its event number; fields that an event does not use keep their defaults.
 */
#include "shell/kernel_adapter.h"

#include <algorithm>

namespace yilan::shell {

bool KernelAdapter::OpenChannel(const ConnectParams& params, ChannelHandle& slot) {
  kernel::ConnectRequest request;
  request.section = params.section;
  request.protocol_name = params.protocol;
  request.user = params.user;
  request.password = params.password;
  request.address_override = params.address_override;
  request.login_protocol = params.login_protocol;
  request.window = &window_;
  request.channel_slot = &slot;
  return kernel_.OpenChannel(request);
}

KernelEvent ToKernelEvent(kernel::ClxNotification& n) {
  KernelEvent e;
  e.channel = n.channel;
  e.event = n.event;
  switch (n.event) {
    case kernel::kClxOpenFailed:
      // A word16 of 1 marks a failure during the login exchange.
      e.in_login = n.word16 == 1;
      if (n.text != nullptr) e.text = n.text;
      break;
    case kernel::kClxLoggedIn:
      // Only the low 16 bits are kept, read as signed: 0x0000FFFF gives -1.
      e.value = static_cast<int16_t>(n.word12 & 0xFFFF);
      break;
    case kernel::kClxClosed:
      e.value = n.word12;
      break;
    case kernel::kClxReceive:
    case kernel::kClxSend: {
      e.status = n.word12;
      // Negative counts become 0 before the conversion to unsigned.
      e.total = static_cast<uint32_t>(std::max(0, n.total));
      e.received = static_cast<uint32_t>(std::max(0, n.received));
      // The span borrows the record's buffer for min(received, total) bytes; 120 received of a
      // 100-byte total gives 100.
      if (n.buffer != nullptr) e.data = {n.buffer, std::min(e.received, e.total)};
      break;
    }
    // Event 256 (kEventText) carries a progress text.
    case 256:
      if (n.text != nullptr) e.text = n.text;
      break;
    case kernel::kClxAskText:
      // The answer points into the record, so the session's reply is written back into the record
      // itself.
      e.answer = &n.gbk_answer;
      break;
    default:
      break;
  }
  return e;
}

}  // namespace yilan::shell
