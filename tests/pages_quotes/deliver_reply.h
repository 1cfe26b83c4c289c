// Hands a reply to a page the way the main frame forwards it: the kernel's receive record,
// complete, through the registered message "Clx Notify".
#pragma once

#include <cstdint>
#include <span>

#include "host/window_messages.h"
#include "kernel/clx_notification.h"
#include "pages/framework/base_page_view.h"

namespace yilan::testing {

inline void DeliverReply(pages::CBasePageView& page, std::span<const uint8_t> reply) {
  kernel::ClxNotification n;
  n.size = 32;
  n.event = kernel::kClxReceive;
  n.word12 = kernel::kRecvComplete;
  n.total = n.received = static_cast<int32_t>(reply.size());
  n.buffer = reply.data();
  static const unsigned message = base::RegisterWindowMessage("Clx Notify");
  page.SendMessage(message, 0, reinterpret_cast<host::LParam>(&n));
}

}  // namespace yilan::testing
