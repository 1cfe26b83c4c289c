// Showing a recorded session again: the notifications come back in their order and, scaled by
// the speed, at their pace. Where the client sent a message in the recording, the replay waits
// until the client sends the same message again, so its answers reach a client that asked for
// them; a message the recording does not hold is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/session_recording.h"
#include "shell/kernel_port.h"

namespace yilan::shell {

class ReplayTimeline {
 public:
  // `speed` scales the recorded pace; 0 or less delivers as fast as the client takes it.
  ReplayTimeline(std::vector<protocol::RecordedMessage> messages, double speed);

  // Starts (or goes on) at `now_ms` of the caller's clock.
  void Start(double now_ms);
  bool started() const { return started_; }
  // The channel the recording opened first (1 when none is recorded).
  ChannelHandle FirstChannel() const;

  // The next notification due by `now_ms`, or nothing (the replay waits for time, for a
  // message of the client, or has ended).
  std::optional<KernelEvent> Next(double now_ms);
  // Milliseconds until the next notification is due; nothing while waiting for the client or
  // after the end.
  std::optional<double> DueIn(double now_ms) const;

  // The client sent `bytes`: true when the recording holds it (its sequence byte aside).
  bool Sent(std::span<const uint8_t> bytes, double now_ms);
  bool waiting_for_client() const;
  bool finished() const { return cursor_ >= messages_.size(); }

 private:
  void SkipAnswered();

  std::vector<protocol::RecordedMessage> messages_;
  std::vector<bool> answered_;
  double speed_;
  size_t cursor_ = 0;
  bool started_ = false;
  // The recorded time that corresponds to `anchor_now_` on the caller's clock.
  double anchor_recorded_ = 0;
  double anchor_now_ = 0;
};

}  // namespace yilan::shell
