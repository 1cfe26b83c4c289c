#include "shell/replay_timeline.h"

#include <algorithm>

namespace yilan::shell {

namespace {

using protocol::RecordedMessage;

// Requests are the same when they differ at most in the sequence byte (the third), which counts
// every request the client made and so differs once one more or one fewer was made.
bool SameRequest(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i != 2 && a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

ReplayTimeline::ReplayTimeline(std::vector<RecordedMessage> messages, double speed)
    : messages_(std::move(messages)), answered_(messages_.size(), false), speed_(speed) {}

void ReplayTimeline::Start(double now_ms) {
  if (started_) return;
  started_ = true;
  anchor_now_ = now_ms;
  anchor_recorded_ = cursor_ < messages_.size() ? messages_[cursor_].time_ms : 0;
}

ChannelHandle ReplayTimeline::FirstChannel() const {
  for (const RecordedMessage& m : messages_) {
    if (m.channel != 0) return m.channel;
  }
  return 1;
}

void ReplayTimeline::SkipAnswered() {
  while (cursor_ < messages_.size() && messages_[cursor_].kind == RecordedMessage::kRequest &&
         answered_[cursor_]) {
    ++cursor_;
  }
}

bool ReplayTimeline::waiting_for_client() const {
  return cursor_ < messages_.size() && messages_[cursor_].kind == RecordedMessage::kRequest &&
         !answered_[cursor_];
}

std::optional<double> ReplayTimeline::DueIn(double now_ms) const {
  if (!started_ || finished() || waiting_for_client()) return std::nullopt;
  if (speed_ <= 0) return 0.0;
  const double due = anchor_now_ + (messages_[cursor_].time_ms - anchor_recorded_) / speed_;
  return std::max(0.0, due - now_ms);
}

std::optional<KernelEvent> ReplayTimeline::Next(double now_ms) {
  SkipAnswered();
  const std::optional<double> due = DueIn(now_ms);
  if (!due || *due > 0) return std::nullopt;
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
  SkipAnswered();
  return e;
}

bool ReplayTimeline::Sent(std::span<const uint8_t> bytes, double now_ms) {
  for (size_t i = cursor_; i < messages_.size(); ++i) {
    const RecordedMessage& m = messages_[i];
    if (m.kind != RecordedMessage::kRequest || answered_[i] || !SameRequest(m.data, bytes))
      continue;
    answered_[i] = true;
    if (i == cursor_) {
      // The replay waited here: its pace starts again from now, not from when it stopped.
      anchor_now_ = now_ms;
      anchor_recorded_ = m.time_ms;
      SkipAnswered();
    }
    return true;
  }
  return false;
}

}  // namespace yilan::shell
