#include "kernel/framing.h"

#include <algorithm>
#include <cstring>

namespace yilan::kernel {

namespace {

// A header may announce up to kMaxFramePayload; memory grows with the bytes that actually
// arrive beyond this, so a lying header costs little.
constexpr size_t kInitialReserve = size_t{1} << 20;

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

size_t CountInserted(std::span<const uint8_t> payload) {
  const uint8_t* p = payload.data();
  const uint8_t* end = p + payload.size();
  size_t inserted = 0;
  while (p < end) {
    const void* hit = std::memchr(p, kFrameMarker, static_cast<size_t>(end - p));
    if (!hit) break;
    p = static_cast<const uint8_t*>(hit);
    size_t run = 0;
    while (p < end && *p == kFrameMarker) ++p, ++run;
    inserted += run / 3;
  }
  return inserted;
}

}  // namespace

size_t EncodedFrameSize(std::span<const uint8_t> payload) {
  return kFrameHeaderSize + payload.size() + CountInserted(payload);
}

void AppendFrame(std::vector<uint8_t>& out, std::span<const uint8_t> payload) {
  static constexpr char kDigits[] = "0123456789abcdef";
  size_t start = out.size();
  out.resize(start + EncodedFrameSize(payload));
  uint8_t* w = out.data() + start;
  std::memset(w, kFrameMarker, 4);
  // "%08lx": the low 32 bits as eight digits.
  uint32_t len = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 8; ++i) w[4 + i] = kDigits[(len >> (28 - 4 * i)) & 0xF];
  w[12] = 0;
  w += kFrameHeaderSize;

  const uint8_t* p = payload.data();
  const uint8_t* end = p + payload.size();
  int run = 0;
  while (p < end) {
    const void* hit = std::memchr(p, kFrameMarker, static_cast<size_t>(end - p));
    const uint8_t* stop = hit ? static_cast<const uint8_t*>(hit) : end;
    if (stop > p) {
      std::memcpy(w, p, static_cast<size_t>(stop - p));
      w += stop - p;
      p = stop;
      run = 0;
    }
    while (p < end && *p == kFrameMarker) {
      *w++ = kFrameMarker;
      ++p;
      if (++run == 3) {
        *w++ = 0;
        run = 0;
      }
    }
  }
}

std::vector<uint8_t> EncodeFrame(std::span<const uint8_t> payload) {
  std::vector<uint8_t> out;
  AppendFrame(out, payload);
  return out;
}

void FrameDecoder::Reset() {
  state_ = State::kData;
  markers_ = 0;
  header_len_ = 0;
  in_message_ = false;
  buffer_.reset();
  capacity_ = 0;
  total_ = 0;
  received_ = 0;
}

void FrameDecoder::FreeMessage() {
  in_message_ = false;
  total_ = 0;
  received_ = 0;
  // Small buffers are kept for the next message; large ones go back at once.
  if (capacity_ > kInitialReserve) {
    buffer_.reset();
    capacity_ = 0;
  }
}

void FrameDecoder::Reserve(size_t needed) {
  if (needed <= capacity_) return;
  size_t cap = std::max(capacity_ * 2, std::min(total_, kInitialReserve));
  cap = std::min(std::max(cap, needed), total_);
  auto grown = std::make_unique_for_overwrite<uint8_t[]>(cap);
  if (received_ > 0) std::memcpy(grown.get(), buffer_.get(), received_);
  buffer_ = std::move(grown);
  capacity_ = cap;
}

bool FrameDecoder::Complete(FrameSink& sink) {
  // The sender's run counting restarts with each message, so ours does too.
  markers_ = 0;
  state_ = State::kData;
  bool go_on = sink.OnFrameComplete(*this);
  FreeMessage();
  return go_on;
}

bool FrameDecoder::Append(const uint8_t* bytes, size_t n, FrameSink& sink) {
  Reserve(received_ + n);
  std::memcpy(buffer_.get() + received_, bytes, n);
  received_ += n;
  if (received_ == total_) return Complete(sink);
  return true;
}

