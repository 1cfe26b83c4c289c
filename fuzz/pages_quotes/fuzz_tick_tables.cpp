// The tick detail rows, the minute detail rows, the price-level list and the price-volume chart's
// levels and geometry on arbitrary bytes read as a 0x0201 reply and as a pushed update: nothing is
// read past the payload, every text fits its buffer, levels stay in descending order, bars stay
// inside the plot and hit tests name a level or none.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "pages/quotes/minute_rows.h"
#include "pages/quotes/price_volume_model.h"
#include "pages/quotes/tick_rows.h"
#include "protocol/tick_detail.h"

namespace {

using namespace yilan;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Prices must fall strictly, so two equal neighbouring prices abort as well.
template <typename Levels>
void RequireDescending(const Levels& levels) {
  for (size_t k = 1; k < levels.size(); ++k) Require(levels[k - 1].price > levels[k].price);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> payload(data, size);
  std::vector<protocol::TickRecord> ticks;
  // Reply ticks and pushed updates are read from the same bytes. Each update becomes a tick
  // through TickOfUpdate so that both batches go through the same builders.
  const protocol::TickRecordList list = protocol::TickRecordList::Of(payload);
  for (size_t i = 0; i < list.size(); ++i) ticks.push_back(list[i]);
  const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(payload);
  std::vector<protocol::TickRecord> pushed;
  for (size_t i = 0; i < updates.size(); ++i) pushed.push_back(protocol::TickOfUpdate(updates[i]));

  // Securities with ordinary, odd and hostile descriptions.
  const int32_t closes[] = {10000, 0, -5, INT32_MAX};
  const int32_t divisors[] = {1000, 1, 7};
  // v runs 0..2, choosing divisor 1000, 1 or 7, decimals 1 to 3, and a unit of 1 only when v is 1.
  for (size_t v = 0; v < 3; ++v) {
    pages::TickSecurity security;
    security.previous_close = closes[v % 4];
    security.divisor = divisors[v];
    security.decimals = static_cast<int>(v) + 1;
    security.unit = v == 1 ? 1 : 100;
    // The clock has 241 entries, one per m from 0 to 240, counting up from 570.
    for (int m = 0; m <= 240; ++m) security.clock.push_back(570 + m);
    pages::TickRowBuilder builder;
    builder.SetSecurity(security);
    // One builder and one row serve the reply ticks and then the pushes, so state from the reply
    // carries into the pushes.
    pages::TickRowText row;
    for (const auto* batch : {&ticks, &pushed}) {
      for (const protocol::TickRecord& t : *batch) {
        builder.Next(t, row);
        for (int c = 0; c < pages::kTickColumnCount; ++c) {
          // Every column text must stay below 24.
          Require(row.size[static_cast<size_t>(c)] < 24);
        }
      }
    }

    std::vector<protocol::MinuteRecord> minutes;
    const protocol::MinuteRecordList minute_list = protocol::MinuteRecordList::Of(payload);
    for (size_t i = 0; i < minute_list.size(); ++i) minutes.push_back(minute_list[i]);
    std::vector<protocol::QuoteUpdate> update_records;
    for (size_t i = 0; i < updates.size(); ++i) update_records.push_back(updates[i]);
    for (int step : {1, 5}) {
      pages::MinuteRows rows;
      rows.SetSecurity(security, step);
      rows.ApplyReply(minutes);
      // A reply can never make more rows than it had minute records.
      Require(rows.size() <= static_cast<int>(minutes.size()));
      // Each row index that updates report must name an existing row.
      for (int r : rows.ApplyUpdates(update_records)) Require(r >= 0 && r < rows.size());
      // Pushes never grow the rows past the day.
      Require(rows.size() <= std::max<int>(static_cast<int>(minutes.size()), 241));
      pages::MinuteRowText text;
      for (int r = 0; r < rows.size(); ++r) {
        rows.Texts(r, text);
        for (int c = 0; c < pages::kMinuteColumnCount; ++c) {
          Require(text.size[static_cast<size_t>(c)] < 24);
        }
      }
    }

    // Levels start from the previous close and then take reply ticks followed by pushed ticks; the
    // order must stay descending after both.
    pages::PriceLevelList levels;
    levels.Reset(security.previous_close);
    for (const protocol::TickRecord& t : ticks) levels.Add(t);
    for (const protocol::TickRecord& t : pushed) levels.Add(t);
    RequireDescending(levels.levels());

    pages::PriceVolumeModel model;
    // The full intake goes first and the update second, as a reply followed by pushes.
    model.Feed(pages::TickIntake::kFull, ticks, security.previous_close, security.divisor,
               security.decimals);
    model.Feed(pages::TickIntake::kUpdate, pushed, security.previous_close, security.divisor,
               security.decimals);
    RequireDescending(model.levels());
    // The geometry is checked on an ordinary plot, a degenerate one and an all-zero one.
    for (const host::Rect plot :
         {host::Rect{40, 30, 330, 330}, host::Rect{40, 30, 41, 30}, host::Rect{0, 0, 0, 0}}) {
      const pages::PriceVolumeGrid grid = pages::ComputePriceVolumeGrid(plot, model);
      // Rows and columns must both come out even for every plot.
      Require(grid.rows % 2 == 0 && grid.columns % 2 == 0);
      for (const pages::PriceVolumeLevel& l : model.levels()) {
        // A level may have no bar; when it has one, its centre lies between plot.top and
        // plot.bottom.
        if (const std::optional<int> y = pages::BarCentreY(grid, l.price)) {
          Require(*y >= plot.top && *y <= plot.bottom);
        }
      }
      // Probes at top, bottom, middle and far outside must each give -1 or an index of an existing
      // level.
      for (int y : {plot.top, plot.bottom, (plot.top + plot.bottom) / 2, -100000}) {
        const int level = pages::LevelAtY(grid, model, y);
        Require(level >= -1 && level < static_cast<int>(model.levels().size()));
      }
    }
  }
  return 0;
}
