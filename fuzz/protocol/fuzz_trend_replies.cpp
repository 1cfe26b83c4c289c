// The trend replies 0x0600 and 0x0D00 on arbitrary bytes, read as the client reads them: no read
// past the input, never more points than the bytes or a day hold, and whatever is read is written
// back by the station's writer into bytes that read the same again.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/trend_replies.h"

namespace {

using namespace yilan::protocol;

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<TrendPoint> Copy(const TrendPointList& list) {
  std::vector<TrendPoint> points;
  for (size_t i = 0; i < list.size(); ++i) points.push_back(list[i]);
  return points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied so that a read past the end is caught by the sanitizers.
  const std::vector<uint8_t> copy(data, data + size);
  const std::span<const uint8_t> bytes(copy);
  const auto header = ReplyHeader::Parse(bytes);

  if (const auto index = IndexTrendReply::Parse(bytes)) {
    Require(size >= IndexTrendReply::kCountOffset + 2);
    const std::vector<TrendPoint> points = Copy(index->points);
    Require(points.size() <= kTrendCapacity);
    Require(points.empty() ||
            IndexTrendReply::kPointsOffset + points.size() * TrendPoint::kSize <= size);
    // The rebuilt bytes outlive the reply that views them.
    const std::vector<uint8_t> rebuilt = BuildIndexTrendReply(*header, index->block, points);
    const auto again = IndexTrendReply::Parse(rebuilt);
    Require(again && again->block == index->block && Copy(again->points) == points);
  }
  if (const auto multi = MultiTrendReply::Parse(bytes)) {
    const std::vector<TrendPoint> points = Copy(multi->points);
    Require(points.size() <= kTrendCapacity);
    Require(MultiTrendReply::kPointsOffset + points.size() * TrendPoint::kSize <= size);
    // A small capacity cuts the same points short.
    const auto cut = MultiTrendReply::Parse(bytes, 3);
    Require(cut && cut->points.size() == std::min<size_t>(3, points.size()));
    const std::vector<uint8_t> rebuilt =
        BuildMultiTrendReply(*header, multi->position, {}, multi->quote, points);
    const auto again = MultiTrendReply::Parse(rebuilt);
    Require(again && again->position == multi->position && again->quote == multi->quote &&
            Copy(again->points) == points);
  }
  if (const auto breadth = BreadthTrendReply::Parse(bytes)) {
    std::vector<BreadthTrendPoint> points;
    for (size_t i = 0; i < breadth->size(); ++i) points.push_back((*breadth)[i]);
    Require(points.size() <= kTrendCapacity);
    Require(BreadthTrendReply::kPointsOffset +
                points.size() * BreadthTrendReply::PointSize(breadth->type) <=
            size);
    const std::vector<uint8_t> rebuilt = BuildBreadthTrendReply(*header, breadth->block, points);
    const auto again = BreadthTrendReply::Parse(rebuilt);
    Require(again && again->block == breadth->block && again->size() == points.size());
    for (size_t i = 0; i < points.size(); ++i) Require((*again)[i] == points[i]);
  }
  if (const auto lead = LeadTrendReply::Parse(bytes)) {
    std::vector<LeadTrendPoint> points;
    for (size_t i = 0; i < lead->size(); ++i) points.push_back((*lead)[i]);
    Require(points.size() <= kTrendCapacity);
    Require(LeadTrendReply::kPointsOffset + points.size() * LeadTrendPoint::kSize <= size);
    const std::vector<uint8_t> rebuilt = BuildLeadTrendReply(*header, lead->head, points);
    const auto again = LeadTrendReply::Parse(rebuilt);
    Require(again && again->size() == points.size() && again->head.high == lead->head.high &&
            again->head.low == lead->head.low);
    for (size_t i = 0; i < points.size(); ++i) Require((*again)[i] == points[i]);
  }
  return 0;
}
