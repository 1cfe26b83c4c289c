/*
 * Drives a Kernel end to end against in-process FramingPeer servers on loopback, checking the
 * notifications a RecordingWindow collects and what each peer received. Every test follows one
 * order: build the peer, a TempSettings store aimed at its port, a window and a Kernel over that
 * store, then call KernelStartup with the window before OpenChannel. Network work moves only while
 * RunUntil or RunFor pump the event loop, so checks of asynchronous effects come after such a
 * wait. Events are compared by kind order, by the status carried in word12, and by word16 and text
 * on failed opens.
 */
#include "kernel/kernel.h"

#include "kernel_harness.h"
#include "station_harness.h"

namespace yilan::kernel::testing {
namespace {

class KernelTest : public ::testing::Test {
 protected:
  // Runs App() ahead of every test body, so whatever it sets up is in place before any peer,
  // socket or kernel is built.
  void SetUp() override { App(); }

  // Opens a channel to `peer` and waits for the login event.
  ChannelHandle OpenAndLogin(Kernel& kernel, RecordingWindow& window) {
    ChannelHandle slot = -1;
    EXPECT_TRUE(kernel.KernelStartup(&window));
    EXPECT_TRUE(kernel.OpenChannel(Request(window, slot)));
    // Zero is the handle a rejected OpenChannel leaves (see CallErrors and
    // SecureProxyIsNotAvailable), so a nonzero slot shows the request was taken.
    EXPECT_NE(slot, 0);
    // Waits for either outcome so a refused login ends the wait at once; IsOpen then fails the
    // test instead of RunUntil running out its time.
    EXPECT_TRUE(RunUntil([&] { return window.Has(kClxLoggedIn) || window.Has(kClxOpenFailed); }));
    EXPECT_TRUE(kernel.IsOpen(slot));
    return slot;
  }
};

TEST_F(KernelTest, LoginThenMessagesBothWays) {
  FramingPeer peer;
  // A '|' separated list the kernel must store verbatim under the dynamic-address key, checked
  // below.
  peer.login_reply.dynamic_addresses = "10.0.0.1:7000|10.0.0.2";
  // Of these four entries the test expects only two to be counted as branches (Dept_Num 2), with a
  // lookup of "02x" giving 8102; "bad" and "0123:0" must not count.
  peer.login_reply.branch_list = "01:8101|bad|0123:0|02:8102";
  // Each message the peer gets is answered with three frames, so one send must yield three
  // completed receives.
  peer.on_message = [&](const Bytes& msg) {
    // Echo, then a marker-heavy payload and an empty one.
    peer.SendFrame(msg);
    peer.SendFrame(Bytes(6, 0xFD));
    peer.SendFrame({});
  };
  // "PLAINTEXT" makes the login event carry kKindPlaintext in word16; the default type used by the
  // other tests gives kKindOther.
  TempSettings settings(peer.port(), "PLAINTEXT");
  RecordingWindow window;
  Kernel kernel(settings.store());
  ChannelHandle ch = OpenAndLogin(kernel, window);

  // Opening brings exactly these three kinds: the window is asked for text, the socket connects,
  // the login succeeds.
  EXPECT_EQ(window.Kinds(), (std::vector<int32_t>{kClxAskText, kClxConnected, kClxLoggedIn}));
  EXPECT_EQ(window.Last(kClxLoggedIn)->word16, kKindPlaintext);
  ASSERT_TRUE(peer.login.has_value());
  EXPECT_EQ(peer.login->protocol, 10);
  // The request's UTF-8 user name is expected on the wire as GBK bytes.
  EXPECT_EQ(peer.login->user, base::Utf8ToGbk("张三"));
  EXPECT_EQ(peer.login->password, "secret");
  EXPECT_EQ(peer.login->third_text, "0123");
  // The login reply's texts are kept for the server.
  auto& store = settings.store();
  EXPECT_EQ(store.ReadText("测试主站", DynamicAddressKey("HQ_SERVER")), "10.0.0.1:7000|10.0.0.2");
  EXPECT_EQ(PortForBranch(store, "测试主站", "02x"), 8102);
  EXPECT_EQ(store.ReadInt("测试主站", ValueName("%s_Dept_Num"), 0), 2);

  // A 13-byte message containing a run of three 0xFD bytes, the marker the framing must escape, so
  // the echo checks the escaping round trip in both directions.
  Bytes request = {0x01, 0x01, 0, 0, 1, 0, 0xFD, 0xFD, 0xFD, 0, 0, 0, 0};
  // Clearing here leaves Completed and Statuses with only this exchange.
  window.events.clear();
  ASSERT_TRUE(kernel.ChannelSend(ch, request.data(), request.size()));
  // A successful send leaves LastError empty.
  EXPECT_EQ(kernel.LastError(), "");
  // Three completions: the echo, the six marker bytes and the empty frame.
  ASSERT_TRUE(RunUntil([&] { return window.Completed().size() == 3; }));
  EXPECT_EQ(peer.received, std::vector<Bytes>{request});
  // A message this small is written in one go, so the send goes from queued straight to done with
  // no partly step.
  EXPECT_EQ(window.Statuses(kClxSend), (std::vector<int32_t>{kSendQueued, kSendDone}));
  // The empty frame still arrives as a completed message of its own.
  EXPECT_EQ(window.Completed(), (std::vector<Bytes>{request, Bytes(6, 0xFD), Bytes{}}));
  for (const Event& e : window.events) EXPECT_EQ(e.channel, ch);
}

TEST_F(KernelTest, ReceiveProgressArrivesBytewise) {
  FramingPeer peer;
  TempSettings settings(peer.port());
  RecordingWindow window;
  Kernel kernel(settings.store());
  OpenAndLogin(kernel, window);
  EXPECT_EQ(window.Last(kClxLoggedIn)->word16, kKindOther);
  window.events.clear();

  Bytes payload = {'a', 0xFD, 0xFD, 0xFD, 'b', 0xFD};
  // On the wire the payload becomes seven bytes, since a 0x00 is inserted after the marker run
  // (see the comment below).
  Bytes stream = EncodeFrame(payload);
  for (size_t i = 0; i < stream.size(); ++i) {
    size_t before = window.events.size();
    // One byte per write lets each read carry a single byte.
    peer.SendRaw({stream[i]});
    if (i + 1 < kFrameHeaderSize) {
      // Header bytes bring no event; give each a chance to be read on its own.
      RunFor(5);
      continue;
    }
    // From the header's last byte on every read brings an event, so waiting for it keeps each
    // byte in a read of its own.
    ASSERT_TRUE(RunUntil([&] { return window.events.size() > before; })) << "byte " << i;
  }
  ASSERT_TRUE(RunUntil([&] { return window.Completed().size() == 1; }));
  EXPECT_EQ(window.Completed()[0], payload);
  // Begun, then progress after the header's read and after each of the seven payload bytes
  // (the inserted 0x00 included) but the last, which completes the message.
  std::vector<int32_t> expected = {kRecvBegun};
  expected.insert(expected.end(), 7, kRecvMore);
  expected.push_back(kRecvComplete);
  EXPECT_EQ(window.Statuses(kClxReceive), expected);
  const Event* begun = &window.events.front();
  // total counts payload bytes only: 6, not the 7 on the wire.
  EXPECT_EQ(begun->total, 6);
  EXPECT_EQ(begun->received, 0);
  const Event* last = &window.events.back();
  // The final count is 6 as well, so the inserted 0x00 is never counted as received.
  EXPECT_EQ(last->received, 6);
}

TEST_F(KernelTest, NewHeaderAbandonsUnfinishedReceive) {
  FramingPeer peer;
  TempSettings settings(peer.port());
  RecordingWindow window;
  Kernel kernel(settings.store());
  OpenAndLogin(kernel, window);
  window.events.clear();

  // A frame for 100 payload bytes, cut so the receive can never finish.
  Bytes partial = EncodeFrame(Bytes(100, 'x'));
  // Keeps the header (13 bytes by this test's reckoning) and the first 10 payload bytes, so the
  // abandoned receive reports 10 of 100.
  partial.resize(13 + 10);
  peer.SendRaw(partial);
  // Begun plus at least one progress event shows the cut frame is being read before the next
  // header arrives.
  ASSERT_TRUE(RunUntil([&] { return window.Statuses(kClxReceive).size() >= 2; }));
  // The new frame's header abandons the unfinished receive and starts its own.
  peer.SendFrame(B("next"));
  ASSERT_TRUE(RunUntil([&] { return window.Completed().size() == 1; }));
  EXPECT_EQ(
      window.Statuses(kClxReceive),
      (std::vector<int32_t>{kRecvBegun, kRecvMore, kRecvAbandoned, kRecvBegun, kRecvComplete}));
  // Index 2 holds because only receive events reach the window after the clear, in the order
  // checked above.
  const Event& abandoned = window.events[2];
  EXPECT_EQ(abandoned.total, 100);
  EXPECT_EQ(abandoned.received, 10);
  EXPECT_EQ(window.Completed()[0], B("next"));
}

TEST_F(KernelTest, SecondSendAbandonsTheFirst) {
  FramingPeer peer;
  TempSettings settings(peer.port());
  RecordingWindow window;
  Kernel kernel(settings.store());
  ChannelHandle ch = OpenAndLogin(kernel, window);
  window.events.clear();

  // Larger than the socket takes at once, so the first message is still being written.
  Bytes big(4 << 20, 'b');
  ASSERT_TRUE(kernel.ChannelSend(ch, big.data(), big.size()));
  // ChannelSend reports synchronously: queued and partly are in the window before any event-loop
  // pump.
  EXPECT_EQ(window.Statuses(kClxSend), (std::vector<int32_t>{kSendQueued, kSendPartly}));
  Bytes small = B("small");
  // Sent while the first message is still partly written, which abandons the first.
  ASSERT_TRUE(kernel.ChannelSend(ch, small.data(), small.size()));
  ASSERT_TRUE(RunUntil([&] { return !peer.received.empty(); }));
  EXPECT_EQ(
      window.Statuses(kClxSend),
      (std::vector<int32_t>{kSendQueued, kSendPartly, kSendAbandoned, kSendQueued, kSendDone}));
  // The peer saw a cut frame, then the whole second one.
  EXPECT_EQ(peer.received, std::vector<Bytes>{small});
  ASSERT_EQ(peer.abandoned.size(), 1u);
  // For the cut frame the peer records the length its header announced as second and the bytes it
  // actually got as first, which stay below that length.
  EXPECT_EQ(peer.abandoned[0].second, big.size());
  EXPECT_LT(peer.abandoned[0].first, big.size());
}

TEST_F(KernelTest, LoginRefusals) {
  struct Case {
    const char* name;
    uint8_t status;
    std::string text;
    int32_t login_flag;
  } cases[] = {
      {"refused", 5, "用户不存在", 1},
      {"try elsewhere without addresses", 2, "主站忙", 1},
  };
  // Each case uses a fresh peer, store and kernel, so no refusal leaks into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramingPeer peer;
    peer.login_reply.status = c.status;
    // The peer sends its reason as GBK; the window must get it back as the UTF-8 of c.text.
    peer.login_reply.error_text = base::Utf8ToGbk(c.text);
    TempSettings settings(peer.port());
    RecordingWindow window;
    Kernel kernel(settings.store());
    ChannelHandle slot = 0;
    kernel.KernelStartup(&window);
    ASSERT_TRUE(kernel.OpenChannel(Request(window, slot)));
    ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed); }));
    EXPECT_EQ(window.Kinds(), (std::vector<int32_t>{kClxAskText, kClxConnected, kClxOpenFailed}));
    EXPECT_EQ(window.Last(kClxOpenFailed)->text, c.text);
    // Both statuses give word16 1, the flag for a failure during the login.
    EXPECT_EQ(window.Last(kClxOpenFailed)->word16, c.login_flag);
    // A single connection: status 2 without dynamic addresses does not try anywhere else.
    EXPECT_EQ(peer.connections, 1);
    EXPECT_EQ(kernel.ChannelCount(), 0u);
    // The refused channel is already gone, so closing its handle fails with kErrBadHandle.
    EXPECT_FALSE(kernel.CloseChannel(slot));
    EXPECT_EQ(kernel.LastError(), kErrBadHandle);
  }
}

