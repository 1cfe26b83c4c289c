// The ranking replies on arbitrary bytes: a ranking reply (0x0801..0x0809) into the ranking rows
// of every ranking, the pushed updates by position, and the nine-box reply (0x080A) read through
// its bounded view. Nothing is read past the payload, rows stay aligned with the records and
// every cell fits the formatter's buffer.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "pages/quotes/ranking_model.h"
#include "protocol/code_table.h"
#include "protocol/ranking_packets.h"
#include "protocol/reply_writer.h"

namespace {

using yilan::pages::RankingKind;

yilan::protocol::CodeTable Table() {
  std::vector<yilan::protocol::CodeRecord> sh;
  for (int i = 0; i < 4; ++i) {
    yilan::protocol::CodeRecord r;
    r.code = yilan::protocol::SecurityCode::Make(0x11, std::to_string(600000 + i));
    r.name.fill('A');
    r.previous_close = i == 1 ? 0 : (i == 2 ? -1000 : 10000 + i);
    r.second_value = i == 3 ? 0 : 500000;
    sh.push_back(r);
  }
  yilan::protocol::MarketInfo shm, szm;
  shm.category_count = 2;
  szm.category_count = 1;
  for (auto* m : {&shm, &szm}) {
    m->categories[0].price_divisor = 1000;
    m->categories[1].price_divisor = 1000;
  }
  yilan::protocol::FillCategoryRanges(shm, sh);
  yilan::protocol::ReplyHeader h;
  h.type = 0x0102;
  yilan::protocol::CodeTable table;
  table.Load(yilan::protocol::BuildCodeTableReply(h, shm, sh, szm, {}));
  return table;
}

void Check(const yilan::pages::RankingModel& model,
           const std::vector<yilan::pages::ReportCellRef>& changed) {
  if (model.codes().size() != static_cast<size_t>(model.row_count())) std::abort();
  for (const auto& c : changed) {
    if (c.row < 0 || c.row >= model.row_count() || c.column < 0 ||
        c.column >= yilan::pages::kReportColumnCount || model.Cell(c.column, c.row).size() > 19) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const yilan::protocol::CodeTable table = Table();
  const std::span<const uint8_t> payload(data, size);
  for (RankingKind kind :
       {RankingKind::kChange, RankingKind::kAmplitude, RankingKind::kVolume,
        RankingKind::kVolumeRatio, RankingKind::kTurnover, RankingKind::kOrderRatio}) {
    yilan::pages::RankingModel model(kind);
    std::vector<yilan::pages::ReportCellRef> changed;
    const int n = model.ApplyReply(payload, &table, changed);
    if (n != -1 && n != model.row_count()) std::abort();
    Check(model, changed);
    // The same bytes as a push over the rows just read.
    changed.clear();
    model.ApplyUpdate(payload, changed);
    Check(model, changed);
  }
  if (const auto boxes = yilan::protocol::BoxReplyView::Of(payload)) {
    if (yilan::protocol::kBoxRecordsOffset + boxes->size() * yilan::protocol::BoxRecord::kSize >
        size) {
      std::abort();
    }
    for (size_t i = 0; i < boxes->size(); ++i) (void)(*boxes)[i];
  }
  return 0;
}
