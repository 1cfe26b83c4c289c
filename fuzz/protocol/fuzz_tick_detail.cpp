// Replies 0x0201 and 0x0202 on arbitrary bytes, read as the client reads it: no read past the
// input, and the records it finds are written back by the writer into the bytes they came from.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/tick_detail.h"

namespace {

using namespace yilan::protocol;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Reads minute records straight from the input and, when a header parses and at least one record
// is found, writes them back and compares only the record bytes, from kQuoteListRecordsOffset on.
void MinuteRoundTrip(std::span<const uint8_t> input) {
  const MinuteRecordList list = MinuteRecordList::Of(input);
  std::vector<MinuteRecord> minutes;
  for (size_t i = 0; i < list.size(); ++i) minutes.push_back(list[i]);
  const std::optional<ReplyHeader> header = ReplyHeader::Parse(input);
  if (!header || minutes.empty()) return;
  const std::vector<uint8_t> rebuilt = BuildMinuteDetailReply(*header, minutes);
  // Two records, for example, must give exactly kQuoteListRecordsOffset plus twice
  // MinuteRecord::kSize bytes.
  Require(rebuilt.size() == kQuoteListRecordsOffset + minutes.size() * MinuteRecord::kSize);
  // This bound also keeps the comparison below inside the input.
  Require(rebuilt.size() <= input.size());
  Require(std::equal(rebuilt.begin() + kQuoteListRecordsOffset, rebuilt.end(),
                     input.begin() + kQuoteListRecordsOffset));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  MinuteRoundTrip(input);
  // Ticks are read from the same input whatever the minute pass found.
  const TickRecordList list = TickRecordList::Of(input);
  std::vector<TickRecord> ticks;
  for (size_t i = 0; i < list.size(); ++i) ticks.push_back(list[i]);
  // A non-empty tick list must fit in the input after the records offset.
  Require(ticks.empty() || size >= kQuoteListRecordsOffset + ticks.size() * TickRecord::kSize);
  const std::optional<ReplyHeader> header = ReplyHeader::Parse(input);
  if (!header || ticks.empty()) return 0;
  const std::vector<uint8_t> rebuilt = BuildTickDetailReply(*header, ticks);
  Require(rebuilt.size() == kQuoteListRecordsOffset + ticks.size() * TickRecord::kSize);
  // Unlike the minute pass, the header bytes must match too; the bytes between the header and the
  // records offset are not compared.
  Require(std::equal(rebuilt.begin(), rebuilt.begin() + ReplyHeader::kSize, input.begin()));
  Require(std::equal(rebuilt.begin() + kQuoteListRecordsOffset, rebuilt.end(),
                     input.begin() + kQuoteListRecordsOffset));
  return 0;
}