TEST_F(KernelTest, TryElsewhereMovesToTheNextDynamicAddress) {
  for (bool second_accepts : {false, true}) {
    SCOPED_TRACE(second_accepts);
    FramingPeer first;
    FramingPeer second;
    // Both peers listed, in order, in the first peer's reply; the kernel must move on to the
    // second.
    std::string list =
        "127.0.0.1:" + std::to_string(first.port()) + "|127.0.0.1:" + std::to_string(second.port());
    first.login_reply.status = 2;
    first.login_reply.error_text = "busy";
    first.login_reply.dynamic_addresses = list;
    second.login_reply.status = second_accepts ? 0 : 2;
    second.login_reply.error_text = "also busy";
    // The settings store points at the first peer only; the second is reached only through the
    // list.
    TempSettings settings(first.port());
    RecordingWindow window;
    Kernel kernel(settings.store());
    ChannelHandle slot = 0;
    kernel.KernelStartup(&window);
    ASSERT_TRUE(kernel.OpenChannel(Request(window, slot)));
    ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed) || window.Has(kClxLoggedIn); }));
    // One connection each: after the first refuses, the kernel does not go back to it.
    EXPECT_EQ(first.connections, 1);
    EXPECT_EQ(second.connections, 1);
    if (second_accepts) {
      // A second kClxConnected for the second peer, then the login there.
      EXPECT_EQ(window.Kinds(),
                (std::vector<int32_t>{kClxAskText, kClxConnected, kClxConnected, kClxLoggedIn}));
      EXPECT_TRUE(kernel.IsOpen(slot));
    } else {
      EXPECT_EQ(window.Kinds(),
                (std::vector<int32_t>{kClxAskText, kClxConnected, kClxConnected, kClxOpenFailed}));
      // The failure text is the one from the last peer tried.
      EXPECT_EQ(window.Last(kClxOpenFailed)->text, "also busy");
    }
  }
}

