/*
 * Reads and writes the 24-byte snapshot as six 32-bit integers. Read and Write must keep the same
 * order: Shenzhen before Shanghai, each as value, fourth, turnover.
 */
#include "protocol/index_snapshot.h"

namespace yilan::protocol {

IndexSnapshot IndexSnapshot::Read(ByteReader& reader) {
  IndexSnapshot snapshot;
  for (Market* market : {&snapshot.shenzhen, &snapshot.shanghai}) {
    market->value = reader.I32();
    market->fourth = reader.I32();
    market->turnover = reader.I32();
  }
  return snapshot;
}

void IndexSnapshot::Write(ByteWriter& writer) const {
  for (const Market* market : {&shenzhen, &shanghai}) {
    writer.I32(market->value);
    writer.I32(market->fourth);
    writer.I32(market->turnover);
  }
}

}  // namespace yilan::protocol
