/*
 * Tests the frame codec. EncodeFrame writes a 13-byte header (four 0xFD markers, an
 * eight-character hex length and a zero byte), then the payload with a zero inserted after every
 * run of three markers. FrameDecoder reads such streams in arbitrary pieces and reports begin,
 * complete, abandon and error events to a FrameSink. A Recorder sink turns those events into text,
 * so each test compares a single log. Helpers cut streams at chosen points to show that the events
 * do not depend on how the bytes arrive.
 */
#include "kernel/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yilan::kernel {
namespace {

using Bytes = std::vector<uint8_t>;

// Narrows each int to a byte so byte lists can be written as plain literals.
Bytes B(std::initializer_list<int> v) {
  Bytes out;
  for (int x : v) out.push_back(static_cast<uint8_t>(x));
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Builds a raw header from eight unchecked characters (four markers, the characters, then a zero
// byte: 13 bytes). This lets tests write lengths such as "0000001g" that EncodeFrame never
// produces.
Bytes Header(const char* hex) {
  Bytes out;
  out.reserve(kFrameHeaderSize);
  for (int i = 0; i < 4; ++i) out.push_back(0xFD);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(hex[i]));
  out.push_back(0);
  return out;
}

// Records events as text, e.g. "begun 3", "complete 616263", "abandoned 1/3", "error".
class Recorder : public FrameSink {
 public:
  // Each event callback logs and returns Next(); a false return makes Feed stop early, as
  // SinkCanStopTheFeedAndResume shows.
  bool OnFrameBegun(const FrameDecoder& d) override {
    log.push_back("begun " + std::to_string(d.Total()));
    return Next();
  }
  // Completion must come with Received equal to Total; the payload is logged as lower-case hex, so
  // an empty payload logs "complete " with a trailing blank.
  bool OnFrameComplete(const FrameDecoder& d) override {
    EXPECT_EQ(d.Received(), d.Total());
    log.push_back("complete " + Hex(d.PayloadSpan()));
    return Next();
  }
  bool OnFrameAbandoned(const FrameDecoder& d) override {
    log.push_back("abandoned " + std::to_string(d.Received()) + "/" + std::to_string(d.Total()));
    return Next();
  }
  void OnFrameError(const FrameDecoder&) override { log.push_back("error"); }

  static std::string Hex(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
      s += digits[b >> 4];
      s += digits[b & 15];
    }
    return s;
  }

  std::vector<std::string> log;
  int stop_after = -1;  // stop the feed after this many events (once)

 private:
  // Returns false exactly when the log has just reached stop_after entries; later events make the
  // log longer, so one setting stops the feed once. A negative value never stops it.
  bool Next() {
    if (stop_after < 0) return true;
    return static_cast<int>(log.size()) != stop_after;
  }
};

// Feeds the stream in pieces ending at each ascending cut and expects every piece but the last to
// be consumed whole. It then feeds the rest and returns the recorded events; an empty cut list
// feeds everything at once.
std::vector<std::string> DecodeInPieces(const Bytes& stream, const std::vector<size_t>& cuts) {
  FrameDecoder decoder;
  Recorder rec;
  size_t pos = 0;
  for (size_t cut : cuts) {
    EXPECT_EQ(decoder.Feed(stream.data() + pos, cut - pos, rec), cut - pos);
    pos = cut;
  }
  decoder.Feed(stream.data() + pos, stream.size() - pos, rec);
  return rec.log;
}

TEST(FramingEncode, ProducesHeaderAndEscapedPayload) {
  struct Case {
    const char* name;
    Bytes payload;
    Bytes frame;
  } cases[] = {
      {"empty", {}, Header("00000000")},
      {"plain", B({'a', 'b', 'c'}), Cat({Header("00000003"), B({'a', 'b', 'c'})})},
      {"two markers stay", B({0xFD, 0xFD}), Cat({Header("00000002"), B({0xFD, 0xFD})})},
      {"three markers get a zero", B({0xFD, 0xFD, 0xFD}),
       Cat({Header("00000003"), B({0xFD, 0xFD, 0xFD, 0})})},
      {"six markers are two runs", Bytes(6, 0xFD),
       Cat({Header("00000006"), B({0xFD, 0xFD, 0xFD, 0, 0xFD, 0xFD, 0xFD, 0})})},
      {"run broken by another byte", B({0xFD, 0xFD, 1, 0xFD, 0xFD, 0xFD, 0xFD}),
       Cat({Header("00000007"), B({0xFD, 0xFD, 1, 0xFD, 0xFD, 0xFD, 0, 0xFD})})},
      {"lower-case hex length", Bytes(0x1ab, 7), Cat({Header("000001ab"), Bytes(0x1ab, 7)})},
  };
  // Worked escape: FD FD 1 FD FD FD FD becomes FD FD 1 FD FD FD 0 FD, because the 1 breaks the
  // first run and only the third marker of the second run earns a zero. EncodedFrameSize must
  // predict that length without building the frame.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeFrame(c.payload), c.frame);
    EXPECT_EQ(EncodedFrameSize(c.payload), c.frame.size());
  }
}