TEST_F(KernelTest, FixedAddressNeverRetries) {
  FramingPeer first;
  FramingPeer second;
  first.login_reply.status = 2;
  first.login_reply.dynamic_addresses = "127.0.0.1:" + std::to_string(second.port());
  TempSettings settings(first.port());
  RecordingWindow window;
  Kernel kernel(settings.store());
  ChannelHandle slot = 0;
  kernel.KernelStartup(&window);
  ConnectRequest r = Request(window, slot);
  // With a fixed address the dynamic list in the reply must not be used, even with status 2.
  r.fixed_address = 1;
  ASSERT_TRUE(kernel.OpenChannel(r));
  ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed); }));
  // Extra pumping gives any late retry a chance to show up as a connection to the second peer.
  RunFor(50);
  EXPECT_EQ(second.connections, 0);
}

TEST_F(KernelTest, CloseFromInsideANotificationIsDeferred) {
  FramingPeer peer;
  TempSettings settings(peer.port());
  RecordingWindow window;
  Kernel kernel(settings.store());
  ChannelHandle ch = OpenAndLogin(kernel, window);
  window.events.clear();

  bool inside = false;
  bool closed_while_inside = false;
  // The hook runs inside each notification, before the kernel moves on.
  window.on_event = [&](ClxNotification& n) {
    if (n.event == kClxClosed && inside) closed_while_inside = true;
    if (n.event == kClxReceive && n.word12 == kRecvComplete) {
      inside = true;
      // Closing from within the completion must succeed and must not deliver kClxClosed until the
      // hook returns.
      EXPECT_TRUE(kernel.CloseChannel(ch));
      // Still there while its notification is on the stack.
      EXPECT_EQ(n.received, 3);
      EXPECT_EQ(n.buffer[0], 'o');
      inside = false;
    }
  };
  // Both frames go in one write, so the second is already buffered when the window closes the
  // channel.
  Bytes two = Cat2(EncodeFrame(B("one")), EncodeFrame(B("two")));
  peer.SendRaw(two);
  ASSERT_TRUE(RunUntil([&] { return window.Has(kClxClosed); }));
  EXPECT_FALSE(closed_while_inside);
  // Nothing of the second message reaches a window that closed the channel.
  EXPECT_EQ(window.Completed(), std::vector<Bytes>{B("one")});
  // word12 is 0 for a close the window asked for; closes caused by shutdown, the peer or a bad
  // header carry 1 in these tests.
  EXPECT_EQ(window.Last(kClxClosed)->word12, 0);
  EXPECT_EQ(window.events.back().event, kClxClosed);
  EXPECT_FALSE(kernel.IsOpen(ch));
  EXPECT_EQ(kernel.ChannelCount(), 0u);
}

