/*
 * Writes a session recording. Open creates the file and puts the recording header on disk;
 * Notification, Request and ScriptPoint each append one RecordedMessage, stamped with milliseconds
 * since Open, to an in-memory buffer. Write does nothing without an open file and writes the
 * buffer out once it holds 64 KiB or more.
 */
#include "shell/session_recorder.h"

#include <cerrno>
#include <cstring>

namespace yilan::shell {

bool SessionRecorder::Open(const std::string& path, std::string& error) {
  file_.reset(std::fopen(path.c_str(), "wb"));
  if (!file_) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  start_ = std::chrono::steady_clock::now();
  buffer_ = protocol::RecordingHeader();
  Flush();
  return true;
}

uint32_t SessionRecorder::Now() const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count();
  // Cutting to 32 bits wraps the stamp after 2^32 ms, about 49.7 days of recording.
  return static_cast<uint32_t>(ms);
}

void SessionRecorder::Notification(const KernelEvent& event) {
  // Ask-text, socket-error and pump events are never recorded.
  switch (event.event) {
    case kEventAskText:
    case kEventSocketError:
    case kEventPump:
      return;
    default:
      break;
  }
  protocol::RecordedMessage m;
  m.kind = protocol::RecordedMessage::kNotification;
  m.time_ms = Now();
  m.channel = event.channel;
  m.event = event.event;
  m.status = event.status;
  m.value = event.value;
  m.in_login = event.in_login;
  m.total = event.total;
  m.received = event.received;
  m.text = event.text;
  // Only a complete message's bytes matter to the pages; progress carries its counts.
  if (event.event == kEventData && event.status == kDataComplete)
    m.data.assign(event.data.begin(), event.data.end());
  Write(m);
}

void SessionRecorder::Request(ChannelHandle channel, std::span<const uint8_t> bytes) {
  protocol::RecordedMessage m;
  m.kind = protocol::RecordedMessage::kRequest;
  m.time_ms = Now();
  m.channel = channel;
  m.data.assign(bytes.begin(), bytes.end());
  Write(m);
}

void SessionRecorder::ScriptPoint(uint32_t ordinal) {
  protocol::RecordedMessage m;
  m.kind = protocol::RecordedMessage::kScriptPoint;
  m.time_ms = Now();
  // The ordinal travels in the value field.
  m.value = static_cast<int32_t>(ordinal);
  Write(m);
}

void SessionRecorder::Write(const protocol::RecordedMessage& message) {
  if (!file_) return;
  protocol::AppendRecordedMessage(buffer_, message);
  // A few writes a second at most; a cut-off run keeps all but the last buffer.
  if (buffer_.size() >= 64 * 1024) Flush();
}

void SessionRecorder::Flush() {
  if (!file_ || buffer_.empty()) return;
  // Only buffered bytes are written and the buffer is then emptied, so each flush writes a fresh
  // chunk.
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get());
  std::fflush(file_.get());
  buffer_.clear();
}

}  // namespace yilan::shell
