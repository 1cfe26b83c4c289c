// The page packets on arbitrary bytes, read as the station reads a request and as the client
// reads a reply: no read past the input, and whatever a reader accepts is written back by its
// writer into bytes that read the same again.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/init_request.h"
#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"
#include "protocol/report_request.h"

namespace {

using namespace yilan::protocol;

void Require(bool condition) {
  if (!condition) std::abort();
}

void ReportRequestRoundTrip(std::span<const uint8_t> packet) {
  const auto request = ParseReportRequest(packet);
  if (!request) return;
  Require(request->codes.size() <= (packet.size() - 6) / 7);
  const std::vector<uint8_t> rebuilt =
      BuildReportRequest(request->sequence, request->codes, request->count);
  Require(ParseReportRequest(rebuilt)->codes == request->codes);
  // Within the codes read, the packet is what the writer writes.
  Require(std::equal(rebuilt.begin() + 6, rebuilt.end(), packet.begin() + 6));
}

template <typename Record>
void ListRoundTrip(std::span<const uint8_t> payload, const ReplyHeader& header) {
  const RecordList<Record> list = RecordList<Record>::Of(payload);
  Require(30 + list.size() * Record::kSize <= payload.size() || list.empty());
  std::vector<Record> records;
  for (size_t i = 0; i < list.size(); ++i) records.push_back(list[i]);
  std::vector<uint8_t> rebuilt;
  if constexpr (Record::kSize == QuoteRow::kSize) {
    rebuilt = BuildQuoteSnapshotReply(header, records);
  } else {
    rebuilt = BuildQuoteUpdateReply(header, records);
  }
  const RecordList<Record> again = RecordList<Record>::Of(rebuilt);
  Require(again.size() == records.size());
  for (size_t i = 0; i < records.size(); ++i) Require(again[i] == records[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied so that a read past the end is caught by the sanitizers.
  const std::vector<uint8_t> copy(data, data + size);
  const std::span<const uint8_t> bytes(copy);

  ReportRequestRoundTrip(bytes);
  const uint32_t date = InitializationRequestDate(bytes);
  Require(size >= 10 || date == 0);

  const auto header = ReplyHeader::Parse(bytes);
  if (!header) return 0;
  ListRoundTrip<QuoteRow>(bytes, *header);
  ListRoundTrip<QuoteUpdate>(bytes, *header);
  if (const auto a = AnalysisQuote::Parse(bytes)) {
    Require(AnalysisQuote::Parse(BuildAnalysisReply(*header, *a)) == a);
  }
  if (const auto k = KLineQuote::Parse(bytes)) {
    Require(KLineQuote::Parse(BuildKLineQuoteReply(*header, *k)) == k);
  }
  if (const auto b = ParseIndexHead(bytes)) {
    Require(ParseIndexHead(BuildIndexHeadReply(*header, *b)) == b);
  }
  if (const auto l = LeadHead::Parse(bytes)) {
    Require(LeadHead::Parse(BuildLeadReply(*header, *l)) == l);
    Require(l->value.has_value() == (size >= LeadHead::kSize));
  }
  return 0;
}
