/*
 * Walks a recording's records in order, using a cursor and an anchor that maps recorded times onto
 * the caller's clock. Pending skips the records that need no delivery, which are answered requests
 * and script points that are passed or not held; DueIn and Next use it to find the next
 * notification and when it is due. Sent marks matching requests as answered, and PassScriptPoint
 * raises the highest passed point. Both re-anchor the pace when the record they release is the one
 * the replay was stopped at. Nothing is due before Start.
 */
#include "shell/replay_timeline.h"

#include <algorithm>

namespace yilan::shell {

namespace {

using protocol::RecordedMessage;

// Requests are the same when they differ at most in the sequence byte (the third), which counts
// every request the client made and so differs once one more or one fewer was made.
bool SameRequest(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // Requests of different lengths never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i != 2 && a[i] != b[i]) return false;
  }
  return true;
}

bool SameType(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // Messages shorter than two bytes never share a type.
  return a.size() >= 2 && b.size() >= 2 && a[0] == b[0] && a[1] == b[1];
}

}  // namespace

ReplayTimeline::ReplayTimeline(std::vector<RecordedMessage> messages, double speed)
    : messages_(std::move(messages)), answered_(messages_.size(), false), speed_(speed) {
  for (size_t i = 0; i < messages_.size(); ++i) {
    // The ordinal is stored in the record's value. If an ordinal repeats, emplace keeps its first
    // record.
    if (messages_[i].kind == RecordedMessage::kScriptPoint)
      points_.emplace(static_cast<uint32_t>(messages_[i].value), i);
  }
}

void ReplayTimeline::Start(double now_ms) {
  // Later calls leave the anchor alone, so the pace is not reset.
  if (started_) return;
  started_ = true;
  anchor_now_ = now_ms;
  const size_t first = Pending();
  // Anchoring at the first record still to come means a recording whose first notification is at
  // 5000 ms delivers it at once instead of waiting five seconds.
  anchor_recorded_ = first < messages_.size() ? messages_[first].time_ms : 0;
}

ChannelHandle ReplayTimeline::FirstChannel() const {
  for (const RecordedMessage& m : messages_) {
    if (m.channel != 0) return m.channel;
  }
  // 1 is handed out when no record names a channel.
  return 1;
}

bool ReplayTimeline::Passable(size_t index) const {
  const RecordedMessage& m = messages_[index];
  // An unanswered request blocks everything recorded after it.
  if (m.kind == RecordedMessage::kRequest) return answered_[index];
  if (m.kind == RecordedMessage::kScriptPoint)
    return !hold_ || static_cast<uint32_t>(m.value) <= passed_point_;
  // Notifications are never skipped here; only Next moves past them.
  return false;
}

size_t ReplayTimeline::Pending() const {
  // Starts at the cursor, so a request answered ahead of time is skipped when it is reached.
  size_t i = cursor_;
  while (i < messages_.size() && Passable(i)) ++i;
  return i;
}

bool ReplayTimeline::waiting_for_client() const {
  const size_t i = Pending();
  return i < messages_.size() && messages_[i].kind == RecordedMessage::kRequest;
}

bool ReplayTimeline::held_at_script_point() const {
  const size_t i = Pending();
  return i < messages_.size() && messages_[i].kind == RecordedMessage::kScriptPoint;
}

std::optional<double> ReplayTimeline::DueIn(double now_ms) const {
  if (!started_ || finished() || waiting_for_client() || held_at_script_point())
    return std::nullopt;
  // Zero or negative speed: due at once.
  if (speed_ <= 0) return 0.0;
  // Recorded gap since the anchor, divided by the speed. For example, with the anchor at recorded
  // 1000 ms and now 50000, a record at 3000 and speed 2 is due at 51000.
  const double due = anchor_now_ + (messages_[Pending()].time_ms - anchor_recorded_) / speed_;
  return std::max(0.0, due - now_ms);
}

std::optional<KernelEvent> ReplayTimeline::Next(double now_ms) {
  const std::optional<double> due = DueIn(now_ms);
  if (!due || *due > 0) return std::nullopt;
  // Moves past the answered requests and passed points before the notification.
  cursor_ = Pending();
  const RecordedMessage& m = messages_[cursor_++];
  KernelEvent e;
  e.channel = m.channel;
  e.event = m.event;
  e.status = m.status;
  e.value = m.value;
  e.in_login = m.in_login;
  e.text = m.text;
  e.total = m.total;
  e.received = m.received;
  e.data = m.data;  // the timeline keeps the bytes while the event is delivered
  return e;
}

bool ReplayTimeline::Sent(std::span<const uint8_t> bytes, double now_ms) {
  const size_t waiting = Pending();
  // Searches from the cursor onwards, so a request can be answered before the replay reaches it;
  // each recorded request matches once.
  for (size_t i = cursor_; i < messages_.size(); ++i) {
    const RecordedMessage& m = messages_[i];
    if (m.kind != RecordedMessage::kRequest || answered_[i] || !SameRequest(m.data, bytes))
      continue;
    answered_[i] = true;
    // Re-anchors only when the match is the request the replay stopped at; an early answer leaves
    // the pace alone.
    if (i == waiting) {
      // The replay waited here: its pace starts again from now, not from when it stopped.
      anchor_now_ = now_ms;
      anchor_recorded_ = m.time_ms;
    }
    return true;
  }
  // Only a same-type message sent while the replay stops at a request counts. The index is stored
  // plus one, so that 0 means none.
  if (waiting_for_client() && SameType(messages_[waiting].data, bytes)) other_way_at_ = waiting + 1;
  return false;
}

bool ReplayTimeline::ReachedScriptPoint(uint32_t ordinal) const {
  const auto point = points_.find(ordinal);
  // Pending at or past the point's record means everything before it is delivered or passed.
  return point == points_.end() || Pending() >= point->second;
}

void ReplayTimeline::PassScriptPoint(uint32_t ordinal, double now_ms) {
  const size_t held = Pending();
  // The max keeps a lower ordinal passed later from holding points back again.
  passed_point_ = std::max(passed_point_, ordinal);
  if (held < messages_.size() && messages_[held].kind == RecordedMessage::kScriptPoint &&
      static_cast<uint32_t>(messages_[held].value) <= ordinal) {
    // The script may have come later than recorded: what follows keeps its recorded spacing.
    anchor_now_ = now_ms;
    anchor_recorded_ = messages_[held].time_ms;
  }
}

bool ReplayTimeline::went_another_way() const {
  // Holds only while the replay is still stopped at that same request; once it moves on, the flag
  // lapses.
  return other_way_at_ != 0 && other_way_at_ == Pending() + 1 && waiting_for_client();
}

}  // namespace yilan::shell
