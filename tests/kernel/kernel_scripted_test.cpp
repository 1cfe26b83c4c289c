// The kernel on scripted sockets: failure paths and notifications that call back into the
// kernel, each asserted as the exact order of events the window sees. Nothing waits: every
// socket notice is a direct call.
#include <functional>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel_harness.h"
#include "scripted_socket.h"

namespace yilan::kernel::testing {
namespace {

using Trace = std::vector<std::string>;

// "2048", "1", "4", "32/1", "64/4", "4096", "8", "8/error", "2", "2/login", "16".
std::string Describe(const Event& e) {
  std::string s = std::to_string(e.event);
  if (e.event == kClxReceive || e.event == kClxSend) s += "/" + std::to_string(e.word12);
  if (e.event == kClxClosed && e.word12 == 1) s += "/error";
  if (e.event == kClxOpenFailed && e.word16 == 1) s += "/login";
  return s;
}

Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

constexpr int kMainPort = 9000;

// A kernel on scripted sockets with a recording window; the tables drive it.
class Rig {
 public:
  Rig() : settings_(kMainPort), kernel_(settings_.store(), net_.Factory()) {
    kernel_.KernelStartup(&window_);
  }

  Trace Events() const {
    Trace out;
    for (const Event& e : window_.events) out.push_back(Describe(e));
    return out;
  }
  bool Open() {
    slot_ = -1;
    return kernel_.OpenChannel(Request(window_, slot_));
  }
  void AcceptLogin() { net_.Arrive(EncodeFrame(BuildLoginReply(LoginReply{}))); }
  // Open, connected, logged in; the events so far are cleared.
  void OpenAndLogIn() {
    ASSERT_TRUE(Open());
    net_.Connected(true);
    AcceptLogin();
    ASSERT_TRUE(kernel_.IsOpen(slot_));
    window_.events.clear();
  }
  bool Send(std::string_view text) {
    const Bytes b = Text(text);
    return kernel_.ChannelSend(slot_, b.data(), b.size());
  }
  void StoreDynamicAddresses(std::string_view list) {
    kernel::StoreDynamicAddresses(settings_.store(), "测试主站", "HQ_SERVER", list);
  }

