// Reply headers and the fixed-layout replies of the main frame from untrusted bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "protocol/code_table.h"
#include "protocol/index_panes.h"
#include "protocol/reply_header.h"
#include "protocol/reply_writer.h"
#include "protocol/request_header.h"

using namespace yilan::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  // Each reader runs on the raw bytes only so that a read past the input is caught; its result is
  // not checked.
  PeekReplyType(input);
  ParsePasswordChangeResult(input);
  RequestHeader::Parse(input);
  ReadRequestCodes(input);

  std::optional<ReplyHeader> header = ReplyHeader::Parse(input);
  // A header must parse exactly when the input holds at least ReplyHeader::kSize bytes.
  if ((size >= ReplyHeader::kSize) != header.has_value()) std::abort();
  if (!header) return 0;
  CodeTable none;
  // The panes are computed against a table that has loaded nothing.
  ComputeIndexPanes(none, header->snapshot);

  ByteWriter writer;
  header->Write(writer);
  if (writer.size() != ReplyHeader::kSize) std::abort();
  // Writing the header back must give the first kSize input bytes unchanged; reading data here
  // stays inside the input because size is at least kSize.
  for (size_t i = 0; i < ReplyHeader::kSize; ++i) {
    if (writer.bytes()[i] != data[i]) std::abort();
  }
  return 0;
}