// Payloads that stress the marker logic; every one round-trips through every split.
std::vector<Bytes> Payloads() {
  return {
      {},
      B({'x'}),
      B({0xFD}),
      B({0xFD, 0xFD}),
      B({0xFD, 0xFD, 0xFD}),
      Bytes(4, 0xFD),
      Bytes(6, 0xFD),
      Bytes(7, 0xFD),
      B({0, 0xFD, 0xFD, 0xFD, 0, 0xFD}),
      B({1, 2, 0xFD, 3, 0xFD, 0xFD, 4, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD, 5}),
      B({'0', '0', '0', '0', '0', '0', '0', '1', 0}),
  };
}

// One stream holds every payload from Payloads; the log must match when the stream is fed whole,
// cut at every single point, and fed in one-byte pieces.
TEST(FramingDecode, RoundTripsEveryPayloadAtEverySplit) {
  // Several frames back to back, so boundaries between messages are split too.
  std::vector<Bytes> payloads = Payloads();
  Bytes stream;
  std::vector<std::string> expected;
  for (const Bytes& p : payloads) {
    AppendFrame(stream, p);
    expected.push_back("begun " + std::to_string(p.size()));
    expected.push_back("complete " + Recorder::Hex(p));
  }
  EXPECT_EQ(DecodeInPieces(stream, {}), expected);
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    ASSERT_EQ(DecodeInPieces(stream, {cut}), expected) << "cut at " << cut;
  }
  std::vector<size_t> every;
  for (size_t i = 1; i < stream.size(); ++i) every.push_back(i);
  EXPECT_EQ(DecodeInPieces(stream, every), expected);
}

// Tries every pair of cut points over frames dense with markers, so any escape run, header or
// inserted zero may be split across three feeds.
TEST(FramingDecode, EveryThreeWaySplitOfMarkerHeavyFrames) {
  Bytes stream =
      Cat({EncodeFrame(Bytes(7, 0xFD)), EncodeFrame(B({0xFD, 9})), EncodeFrame(Bytes(3, 0xFD))});
  std::vector<std::string> expected = {"begun 7", "complete fdfdfdfdfdfdfd",
                                       "begun 2", "complete fd09",
                                       "begun 3", "complete fdfdfd"};
  for (size_t a = 1; a < stream.size(); ++a) {
    for (size_t b = a + 1; b < stream.size(); ++b) {
      ASSERT_EQ(DecodeInPieces(stream, {a, b}), expected) << a << "," << b;
    }
  }
}

// Short remainder: a header promising 4 bytes gets 'a', then the next header's first three markers
// fill the payload as 61fdfdfd. That header's fourth marker, its length and the 'b' then lie
// outside any message and are dropped. With five leading markers the fifth lands where the first
// length character belongs, which is an error. The largest accepted length is 0x04000000 =
// 67108864.
TEST(FramingDecode, StreamCases) {
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<std::string> events;
  } cases[] = {
      {"bytes outside a message are dropped",
       Cat({B({1, 2, 0xFD, 0xFD, 0, 0xFD, 0xFD, 0xFD, 0, 3}), EncodeFrame(B({'a'})), B({7, 8})}),
       {"begun 1", "complete 61"}},
      {"new header abandons an unfinished message",
       Cat({Header("00000014"), B({'a', 'b'}), EncodeFrame(B({'c'}))}),
       {"begun 20", "abandoned 2/20", "begun 1", "complete 63"}},
      {"abandoning an empty-so-far message",
       Cat({Header("00000014"), EncodeFrame(B({'c'}))}),
       {"begun 20", "abandoned 0/20", "begun 1", "complete 63"}},
      // Three or fewer bytes missing: the header's markers are indistinguishable from data.
      {"short remainder absorbs the markers",
       Cat({Header("00000004"), B({'a'}), Header("00000001"), B({'b'})}),
       {"begun 4", "complete 61fdfdfd"}},
      {"message ending in a marker then a header",
       Cat({EncodeFrame(B({'a', 0xFD})), EncodeFrame(B({'b'}))}),
       {"begun 2", "complete 61fd", "begun 1", "complete 62"}},
      {"upper-case hex is accepted",
       Cat({Header("0000000A"), Bytes(10, 1)}),
       {"begun 10", "complete 01010101010101010101"}},
      {"zero length then data",
       Cat({Header("00000000"), EncodeFrame(B({'z'}))}),
       {"begun 0", "complete ", "begun 1", "complete 7a"}},
      {"non-hex length", Cat({Header("0000001g"), EncodeFrame(B({'a'}))}), {"error"}},
      {"space in length", Cat({Header(" 0000001"), B({'a'})}), {"error"}},
      {"marker inside the length",
       Cat({Bytes(5, 0xFD), B({'0', '0', '0', '0', '0', '0', '1', 0})}),
       {"error"}},
      {"unfinished message then a bad header",
       Cat({Header("0000000a"), B({'a'}), Header("zzzzzzzz")}),
       {"begun 10", "abandoned 1/10", "error"}},
      {"largest length is accepted", Header("04000000"), {"begun 67108864"}},
      {"one past the largest is refused", Header("04000001"), {"error"}},
      {"huge length is refused", Header("ffffffff"), {"error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeInPieces(c.stream, {}), c.events);
    std::vector<size_t> every;
    for (size_t i = 1; i < c.stream.size(); ++i) every.push_back(i);
    // The same stream is fed again one byte per call and must give the identical log, so no event
    // depends on seeing a header or payload in one piece.
    FrameDecoder d;
    Recorder rec;
    for (size_t i = 0; i < c.stream.size(); ++i) d.Feed(&c.stream[i], 1, rec);
    EXPECT_EQ(rec.log, c.events);
  }
}

// A length of 0xfffffff0 is over the limit. Feed still reports all 13 bytes consumed and enters
// the failed state without allocating a payload. After that it returns 0, consuming nothing, until
// Reset clears the error.
TEST(FramingDecode, ErrorStateConsumesNothingUntilReset) {
  FrameDecoder d;
  Recorder rec;
  Bytes bad = Header("fffffff0");
  EXPECT_EQ(d.Feed(bad, rec), bad.size());
  EXPECT_TRUE(d.Failed());
  EXPECT_EQ(d.Payload(), nullptr);  // nothing was allocated for it
  Bytes good = EncodeFrame(B({'k'}));
  EXPECT_EQ(d.Feed(good, rec), 0u);
  d.Reset();
  EXPECT_EQ(d.Feed(good, rec), good.size());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"error", "begun 1", "complete 6b"}));
}

