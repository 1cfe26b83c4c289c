// The page packets: the report request (0x0300) as the page writes it and the station reads it,
// the list replies read in place, and the heads of the replies the quote panels read. Every
// layout is checked against bytes written by hand, and writer and reader against each other.
#include <gtest/gtest.h>

#include <vector>

#include "hand_packets.h"
#include "protocol/init_request.h"
#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"
#include "protocol/report_request.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"

namespace yilan::protocol {
namespace {

using testing::HandBytes;
using Bytes = std::vector<uint8_t>;

// A QuoteBlock whose every field differs, so a field read from the wrong offset shows.
QuoteBlock DistinctQuote(int32_t base) {
  QuoteBlock q;
  q.open = base + 1;
  q.high = base + 2;
  q.low = base + 3;
  q.last = base + 4;
  q.volume = base + 5;
  q.turnover = static_cast<uint32_t>(base + 6);
  for (int i = 0; i < 3; ++i) {
    // Bid and ask levels take offsets 10, 20, 30 and 40 from base, so with base 1000 bid[0] is
    // {1010, 1020} and ask[2] is {1032, 1042}; no two fields of one block match.
    q.bid[i] = {base + 10 + i, base + 20 + i};
    q.ask[i] = {base + 30 + i, base + 40 + i};
  }
  // Bases 1000 through 5000 here all give 7, so this one field does not tell blocks apart; the
  // modulus keeps it within int16.
  q.volume_unit = static_cast<int16_t>(base % 1000 + 7);
  return q;
}

// Appends a QuoteBlock in wire order: six 32-bit fields, three bid levels and then three ask
// levels as price then volume, and the 16-bit volume unit; that is 6×4 + 6×8 + 2 = 74 bytes, so
// the unit sits at offset 72 of the block.
void HandQuote(HandBytes& out, const QuoteBlock& q) {
  out.U32(q.open).U32(q.high).U32(q.low).U32(q.last).U32(q.volume).U32(q.turnover);
  for (const QuoteLevel& l : q.bid) out.U32(l.price).U32(l.volume);
  for (const QuoteLevel& l : q.ask) out.U32(l.price).U32(l.volume);
  out.U16(static_cast<uint16_t>(q.volume_unit));
}

TEST(ReportRequest, WrittenAndReadBack) {
  const std::vector<SecurityCode> codes = {SecurityCode::Make(0x11, "600000"),
                                           SecurityCode::Make(0x20, "399001")};
  const Bytes packet = BuildReportRequest(9, codes);
  HandBytes hand;
  // Six-byte head: type 0x0300 low byte first, sequence 9, a zero byte and the code count 2; each
  // code follows as its type byte and six characters, 7 bytes, so the packet is 6 + 14 = 20 bytes.
  hand.U16(0x0300).U8(9).U8(0).U16(2);
  hand.U8(0x11).Text("600000", 6, 0).U8(0x20).Text("399001", 6, 0);
  EXPECT_EQ(packet, hand.bytes);

  const auto read = ParseReportRequest(packet);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->sequence, 9);
  EXPECT_EQ(read->count, ReportCount::kReal);
  EXPECT_EQ(read->codes, codes);

  // The full-count marker: the codes are counted from the packet's length.
  const Bytes full = BuildReportRequest(10, codes, ReportCount::kFullCount);
  // The count field at bytes 4 and 5 holds the marker instead of 2, so the parser must take the
  // number of codes from the 14 bytes after the head.
  EXPECT_EQ(full[4], 0x00);
  EXPECT_EQ(full[5], 0x7D);
  const auto full_read = ParseReportRequest(full);
  ASSERT_TRUE(full_read);
  EXPECT_EQ(full_read->count, ReportCount::kFullCount);
  EXPECT_EQ(full_read->codes, codes);
  // A trailing partial code is not a code.
  Bytes ragged = full;
  // Three extra bytes are less than one 7-byte code, so the counted parse still finds two.
  ragged.insert(ragged.end(), {0x11, '6', '0'});
  EXPECT_EQ(ParseReportRequest(ragged)->codes.size(), 2u);
  // The second argument caps how many codes are read, here cutting two down to one.
  EXPECT_EQ(ParseReportRequest(full, 1)->codes.size(), 1u);  // the station's limit

