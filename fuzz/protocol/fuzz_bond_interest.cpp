// The bond interest reply (0x1400) from untrusted bytes: whatever the record length and count
// say, the rows read lie inside the payload and a reply written back from them reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/bond_interest.h"

using namespace yilan::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  std::vector<uint8_t> typed(input.begin(), input.end());
  if (typed.size() >= 2) {
    typed[0] = 0x00;
    typed[1] = 0x14;
  }
  for (std::span<const uint8_t> payload : {input, std::span<const uint8_t>(typed)}) {
    const auto rows = ParseBondInterestReply(payload);
    if (!rows) continue;
    const size_t length = payload[28] | (payload[29] << 8);
    if (length < kBondInterestRecordSize) std::abort();
    if (kBondInterestRecordsOffset + rows->size() * length > payload.size()) std::abort();
    for (const BondInterestRow& r : *rows) {
      if (r.name.size() > kBondNameWidth) std::abort();
    }
    // Names of nine bytes lose their last byte when written: the station always ends them.
    std::vector<BondInterestRow> cut = *rows;
    for (BondInterestRow& r : cut) r.name.resize(std::min(r.name.size(), kBondNameWidth - 1));
    const auto again = ParseBondInterestReply(BuildBondInterestReply({}, cut, 24));
    if (!again || *again != cut) std::abort();
  }
  return 0;
}
