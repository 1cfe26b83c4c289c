// The kernel's wire framing: four 0xFD, the payload length as eight lower-case hex digits, a NUL,
// then the payload with one 0x00 inserted after every third consecutive 0xFD. Shared by the
// client kernel and the station; no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace yilan::kernel {

inline constexpr uint8_t kFrameMarker = 0xFD;
inline constexpr size_t kFrameHeaderSize = 13;  // 4 markers, 8 hex digits, NUL
// Announced lengths above this are treated as a broken stream, never allocated.
inline constexpr size_t kMaxFramePayload = size_t{64} << 20;

// Size of the whole frame for `payload`: header plus escaped payload.
size_t EncodedFrameSize(std::span<const uint8_t> payload);
// Appends one frame carrying `payload` to `out`. Payloads above kMaxFramePayload are the
// caller's error (the receiver would reject them); they are still encoded.
void AppendFrame(std::vector<uint8_t>& out, std::span<const uint8_t> payload);
std::vector<uint8_t> EncodeFrame(std::span<const uint8_t> payload);

class FrameDecoder;

// Receives the decoder's events in stream order. Each returns true to go on decoding the bytes
// of the current Feed, false to stop right after the event (Feed then returns the bytes it used).
// The decoder's payload buffer may be read during an event; it belongs to the decoder and is
// reused or freed afterwards, so a receiver that keeps data copies it.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // A header announced `total` payload bytes; the buffer is empty.
  virtual bool OnFrameBegun(const FrameDecoder& decoder) = 0;
  // The payload is complete: decoder.Payload() holds decoder.Total() bytes (possibly zero).
  virtual bool OnFrameComplete(const FrameDecoder& decoder) = 0;
  // A new header began while a message was unfinished; Received() and Total() describe the
  // message being dropped, whose bytes are still readable for this call.
  virtual bool OnFrameAbandoned(const FrameDecoder& decoder) = 0;
  // A header whose length is not eight hex digits or exceeds kMaxFramePayload. The decoder stays
  // in the error state (Feed consumes nothing) until Reset.
  virtual void OnFrameError(const FrameDecoder& decoder) = 0;
};

// Incremental decoder: any split of the byte stream gives the same events. Bytes outside a
// message are dropped, as the kernel always did.
class FrameDecoder {
 public:
  FrameDecoder() = default;

  // Decodes `data` and reports events to `sink`. Returns the number of bytes consumed: `len`
  // unless a sink callback returned false or the stream is broken.
  size_t Feed(const uint8_t* data, size_t len, FrameSink& sink);
  size_t Feed(std::span<const uint8_t> data, FrameSink& sink) {
    return Feed(data.data(), data.size(), sink);
  }

  // Back to the start state: no message, no error, counters cleared, buffer freed.
  void Reset();

  bool InMessage() const { return in_message_; }
  bool Failed() const { return state_ == State::kError; }
  size_t Total() const { return total_; }
  size_t Received() const { return received_; }
  // The bytes received so far of the current (or just completed/abandoned) message.
  const uint8_t* Payload() const { return buffer_.get(); }
  std::span<const uint8_t> PayloadSpan() const { return {buffer_.get(), received_}; }

 private:
  enum class State { kData, kAfterThree, kHeader, kError };

  // Handles one byte in the slow path; returns false when the feed must stop.
  bool Step(uint8_t byte, FrameSink& sink);
  bool Append(const uint8_t* bytes, size_t n, FrameSink& sink);
  // Copies message bytes up to `n` (never past the message end), stopping after a third
  // consecutive marker. Returns the bytes used.
  size_t CopyData(const uint8_t* src, size_t n);
  bool StartHeader(FrameSink& sink);
  bool FinishHeader(FrameSink& sink);
  bool Complete(FrameSink& sink);
  void Reserve(size_t needed);
  void FreeMessage();

  State state_ = State::kData;
  int markers_ = 0;  // consecutive 0xFD seen, 0..3
  uint8_t header_[9] = {};
  size_t header_len_ = 0;
  bool in_message_ = false;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_ = 0;
  size_t total_ = 0;
  size_t received_ = 0;
};

}  // namespace yilan::kernel
