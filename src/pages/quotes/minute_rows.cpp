/*
 * Keeps the rows of the minute detail table and turns them into cell texts. ApplyReply rebuilds
 * the rows from a full day's records, ApplyUpdates carries them forward from pushed quotes, and
 * Texts formats one row at a time. The first two share last_price_, last_amount_ and last_volume_,
 * which ApplyReply seeds so that later updates can turn cumulative totals into per-row increments.
 * SetSecurity clears the rows and sets the step, so it must come before the reply for a new
 * security.
 */
#include "pages/quotes/minute_rows.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "pages/framework/format_quote_number.h"

namespace yilan::pages {

namespace {

// Narrows a 64-bit value to the int32 range by clamping rather than wrapping; 5,000,000,000
// becomes 2,147,483,647.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Copies the empty-field text with its terminator and returns its length without the terminator.
int Empty(char* out) {
  std::memcpy(out, kEmptyField, sizeof(kEmptyField));
  return static_cast<int>(sizeof(kEmptyField) - 1);
}

}  // namespace

void MinuteRows::SetSecurity(TickSecurity security, int step) {
  security_ = std::move(security);
  // Any step other than 5 is taken as 1.
  step_ = step == 5 ? 5 : 1;
  rows_.clear();
}

int MinuteRows::last_minute() const {
  // A security with no clock gives 0, never -1.
  return security_.clock.empty() ? 0 : static_cast<int>(security_.clock.size()) - 1;
}

int MinuteRows::RowOfMinute(int minute) const {
  // Negative minutes go to row 0 on both pages. On the 5-minute page minute 0 is row 0, and each
  // later row covers five minutes ending on a multiple of five: minutes 1 to 5 go to row 1, and
  // minute 7 gives (7 - 1) / 5 + 1 = 2.
  if (step_ == 1 || minute <= 0) return std::max(0, minute);
  return (minute - 1) / 5 + 1;
}

void MinuteRows::ApplyReply(std::span<const protocol::MinuteRecord> records) {
  rows_.clear();
  // Seeding with the previous close makes minutes priced 0 at the start of the day show that
  // close.
  last_price_ = security_.previous_close;
  last_amount_ = last_volume_ = 0;
  const int n = static_cast<int>(records.size());
  int64_t previous_amount = 0, previous_volume = 0;
  for (int i = 0; i < n; ++i) {
    const protocol::MinuteRecord& r = records[static_cast<size_t>(i)];
    // A minute without a price takes the one before it.
    const int32_t price = r.price != 0 ? r.price : last_price_;
    last_price_ = price;
    // The last record always makes a row, so the totals kept below are the day's final ones. With
    // 12 records on the 5-minute page, the rows come from minutes 0, 5, 10 and 11.
    const bool is_row = step_ == 1 || i % 5 == 0 || i == n - 1;
    if (!is_row) continue;
    Row row;
    row.minute = i;
    row.price = price;
    row.rising = r.rising;
    row.falling = r.falling;
    row.amount = r.amount;
    row.volume = r.volume;
    // Per-row figures are differences of cumulative totals, so a 5-minute row covers every minute
    // since the previous row, skipped records included.
    row.row_amount = row.amount - previous_amount;
    row.row_volume = row.volume - previous_volume;
    row.filled = true;
    previous_amount = row.amount;
    previous_volume = row.volume;
    rows_.push_back(row);
  }
  last_amount_ = previous_amount;
  last_volume_ = previous_volume;
}

std::vector<int> MinuteRows::ApplyUpdates(std::span<const protocol::QuoteUpdate> updates) {
  std::vector<int> changed;
  for (const protocol::QuoteUpdate& u : updates) {
    const int minute = u.minute;
    // An untrusted minute index must not grow the rows past the day.
    if (minute > last_minute()) continue;
    const int target = RowOfMinute(minute);
    // Missing rows up to the target are appended unfilled, and each is reported as changed. On the
    // 5-minute page, row r shows minute 5r, capped at the last minute.
    while (static_cast<int>(rows_.size()) <= target) {
      Row added;
      const int r = static_cast<int>(rows_.size());
      added.minute = step_ == 1 ? r : std::min(5 * r, last_minute());
      rows_.push_back(added);
      changed.push_back(r);
    }
    Row& row = rows_[static_cast<size_t>(target)];
    const int32_t price = u.quote.last != 0 ? u.quote.last : last_price_;
    last_price_ = price;
    const protocol::UpdateBreadth breadth = protocol::BreadthOfUpdate(u);
    const int64_t amount = u.quote.turnover;
    const int64_t volume = u.quote.volume;
    row.minute = minute;
    row.price = price;
    row.rising = breadth.rising;
    row.falling = breadth.falling;
    // The row gains the increase since the last reply or update. With last_amount_ 1000 and a
    // turnover of 1300, it grows by 300.
    row.row_amount += amount - last_amount_;
    row.row_volume += volume - last_volume_;
    row.amount = amount;
    row.volume = volume;
    row.filled = true;
    last_amount_ = amount;
    last_volume_ = volume;
    // Only a repeat of the last entry is skipped here; the sort and unique below handle updates
    // that return to an earlier row.
    if (changed.empty() || changed.back() != target) changed.push_back(target);
  }
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  return changed;
}

void MinuteRows::Texts(int index, MinuteRowText& out) const {
  const Row& r = rows_[static_cast<size_t>(index)];
  const TickSecurity& s = security_;
  auto buffer = [&out](int column) { return out.text[static_cast<size_t>(column)].data(); };
  auto put = [&out](int column, int n) { out.size[static_cast<size_t>(column)] = uint8_t(n); };
  // The time is always written, so a placeholder row shows only its time.
  put(kMinuteTime, TradingTimeText(s, r.minute, buffer(kMinuteTime)));
  if (!r.filled) {
    for (int c = kMinutePrice; c < kMinuteColumnCount; ++c) put(c, Empty(buffer(c)));
    return;
  }
  put(kMinutePrice,
      FormatQuoteNumber(r.price, s.previous_close, s.divisor, s.decimals, buffer(kMinutePrice)));
  // The subtraction is done in 64 bits so it cannot overflow before Saturate.
  const int64_t change = int64_t{r.price} - s.previous_close;
  put(kMinuteChange, r.price == 0 ? Empty(buffer(kMinuteChange))
                                  : FormatQuoteNumber(Saturate(change), 0, s.divisor, s.decimals,
                                                      buffer(kMinuteChange)));
  // The percent is change times 100 formatted over the previous close; a price of 1050 against
  // 1000 gives 5000 over 1000. A close of 0 or below would give no usable divisor, so the cell is
  // left empty.
  put(kMinutePercent, r.price == 0 || s.previous_close <= 0
                          ? Empty(buffer(kMinutePercent))
                          : FormatQuoteNumber(Saturate(change * 100), 0, s.previous_close,
                                              s.decimals, buffer(kMinutePercent)));
  put(kMinuteRising, FormatQuoteNumber(r.rising, 0, 1, 0, buffer(kMinuteRising)));
  put(kMinuteFalling, FormatQuoteNumber(r.falling, 0, 1, 0, buffer(kMinuteFalling)));
  // Amounts are formatted over 10000 and volumes over 100, each saturated first.
  put(kMinuteCumAmount,
      FormatQuoteNumber(Saturate(r.amount), 0, 10000, s.decimals, buffer(kMinuteCumAmount)));
  put(kMinuteAmount,
      FormatQuoteNumber(Saturate(r.row_amount), 0, 10000, s.decimals, buffer(kMinuteAmount)));
  put(kMinuteCumVolume, FormatQuoteNumber(Saturate(r.volume), 0, 100, 0, buffer(kMinuteCumVolume)));
  put(kMinuteVolume, FormatQuoteNumber(Saturate(r.row_volume), 0, 100, 0, buffer(kMinuteVolume)));
}

}  // namespace yilan::pages
