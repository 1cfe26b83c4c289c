// The replay's order: notifications at the recorded pace, a halt at each recorded request until
// the client makes it again, requests the recording does not hold left unanswered, and a
// scripted replay kept in step with the script at its recorded points.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/session_recording.h"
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

RecordedMessage Point(uint32_t time, uint32_t ordinal) {
  RecordedMessage m;
  m.kind = RecordedMessage::kScriptPoint;
  m.time_ms = time;
  m.value = static_cast<int32_t>(ordinal);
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

// Every event due by `now`, by its time of recording.
std::vector<uint32_t> Drain(ReplayTimeline& t, double now) {
  std::vector<uint32_t> out;
  while (auto e = t.Next(now)) out.push_back(static_cast<uint32_t>(e->value));
  return out;
}

// Events carry their recorded time as their value, so the order shows which came.
RecordedMessage Push(uint32_t time) {
  RecordedMessage m = Note(time, 32, {0x01, 0x05});
  m.value = static_cast<int32_t>(time);
  return m;
}

// A script dumps at 200 and at 400 while pushes keep coming; its request at 300 is answered
// at 350.
std::vector<RecordedMessage> ScriptedSession() {
  return {
      Push(100), Push(150),     Point(200, 1), Push(250), Request(300, {0x00, 0x03, 0x01, 0x00}),
      Push(350), Point(400, 2), Push(450)};
}

TEST(ReplayTimeline, AScriptedReplayHoldsWhatCameAfterEachPointUntilTheScriptPassesIt) {
  // However fast the replay and however slow the script, nothing recorded after a point comes
  // before the script got there.
  for (const double speed : {0.0, 1.0}) {
    SCOPED_TRACE(speed);
    ReplayTimeline t(ScriptedSession(), speed);
    t.HoldAtScriptPoints(true);
    t.Start(0);
    EXPECT_FALSE(t.ReachedScriptPoint(1));
    EXPECT_EQ(Drain(t, 100000), (std::vector<uint32_t>{100, 150}));
    EXPECT_TRUE(t.held_at_script_point());
    EXPECT_FALSE(t.DueIn(100000)) << "held: nothing to wait for by time";
    EXPECT_TRUE(t.ReachedScriptPoint(1));
    EXPECT_FALSE(t.ReachedScriptPoint(2));
    // The script comes late; what follows keeps its recorded spacing from then on.
    t.PassScriptPoint(1, 200000);
    EXPECT_EQ(t.DueIn(200000), speed > 0 ? 50.0 : 0.0);
    EXPECT_EQ(Drain(t, 200000 + 50), (std::vector<uint32_t>{250}));
    // The script's point 2 waits for the request recorded before it and for its answer.
    EXPECT_TRUE(t.waiting_for_client());
    EXPECT_FALSE(t.ReachedScriptPoint(2));
    EXPECT_TRUE(t.Sent(std::vector<uint8_t>{0x00, 0x03, 0x09, 0x00}, 300000));
    EXPECT_FALSE(t.ReachedScriptPoint(2));
    EXPECT_EQ(Drain(t, 400000), (std::vector<uint32_t>{350}));
    EXPECT_TRUE(t.ReachedScriptPoint(2));
    EXPECT_FALSE(t.finished());
    t.PassScriptPoint(2, 400000);
    EXPECT_EQ(Drain(t, 500000), (std::vector<uint32_t>{450}));
    EXPECT_TRUE(t.finished());
  }
}

TEST(ReplayTimeline, WithoutAScriptOrWithoutPointsTheReplayRunsAsBefore) {
  struct Case {
    const char* what;
    std::vector<RecordedMessage> messages;
    bool hold;
  };
  std::vector<RecordedMessage> unmarked;
  for (const RecordedMessage& m : ScriptedSession()) {
    if (m.kind != RecordedMessage::kScriptPoint) unmarked.push_back(m);
  }
  const std::vector<Case> cases = {
      {"points, no script", ScriptedSession(), false},
      {"a script, no points", unmarked, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayTimeline t(c.messages, 1.0);
    t.HoldAtScriptPoints(c.hold);
    t.Start(0);
    // A script on a recording without points finds each of its points reached at once.
    if (c.hold) {
      EXPECT_TRUE(t.ReachedScriptPoint(1));
    }
    EXPECT_EQ(Drain(t, 250), (std::vector<uint32_t>{100, 150, 250}));
    EXPECT_FALSE(t.held_at_script_point());
    EXPECT_TRUE(t.waiting_for_client());
    EXPECT_TRUE(t.Sent(std::vector<uint8_t>{0x00, 0x03, 0x01, 0x00}, 1000));
    EXPECT_EQ(Drain(t, 1150), (std::vector<uint32_t>{350, 450}));
    EXPECT_TRUE(t.finished());
  }
}

TEST(ReplayTimeline, AScriptThatStopsHoldingLetsTheRestThrough) {
  // The script ended before the recording's points did: the run goes on without it.
  ReplayTimeline t(ScriptedSession(), 0);
  t.HoldAtScriptPoints(true);
  t.Start(0);
  EXPECT_EQ(Drain(t, 0), (std::vector<uint32_t>{100, 150}));
  t.HoldAtScriptPoints(false);
  EXPECT_EQ(Drain(t, 0), (std::vector<uint32_t>{250}));
}

TEST(ReplayTimeline, AClientThatAsksForSomethingElseOfTheSameTypeWentAnotherWay) {
  ReplayTimeline t(ScriptedSession(), 0);
  t.HoldAtScriptPoints(true);
  t.Start(0);
  Drain(t, 0);
  t.PassScriptPoint(1, 0);
  Drain(t, 0);
  ASSERT_TRUE(t.waiting_for_client());
  // Another type is not taken for the request waited for; the same type with other contents is.
  EXPECT_FALSE(t.Sent(std::vector<uint8_t>{0x00, 0x04, 0x01, 0x00}, 0));
  EXPECT_FALSE(t.went_another_way());
  EXPECT_FALSE(t.Sent(std::vector<uint8_t>{0x00, 0x03, 0x01, 0x01}, 0));
  EXPECT_TRUE(t.went_another_way());
  // It may still come back to the recording.
  EXPECT_TRUE(t.Sent(std::vector<uint8_t>{0x00, 0x03, 0x01, 0x00}, 0));
  EXPECT_FALSE(t.went_another_way());
}

TEST(ReplayTimeline, AFileOfTheFirstVersionStillReplays) {
  // The first version had no script points; its file differs only in the version number.
  std::vector<uint8_t> bytes = yilan::protocol::RecordingHeader();
  bytes[4] = 1;
  std::vector<RecordedMessage> unmarked;
  for (const RecordedMessage& m : ScriptedSession()) {
    if (m.kind == RecordedMessage::kScriptPoint) continue;
    unmarked.push_back(m);
    yilan::protocol::AppendRecordedMessage(bytes, m);
  }
  yilan::protocol::RecordingContents contents = yilan::protocol::ReadRecording(bytes);
  ASSERT_EQ(contents.error, "");
  EXPECT_EQ(contents.version, 1);
  EXPECT_EQ(contents.messages, unmarked);
  ReplayTimeline t(std::move(contents.messages), 0);
  t.HoldAtScriptPoints(true);
  t.Start(0);
  EXPECT_TRUE(t.ReachedScriptPoint(1));
  EXPECT_EQ(Drain(t, 0), (std::vector<uint32_t>{100, 150, 250}));
}

}  // namespace
