/*
 * Builds the cell texts of tick-table rows and the per-price volume list from trade records, with
 * nothing drawn. MakeTickSecurity collects from the code table the previous close, price scaling,
 * volume unit and minute-to-clock map that TickRowBuilder formats with. Reset must run before each
 * full reply, so the first record's cumulative volume counts from zero and a record without a
 * price takes the previous close. PriceLevelList fills prices and takes volume differences the
 * same way, but sums them into levels ordered by descending price.
 */
#include "pages/quotes/tick_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "pages/framework/format_quote_number.h"
#include "protocol/code_table.h"

namespace yilan::pages {

int32_t TickVolumeUnit(const protocol::SecurityCode& code) {
  const bool bond = (code.type & 0x0F) == protocol::kCategoryBonds;
  return bond && code.chars[0] < '7' ? 1 : 100;
}

TickSecurity MakeTickSecurity(const protocol::CodeTable& table,
                              const protocol::CodeRecord& record) {
  TickSecurity s;
  s.previous_close = record.previous_close;
  s.divisor = table.PriceDivisor(record.code.type);
  s.decimals = protocol::PriceDecimals(record.code);
  s.unit = TickVolumeUnit(record.code);
  // The clamp keeps the map between 2 and 1441 entries even when the table reports no minutes or
  // more than a day; indices 0 to minutes are all filled.
  const int minutes = std::clamp(table.TradingMinutes(record.code.type), 1, 24 * 60);
  s.clock.resize(static_cast<size_t>(minutes) + 1);
  for (int m = 0; m <= minutes; ++m) {
    s.clock[static_cast<size_t>(m)] = table.ClockMinutesOf(record.code.type, m);
  }
  return s;
}

char TradeMarker(int32_t price, int32_t reference_bid, int32_t reference_ask) {
  if (price <= reference_bid) return '-';
  if (price < reference_ask) return ' ';
  return '+';
}

void TickRowBuilder::SetSecurity(TickSecurity security) {
  security_ = std::move(security);
  Reset();
}

void TickRowBuilder::Reset() {
  last_price_ = security_.previous_close;
  last_volume_ = 0;
  reference_bid_ = 0;
  reference_ask_ = 0;
}

int TickRowBuilder::ClockText(int minute, char* out) const {
  return TradingTimeText(security_, minute, out);
}

int TradingTimeText(const TickSecurity& security, int minute, char* out) {
  int clock = 0;
  if (!security.clock.empty()) {
    const size_t last = security.clock.size() - 1;
    // A negative minute reads index 0 and one past the end reads the last entry.
    clock = security.clock[std::min(static_cast<size_t>(std::max(minute, 0)), last)];
  }
  // The clamp keeps each field to one digit. For example, clock 570 gives 570/600 = 0, 570/60%10 =
  // 9, 570%60/10 = 3 and 0, so the text is "09:30".
  clock = std::clamp(clock, 0, 24 * 60 - 1);
  out[0] = static_cast<char>('0' + clock / 600);
  out[1] = static_cast<char>('0' + clock / 60 % 10);
  out[2] = ':';
  out[3] = static_cast<char>('0' + clock % 60 / 10);
  out[4] = static_cast<char>('0' + clock % 10);
  return 5;
}

void TickRowBuilder::Next(const protocol::TickRecord& tick, TickRowText& out) {
  // A zero price carries the last shown price forward.
  const int32_t price = tick.price != 0 ? tick.price : last_price_;
  last_price_ = price;
  const TickSecurity& s = security_;
  auto put = [&out](int column, int n) { out.size[static_cast<size_t>(column)] = uint8_t(n); };
  auto buffer = [&out](int column) { return out.text[static_cast<size_t>(column)].data(); };
  put(kTickTime, ClockText(tick.minute, buffer(kTickTime)));
  put(kTickPrice,
      FormatQuoteNumber(price, s.previous_close, s.divisor, s.decimals, buffer(kTickPrice)));
  // The change is taken in 64 bits because price minus close can leave the int32 range; that case,
  // or a zero price, shows the empty field.
  const int64_t change = int64_t{price} - s.previous_close;
  if (price == 0 || change < std::numeric_limits<int32_t>::min() ||
      change > std::numeric_limits<int32_t>::max()) {
    std::memcpy(buffer(kTickChange), kEmptyField, sizeof(kEmptyField));
    put(kTickChange, sizeof(kEmptyField) - 1);
  } else {
    put(kTickChange, FormatQuoteNumber(static_cast<int32_t>(change), 0, s.divisor, s.decimals,
                                       buffer(kTickChange)));
  }
  put(kTickBid,
      FormatQuoteNumber(tick.bid, s.previous_close, s.divisor, s.decimals, buffer(kTickBid)));
  put(kTickAsk,
      FormatQuoteNumber(tick.ask, s.previous_close, s.divisor, s.decimals, buffer(kTickAsk)));
  // A hostile record may go backwards or jump past 32 bits: the difference saturates.
  const int64_t traded =
      std::clamp<int64_t>(int64_t{tick.volume} - last_volume_, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max());
  put(kTickVolume, FormatQuoteNumber(static_cast<int32_t>(traded), 0, std::max(1, s.unit), 0,
                                     buffer(kTickVolume)));
  // For the first record after Reset both references are 0, so the trade is judged against its own
  // bid and ask.
  if (reference_bid_ == 0 && reference_ask_ == 0) {
    reference_bid_ = tick.bid;
    reference_ask_ = tick.ask;
  }
  // The marker replaces the first character of the volume text and uses the previous record's
  // quotes. For example, with bid 1000 and ask 1002, a trade at 1002 gets '+'.
  buffer(kTickVolume)[0] = TradeMarker(price, reference_bid_, reference_ask_);
  reference_bid_ = tick.bid;
  reference_ask_ = tick.ask;
  last_volume_ = tick.volume;
}

void PriceLevelList::Reset(int32_t previous_close) {
  levels_.clear();
  last_price_ = previous_close;
  last_volume_ = 0;
}

protocol::TickRecord PriceLevelList::Add(const protocol::TickRecord& tick) {
  protocol::TickRecord t = tick;
  if (t.price == 0) t.price = last_price_;
  last_price_ = t.price;
  // This difference is not clamped, so a falling cumulative volume takes shares off the level.
  const int64_t d = int64_t{t.volume} - last_volume_;
  last_volume_ = t.volume;
  // For example, with levels 1010, 1005 and 1000, price 1005 finds index 1 and is added there.
  // Price 1007 also finds index 1 and is inserted before 1005.
  const size_t at = DescendingPlace(levels_, t.price);
  if (at < levels_.size() && levels_[at].price == t.price) {
    levels_[at].volume += d;
  } else {
    levels_.insert(levels_.begin() + static_cast<std::ptrdiff_t>(at), Level{t.price, d});
  }
  return t;
}

int64_t PriceLevelList::total() const {
  int64_t sum = 0;
  for (const Level& l : levels_) sum += l.volume;
  return sum;
}

int LastScreenFirstRow(int rows, int screen) {
  if (screen <= 0 || rows <= 0) return 0;
  // For example, 25 rows with 10 per screen give 10 * (24 / 10) = 20.
  return screen * ((rows - 1) / screen);
}

}  // namespace yilan::pages