  struct Case {
    const char* name;
    Bytes packet;
  };
  Bytes overcounted = packet;
  // Announcing 3 codes over 14 bytes that hold only 2 must refuse the whole packet rather than
  // give a short list.
  overcounted[4] = 3;
  const Case refused[] = {
      {"announces more codes than it holds", overcounted},
      {"shorter than its header", Bytes(packet.begin(), packet.begin() + 5)},
      {"another type", BuildCodeRequest(0x0600, 1, codes[0])},
  };
  for (const Case& c : refused) EXPECT_FALSE(ParseReportRequest(c.packet)) << c.name;
  // A zero count with no codes is accepted and gives an empty list, unlike the refused cases
  // above.
  const auto empty = ParseReportRequest(BuildReportRequest(1, {}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->codes.empty());
}

TEST(InitializationRequest, TheStationReadsTheDate) {
  // The date is read from the four bytes after the six-byte head.
  EXPECT_EQ(InitializationRequestDate(BuildInitializationRequest(3, 20240315)), 20240315u);
  const Bytes hand = HandBytes().U16(0x0101).U8(3).U8(0).U16(1).U32(20240318).bytes;
  EXPECT_EQ(InitializationRequestDate(hand), 20240318u);
  // Nine bytes cut the date field short, and the reader answers 0 instead of failing.
  EXPECT_EQ(InitializationRequestDate(Bytes(hand.begin(), hand.begin() + 9)), 0u);
}

TEST(QuoteLists, ReadInPlaceAsWritten) {
  QuoteUpdate a;
  a.position = 4;
  a.minute = 121;
  a.last_volume = 300;
  a.outer_volume = 70;
  a.inner_volume = 80;
  a.quote = DistinctQuote(1000);
  QuoteUpdate b = a;
  b.position = 0;
  b.quote = DistinctQuote(2000);
  ReplyHeader h;
  h.type = request_type::kQuoteUpdate;
  h.sequence = 5;
  const Bytes reply = BuildQuoteUpdateReply(h, std::vector<QuoteUpdate>{a, b});

  HandBytes hand;
  // Reply head, then the 16-bit record count at offsets 28–29; each update record is 2+2+4+4+4 =
  // 16 bytes of fields plus the 74-byte quote, 90 in all, so this reply is 30 + 180 = 210 bytes.
  hand.Header(0x0500, 5).U16(2);
  for (const QuoteUpdate& u : {a, b}) {
    hand.U16(u.position).U16(u.minute).U32(u.last_volume).U32(u.outer_volume).U32(u.inner_volume);
    HandQuote(hand, u.quote);
  }
  EXPECT_EQ(reply, hand.bytes);

  // The snapshot rows: two bytes the client does not read, the last trade volume, the quote.
  const QuoteRow row{250, DistinctQuote(5000)};
  h.type = request_type::kReport;
  const Bytes snapshot = BuildQuoteSnapshotReply(h, std::vector<QuoteRow>{row});
  HandBytes hand_row;
  // A snapshot row is the zero 16-bit field, the 32-bit last trade volume and the quote, 80 bytes.
  hand_row.Header(0x0300, 5).U16(1).U16(0).U32(250);
  HandQuote(hand_row, row.quote);
  EXPECT_EQ(snapshot, hand_row.bytes);
  const QuoteRowList rows = QuoteRowList::Of(snapshot);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], row);

