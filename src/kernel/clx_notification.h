// The record the kernel sends with the registered message "Clx Notify" (lParam points to it;
// it lives only while the message is handled).
//
// Layout: the words of the original 32-bit record stay int32 in their order (size, channel,
// event, then the event's words at +12, +16, +20, +24). Where the original held an address
// (+28 payload buffer of events 32/64, +12 error text of event 2) this 64-bit form has a pointer
// field after the int32 words instead, and event 2048's 64-byte text buffer is an inline array.
// `size` keeps the original record size of the event, so receivers can test it as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace yilan::kernel {

using ChannelHandle = int32_t;  // 0 = none

enum ClxEvent : int32_t {
  kClxConnected = 1,       // size 12
  kClxOpenFailed = 2,      // size 20: text, word16 = 1 when the login was under way
  kClxLoggedIn = 4,        // size 32: word12 = 0, word16 = protocol kind
  kClxClosed = 8,          // size 16: word12 = 1 when closed because of an error
  kClxShutdownDone = 16,   // size 12, channel 0
  kClxReceive = 32,        // size 32: status, 0, total, received, buffer
  kClxSend = 64,           // size 32: status, 0, total, total, buffer
  kClxAskText = 2048,      // size 76: gbk_answer to fill; wParam 1 third login text, 0 cert
  kClxSocketError = 4096,  // size 16: word12 = answer, 1 asks for a retry elsewhere
};

// Receive statuses (event 32).
inline constexpr int32_t kRecvBegun = 1;
inline constexpr int32_t kRecvMore = 2;
inline constexpr int32_t kRecvComplete = 4;
inline constexpr int32_t kRecvAbandoned = 16;
// Send statuses (event 64).
inline constexpr int32_t kSendQueued = 1;
inline constexpr int32_t kSendPartly = 2;
inline constexpr int32_t kSendDone = 4;
inline constexpr int32_t kSendFailed = 8;
inline constexpr int32_t kSendAbandoned = 16;
// Protocol kinds of event 4.
inline constexpr int32_t kKindSsl = 0;
inline constexpr int32_t kKindOther = 1;
inline constexpr int32_t kKindPlaintext = 2;

inline constexpr int kClxTextBufferSize = 64;

// Event 2048's answer. It holds GBK bytes, exactly as they go into the kernel login, and is
// never read as UTF-8: the window converts before it answers, the kernel never converts again.
class GbkTextBuffer {
 public:
  static constexpr size_t kCapacity = kClxTextBufferSize - 1;  // one byte for the NUL

  // Keeps at most kCapacity bytes, without cutting a two-byte character in half; a NUL ends
  // the text early.
  void Assign(std::string_view gbk) {
    size_t n = 0;
    while (n < gbk.size() && gbk[n] != '\0') {
      const size_t width = static_cast<unsigned char>(gbk[n]) >= 0x81 ? 2 : 1;
      if (n + width > kCapacity || n + width > gbk.size()) break;
      n += width;
    }
    for (size_t i = 0; i < n; ++i) bytes_[i] = gbk[i];
    bytes_[n] = '\0';
  }
  std::string_view View() const {
    size_t n = 0;
    while (n < kCapacity && bytes_[n] != '\0') ++n;
    return {bytes_, n};
  }

 private:
  char bytes_[kClxTextBufferSize] = {};
};

struct ClxNotification {
  int32_t size = 0;      // +0
  int32_t channel = 0;   // +4
  int32_t event = 0;     // +8
  int32_t word12 = 0;    // +12: status (32, 64), closed-by-error (8), answer (4096), 0 (4)
  int32_t word16 = 0;    // +16: login-under-way flag (2), protocol kind (4), 0 (32, 64)
  int32_t total = 0;     // +20
  int32_t received = 0;  // +24
  int32_t reserved = 0;
  const uint8_t* buffer = nullptr;  // +28 of events 32 and 64
  const char* text = nullptr;       // +12 of event 2: UTF-8 error text, may be null
  GbkTextBuffer gbk_answer;         // +12 of event 2048

  int32_t status() const { return word12; }
};

}  // namespace yilan::kernel
