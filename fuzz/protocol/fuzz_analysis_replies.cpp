// The analysis replies (0x0401 .. 0x0403) on
// arbitrary bytes, read as the client reads them: no read past the input, never more points than
// the bytes or a day hold, and whatever is read is written back by the station's writers into
// bytes that read the same again.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/analysis_replies.h"

namespace {

using namespace yilan::protocol;

void Require(bool condition) {
  if (!condition) std::abort();
}

template <class Point>
void CheckBounds(const PointList<Point>& list, size_t points_offset, size_t size) {
  Require(list.size() <= kTrendCapacity);
  Require(list.empty() || points_offset + list.size() * Point::kSize <= size);
}

template <class Reply, class Build>
void CheckStockReply(std::span<const uint8_t> bytes, const ReplyHeader& header, Build build) {
  const auto reply = Reply::Parse(bytes);
  if (!reply) return;
  CheckBounds(reply->points, Reply::kPointsOffset, bytes.size());
  const auto points = reply->points.Copy();
  // The rebuilt bytes outlive the reply that views them.
  const std::vector<uint8_t> rebuilt = build(header, reply->head, points);
  const auto again = Reply::Parse(rebuilt);
  Require(again && again->head == reply->head && again->points.Copy() == points);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied so that a read past the end is caught by the sanitizers.
  const std::vector<uint8_t> copy(data, data + size);
  const std::span<const uint8_t> bytes(copy);
  const ReplyHeader header = ReplyHeader::Parse(bytes).value_or(ReplyHeader{});

  CheckStockReply<StockTrendReply>(bytes, header, BuildStockTrendReply);
  CheckStockReply<StockForceReply>(bytes, header, BuildStockForceReply);

  const auto forces = ParseBuySellReply(bytes);
  CheckBounds(forces, kBuySellPointsOffset, size);
  const std::vector<uint8_t> rebuilt = BuildBuySellReply(header, forces.Copy());
  Require(ParseBuySellReply(rebuilt).Copy() == forces.Copy());

  return 0;
}
