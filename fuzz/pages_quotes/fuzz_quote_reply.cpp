// The report model's handling of snapshot (0x0300) and update (0x0500) replies on arbitrary
// bytes: nothing is read past the payload and every changed cell lies on the screen.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "pages/quotes/report_model.h"

namespace {

std::vector<yilan::pages::ReportEntry> Entries() {
  std::vector<yilan::pages::ReportEntry> entries(20);
  for (int i = 0; i < 20; ++i) {
    auto& e = entries[i];
    e.record.code = yilan::protocol::SecurityCode::Make(i % 2 ? 0x11 : 0x12, "600000");
    e.record.previous_close = i == 3 ? 0 : (i == 4 ? -1000 : 10000 + i);
    e.decimals = i % 2 ? 2 : 3;
    e.divisor = i == 5 ? 0 : 1000;
  }
  return entries;
}

void Check(const yilan::pages::ReportModel& model,
           const std::vector<yilan::pages::ReportCellRef>& changed) {
  for (const auto& c : changed) {
    if (c.row < 0 || c.row >= model.entry_count() || c.column < 1 ||
        c.column >= yilan::pages::kReportColumnCount || model.Cell(c.column, c.row).size() > 19) {
      std::abort();
    }
  }
  if (model.filled_rows() < 0 || model.filled_rows() > model.entry_count()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<yilan::pages::ReportEntry> entries = Entries();
  const std::span<const uint8_t> payload(data, size);
  yilan::pages::ReportModel model;
  model.SetEntries(entries);
  std::vector<yilan::pages::ReportCellRef> changed;
  model.ApplyReply(payload, changed);
  Check(model, changed);
  // Both readings whatever the type says.
  changed.clear();
  model.ApplySnapshot(payload, changed);
  Check(model, changed);
  changed.clear();
  model.ApplyUpdate(payload, changed);
  Check(model, changed);
  return 0;
}
