// The kernel of a replayed session: the session's channel is the recorded one, and a timer feeds
// the recorded notifications to the frame through the same path as the real kernel's.
#pragma once

#include <functional>
#include <string>

#include "host/window.h"
#include "shell/kernel_port.h"
#include "shell/replay_timeline.h"

namespace yilan::shell {

class ReplayKernel : public host::Window, public KernelPort {
 public:
  using Deliver = std::function<void(const KernelEvent&)>;
  using Note = std::function<void(const std::string& utf8)>;

  ReplayKernel(ReplayTimeline timeline, host::Window& frame, Deliver deliver, Note note);

  bool OpenChannel(const ConnectParams& params, ChannelHandle& slot) override;
  bool CloseChannel(ChannelHandle channel) override;
  bool ChannelSend(ChannelHandle channel, std::span<const uint8_t> bytes) override;
  void ShutdownAll() override;
  std::string LastError() const override { return last_error_; }

  // A script runs the replay: the timeline stops at each recorded script point until the
  // script passes it (see ReplayTimeline).
  void FollowScript(bool follow);
  enum class PointState {
    kReached,   // everything recorded before the point has come
    kComing,    // the recording's time will bring it
    kStalled,   // waiting for a request of the client, or no channel open
    kOtherWay,  // stalled, and the client asked for something else than recorded
  };
  PointState ScriptPoint(uint32_t ordinal) const;
  void PassScriptPoint(uint32_t ordinal);

  // The note the status line shows for a message the recording does not answer.
  static std::string UnansweredNote(std::span<const uint8_t> bytes);

 protected:
  void OnTimer(unsigned id) override;

 private:
  double NowMs() const;
  void Schedule();
  void DeliverNow(const KernelEvent& event);

  ReplayTimeline timeline_;
  host::Window& frame_;
  Deliver deliver_;
  Note note_;
  ChannelHandle channel_ = 0;
  bool shutting_down_ = false;
  std::string last_error_;
};

}  // namespace yilan::shell
