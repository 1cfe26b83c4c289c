// The bar history of one security and period as the K-line chart holds it, without drawing:
// date decoding, accepting K-line replies (fill-ins, merge by date, cursor shift), the zoom
// table and the last bar kept current from the pushed quotes.
//
// Minute bars arrive dated month, day, hour and minute without a year. Each record keeps the
// date it came with; a 64-bit sort key (yyyymmddhhmm) with the year worked out on arrival orders
// them, for every minute period alike, so that a history across New Year stays in order and no
// year is packed into the 32-bit date.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/kline_record.h"

namespace yilan::analysis {

// Period codes of the K-line page.
inline constexpr int kKLine5Minutes = 1;
inline constexpr int kKLine15Minutes = 2;
inline constexpr int kKLine30Minutes = 3;
inline constexpr int kKLine60Minutes = 4;
inline constexpr int kKLineDay = 5;
inline constexpr int kKLineWeek = 6;
inline constexpr int kKLineMonth = 7;
// Minutes per bar of a minute period; 0 for the others.
int KLinePeriodMinutes(int period);

// What the page needs of a period code: its name (GBK, empty for codes outside 1..7), the
// request types, and the divisor of the volumes shown (10 for weeks and months, else 1).
struct KLinePeriodInfo {
  std::string name;
  uint16_t plain = 0;       // follow-up request
  uint16_t continuing = 0;  // older bars
  uint16_t opening = 0;     // first request, with the quote head
  int volume_divisor = 1;
};
KLinePeriodInfo KLinePeriodOf(int period);
// The count field of a K-line request for `bars` bars: -bars, at most 32767 of them.
int16_t KLineRequestCount(int bars);

struct KLineDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  bool valid = false;

  // yyyymmddhhmm.
  int64_t SortKey() const;
  friend bool operator==(const KLineDate&, const KLineDate&) = default;
};

// Decodes a date field: 9 or more decimal digits are (year - 1990), month, day, hour, minute;
// with 8 or fewer, value / 10000 above 1899 is year, month, day; otherwise month, day, hour,
// minute of `current_year`. Valid when day is 1..31, month 1..12, hour 0..24 and minute 0..60.
KLineDate DecodeKLineDate(int64_t value, int current_year);
// The key of a sort key back as a date.
KLineDate DateOfSortKey(int64_t key);

// Zoom: the bar pitch in pixels per zoom index, and the candle body width of a pitch.
inline constexpr std::array<int, 8> kBarPitch = {1, 2, 4, 5, 6, 8, 9, 10};
inline constexpr int kDefaultZoomIndex = 2;
int BodyWidthOf(int pitch);
// The index after a zoom step: -1 (not zoomed yet) becomes the default, otherwise index + step
// kept in 0..7.
int ZoomIndexAfter(int index, int step);

// The market's trading day (yyyymmdd) and sessions in clock minutes.
struct MarketClock {
  int32_t date = 0;
  int morning_open = 9 * 60 + 30;
  int morning_close = 11 * 60 + 30;
  int afternoon_open = 13 * 60;
  int afternoon_close = 15 * 60;

  int Year() const { return date / 10000; }
  int Month() const { return date / 100 % 100; }
  // Trading-minute index of a clock time and back, as the code table counts them.
  int MinuteIndexOf(int clock_minutes) const;
  int ClockMinutesOf(int minute_index) const;
};

// One pushed quote of the chart's security.
struct KLinePush {
  int minute_index = 0;
  int32_t price = 0;
  int32_t cumulative_volume = 0;  // shares
  int lot_size = 100;             // shares per hand; 1 for an index
};

class KLineSeries {
 public:
  explicit KLineSeries(int period = kKLineDay) { Reset(period, 0); }

  // A new security or period: everything is dropped. `previous_close` fills a missing open of
  // the first bar.
  void Reset(int period, int32_t previous_close);

  int period() const { return period_; }
  const std::vector<KLineRecord>& records() const { return records_; }
  const std::vector<int64_t>& keys() const { return keys_; }
  int size() const { return static_cast<int>(records_.size()); }

  // The cursor bar (-1: none) and whether the user shows it; an accepted reply moves a shown
  // cursor with its bar and puts a hidden one on the newest bar.
  int cursor() const { return cursor_; }
  bool cursor_shown() const { return cursor_shown_; }
  void SetCursor(int bar, bool shown);

  // The day's cumulative volume at the last push or snapshot; 0 = not known yet.
  int32_t last_cumulative_volume() const { return last_cumulative_volume_; }
  void SetLastCumulativeVolume(int32_t v) { last_cumulative_volume_ = v; }

  // Accepts the records of one K-line reply in wire order (amounts present when
  // `has_amounts`). Returns the number of records kept (0: nothing changed); the same number is
  // the last reply count until taken.
  int Accept(std::span<const KLineRecord> bars, bool has_amounts, const MarketClock& clock);
  int TakeLastReplyCount();

  // Applies one push to the last bar, or opens a new bar. Returns the index of the changed bar,
  // or -1 when nothing changed (no bars, or only the cumulative volume was learnt).
  int ApplyPush(const KLinePush& push, const MarketClock& clock);

 private:
  bool SameBar(const KLineDate& last, int32_t push_date, int minute_index,
               const MarketClock& clock) const;

  int period_ = kKLineDay;
  int32_t previous_close_ = 0;
  std::vector<KLineRecord> records_;
  std::vector<int64_t> keys_;
  int cursor_ = -1;
  bool cursor_shown_ = false;
  int32_t last_cumulative_volume_ = 0;
  int last_reply_count_ = 0;
};

}  // namespace yilan::analysis
