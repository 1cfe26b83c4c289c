// Recorded sessions: what is written reads back the same, and a damaged file keeps the records
// before the fault and names the offset where it begins.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/session_recording.h"

namespace {

using yilan::protocol::RecordedMessage;

std::vector<RecordedMessage> Sample() {
  RecordedMessage login;
  login.time_ms = 5;
  login.channel = 7;
  login.event = 4;
  login.value = -1;
  RecordedMessage request;
  request.kind = RecordedMessage::kRequest;
  request.time_ms = 9;
  request.channel = 7;
  request.data = {0x00, 0x03, 0x01, 0x00, 0x01, 0x00};
  RecordedMessage reply;
  reply.time_ms = 12;
  reply.channel = 7;
  reply.event = 32;
  reply.status = 4;
  reply.total = 3;
  reply.received = 3;
  reply.in_login = false;
  reply.text = "连接断开";
  reply.data = {0xFD, 0xFD, 0xFD};
  RecordedMessage point;
  point.kind = RecordedMessage::kScriptPoint;
  point.time_ms = 14;
  point.value = 1;
  return {login, request, reply, point};
}

std::vector<uint8_t> Encode(const std::vector<RecordedMessage>& messages) {
  std::vector<uint8_t> bytes = yilan::protocol::RecordingHeader();
  for (const RecordedMessage& m : messages) yilan::protocol::AppendRecordedMessage(bytes, m);
  return bytes;
}

TEST(SessionRecording, WhatIsWrittenReadsBackTheSame) {
  const auto contents = yilan::protocol::ReadRecording(Encode(Sample()));
  EXPECT_EQ(contents.error, "");
  EXPECT_EQ(contents.version, yilan::protocol::kRecordingVersion);
  EXPECT_EQ(contents.messages, Sample());
}

TEST(SessionRecording, DamageIsReportedAtTheOffsetOfTheFaultyPart) {
  const std::vector<uint8_t> good = Encode(Sample());
  // The header, then the first record: 32 fixed bytes and an empty data length.
  const size_t second = 8 + 36;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t kept;
    size_t offset;
    const char* error;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, 0, 0, "not a recorded session"});
  std::vector<uint8_t> magic = good;
  magic[0] = 'X';
  cases.push_back({"foreign", magic, 0, 0, "not a recorded session"});
  std::vector<uint8_t> version = good;
  version[4] = 3;
  cases.push_back({"newer version", version, 0, 4, "version 3 is not known"});
  version[4] = 0;
  cases.push_back({"version 0", version, 0, 4, "version 0 is not known"});
  // The script point is the last record: 36 bytes, no text, no data.
  const size_t point = good.size() - 36;
  cases.push_back({"cut in the last data",
                   {good.begin(), good.begin() + static_cast<ptrdiff_t>(point) - 1},
                   2,
                   point - (36 + 12 + 3),
                   "record cut short"});
  // The first version had no script points.
  std::vector<uint8_t> old = good;
  old[4] = 1;
  cases.push_back({"script point in version 1", old, 3, point, "unknown record kind 3"});
  // Points count up from 1 without a gap, so a replay can wait for each in turn.
  for (const uint8_t ordinal : {0, 2}) {
    std::vector<uint8_t> order = good;
    order[point + 17] = ordinal;
    cases.push_back({"script point out of order", order, 3, point,
                     ordinal == 0 ? "script point 0 out of order" : "script point 2 out of order"});
  }
  std::vector<uint8_t> kind = good;
  kind[second] = 9;
  cases.push_back({"unknown kind", kind, 1, second, "unknown record kind 9"});
  // A data length far past the end must not be believed.
  std::vector<uint8_t> huge = good;
  huge[second + 32] = 0xFF;
  huge[second + 35] = 0x7F;
  cases.push_back({"data length past the end", huge, 1, second, "record cut short"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto contents = yilan::protocol::ReadRecording(c.bytes);
    EXPECT_EQ(contents.error, c.error);
    EXPECT_EQ(contents.error_offset, c.offset);
    EXPECT_EQ(contents.messages.size(), c.kept);
  }
}

}  // namespace