TEST_F(KernelTest, ShutdownAll) {
  {
    // Port 1 is never connected to here: no channel is opened.
    TempSettings settings(1);
    RecordingWindow window;
    Kernel kernel(settings.store());
    kernel.KernelStartup(&window);
    // With no channel open, shutdown brings only kClxShutdownDone, with channel 0.
    kernel.ShutdownAll(&window);
    EXPECT_EQ(window.Kinds(), std::vector<int32_t>{kClxShutdownDone});
    EXPECT_EQ(window.events[0].channel, 0);
  }
  FramingPeer peer;
  TempSettings settings(peer.port());
  RecordingWindow window;
  Kernel kernel(settings.store());
  ChannelHandle ch = OpenAndLogin(kernel, window);
  window.events.clear();
  kernel.ShutdownAll(&window);
  // With one channel, it is closed (word12 1) before the shutdown is reported done.
  EXPECT_EQ(window.Kinds(), (std::vector<int32_t>{kClxClosed, kClxShutdownDone}));
  EXPECT_EQ(window.events[0].word12, 1);
  EXPECT_EQ(window.events[0].channel, ch);
  EXPECT_EQ(kernel.ChannelCount(), 0u);
}

TEST_F(KernelTest, CallErrors) {
  FramingPeer peer;
  // Without a login reply the channel stays in the login phase for the checks below.
  peer.answer_login = false;
  TempSettings settings(peer.port());
  RecordingWindow window;
  Kernel kernel(settings.store());
  kernel.KernelStartup(&window);
  Bytes msg = B("x");
  // Handle 77 was never issued.
  EXPECT_FALSE(kernel.ChannelSend(77, msg.data(), msg.size()));
  EXPECT_EQ(kernel.LastError(), kErrBadHandle);
  EXPECT_FALSE(kernel.CloseChannel(77));
  EXPECT_EQ(kernel.LastError(), kErrBadHandle);
  EXPECT_FALSE(kernel.IsOpen(77));

  ChannelHandle slot = 0;
  ASSERT_TRUE(kernel.OpenChannel(Request(window, slot)));
  // Connecting (mode 0), then login sent (mode 2): not open for messages either way.
  EXPECT_FALSE(kernel.ChannelSend(slot, msg.data(), msg.size()));
  EXPECT_EQ(kernel.LastError(), kErrDisconnected);
  ASSERT_TRUE(RunUntil([&] { return peer.login.has_value(); }));
  EXPECT_FALSE(kernel.ChannelSend(slot, msg.data(), msg.size()));
  EXPECT_EQ(kernel.LastError(), kErrDisconnected);
  // Closing a channel that never opened succeeds and reports it to the window as a failed open,
  // with the login flag set.
  EXPECT_TRUE(kernel.CloseChannel(slot));
  EXPECT_EQ(kernel.LastError(), "");
  EXPECT_EQ(window.events.back().event, kClxOpenFailed);
  EXPECT_EQ(window.events.back().word16, 1);

  // A server number without an address cannot be opened.
  SetCurrentServer(settings.store(), "HQ_Server", 5);
  EXPECT_FALSE(kernel.OpenChannel(Request(window, slot)));
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(kernel.LastError(), kErrGeneral);
}