bool FrameDecoder::StartHeader(FrameSink& sink) {
  state_ = State::kHeader;
  header_len_ = 0;
  markers_ = 0;
  if (in_message_) {
    // The run of three markers that led into the header was taken as data; it was not.
    received_ -= std::min<size_t>(received_, 3);
    bool go_on = sink.OnFrameAbandoned(*this);
    FreeMessage();
    return go_on;
  }
  return true;
}

bool FrameDecoder::FinishHeader(FrameSink& sink) {
  size_t total = 0;
  for (int i = 0; i < 8; ++i) {
    int v = HexValue(header_[i]);
    if (v < 0) {
      state_ = State::kError;
      sink.OnFrameError(*this);
      return false;
    }
    total = total * 16 + static_cast<size_t>(v);
  }
  if (total > kMaxFramePayload) {
    state_ = State::kError;
    sink.OnFrameError(*this);
    return false;
  }
  state_ = State::kData;
  markers_ = 0;
  in_message_ = true;
  total_ = total;
  received_ = 0;
  // An empty message is complete at once; if the sink stopped the feed, the next Feed
  // completes it.
  if (!sink.OnFrameBegun(*this)) return false;
  if (total_ == 0) return Complete(sink);
  return true;
}

bool FrameDecoder::Step(uint8_t byte, FrameSink& sink) {
  switch (state_) {
    case State::kError:
      return false;
    case State::kHeader:
      header_[header_len_++] = byte;
      if (header_len_ == sizeof header_) return FinishHeader(sink);
      return true;
    case State::kAfterThree:
      state_ = State::kData;
      markers_ = 0;
      if (byte == kFrameMarker) return StartHeader(sink);
      return true;  // the inserted escape byte
    case State::kData:
      break;
  }
  if (byte == kFrameMarker) {
    ++markers_;
    if (in_message_) {
      bool go_on = Append(&byte, 1, sink);
      // Completing resets the counter; a run that reached three inside the message decides on
      // the next byte.
      if (markers_ == 3) state_ = State::kAfterThree;
      return go_on;
    }
    if (markers_ == 3) state_ = State::kAfterThree;
    return true;
  }
  markers_ = 0;
  if (in_message_) return Append(&byte, 1, sink);
  return true;
}

size_t FrameDecoder::CopyData(const uint8_t* src, size_t n) {
  Reserve(received_ + n);
  uint8_t* dst = buffer_.get() + received_;
  size_t k = 0;
  while (k < n) {
    const void* hit = std::memchr(src + k, kFrameMarker, n - k);
    size_t run = hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - (src + k)) : n - k;
    if (run > 0) {
      std::memcpy(dst + k, src + k, run);
      k += run;
      markers_ = 0;
      if (k == n) break;
    }
    dst[k++] = kFrameMarker;
    if (++markers_ == 3) {
      // The next byte decides between an inserted zero and a new header.
      state_ = State::kAfterThree;
      break;
    }
  }
  received_ += k;
  return k;
}

size_t FrameDecoder::Feed(const uint8_t* data, size_t len, FrameSink& sink) {
  if (state_ == State::kError) return 0;
  if (in_message_ && received_ == total_ && !Complete(sink)) return 0;
  size_t i = 0;
  while (i < len) {
    if (state_ == State::kData) {
      if (in_message_) {
        i += CopyData(data + i, std::min(len - i, total_ - received_));
        if (received_ == total_ && !Complete(sink)) return i;
        continue;
      }
      // Outside a message everything up to the next marker is dropped.
      const void* hit = std::memchr(data + i, kFrameMarker, len - i);
      size_t run =
          hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - (data + i)) : len - i;
      if (run > 0) {
        markers_ = 0;
        i += run;
        continue;
      }
    }
    bool go_on = Step(data[i], sink);
    ++i;
    if (!go_on) return i;
  }
  return i;
}

}  // namespace yilan::kernel
