// Builders of the report replies for the page tests, the fuzz seeds and the benchmark.
#pragma once

#include <vector>

#include "protocol/quote_records.h"

namespace yilan::testing {

// Builds a one-level book around `last`: high and low 50 either side, best bid 10 below with
// volume 500, best ask 10 above with 700, and the open set to `previous_close`, so Quote(10500,
// 10000) opens at 10000.
inline protocol::QuoteBlock Quote(int32_t last, int32_t previous_close, int16_t unit = 100) {
  protocol::QuoteBlock q;
  q.open = previous_close;
  q.high = last + 50;
  q.low = last - 50;
  q.last = last;
  q.volume = 123400;
  q.turnover = 1000000;
  q.bid[0] = {last - 10, 500};
  q.ask[0] = {last + 10, 700};
  q.volume_unit = unit;
  return q;
}

// Sets the header's type and sequence, then hands the rows to the protocol builder to get the
// encoded reply bytes.
inline std::vector<uint8_t> SnapshotReply(uint8_t sequence, std::vector<protocol::QuoteRow> rows) {
  protocol::ReplyHeader h;
  h.type = 0x0300;
  h.sequence = sequence;
  return protocol::BuildQuoteSnapshotReply(h, rows);
}

// Same as SnapshotReply, but with the update type and a list of positioned updates.
inline std::vector<uint8_t> UpdateReply(uint8_t sequence,
                                        std::vector<protocol::QuoteUpdate> updates) {
  protocol::ReplyHeader h;
  h.type = 0x0500;
  h.sequence = sequence;
  return protocol::BuildQuoteUpdateReply(h, updates);
}

}  // namespace yilan::testing
