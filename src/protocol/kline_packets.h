// The K-line request (13 bytes) and its three reply layouts, and the history-day trend request
// (0x0F00, 20 bytes) with its reply. Offsets count from the first byte of the packet, header
// included. The station writes the replies and the client reads them: every count in a reply is
// cut to the bytes present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/panel_replies.h"
#include "protocol/reply_header.h"
#include "protocol/request_type.h"
#include "protocol/security_code.h"

namespace yilan::protocol {

inline constexpr uint8_t kKLineGroup = 0x09;
inline constexpr RequestType kHistoryDayTrend = 0x0F00;

// One bar: the first six fields travel as a 24-byte record, the amounts in a column after them.
struct KLineBar {
  static constexpr size_t kWireSize = 24;

  int32_t date = 0;
  int32_t open = 0;
  int32_t high = 0;
  int32_t low = 0;
  int32_t close = 0;
  int32_t volume = 0;
  int32_t amount = 0;  // 1000 yuan

  friend bool operator==(const KLineBar&, const KLineBar&) = default;
};

enum class KLineKind {
  kPlain,    // low nibble 1 (plain) or 2 (continuing): the records follow a count at 28
  kOpening,  // low nibble 3, or the daily 0x0920: a quote head comes first
};

// nullopt when the type is not one of the K-line types.
std::optional<KLineKind> KLineKindOf(RequestType type);

// Request: type, sequence, 0, the requested count (negative: -n for n bars), the code.
struct KLineRequest {
  static constexpr size_t kSize = 13;

  RequestType type = 0;
  uint8_t sequence = 0;
  int16_t count = 0;
  SecurityCode code;

  friend bool operator==(const KLineRequest&, const KLineRequest&) = default;
};
std::vector<uint8_t> BuildKLineRequest(const KLineRequest& request);
// nullopt when the packet is not a K-line request or is shorter than 13 bytes.
std::optional<KLineRequest> ParseKLineRequest(std::span<const uint8_t> packet);

// One point of the day's trend in the opening reply of a stock: 8 bytes.
struct KLineTrendPoint {
  int32_t price = 0;
  int32_t volume = 0;  // cumulative

  friend bool operator==(const KLineTrendPoint&, const KLineTrendPoint&) = default;
};

// The three layouts:
//  plain and continuing: count (i16) at 28, records from 30;
//  opening, stock: the KLineQuote head (28..303), trend point count (i16) at 304, record count
//    (i16) at 306, the trend points from 308, then the records;
//  opening, index: the IndexBlock at 36 (28..109), count at 110, records from 112.
// The amounts column (one i32 per record) follows the records when the reply holds it.
struct KLineReply {
  static constexpr size_t kPlainCountOffset = 28;
  static constexpr size_t kPlainRecordsOffset = 30;
  static constexpr size_t kStockTrendCountOffset = 304;
  static constexpr size_t kStockCountOffset = 306;
  static constexpr size_t kStockTrendOffset = 308;
  static constexpr size_t kTrendPointSize = 8;
  static constexpr size_t kIndexCountOffset = 110;
  static constexpr size_t kIndexRecordsOffset = 112;

  RequestType type = 0;
  KLineKind kind = KLineKind::kPlain;
  bool index = false;        // opening layout of an index
  bool has_amounts = false;  // the reply carried the amounts column
  std::vector<KLineBar> bars;
  // Opening layout of a stock (head.minutes is the trend point count).
  KLineQuote head;
  std::vector<KLineTrendPoint> trend;
  // Opening layout of an index.
  IndexBlock index_block;
};

// Writes the layout of `reply.type` (and `reply.index` for the opening layout) with the
// amounts column. The head's minutes field is taken from the trend's size.
std::vector<uint8_t> BuildKLineReply(const ReplyHeader& header, const KLineReply& reply);
// `index`: the security asked for is an index, whose opening reply has its own layout. nullopt
// when the payload is not a K-line reply or is too short for its layout's fixed part; a count of
// 0 or with its top bit set gives no bars.
std::optional<KLineReply> ParseKLineReply(std::span<const uint8_t> payload, bool index);

// History-day request: type 0x0F00, sequence, 0, the item count 2, the code, the day's date
// (yyyymmdd) and three bytes of padding.
struct HistoryDayRequest {
  static constexpr size_t kSize = 20;
  static constexpr size_t kDateOffset = 13;

  uint8_t sequence = 0;
  SecurityCode code;
  int32_t date = 0;

  friend bool operator==(const HistoryDayRequest&, const HistoryDayRequest&) = default;
};
std::vector<uint8_t> BuildHistoryDayRequest(const HistoryDayRequest& request);
// nullopt when the packet is not a 0x0F00 request or ends before the date.
std::optional<HistoryDayRequest> ParseHistoryDayRequest(std::span<const uint8_t> packet);

// History-day reply: the date at 28, the day's previous close at 32, the point count (i16) at
// 36 and 20-byte points from 38 (price, cumulative volume, 12 bytes not used).
struct HistoryDayTrend {
  static constexpr size_t kDateOffset = 28;
  static constexpr size_t kCountOffset = 36;
  static constexpr size_t kPointsOffset = 38;
  static constexpr size_t kPointSize = 20;

  int32_t date = 0;
  int32_t previous_close = 0;
  std::vector<KLineTrendPoint> points;

  // nullopt when the payload ends before the count.
  static std::optional<HistoryDayTrend> Parse(std::span<const uint8_t> payload);

  friend bool operator==(const HistoryDayTrend&, const HistoryDayTrend&) = default;
};
std::vector<uint8_t> BuildHistoryDayReply(const ReplyHeader& header, const HistoryDayTrend& trend);

}  // namespace yilan::protocol
