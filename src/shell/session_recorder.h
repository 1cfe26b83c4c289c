// Recording a session: every notification the session receives and every message it sends,
// written to a file as they happen, so that the session can be shown again without a server.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "protocol/session_recording.h"
#include "shell/kernel_port.h"

namespace yilan::shell {

class SessionRecorder {
 public:
  SessionRecorder() = default;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;
  ~SessionRecorder() { Flush(); }
  // Opens `path` for writing (replacing it); false with `error` when it cannot be made.
  bool Open(const std::string& path, std::string& error);
  // Notifications whose meaning depends on an answer (texts asked for, socket errors) or that
  // come from the frame itself are not kept.
  void Notification(const KernelEvent& event);
  void Request(ChannelHandle channel, std::span<const uint8_t> bytes);
  // A script looked at the client for the `ordinal`th time (1 for the first).
  void ScriptPoint(uint32_t ordinal);
  void Flush();

 private:
  uint32_t Now() const;
  void Write(const protocol::RecordedMessage& message);

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::chrono::steady_clock::time_point start_;
  std::vector<uint8_t> buffer_;
};

// What the session talks to: the real kernel or a replay, with an optional recorder listening
// to what is sent.
class KernelTap : public KernelPort {
 public:
  explicit KernelTap(KernelPort& target) : target_(&target) {}
  void SetTarget(KernelPort& target) { target_ = &target; }
  void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

  bool OpenChannel(const ConnectParams& params, ChannelHandle& slot) override {
    return target_->OpenChannel(params, slot);
  }
  bool CloseChannel(ChannelHandle channel) override { return target_->CloseChannel(channel); }
  bool ChannelSend(ChannelHandle channel, std::span<const uint8_t> bytes) override {
    // Before the kernel sees it: its send notifications follow the request in the file.
    if (recorder_ != nullptr) recorder_->Request(channel, bytes);
    return target_->ChannelSend(channel, bytes);
  }
  void ShutdownAll() override { target_->ShutdownAll(); }
  std::string LastError() const override { return target_->LastError(); }

 private:
  KernelPort* target_;
  SessionRecorder* recorder_ = nullptr;
};

}  // namespace yilan::shell
