/*
 * Stands in for the real kernel during a replay: it hands the client the recording's channel,
 * reports each message the client sends to the timeline, and runs a window timer that takes due
 * notifications from the timeline and passes them to the deliver callback. Schedule sets the timer
 * again from the timeline's DueIn after every call that can change what is due: open, send, and
 * the script hooks. OnTimer delivers a batch and then reschedules. The script hooks forward to the
 * timeline, so a script runner can hold the replay at its points.
 */
#include "shell/replay_kernel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace yilan::shell {

namespace {

// The one timer id in use; OnTimer ignores any other id.
constexpr unsigned kStepTimer = 1;
// Notifications delivered per turn of the loop at most, so input and painting go on.
constexpr int kBatch = 500;

}  // namespace

ReplayKernel::ReplayKernel(ReplayTimeline timeline, host::Window& frame, Deliver deliver, Note note)
    : timeline_(std::move(timeline)),
      frame_(frame),
      deliver_(std::move(deliver)),
      note_(std::move(note)) {}

double ReplayKernel::NowMs() const {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool ReplayKernel::OpenChannel(const ConnectParams&, ChannelHandle& slot) {
  last_error_.clear();
  slot = 0;
  // A replay has one channel: a second open fails, and so does an open once the recording is used
  // up.
  if (timeline_.finished() || channel_ != 0) {
    last_error_ = "一般性错误";
    return false;
  }
  // Timers need a window, so a child window of the frame is created on the first open and kept for
  // later opens.
  if (!IsCreated() && !Create(&frame_, {}, host::WindowKind::kChild)) {
    last_error_ = "一般性错误";
    return false;
  }
  channel_ = timeline_.FirstChannel();
  slot = channel_;
  // The timeline ignores any Start after the first, so the pace is anchored at the first open.
  timeline_.Start(NowMs());
  Schedule();
  return true;
}

bool ReplayKernel::CloseChannel(ChannelHandle channel) {
  last_error_.clear();
  if (channel == 0 || channel != channel_) {
    last_error_ = "非法的通讯句柄";
    return false;
  }
  // As the kernel does: the window hears of the close and forgets the handle.
  channel_ = 0;
  KernelEvent closed;
  closed.channel = channel;
  closed.event = kEventClosed;
  // channel_ is already 0 here, so a handler that reacts to the close by calling CloseChannel or
  // ChannelSend gets the invalid-handle error.
  DeliverNow(closed);
  return true;
}

bool ReplayKernel::ChannelSend(ChannelHandle channel, std::span<const uint8_t> bytes) {
  last_error_.clear();
  if (channel == 0 || channel != channel_) {
    last_error_ = "非法的通讯句柄";
    return false;
  }
  // A message the recording does not hold still returns true to the client; only the note callback
  // hears of it.
  if (!timeline_.Sent(bytes, NowMs())) note_(UnansweredNote(bytes));
  // A matched request can release the records that waited behind it, so the timer is set again.
  Schedule();
  return true;
}

void ReplayKernel::ShutdownAll() {
  // Set first so that Schedule and OnTimer stop, and no timer is set while the close is delivered.
  shutting_down_ = true;
  KillTimer(kStepTimer);
  // The close event is delivered before the shutdown event, so listeners always see them in that
  // order.
  if (channel_ != 0) CloseChannel(channel_);
  KernelEvent done;
  done.event = kEventShutdownComplete;
  DeliverNow(done);
}

void ReplayKernel::FollowScript(bool follow) {
  timeline_.HoldAtScriptPoints(follow);
  // Turning holding off can make records due at once.
  if (channel_ != 0) Schedule();
}

ReplayKernel::PointState ReplayKernel::ScriptPoint(uint32_t ordinal) const {
  // A reached point wins over a client that went another way afterwards.
  if (timeline_.ReachedScriptPoint(ordinal)) return PointState::kReached;
  if (timeline_.went_another_way()) return PointState::kOtherWay;
  if (channel_ == 0 || shutting_down_ || !timeline_.started() || timeline_.waiting_for_client() ||
      timeline_.held_at_script_point())
    return PointState::kStalled;
  return PointState::kComing;
}

void ReplayKernel::PassScriptPoint(uint32_t ordinal) {
  timeline_.PassScriptPoint(ordinal, NowMs());
  if (channel_ != 0) Schedule();
}

std::string ReplayKernel::UnansweredNote(std::span<const uint8_t> bytes) {
  // The type is the first two bytes read as little-endian; for example 0x34 0x12 gives 0x1234. A
  // message shorter than two bytes reports 0.
  const unsigned type = bytes.size() >= 2 ? bytes[0] | (bytes[1] << 8) : 0;
  char text[64];
  std::snprintf(text, sizeof text, "回放: 请求 0x%04X 在记录中没有回答", type);
  return text;
}

void ReplayKernel::DeliverNow(const KernelEvent& event) {
  deliver_(event);
}

void ReplayKernel::Schedule() {
  if (!IsCreated() || shutting_down_) return;
  const std::optional<double> due = timeline_.DueIn(NowMs());
  if (!due) {
    KillTimer(kStepTimer);
    return;
  }
  // Rounding up keeps the timer from firing before the record is due. The clamp caps the delay at
  // one second: 2.3 ms becomes 3, and 5000 ms becomes 1000, after which OnTimer finds nothing due
  // and reschedules.
  SetTimer(kStepTimer, static_cast<unsigned>(std::clamp(std::ceil(*due), 0.0, 1000.0)));
}

void ReplayKernel::OnTimer(unsigned id) {
  if (id != kStepTimer) return;
  // Killed on every tick; Schedule sets it again with the delay that is right after this batch.
  KillTimer(kStepTimer);
  for (int i = 0; i < kBatch && channel_ != 0 && !shutting_down_; ++i) {
    std::optional<KernelEvent> e = timeline_.Next(NowMs());
    if (!e) break;
    // The recorded channel may have been reopened under another handle; the session knows
    // only the one it was given.
    if (e->channel != 0) e->channel = channel_;
    // A close or a failed open ends the channel, which stops this loop and leaves the timer unset.
    if (e->event == kEventClosed || e->event == kEventOpenFailed) channel_ = 0;
    DeliverNow(*e);
  }
  if (channel_ != 0) Schedule();
}

}  // namespace yilan::shell
