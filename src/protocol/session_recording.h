// The file a recorded session is kept in: what the connection kernel delivered (notifications
// with their data) and what the client sent, each with its time since the recording began.
// The layout is described in docs/recording-format.md; the reader trusts nothing in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace yilan::protocol {

// Version 2 added the script's points; version 1 files are read as well.
inline constexpr uint16_t kRecordingVersion = 2;
inline constexpr uint16_t kRecordingOldestVersion = 1;
inline constexpr size_t kRecordingHeaderSize = 8;

struct RecordedMessage {
  enum Kind : uint8_t {
    kNotification = 1,  // a kernel notification as the session received it
    kRequest = 2,       // a message the client sent (`data`), on `channel`
    // A point where a script looked at the client (a dump, an export, a picture): `value` is
    // its ordinal, 1 for the first. A replay keeps the script and the notifications in step
    // at these points.
    kScriptPoint = 3,
  };
  Kind kind = kNotification;
  uint32_t time_ms = 0;
  int32_t channel = 0;
  int32_t event = 0;
  int32_t status = 0;
  int32_t value = 0;
  bool in_login = false;
  uint32_t total = 0;
  uint32_t received = 0;
  std::string text;  // UTF-8
  std::vector<uint8_t> data;

  friend bool operator==(const RecordedMessage&, const RecordedMessage&) = default;
};

// "YLRC", the version and two reserved bytes.
std::vector<uint8_t> RecordingHeader();
// Appends one record.
void AppendRecordedMessage(std::vector<uint8_t>& out, const RecordedMessage& message);

struct RecordingContents {
  uint16_t version = 0;                   // of the file, once its header was read
  std::vector<RecordedMessage> messages;  // every record read before an error
  std::string error;                      // empty when the whole file was read
  size_t error_offset = 0;                // where the faulty header or record begins
};

// Reads a whole recording. A truncated or corrupt file keeps the records before the fault and
// says where it is; nothing is read or allocated past the bytes given.
RecordingContents ReadRecording(std::span<const uint8_t> bytes);

// "offset N: what was wrong", for messages.
std::string RecordingErrorText(const RecordingContents& contents);

}  // namespace yilan::protocol