// For each stop from 1 to 5 the sink halts the feed after that many events, and Feed returns how
// many bytes it used. Feeding the remainder from that point completes the log with no event lost
// or repeated.
TEST(FramingDecode, SinkCanStopTheFeedAndResume) {
  Bytes stream = Cat({EncodeFrame(B({'a', 'b'})), EncodeFrame({}), EncodeFrame(B({'c'}))});
  std::vector<std::string> all = {"begun 2",   "complete 6162", "begun 0",
                                  "complete ", "begun 1",       "complete 63"};
  for (int stop = 1; stop <= 5; ++stop) {
    SCOPED_TRACE(stop);
    FrameDecoder d;
    Recorder rec;
    rec.stop_after = stop;
    size_t used = d.Feed(stream, rec);
    EXPECT_LT(used, stream.size());
    EXPECT_EQ(rec.log.size(), static_cast<size_t>(stop));
    rec.stop_after = -1;
    EXPECT_EQ(d.Feed(stream.data() + used, stream.size() - used, rec), stream.size() - used);
    EXPECT_EQ(rec.log, all);
  }
}

TEST(FramingDecode, ProgressIsVisibleBetweenFeeds) {
  Bytes payload(5000, 0xFD);
  Bytes frame = EncodeFrame(payload);
  FrameDecoder d;
  Recorder rec;
  d.Feed(frame.data(), 2000, rec);
  EXPECT_TRUE(d.InMessage());
  EXPECT_EQ(d.Total(), 5000u);
  // 2000 - 13 header bytes, of which every fourth is an inserted zero.
  EXPECT_EQ(d.Received(), (2000u - 13u) - (2000u - 13u) / 4);
  d.Feed(frame.data() + 2000, frame.size() - 2000, rec);
  EXPECT_FALSE(d.InMessage());
  ASSERT_EQ(rec.log.size(), 2u);
  EXPECT_EQ(rec.log[1], "complete " + Recorder::Hex(payload));
}

// A 3 MiB payload from a fixed linear congruential sequence, with roughly a third of its bytes set
// to 0xFD so long marker runs are common. It is fed in 1024-byte chunks whose edges fall anywhere,
// including inside escapes.
TEST(FramingDecode, LargeRandomPayloadRoundTrips) {
  Bytes payload(3 << 20);
  uint32_t x = 12345;
  for (auto& b : payload) {
    x = x * 1103515245 + 12345;
    b = (x >> 24) % 3 == 0 ? 0xFD : static_cast<uint8_t>(x >> 16);
  }
  Bytes frame = EncodeFrame(payload);
  FrameDecoder d;
  Recorder rec;
  for (size_t pos = 0; pos < frame.size(); pos += 1024) {
    d.Feed(frame.data() + pos, std::min<size_t>(1024, frame.size() - pos), rec);
  }
  ASSERT_EQ(rec.log.size(), 2u);
  EXPECT_EQ(rec.log[1], "complete " + Recorder::Hex(payload));
}

}  // namespace
}  // namespace yilan::kernel