  const QuoteUpdateList list = QuoteUpdateList::Of(reply);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], b);

  struct Case {
    const char* name;
    size_t keep;     // bytes of the reply kept
    uint16_t count;  // the count field written
    size_t expected;
  };
  // With the 210-byte reply, cutting one byte leaves the second record at 89 of its 90 bytes, so
  // only one is read; a count of 300 is capped at the two records present; 0xFFFF is taken as a
  // signed -1 and gives none.
  const Case cases[] = {
      {"whole", reply.size(), 2, 2},
      {"second record cut short", reply.size() - 1, 2, 1},
      {"count below the records", reply.size(), 1, 1},
      {"count above the records", reply.size(), 300, 2},
      {"negative count", reply.size(), 0xFFFF, 0},
      {"count field only", 30, 2, 0},
      {"no count field", 29, 2, 0},
  };
  for (const Case& c : cases) {
    Bytes cut(reply.begin(), reply.begin() + static_cast<long>(c.keep));
    // Below 30 bytes there is no room for the count, so the case keeps whatever the cut left, and
    // the reader must return an empty list.
    if (cut.size() >= 30) {
      cut[28] = static_cast<uint8_t>(c.count);
      cut[29] = static_cast<uint8_t>(c.count >> 8);
    }
    EXPECT_EQ(QuoteUpdateList::Of(cut).size(), c.expected) << c.name;
  }
}

TEST(PanelReplies, AnalysisQuoteByHand) {
  AnalysisQuote a;
  for (size_t i = 0; i < a.ticks.size(); ++i) {
    a.ticks[i] = {static_cast<uint16_t>(i + 1), static_cast<int32_t>(10000 + i),
                  static_cast<int32_t>(500 * i), static_cast<int32_t>(9990 + i),
                  static_cast<int32_t>(10010 + i)};
  }
  a.minute = 57;
  a.outer_volume = 6000;
  a.inner_volume = 4000;
  a.quote = DistinctQuote(3000);
  ReplyHeader h;
  h.type = request_type::kAnalysis3;
  h.sequence = 2;
  const Bytes reply = BuildAnalysisReply(h, a);

  HandBytes hand;
  // The zero 16-bit field at 28 comes before the ticks, so the first tick starts at 30; each tick
  // is 2 + 4×4 = 18 bytes.
  hand.Header(0x0403, 2).U16(0);
  for (const TickRecord& t : a.ticks) {
    hand.U16(t.minute).U32(t.price).U32(t.volume).U32(t.bid).U32(t.ask);
  }
  // After the ticks come the minute, a zero 32-bit field, and the outer and inner volumes, then
  // the quote.
  hand.U16(57).U32(0).U32(6000).U32(4000);
  HandQuote(hand, a.quote);
  // kSize checks the whole layout: the cumulative volume of 5000 at 216 = 30 + 10×18 + 6 means
  // eleven ticks, ending at 228; the 14 fixed bytes bring the quote to 242, and its 74 bytes end
  // at 316.
  ASSERT_EQ(hand.bytes.size(), AnalysisQuote::kSize);
  EXPECT_EQ(reply, hand.bytes);
  // The fixed offsets the panels know them by.
  EXPECT_EQ(LoadU32(reply.data() + 36), 0u);      // first trade's cumulative volume
  EXPECT_EQ(LoadU32(reply.data() + 216), 5000u);  // last trade's cumulative volume
  // 314 = 242 + 72, the volume unit at the end of the quote block.
  EXPECT_EQ(LoadU16(reply.data() + 314), static_cast<uint16_t>(a.quote.volume_unit));

  EXPECT_EQ(AnalysisQuote::Parse(reply), a);
  // One byte short of kSize gives no value.
  EXPECT_FALSE(AnalysisQuote::Parse(Bytes(reply.begin(), reply.end() - 1)));
}