TEST_F(KernelTest, BadHeaderClosesTheChannel) {
  // Once logged in (event 8 with the error flag) and during the login (event 2).
  for (bool logged_in : {true, false}) {
    SCOPED_TRACE(logged_in);
    FramingPeer peer;
    peer.answer_login = logged_in;
    TempSettings settings(peer.port());
    RecordingWindow window;
    Kernel kernel(settings.store());
    ChannelHandle slot = 0;
    kernel.KernelStartup(&window);
    ASSERT_TRUE(kernel.OpenChannel(Request(window, slot)));
    ASSERT_TRUE(
        RunUntil([&] { return logged_in ? window.Has(kClxLoggedIn) : peer.login.has_value(); }));
    // Bytes that begin a frame whose header the kernel must reject.
    Bytes bad = {0xFD, 0xFD, 0xFD, 0xFD, '0', '4', '0', '0', '0', '0', '0', '1', 0, 'x'};
    peer.SendRaw(bad);
    ASSERT_TRUE(RunUntil([&] { return window.Has(kClxClosed) || window.Has(kClxOpenFailed); }));
    if (logged_in) {
      EXPECT_EQ(window.Last(kClxClosed)->word12, 1);
    } else {
      // During the login the failure text is the general error.
      EXPECT_EQ(window.Last(kClxOpenFailed)->text, std::string(kErrGeneral));
    }
    EXPECT_EQ(kernel.ChannelCount(), 0u);
  }
}

