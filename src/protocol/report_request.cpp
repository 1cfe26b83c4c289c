/*
 * Writes the 0x0300 report request through RequestBuilder and reads it back into a list of codes.
 */
#include "protocol/report_request.h"

#include <algorithm>

#include "protocol/byte_reader.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"

namespace yilan::protocol {

std::vector<uint8_t> BuildReportRequest(uint8_t sequence, std::span<const SecurityCode> codes,
                                        ReportCount count) {
  RequestBuilder builder(request_type::kReport, sequence);
  for (const SecurityCode& code : codes) builder.AddCode(code);
  // In full-count mode the marker replaces the counted number of codes.
  if (count == ReportCount::kFullCount) builder.SetCount(kFullCountMarker);
  return builder.Build();
}

std::optional<ReportRequest> ParseReportRequest(std::span<const uint8_t> packet, size_t limit) {
  const std::optional<RequestHeader> header = RequestHeader::Parse(packet);
  if (!header || header->type != request_type::kReport) return std::nullopt;
  // Only whole codes after the header are counted; a trailing partial code is ignored.
  const size_t present = (packet.size() - RequestHeader::kSize) / SecurityCode::kSize;
  ReportRequest request;
  request.sequence = header->sequence;
  size_t n = header->count;
  if (header->count == kFullCountMarker) {
    request.count = ReportCount::kFullCount;
    // Example: 6 + 21 bytes with the marker give 3 codes.
    n = present;
  } else if (n > present) {
    return std::nullopt;
  }
  // The limit is applied after the count check, so a request over the limit is cut short, not
  // rejected.
  n = std::min(n, limit);
  ByteReader reader(packet.subspan(RequestHeader::kSize, n * SecurityCode::kSize));
  request.codes.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    SecurityCode code;
    code.type = reader.U8();
    for (char& c : code.chars) c = static_cast<char>(reader.U8());
    request.codes.push_back(code);
  }
  return request;
}

}  // namespace yilan::protocol
