/*
 * Writes and reads the session recording file: an eight-byte header from RecordingHeader, then
 * records appended one by one with AppendRecordedMessage, each a 32-byte fixed part, the text, a
 * 32-bit data length and the data. ReadRecording walks the records in order, checks every length
 * against the bytes left before copying, and stops at the first fault, keeping the records before
 * it.
 */
#include "protocol/session_recording.h"

#include <algorithm>

#include "protocol/byte_reader.h"

namespace yilan::protocol {

namespace {

constexpr uint8_t kMagic[4] = {'Y', 'L', 'R', 'C'};
// kind, time, channel, event, status, value, flags, total, received, text length.
constexpr size_t kFixedSize = 1 + 4 * 4 + 4 + 1 + 4 + 4 + 2;

// Low byte first; PutU32 does the same for four bytes.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

std::vector<uint8_t> RecordingHeader() {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  PutU16(out, kRecordingVersion);
  // Two reserved bytes, always zero, bring the header to kRecordingHeaderSize (8).
  PutU16(out, 0);
  return out;
}

void AppendRecordedMessage(std::vector<uint8_t>& out, const RecordedMessage& m) {
  out.push_back(m.kind);
  PutU32(out, m.time_ms);
  PutU32(out, static_cast<uint32_t>(m.channel));
  PutU32(out, static_cast<uint32_t>(m.event));
  PutU32(out, static_cast<uint32_t>(m.status));
  PutU32(out, static_cast<uint32_t>(m.value));
  out.push_back(m.in_login ? 1 : 0);
  PutU32(out, m.total);
  PutU32(out, m.received);
  // The length field is 16 bits, so text beyond 65535 bytes is left out of the record.
  const size_t text = std::min<size_t>(m.text.size(), 0xFFFF);
  PutU16(out, static_cast<uint16_t>(text));
  out.insert(out.end(), m.text.begin(), m.text.begin() + static_cast<ptrdiff_t>(text));
  PutU32(out, static_cast<uint32_t>(m.data.size()));
  out.insert(out.end(), m.data.begin(), m.data.end());
}

RecordingContents ReadRecording(std::span<const uint8_t> bytes) {
  RecordingContents c;
  if (bytes.size() < kRecordingHeaderSize || !std::equal(kMagic, kMagic + 4, bytes.begin())) {
    c.error = "not a recorded session";
    return c;
  }
  const uint16_t version = LoadU16(bytes.data() + 4);
  // Both bounds are inclusive, so versions 1 and 2 are read.
  if (version < kRecordingOldestVersion || version > kRecordingVersion) {
    c.error = "version " + std::to_string(version) + " is not known";
    c.error_offset = 4;
    return c;
  }
  c.version = version;
  // Script points count up from 1 with no gap, so a replay can wait for each in turn.
  uint32_t last_point = 0;
  size_t at = kRecordingHeaderSize;
  // A file holding only the header yields no messages and no error.
  while (at < bytes.size()) {
    const size_t left = bytes.size() - at;
    const uint8_t* p = bytes.data() + at;
    if (left < kFixedSize) {
      c.error = "record cut short";
      break;
    }
    RecordedMessage m;
    // Script points exist from version 2 on, so a version 1 file containing kind 3 stops here.
    const bool known = p[0] == RecordedMessage::kNotification ||
                       p[0] == RecordedMessage::kRequest ||
                       (p[0] == RecordedMessage::kScriptPoint && version >= 2);
    if (!known) {
      c.error = "unknown record kind " + std::to_string(p[0]);
      break;
    }
    m.kind = static_cast<RecordedMessage::Kind>(p[0]);
    m.time_ms = LoadU32(p + 1);
    m.channel = static_cast<int32_t>(LoadU32(p + 5));
    m.event = static_cast<int32_t>(LoadU32(p + 9));
    m.status = static_cast<int32_t>(LoadU32(p + 13));
    m.value = static_cast<int32_t>(LoadU32(p + 17));
    // The flag byte must be 0 or 1; anything else marks the record as corrupt.
    if (p[21] > 1) {
      c.error = "bad flags " + std::to_string(p[21]);
      break;
    }
    if (m.kind == RecordedMessage::kScriptPoint) {
      if (static_cast<uint32_t>(m.value) != last_point + 1) {
        c.error =
            "script point " + std::to_string(static_cast<uint32_t>(m.value)) + " out of order";
        break;
      }
      last_point = static_cast<uint32_t>(m.value);
    }
    m.in_login = p[21] == 1;
    m.total = LoadU32(p + 22);
    m.received = LoadU32(p + 26);
    const size_t text = LoadU16(p + 30);
    // The data length follows the text; both must lie inside the file.
    if (left - kFixedSize < text + 4) {
      c.error = "record cut short";
      break;
    }
    const size_t data = LoadU32(p + kFixedSize + text);
    // Continuing the example, 40 - 32 - 3 - 4 = 1, so any data length above 1 is cut short.
    if (left - kFixedSize - text - 4 < data) {
      c.error = "record cut short";
      break;
    }
    m.text.assign(reinterpret_cast<const char*>(p + kFixedSize), text);
    m.data.assign(p + kFixedSize + text + 4, p + kFixedSize + text + 4 + data);
    c.messages.push_back(std::move(m));
    at += kFixedSize + text + 4 + data;
  }
  // at still marks the start of the failed record, because it only advances after a record is
  // kept.
  if (!c.error.empty()) c.error_offset = at;
  return c;
}

std::string RecordingErrorText(const RecordingContents& contents) {
  return "offset " + std::to_string(contents.error_offset) + ": " + contents.error;
}

}  // namespace yilan::protocol