TEST(PanelReplies, KLineQuoteByHand) {
  KLineQuote k;
  for (size_t i = 0; i < k.volumes.size(); ++i) k.volumes[i] = static_cast<int32_t>(100 * i + 1);
  k.quote = DistinctQuote(4000);
  k.minutes = 240;
  ReplyHeader h;
  h.type = request_type::kDailyKLineFirst;
  const Bytes reply = BuildKLineQuoteReply(h, k);

  HandBytes hand;
  // K-line head: the reply head with the sequence left at its default, a zero 32-bit field, then
  // 18-byte records that carry only the volume, in their third field.
  hand.Header(0x0920).U32(0);
  for (int32_t v : k.volumes) hand.U16(0).U32(0).U32(v).U32(0).U32(0);
  HandQuote(hand, k.quote);
  hand.U16(240);
  EXPECT_EQ(reply, hand.bytes);
  EXPECT_EQ(KLineQuote::Parse(reply), k);

  // Ending with the QuoteBlock: no minute count. Shorter: no quote.
  KLineQuote without = k;
  without.minutes = 0;
  // Losing the 2-byte minute count still parses, with minutes read as 0; one more byte cuts into
  // the quote and fails.
  EXPECT_EQ(KLineQuote::Parse(Bytes(reply.begin(), reply.end() - 2)), without);
  EXPECT_FALSE(KLineQuote::Parse(Bytes(reply.begin(), reply.end() - 3)));

  // These cases pin which reply types count as first K-line pages.
  EXPECT_TRUE(IsFirstKLineType(0x0920));
  EXPECT_TRUE(IsFirstKLineType(0x0933));
  EXPECT_TRUE(IsFirstKLineType(0x0993));
  EXPECT_FALSE(IsFirstKLineType(0x0911));
  EXPECT_FALSE(IsFirstKLineType(0x0932));
  EXPECT_FALSE(IsFirstKLineType(0x0603));
}

TEST(PanelReplies, IndexHeadAndUpdateRecordsByHand) {
  IndexBlock b{3000100, 3000200, 2999000, 3000500, 123456, 98765, 18, 7, 40, 5000, 3000, 41};
  ReplyHeader h;
  h.type = request_type::kIndexTrend;
  const Bytes reply = BuildIndexHeadReply(h, b);
  HandBytes hand;
  // Index head: reply head, two zero 32-bit fields, six 32-bit values, three 16-bit counts, two
  // 32-bit values, four zero 32-bit fields and the trailing 16-bit field, 28 + 8 + 24 + 6 + 8 + 16
  // + 2 = 92 bytes.
  hand.Header(0x0600).U32(0).U32(0);
  hand.U32(3000100).U32(3000200).U32(2999000).U32(3000500).U32(123456).U32(98765);
  hand.U16(18).U16(7).U16(40).U32(5000).U32(3000);
  hand.U32(0).U32(0).U32(0).U32(0).U16(41);
  EXPECT_EQ(reply, hand.bytes);
  EXPECT_EQ(ParseIndexHead(reply), b);
  EXPECT_FALSE(ParseIndexHead(Bytes(reply.begin(), reply.end() - 1)));

  // An index's update record carries the breadth counts where a stock's has its bid 1 price.
  QuoteBlock q;
  q.last = 3000500;
  q.bid[0] = {0x00070012, 0x13880028};  // rising 18, falling 7, count 40, low half of 5000
  // The low half of bid 1's price gives rising and the high half falling; the volume's low half
  // gives count, and its high half ends up in the low 16 bits of buy_orders.
  const IndexBlock from_update = IndexBlockOf(q);
  EXPECT_EQ(from_update.last, 3000500);
  EXPECT_EQ(from_update.rising, 18);
  EXPECT_EQ(from_update.falling, 7);
  EXPECT_EQ(from_update.count, 40);
  EXPECT_EQ(from_update.buy_orders & 0xFFFF, 0x1388);
}

TEST(PanelReplies, LeadHeadByHand) {
  ReplyHeader h;
  h.type = request_type::kLeadIndicator;
  h.sequence = 0x0104;
  const LeadHead head{3010000, 2990000, 3005000};
  const Bytes reply = BuildLeadReply(h, head);
  const Bytes hand =
      HandBytes().Header(0x0700, 0x0104).U32(0).U32(3010000).U32(2990000).U32(3005000).bytes;
  EXPECT_EQ(reply, hand);
  EXPECT_EQ(LeadHead::Parse(reply), head);
  // Without the leading value the range is still there; without the low nothing is.
  EXPECT_EQ(LeadHead::Parse(Bytes(reply.begin(), reply.end() - 1)),
            (LeadHead{3010000, 2990000, std::nullopt}));
  // 39 bytes stop one short of the end of the low at 36–39, so no head is read.
  EXPECT_FALSE(LeadHead::Parse(Bytes(reply.begin(), reply.begin() + 39)));
}

}  // namespace
}  // namespace yilan::protocol
