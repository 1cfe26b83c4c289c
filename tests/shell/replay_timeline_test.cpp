// The replay's order: notifications at the recorded pace, a halt at each recorded request until
// the client makes it again, and requests the recording does not hold left unanswered.
#include <gtest/gtest.h>

#include <vector>

#include "shell/replay_timeline.h"

namespace {

using yilan::protocol::RecordedMessage;
using yilan::shell::ReplayTimeline;

RecordedMessage Note(uint32_t time, int event, std::vector<uint8_t> data = {}) {
  RecordedMessage m;
  m.time_ms = time;
  m.channel = 4;
  m.event = event;
  m.status = data.empty() ? 0 : 4;
  m.data = std::move(data);
  return m;
}

RecordedMessage Request(uint32_t time, std::vector<uint8_t> bytes) {
  RecordedMessage m;
  m.kind = RecordedMessage::kRequest;
  m.time_ms = time;
  m.channel = 4;
  m.data = std::move(bytes);
  return m;
}

// Login at 100, the client asks for A (sequence 1) at 200 and B at 300, their answers follow.
std::vector<RecordedMessage> Session() {
  return {Note(100, 4),
          Request(200, {0x00, 0x03, 0x01, 0x00}),
          Note(250, 32, {0x00, 0x03}),
          Request(300, {0x01, 0x05, 0x02, 0x00}),
          Note(310, 32, {0x01, 0x05}),
          Note(900, 8)};
}

TEST(ReplayTimeline, NotificationsComeAtTheScaledPaceAndWaitForEachRecordedRequest) {
  ReplayTimeline t(Session(), 2.0);
  EXPECT_FALSE(t.Next(0));  // not started
  t.Start(1000);
  EXPECT_EQ(t.FirstChannel(), 4);
  ASSERT_TRUE(t.Next(1000));
  EXPECT_TRUE(t.waiting_for_client());
  EXPECT_FALSE(t.Next(5000)) << "the answer must wait for its request";
  // The same request with another sequence byte; the pace starts again from now.
  EXPECT_TRUE(t.Sent(std::vector<uint8_t>{0x00, 0x03, 0x07, 0x00}, 6000));
  EXPECT_EQ(t.DueIn(6000), 25.0);  // 50 recorded ms at twice the speed
  EXPECT_FALSE(t.Next(6024));
  const auto answer = t.Next(6025);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->event, 32);
  EXPECT_EQ(std::vector<uint8_t>(answer->data.begin(), answer->data.end()),
            (std::vector<uint8_t>{0x00, 0x03}));
  EXPECT_TRUE(t.waiting_for_client());
}

TEST(ReplayTimeline, RequestsTheRecordingDoesNotHoldAreRefusedAndEarlyOnesAreNotWaitedFor) {
  ReplayTimeline t(Session(), 0);
  t.Start(0);
  ASSERT_TRUE(t.Next(0));
  struct Case {
    std::vector<uint8_t> bytes;
    bool held;
  };
  const std::vector<Case> cases = {
      {{0x00, 0x03, 0x01}, false},        // shorter
      {{0x00, 0x04, 0x01, 0x00}, false},  // another type
      {{0x01, 0x05, 0x02, 0x00}, true},   // B, before A
      {{0x01, 0x05, 0x02, 0x00}, false},  // B again: answered once only
  };
  for (const Case& c : cases) EXPECT_EQ(t.Sent(c.bytes, 0), c.held);
  EXPECT_TRUE(t.waiting_for_client());
  EXPECT_TRUE(t.Sent(std::vector<uint8_t>{0x00, 0x03, 0x01, 0x00}, 0));
  // As fast as possible: A's answer, then B's without a halt, then the close.
  std::vector<int> events;
  while (auto e = t.Next(0)) events.push_back(e->event);
  EXPECT_EQ(events, (std::vector<int>{32, 32, 8}));
  EXPECT_TRUE(t.finished());
  EXPECT_FALSE(t.Sent(std::vector<uint8_t>{0x00, 0x03, 0x01, 0x00}, 0));
}

}  // namespace