TEST_F(KernelTest, MalformedLoginReplyIsARefusal) {
  struct Case {
    const char* name;
    Bytes reply;
  } cases[] = {
      {"empty", {}},
      {"accepted but short", {0, 0}},
      {"reason without its NUL", {2, 'b', 'u'}},
      {"cut dynamic address text", {0, 0, 0, 0, '1', '2'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramingPeer peer;
    // The peer neither answers the login nor runs a handler, so the reply sent below is the only
    // answer.
    peer.answer_login = false;
    peer.on_message = nullptr;
    TempSettings settings(peer.port());
    RecordingWindow window;
    Kernel kernel(settings.store());
    ChannelHandle slot = 0;
    kernel.KernelStartup(&window);
    ASSERT_TRUE(kernel.OpenChannel(Request(window, slot)));
    ASSERT_TRUE(RunUntil([&] { return peer.login.has_value(); }));
    // Each malformed reply must be treated as a refusal.
    peer.SendFrame(c.reply);
    ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed); }));
    EXPECT_EQ(window.Last(kClxOpenFailed)->text, std::string(kErrGeneral));
    // One connection: a malformed reply brings no retry.
    EXPECT_EQ(peer.connections, 1);
  }
}

// A connect that fails at socket level closes with retry, like a login refused here: without
// stored addresses the window gets event 2 (not in the login), with one the kernel logs in there.
TEST_F(KernelTest, SocketLevelFailures) {
  struct Case {
    const char* name;
    std::string address;
    uint16_t port;
  } cases[] = {
      {"refused port", "127.0.0.1", 0},
      {"name that does not resolve", "no-such-host.invalid", 8001},
  };
  for (const Case& c : cases) {
    for (bool stored_address : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stored_address ? ", stored address" : ""));
      uint16_t port = c.port;
      // Port 0 stands for a port taken from a probe that is closed at the end of this block.
      if (port == 0) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
      }  // closed again: nothing listens there now
      FramingPeer peer;
      TempSettings settings(port);
      // A stored dynamic address gives the failed connect somewhere to go: the peer.
      if (stored_address) {
        StoreDynamicAddresses(settings.store(), "测试主站", "HQ_SERVER",
                              "127.0.0.1:" + std::to_string(peer.port()));
      }
      RecordingWindow window;
      Kernel kernel(settings.store());
      ChannelHandle slot = 0;
      kernel.KernelStartup(&window);
      ConnectRequest r = Request(window, slot);
      // The override replaces the server address, so the connect fails before any proxy or login.
      r.address_override = c.address;
      ASSERT_TRUE(kernel.OpenChannel(r));
      ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed) || window.Has(kClxLoggedIn); }));
      if (stored_address) {
        // Only one kClxConnected, for the stored address; the failed first socket never reported
        // connected.
        EXPECT_EQ(window.Kinds(), (std::vector<int32_t>{kClxAskText, kClxConnected, kClxLoggedIn}));
        EXPECT_EQ(peer.connections, 1);
        EXPECT_TRUE(kernel.IsOpen(slot));
      } else {
        EXPECT_EQ(window.Kinds(), (std::vector<int32_t>{kClxAskText, kClxOpenFailed}));
        // word16 0: the failure came before the login.
        EXPECT_EQ(window.Last(kClxOpenFailed)->word16, 0);
        EXPECT_EQ(kernel.ChannelCount(), 0u);
      }
    }
  }
}

