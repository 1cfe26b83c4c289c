/*
 * Carries a connection's input framing, output queue and timeouts. Feed passes received bytes to
 * the frame decoder, which calls OnFrameComplete once per whole message. Append and Consume keep
 * the unsent bytes and the times that HousekeepingVerdict compares against the configured limits.
 */
#include "station/connection.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace yilan::station {

Connection::~Connection() {
  if (fd_ >= 0) ::close(fd_);
}

bool Connection::Feed(const uint8_t* data, size_t len,
                      std::vector<std::vector<uint8_t>>& messages) {
  // The decoder calls OnFrameComplete only during this Feed, so the target vector is set just for
  // that span and cleared afterwards.
  messages_ = &messages;
  decoder_.Feed(data, len, *this);
  messages_ = nullptr;
  // A frame error recorded by OnFrameError and a failed decoder both count as broken framing.
  return !broken_ && !decoder_.Failed();
}

bool Connection::OnFrameComplete(const kernel::FrameDecoder& decoder) {
  const auto payload = decoder.PayloadSpan();
  messages_->emplace_back(payload.begin(), payload.end());
  return true;
}

void Connection::Append(const uint8_t* data, size_t len) {
  // A buffer whose bytes have all been sent is emptied before reuse, so it does not keep growing.
  if (out_offset_ > 0 && out_offset_ == out_.size()) {
    out_.clear();
    out_offset_ = 0;
  }
  out_.insert(out_.end(), data, data + len);
}

void Connection::Consume(size_t n, Clock::time_point now) {
  out_offset_ += n;
  last_progress_ = now;
  last_sent_ = now;
  if (out_offset_ == out_.size()) {
    out_.clear();
    out_offset_ = 0;
  } else if (out_offset_ > (size_t{1} << 16) && out_offset_ * 2 > out_.size()) {
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(out_offset_));
    out_offset_ = 0;
  }
}

std::string HousekeepingVerdict(const Connection& c, Connection::Clock::time_point now,
                                const StationOptions& options) {
  using std::chrono::seconds;
  // The checks run in order: no login first, then no traffic in either direction, then a reader
  // that leaves queued bytes unsent.
  if (!c.session().logged_in && now - c.opened_ > seconds(options.login_timeout_seconds)) {
    return "no login within the login timeout";
  }
  if (now - std::max(c.last_received_, c.last_sent_) > seconds(options.idle_timeout_seconds)) {
    return "idle timeout";
  }
  if (c.pending() > 0 && now - c.last_progress_ > seconds(options.stall_timeout_seconds)) {
    return "dropped: client stopped reading";
  }
  return {};
}

}  // namespace yilan::station
