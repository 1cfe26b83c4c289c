// The ranking packets: the 13-byte ranking request 0x0801..0x0809 with its reply of 85-byte
// ranking records, and the 16-byte combined request 0x080A with its nine box replies of 15-byte
// box records. The station writes the replies and reads the requests; the pages read the replies
// through the bounded views here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/byte_reader.h"
#include "protocol/quote_records.h"
#include "protocol/reply_header.h"
#include "protocol/request_type.h"
#include "protocol/security_code.h"

namespace yilan::protocol {

// True for the six ranking types a page asks for one at a time (0x0801..0x0809 as used).
constexpr bool IsRankingType(RequestType type) {
  return type >= request_type::kRanking1 && type <= request_type::kRanking9;
}

// --- 0x0801..0x0809

struct RankingRequest {
  static constexpr size_t kSize = 13;

  RequestType type = request_type::kRanking1;
  uint8_t sequence = 0;
  SecurityType category = 0;  // 0: every non-index security of both markets
  uint16_t first = 0;         // 0-based place of the first row asked for
  uint16_t rows = 0;
};

std::vector<uint8_t> BuildRankingRequest(const RankingRequest& request);
// nullopt when the packet is not a ranking request or is shorter than 13 bytes.
std::optional<RankingRequest> ParseRankingRequest(std::span<const uint8_t> packet);

// One row of a ranking reply.
struct RankingRecord {
  static constexpr size_t kSize = 85;

  SecurityCode code;
  int32_t last_volume = 0;  // 现手
  QuoteBlock quote;

  static RankingRecord Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const RankingRecord&, const RankingRecord&) = default;
};

inline constexpr size_t kRankingMinuteOffset = 28;
inline constexpr size_t kRankingCountOffset = 30;
inline constexpr size_t kRankingRecordsOffset = 32;

// Header, trading-minute index of the data, count, records in ranking order (at most 32767).
std::vector<uint8_t> BuildRankingReply(const ReplyHeader& header, int16_t minute,
                                       std::span<const RankingRecord> records);

// A received ranking reply read in place. A payload shorter than the counts is no reply; a
// negative count is an empty one; a count larger than the bytes hold gives the whole records
// present. Borrows the payload.
class RankingReplyView {
 public:
  static std::optional<RankingReplyView> Of(std::span<const uint8_t> payload);

  int16_t minute() const { return minute_; }
  // The count field as sent (negative counts as 0).
  int announced() const { return announced_; }
  size_t size() const { return records_.size() / RankingRecord::kSize; }
  bool empty() const { return records_.empty(); }
  RankingRecord operator[](size_t i) const;

 private:
  int16_t minute_ = 0;
  int announced_ = 0;
  std::span<const uint8_t> records_;
};

// --- 0x080A

// The nine boxes of the combined ranking, as bits of the set asked for.
enum RankingBox : uint32_t {
  kBoxRise = 1,
  kBoxFall = 2,
  kBoxFiveMinuteRise = 4,
  kBoxFiveMinuteFall = 8,
  kBoxOrderRatioBest = 16,
  kBoxOrderRatioWorst = 32,
  kBoxAmplitude = 64,
  kBoxVolumeRatio = 128,
  kBoxTurnover = 256,
};
inline constexpr uint32_t kAllRankingBoxes = 0x1FF;
inline constexpr uint16_t kBoxRequestItems = 0xFFF7;  // the item count field: -9

struct BoxRequest {
  static constexpr size_t kSize = 16;

  uint8_t sequence = 0;
  SecurityType category = 0;
  uint16_t rows = 6;
  uint32_t boxes = kAllRankingBoxes;
};

std::vector<uint8_t> BuildBoxRequest(const BoxRequest& request);
std::optional<BoxRequest> ParseBoxRequest(std::span<const uint8_t> packet);

struct BoxRecord {
  static constexpr size_t kSize = 15;

  SecurityCode code;
  int32_t price = 0;
  int32_t value = 0;  // the ranked value: percent x 100, ratio x 100, or turnover in yuan

  static BoxRecord Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const BoxRecord&, const BoxRecord&) = default;
};

inline constexpr size_t kBoxBitOffset = 28;
inline constexpr size_t kBoxCountOffset = 34;
inline constexpr size_t kBoxRecordsOffset = 36;

// One box's reply: header (type 0x080A), the box bit, the count, the records.
std::vector<uint8_t> BuildBoxReply(const ReplyHeader& header, uint32_t box,
                                   std::span<const BoxRecord> records);

// A received box reply read in place, bounded like RankingReplyView.
class BoxReplyView {
 public:
  static std::optional<BoxReplyView> Of(std::span<const uint8_t> payload);

  uint32_t box() const { return box_; }
  size_t size() const { return records_.size() / BoxRecord::kSize; }
  BoxRecord operator[](size_t i) const;

 private:
  uint32_t box_ = 0;
  std::span<const uint8_t> records_;
};

}  // namespace yilan::protocol
