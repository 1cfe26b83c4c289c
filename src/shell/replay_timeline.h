// Showing a recorded session again: the notifications come back in their order and, scaled by
// the speed, at their pace. Where the client sent a message in the recording, the replay waits
// until the client sends the same message again, so its answers reach a client that asked for
// them; a message the recording does not hold is ignored. Where a script looked at the client
// (a script point), a replay run by a script keeps in step with it: nothing recorded after the
// point comes before the script has passed it.
#pragma once

#include <cstdint>
#include <map>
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
  // message of the client, for the script, or has ended).
  std::optional<KernelEvent> Next(double now_ms);
  // Milliseconds until the next notification is due; nothing while waiting for the client or
  // the script, or after the end.
  std::optional<double> DueIn(double now_ms) const;

  // The client sent `bytes`: true when the recording holds it (its sequence byte aside).
  bool Sent(std::span<const uint8_t> bytes, double now_ms);
  bool waiting_for_client() const;
  bool finished() const { return Pending() >= messages_.size(); }

  // Whether the timeline stops at each script point until the script passes it. Off at first:
  // a replay without a script goes through the points.
  void HoldAtScriptPoints(bool hold) { hold_ = hold; }
  bool held_at_script_point() const;
  // Everything recorded before point `ordinal` has been delivered or answered; true as well
  // when the recording has no such point (an older file, or a session without a script).
  bool ReachedScriptPoint(uint32_t ordinal) const;
  // The script passed its point `ordinal`: what follows it comes at the recorded pace from
  // `now_ms`.
  void PassScriptPoint(uint32_t ordinal, double now_ms);
  // While the replay waits for a recorded request, the client sent one of the same type that
  // the recording does not hold: it took another way than recorded, and the request waited
  // for may never come.
  bool went_another_way() const;

 private:
  // The first record not yet delivered, answered or passed.
  size_t Pending() const;
  bool Passable(size_t index) const;

  std::vector<protocol::RecordedMessage> messages_;
  std::vector<bool> answered_;
  std::map<uint32_t, size_t> points_;  // script point ordinal -> its record
  double speed_;
  size_t cursor_ = 0;
  bool started_ = false;
  bool hold_ = false;
  uint32_t passed_point_ = 0;
  // One past the request at which the client went another way, 0 when it did not.
  size_t other_way_at_ = 0;
  // The recorded time that corresponds to `anchor_now_` on the caller's clock.
  double anchor_recorded_ = 0;
  double anchor_now_ = 0;
};

}  // namespace yilan::shell