// The third login text is GBK from the window to the wire: sent unconverted, and matched
// against the branch IDs (texts of the settings store) to choose the port.
TEST_F(KernelTest, ThirdLoginTextIsGbkFromWindowToWire) {
  FramingPeer peer;
  // Listens on a free port and closes again, leaving a port where nothing listens.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const int closed_port = probe.serverPort();
  probe.close();
  TempSettings settings(static_cast<uint16_t>(closed_port));
  // Server 0 gets the multi-port value, so the port is taken from the branch matching the window's
  // third text rather than from the closed default.
  settings.store().WriteInt("HQ_Server", ValueName("%s_MulitPort%d", 0), kServerMultiPort);
  // A branch that does not match comes first, so a failed match would take its port.
  StoreBranches(settings.store(), "测试主站",
                {{"营业部02", closed_port}, {"营业部01", peer.port()}});
  RecordingWindow window;
  // The window supplies its text already in GBK.
  window.third_text = base::Utf8ToGbk("营业部01");
  Kernel kernel(settings.store());
  ChannelHandle slot = 0;
  kernel.KernelStartup(&window);
  ASSERT_TRUE(kernel.OpenChannel(Request(window, slot)));
  ASSERT_TRUE(RunUntil([&] { return window.Has(kClxOpenFailed) || window.Has(kClxLoggedIn); }));
  // A login can only come from the peer's port, so it proves the second branch matched.
  EXPECT_TRUE(window.Has(kClxLoggedIn));
  ASSERT_TRUE(peer.login.has_value());
  // Compared as raw GBK bytes plus "01": the text must reach the wire unconverted.
  EXPECT_EQ(peer.login->third_text,
            "\xD3\xAA\xD2\xB5\xB2\xBF"
            "01");

  // The same choice ends in a login at a real station.
  station::test::StationProcess station({"--quiet"});
  ASSERT_TRUE(station.started());
  // Same branches, the matching one now pointing at the station process.
  StoreBranches(settings.store(), "测试主站",
                {{"营业部02", closed_port}, {"营业部01", station.port()}});
  RecordingWindow station_window;
  station_window.third_text = base::Utf8ToGbk("营业部01");
  // The same kernel and slot variable are reused for a second channel.
  ConnectRequest r = Request(station_window, slot);
  r.user = "guest";
  r.password = "vorpa";
  ASSERT_TRUE(kernel.OpenChannel(r));
  ASSERT_TRUE(RunUntil(
      [&] { return station_window.Has(kClxOpenFailed) || station_window.Has(kClxLoggedIn); }));
  // On failure the station's log is printed.
  EXPECT_TRUE(station_window.Has(kClxLoggedIn)) << station.Log();
}

TEST_F(KernelTest, PeerCloseEndsAnOpenChannel) {
  FramingPeer peer;
  TempSettings settings(peer.port());
  RecordingWindow window;
  Kernel kernel(settings.store());
  OpenAndLogin(kernel, window);
  window.events.clear();
  // The peer drops the connection while the channel is open.
  peer.Disconnect();
  ASSERT_TRUE(RunUntil([&] { return window.Has(kClxClosed); }));
  // A socket error first, then a close with word12 1.
  EXPECT_EQ(window.Kinds(), (std::vector<int32_t>{kClxSocketError, kClxClosed}));
  EXPECT_EQ(window.Last(kClxClosed)->word12, 1);
}

TEST_F(KernelTest, SecureProxyIsNotAvailable) {
  // "SSL" selects the secure proxy; nothing needs to listen on 8001, since opening fails before
  // any connect.
  TempSettings settings(8001, "SSL");
  RecordingWindow window;
  Kernel kernel(settings.store());
  std::string shown;
  // The hook captures the text the kernel shows to the user.
  kernel.SetMessageHook([&](std::string_view m) { shown = m; });
  ChannelHandle slot = 0;
  kernel.KernelStartup(&window);
  EXPECT_FALSE(kernel.OpenChannel(Request(window, slot)));
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(kernel.LastError(), kErrGeneral);
  // The user is shown kSecureProxyMissing while LastError holds only the general error.
  EXPECT_EQ(shown, std::string(kSecureProxyMissing));
  EXPECT_EQ(kernel.ChannelCount(), 0u);
}

}  // namespace
}  // namespace yilan::kernel::testing