  ScriptedNet net_;
  TempSettings settings_;
  RecordingWindow window_;
  Kernel kernel_;
  ChannelHandle slot_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Failures

TEST(ScriptedKernel, FailuresEndInTheirEvents) {
  struct Case {
    const char* name;
    bool log_in;  // start from an open channel; otherwise from OpenChannel
    std::function<void(Rig&)> act;
    Trace expected;
    bool open_after;
  } cases[] = {
      {"send failure",
       true,
       [](Rig& t) {
         t.net_.Last().send_plan = {host::StreamSocket::kError};
         EXPECT_TRUE(t.Send("request"));
       },
       {"64/1", "64/8", "4096", "8/error"},
       false},
      {"send failure of the login message",
       false,
       [](Rig& t) {
         t.net_.Last().send_plan = {host::StreamSocket::kError};
         t.net_.Connected(true);
       },
       {"2048", "1", "4096", "2/login"},
       false},
      {"receive error when open",
       true,
       [](Rig& t) { t.net_.ReceiveError(); },
       {"4096", "8/error"},
       false},
      {"receive error during the login",
       false,
       [](Rig& t) {
         t.net_.Connected(true);
         t.net_.ReceiveError();
       },
       {"2048", "1", "4096", "2/login"},
       false},
      {"peer closes an open channel",
       true,
       [](Rig& t) { t.net_.PeerClosed(); },
       {"4096", "8/error"},
       false},
      {"would-block at once, then resumed",
       true,
       [](Rig& t) {
         t.net_.Last().sent.clear();
         t.net_.Last().send_plan = {host::StreamSocket::kWouldBlock};
         EXPECT_TRUE(t.Send("request"));
         EXPECT_TRUE(t.net_.Last().sent.empty());
         t.net_.Writable();
         EXPECT_EQ(t.net_.Last().sent, EncodeFrame(Text("request")));
       },
       {"64/1", "64/4"},
       true},
      {"would-block after a part, then resumed",
       true,
       [](Rig& t) {
         t.net_.Last().sent.clear();
         t.net_.Last().send_plan = {1000, host::StreamSocket::kWouldBlock};
         const std::string big(3000, 'q');
         EXPECT_TRUE(t.Send(big));
         EXPECT_EQ(t.net_.Last().sent.size(), 1000u);
         t.net_.Writable();
         EXPECT_EQ(t.net_.Last().sent, EncodeFrame(Text(big)));
       },
       {"64/1", "64/2", "64/4"},
       true},
      {"connect refused without stored addresses",
       false,
       [](Rig& t) { t.net_.Connected(false); },
       {"2048", "2"},
       false},
      {"connect refused, the stored address logs in",
       false,
       [](Rig& t) {
         t.StoreDynamicAddresses("10.0.0.2:9002");
         t.net_.Connected(false);
         EXPECT_EQ(t.net_.Targets(), (std::vector<std::string>{"127.0.0.1:9000", "10.0.0.2:9002"}));
         t.net_.Connected(true);
         t.AcceptLogin();
       },
       {"2048", "1", "4"},
       true},
  };
  Rig t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.window_.events.clear();
    t.net_.lines.clear();
    if (c.log_in) {
      t.OpenAndLogIn();
    } else {
      ASSERT_TRUE(t.Open());
    }
    c.act(t);
    EXPECT_EQ(t.Events(), c.expected);
    EXPECT_EQ(t.kernel_.IsOpen(t.slot_), c.open_after);
    // Whatever happened, the window's handle is gone or valid, never dangling.
    if (!c.open_after) {
      EXPECT_EQ(t.kernel_.ChannelCount(), 0u);
      EXPECT_FALSE(t.kernel_.CloseChannel(t.slot_));
    } else {
      EXPECT_TRUE(t.kernel_.CloseChannel(t.slot_));
      EXPECT_EQ(t.Events().back(), "8");
    }
    t.StoreDynamicAddresses("");
  }
}

// The window answers 1 to event 4096: the next stored address is tried, with its port when the
// text after ':' is a port, and no address is tried twice however it is written. The retry
// fails to connect, which ends the channel once the list is used up.
TEST(ScriptedKernel, RetryAfterASocketErrorTakesEachAddressFormOnce) {
  struct Case {
    const char* stored;
    std::vector<std::string> targets;
  } cases[] = {
      {"h", {"127.0.0.1:9000", "h:9000"}},
      {"h:", {"127.0.0.1:9000", "h:9000"}},
      {"h:x", {"127.0.0.1:9000", "h:9000"}},
      {"h:70000", {"127.0.0.1:9000", "h:9000"}},
      {"h:8123", {"127.0.0.1:9000", "h:8123"}},
      {"h:x|k:8123|h:x", {"127.0.0.1:9000", "h:9000", "k:8123"}},
      {"", {"127.0.0.1:9000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ScriptedNet net;
    TempSettings settings(kMainPort);
    kernel::StoreDynamicAddresses(settings.store(), "测试主站", "HQ_SERVER", c.stored);
    RecordingWindow window;
    window.retry_answer = 1;
    Kernel kernel(settings.store(), net.Factory());
    kernel.KernelStartup(&window);
    ChannelHandle slot = 0;
    ASSERT_TRUE(kernel.OpenChannel(Request(window, slot)));
    net.Connected(true);
    net.Arrive(EncodeFrame(BuildLoginReply(LoginReply{})));
    ASSERT_TRUE(kernel.IsOpen(slot));
    window.events.clear();

    net.ReceiveError();
    // Each retry's connect fails; a kernel that picked an address again would go on forever.
    for (int i = 0; i < 10 && net.LastAlive(); ++i) net.Connected(false);
    EXPECT_EQ(net.Targets(), c.targets);
    Trace trace;
    for (const Event& e : window.events) trace.push_back(Describe(e));
    // A retry is silent: no event 8 for the lost channel, event 2 once nothing is left.
    const Trace expected = c.targets.size() == 1 ? Trace{"4096", "8/error"} : Trace{"4096", "2"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(kernel.ChannelCount(), 0u);
  }
}

// A connect that fails goes on to the next stored address without asking the window, just as
// a login refused with "try another address" does; a fixed address never moves.
TEST(ScriptedKernel, FailedConnectTriesTheNextStoredAddress) {
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    ScriptedNet net;
    TempSettings settings(kMainPort);
    kernel::StoreDynamicAddresses(settings.store(), "测试主站", "HQ_SERVER", "a:1|b:2");
    RecordingWindow window;
    Kernel kernel(settings.store(), net.Factory());
    kernel.KernelStartup(&window);
    ChannelHandle slot = 0;
    ConnectRequest r = Request(window, slot);
    r.fixed_address = fixed ? 1 : 0;
    ASSERT_TRUE(kernel.OpenChannel(r));
    net.Connected(false);
    if (fixed) {
      EXPECT_EQ(net.Targets(), std::vector<std::string>{"127.0.0.1:9000"});
      EXPECT_EQ(window.Kinds(), (std::vector<int32_t>{kClxAskText, kClxOpenFailed}));
      continue;
    }
    net.Connected(false);
    net.Connected(true);
    net.Arrive(EncodeFrame(BuildLoginReply(LoginReply{})));
    EXPECT_EQ(net.Targets(), (std::vector<std::string>{"127.0.0.1:9000", "a:1", "b:2"}));
    EXPECT_EQ(window.Kinds(), (std::vector<int32_t>{kClxAskText, kClxConnected, kClxLoggedIn}));
    EXPECT_TRUE(kernel.IsOpen(slot));
  }
}

// ---------------------------------------------------------------------------------------------
// Re-entrancy

enum class Action { kClose, kSend, kShutdown };

struct Scenario {
  const char* name;
  int32_t event;
  int32_t status;  // for events 32 and 64; -1 for any
  bool log_in;     // run from an open channel with the events cleared
  std::function<void(Rig&)> drive;
};

// Runs `drive`; at the first notification of the scenario's kind the window does `action` on
// the channel from inside it.
class Reentrancy : public Rig {
 public:
  Trace Run(const Scenario& s, Action action) {
    bool acted = false;
    window_.on_event = [&](ClxNotification& n) {
      if (acted || n.event != s.event || (s.status >= 0 && n.word12 != s.status)) return;
      acted = true;
      switch (action) {
        case Action::kClose:
          accepted = kernel_.CloseChannel(slot_);
          break;
        case Action::kSend: {
          const Bytes b = Text("inner");
          accepted = kernel_.ChannelSend(slot_, b.data(), b.size());
          break;
        }
        case Action::kShutdown:
          kernel_.ShutdownAll(&window_);
          break;
      }
    };
    if (s.log_in) OpenAndLogIn();
    s.drive(*this);
    EXPECT_TRUE(acted) << "the scenario never sent its notification";
    window_.on_event = nullptr;
    return Events();
  }

  bool accepted = false;  // what CloseChannel or ChannelSend returned
};

Bytes Frames(std::initializer_list<std::string_view> payloads) {
  Bytes out;
  for (std::string_view p : payloads) AppendFrame(out, Text(p));
  return out;
}

const Scenario kOpening = {"2048", kClxAskText, -1, false, [](Rig& t) {
                             t.Open();
                             t.net_.Connected(true);
                             t.AcceptLogin();
                           }};
const Scenario kConnected = {"1", kClxConnected, -1, false, kOpening.drive};
const Scenario kLoggedIn = {"4", kClxLoggedIn, -1, false, kOpening.drive};
const Scenario kOpenFailed = {"2", kClxOpenFailed, -1, false, [](Rig& t) {
                                t.Open();
                                t.net_.Connected(false);
                              }};
// Two whole messages in one read.
const auto kTwoMessages = [](Rig& t) { t.net_.Arrive(Frames({"one", "two"})); };
// A message in two reads.
const auto kInTwoReads = [](Rig& t) {
  const Bytes frame = Frames({"0123456789"});
  t.net_.Arrive(Bytes(frame.begin(), frame.begin() + 15));
  t.net_.Arrive(Bytes(frame.begin() + 15, frame.end()));
};
// A message cut short by the next one.
const auto kCutShort = [](Rig& t) {
  const Bytes frame = Frames({"0123456789"});
  t.net_.Arrive(Bytes(frame.begin(), frame.begin() + 15));
  t.net_.Arrive(Frames({"two"}));
};
const auto kSendAll = [](Rig& t) { t.Send("outer"); };

TEST(ScriptedKernel, EveryNotificationKindTakesCloseSendAndShutdown) {
  const Scenario kReceiveError = {"4096", kClxSocketError, -1, true,
                                  [](Rig& t) { t.net_.ReceiveError(); }};
  struct Case {
    Scenario scenario;
    Trace close, send, shutdown;
    // Whether CloseChannel and ChannelSend accept the call from inside the notification.
    bool close_accepted, send_accepted;
  } cases[] = {
      // A close during the question for the login text: the channel never starts and no event
      // follows; OpenChannel fails. A shutdown then completes at once.
      {kOpening, {"2048"}, {"2048", "1", "4"}, {"2048", "16"}, true, false},
      {kConnected, {"2048", "1", "2"}, {"2048", "1", "4"}, {"2048", "1", "2", "16"}, true, false},
      {kLoggedIn,
       {"2048", "1", "4", "8"},
       {"2048", "1", "4", "64/1", "64/4"},
       {"2048", "1", "4", "8/error", "16"},
       true,
       true},
      {{"32 begun", kClxReceive, kRecvBegun, true, kTwoMessages},
       {"32/1", "8"},
       {"32/1", "64/1", "64/4", "32/4", "32/1", "32/4"},
       {"32/1", "8/error", "16"},
       true,
       true},
      {{"32 more", kClxReceive, kRecvMore, true, kInTwoReads},
       {"32/1", "32/2", "8"},
       {"32/1", "32/2", "64/1", "64/4", "32/4"},
       {"32/1", "32/2", "8/error", "16"},
       true,
       true},
      {{"32 complete", kClxReceive, kRecvComplete, true, kTwoMessages},
       {"32/1", "32/4", "8"},
       {"32/1", "32/4", "64/1", "64/4", "32/1", "32/4"},
       {"32/1", "32/4", "8/error", "16"},
       true,
       true},
      {{"32 abandoned", kClxReceive, kRecvAbandoned, true, kCutShort},
       {"32/1", "32/2", "32/16", "8"},
       {"32/1", "32/2", "32/16", "64/1", "64/4", "32/1", "32/4"},
       {"32/1", "32/2", "32/16", "8/error", "16"},
       true,
       true},
      // The inner message replaces the outer one before it is written.
      {{"64 queued", kClxSend, kSendQueued, true, kSendAll},
       {"64/1", "8"},
       {"64/1", "64/16", "64/1", "64/4"},
       {"64/1", "8/error", "16"},
       true,
       true},
      {{"64 partly sent", kClxSend, kSendPartly, true,
        [](Rig& t) {
          t.net_.Last().send_plan = {5, host::StreamSocket::kWouldBlock};
          t.Send("outer message");
          t.net_.Writable();
        }},
       {"64/1", "64/2", "8"},
       {"64/1", "64/2", "64/16", "64/1", "64/4"},
       {"64/1", "64/2", "8/error", "16"},
       true,
       true},
      {{"64 sent", kClxSend, kSendDone, true, kSendAll},
       {"64/1", "64/4", "8"},
       {"64/1", "64/4", "64/1", "64/4"},
       {"64/1", "64/4", "8/error", "16"},
       true,
       true},
      // The socket failed: the inner message fails too, and one close ends both.
      {{"64 failed", kClxSend, kSendFailed, true,
        [](Rig& t) {
          t.net_.Last().send_plan = {host::StreamSocket::kError};
          t.Send("outer");
        }},
       {"64/1", "64/8", "8/error"},
       {"64/1", "64/8", "64/1", "64/8", "4096", "8/error"},
       {"64/1", "64/8", "8/error", "16"},
       true,
       true},
      // The inner message, queued while the second one abandons the first, is abandoned in
      // turn by the second: each message ends in exactly one last status.
      {{"64 abandoned", kClxSend, kSendAbandoned, true,
        [](Rig& t) {
          t.net_.Last().send_plan = {host::StreamSocket::kWouldBlock};
          t.Send("first");
          t.Send("second");
          t.net_.Writable();
        }},
       {"64/1", "64/16", "8"},
       {"64/1", "64/16", "64/1", "64/16", "64/1", "64/4"},
       {"64/1", "64/16", "8/error", "16"},
       true,
       true},
      {kReceiveError,
       {"4096", "8/error"},
       {"4096", "64/1", "64/8", "4096", "8/error"},
       {"4096", "8/error", "16"},
       true,
       true},
      // During its last event the handle is no longer valid: close and send are refused.
      {{"8", kClxClosed, -1, true, kReceiveError.drive},
       {"4096", "8/error"},
       {"4096", "8/error"},
       {"4096", "8/error", "16"},
       false,
       false},
      {kOpenFailed, {"2048", "2"}, {"2048", "2"}, {"2048", "2", "16"}, false, false},
      {{"16", kClxShutdownDone, -1, true, [](Rig& t) { t.kernel_.ShutdownAll(&t.window_); }},
       {"8/error", "16"},
       {"8/error", "16"},
       {"8/error", "16", "16"},
       false,
       false},
  };
  for (const Case& c : cases) {
    for (Action action : {Action::kClose, Action::kSend, Action::kShutdown}) {
      const char* names[] = {"close", "send", "shutdown"};
      SCOPED_TRACE(std::string(c.scenario.name) + " x " + names[static_cast<int>(action)]);
      Reentrancy t;
      const Trace& expected = action == Action::kClose  ? c.close
                              : action == Action::kSend ? c.send
                                                        : c.shutdown;
      EXPECT_EQ(t.Run(c.scenario, action), expected);
      if (action != Action::kShutdown) {
        EXPECT_EQ(t.accepted, action == Action::kClose ? c.close_accepted : c.send_accepted);
      }
      if (action != Action::kSend) {
        EXPECT_EQ(t.kernel_.ChannelCount(), 0u);
      }
    }
  }
}

// What reaches the socket when messages replace each other from inside notifications: only the
// frame of the message that was not given up.
TEST(ScriptedKernel, ReplacedMessagesNeverReachTheSocket) {
  Rig t;
  t.OpenAndLogIn();
  t.net_.Last().sent.clear();
  t.net_.Last().send_plan = {host::StreamSocket::kWouldBlock};
  bool inner_sent = false;
  t.window_.on_event = [&](ClxNotification& n) {
    if (n.event == kClxSend && n.word12 == kSendAbandoned && !inner_sent) {
      inner_sent = true;
      const Bytes b = Text("inner");
      EXPECT_TRUE(t.kernel_.ChannelSend(t.slot_, b.data(), b.size()));
    }
  };
  t.Send("first");
  t.Send("second");
  t.net_.Writable();
  EXPECT_EQ(t.net_.Last().sent, EncodeFrame(Text("second")));
  t.window_.on_event = nullptr;
}

}  // namespace
}  // namespace yilan::kernel::testing
