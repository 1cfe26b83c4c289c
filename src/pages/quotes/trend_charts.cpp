/*
 * Turns a CurveSeriesSet into the scale, repaint and drawing of three CDrawCurve panes: an index
 * price pane, a stock price pane and a volume pane. It also holds the trading-day time model and
 * the cursor-key mapping. Each pane's SetData clips the count to the pane's point_count and widens
 * its kept range (a half range around a reference, or a maximum volume) with the points from
 * first_changed on. If the scale is unchanged it repaints only the changed columns; otherwise it
 * rescales and repaints the whole pane. ApplyScale or RecomputeGeometry turn the range and row
 * count into a value per row and a scale, which Draw, Export and Describe then read with the
 * stored data_.
 */
#include "pages/quotes/trend_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "host/surface.h"
#include "host/virtual_keys.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"

namespace yilan::pages {

namespace {

constexpr int kIndexLineColor = 35;
constexpr int kSecondLineColor = 36;
constexpr int kRiseColor = 3;
constexpr int kEqualColor = 4;
constexpr int kFallColor = 5;
constexpr int kVolumeBarColor = 36;
constexpr int kVolumeFallColor = 48;
constexpr int32_t kSignedBarScale = 200;

// Rounds halves upwards through floor(v + 0.5), so 2.5 gives 3 and -2.5 gives -2. The value is
// clamped to the int32 range before the cast, so a huge double lands on a limit instead of
// overflowing the conversion.
int32_t RoundHalfUp32(double v) {
  return static_cast<int32_t>(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0));
}

// The price panes' scale: whole rows above and below the reference (an odd count drops its top
// half row, as the row layout does).
void ScaleAround(CDrawCurve& pane, int32_t reference, double per_row) {
  // Half the rows by integer division, so with 9 rows, reference 1000 and 10 per row the scale is
  // 960 to 1040.
  const double half_rows = pane.rows() / 2;
  pane.set_scale(RoundHalfUp32(reference - half_rows * per_row),
                 RoundHalfUp32(reference + half_rows * per_row));
}

// Four decimals, with the value clamped to ±1e15 so the text fits the 48-byte buffer.
std::string Fixed(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.4f", std::clamp(v, -1e15, 1e15));
  return text;
}

// Points [first, count) of a series, kept to what the series holds.
int64_t MaxDeviation(std::span<const int32_t> s, int first, int count, int32_t centre,
                     int64_t running) {
  // The end is cut to the span's size and a negative first becomes 0, so a series shorter than
  // count keeps the search inside the span. The running value is passed through, so two calls
  // chain into one maximum over both series.
  const int last = std::min<int>(count, static_cast<int>(s.size()));
  return CurveGeometry::MaxDistance(s, std::max(first, 0), last, centre, running);
}

// A percent key is written only for labels that have one, so an empty percents vector yields
// labels with just their integer and decimal parts.
void DescribeLabels(JsonWriter& out, const std::vector<AxisLabel>& labels,
                    const std::vector<std::string>& percents) {
  out.Key("labels").BeginArray();
  for (size_t j = 0; j < labels.size(); ++j) {
    out.BeginObject();
    out.Key("integer").String(labels[j].integer);
    out.Key("decimals").String(labels[j].decimals);
    if (j < percents.size()) out.Key("percent").String(percents[j]);
    out.EndObject();
  }
  out.EndArray();
}

// last is series 0 at count - 1; it is null when the pane is empty or count runs past the series.
void DescribeData(JsonWriter& out, const CurveSeriesSet& d) {
  out.Key("count").Int(d.count);
  const std::span<const int32_t> s = d.Series(0);
  if (d.count > 0 && static_cast<size_t>(d.count) <= s.size()) {
    out.Key("last").Int(s[static_cast<size_t>(d.count) - 1]);
  } else {
    out.Key("last").Null();
  }
}

// The points of a pane as rows: a caption row naming the pane's series, then each point's
// number and values, prices with the pane's decimals, other values as integers.
void ExportData(std::vector<std::vector<std::string>>& rows, const CurveSeriesSet& d,
                std::initializer_list<const char*> names, int price_series, int32_t divisor,
                int decimals) {
  // The caption row comes first; names beyond series_count are dropped, so a pane with fewer
  // series gets fewer caption cells.
  std::vector<std::string>& captions = rows.emplace_back();
  captions.push_back("序号");
  int k = 0;
  for (const char* name : names) {
    if (k++ < d.series_count) captions.push_back(name);
  }
  for (int32_t i = 0; i < d.count; ++i) {
    std::vector<std::string>& cells = rows.emplace_back();
    cells.push_back(std::to_string(i));
    // Only series that have a name are exported, so the volume pane, which names one series,
    // leaves out its colouring series.
    for (int s = 0; s < std::min<int>(d.series_count, static_cast<int>(names.size())); ++s) {
      const std::span<const int32_t> series = d.Series(s);
      // A series shorter than the point count leaves an empty cell, keeping the columns aligned.
      if (static_cast<size_t>(i) >= series.size()) {
        cells.emplace_back();
        continue;
      }
      // Series from price_series on, or every series when there is no positive divisor, are
      // written as raw integers. Earlier series are divided by the divisor, so 123456 with divisor
      // 100 and 2 decimals becomes "1234.56".
      if (s >= price_series || divisor <= 0) {
        cells.push_back(std::to_string(series[static_cast<size_t>(i)]));
        continue;
      }
      char text[32];
      std::snprintf(text, sizeof text, "%.*f", decimals,
                    static_cast<double>(series[static_cast<size_t>(i)]) / divisor);
      cells.push_back(text);
    }
  }
}

}  // namespace

// --- TrendTimeAxis

std::optional<int> TrendCursorTarget(unsigned vk, int cursor, int count) {
  // last is -1 for an empty trend, so Home and Right then give -1 and the cursor stays hidden.
  // With 241 points, Left on a hidden cursor gives 240, and Left at 0 stays at 0.
  const int last = count - 1;
  switch (vk) {
    case host::VK_ESCAPE:
      if (cursor < 0) return std::nullopt;
      return -1;
    case host::VK_END:
      if (cursor < 0) return std::nullopt;
      return last;
    case host::VK_HOME:
      if (cursor < 0) return std::nullopt;
      return std::min(0, last);
    case host::VK_LEFT:
      return cursor < 0 ? last : std::max(0, cursor - 1);
    case host::VK_RIGHT:
      return cursor < 0 ? std::min(0, last) : std::min(last, cursor + 1);
    default:
      return std::nullopt;
  }
}

// Only the day changes, and only for a valid market; the sessions and capacity keep their
// defaults.
TrendTimeAxis TrendTimeAxis::IndexAxis(const protocol::MarketInfo* market) {
  TrendTimeAxis axis;
  if (market && market->IsValid()) axis.day = static_cast<int32_t>(market->date);
  return axis;
}

TrendTimeAxis TrendTimeAxis::StockAxis(const protocol::CodeTable& codes,
                                       protocol::SecurityType type) {
  // Starts from the index axis so the market's date is carried; the sessions change below only
  // when the category's times are ordered.
  TrendTimeAxis axis = IndexAxis(codes.ValidMarket(type));
  const protocol::MarketInfo* market = codes.ValidMarket(type);
  if (!market) return axis;
  // The low four bits of the type select the category.
  const protocol::CategoryInfo& c = market->Category(type & 0x0F);
  if (c.morning_close > c.morning_open && c.afternoon_open >= c.morning_close) {
    axis.morning_start = c.morning_open;
    // Both session ends count: opening 570 and closing 690 give 121 points. Afternoon points start
    // one minute after the afternoon opening, so an opening of 780 gives 781.
    axis.morning_points = c.morning_close - c.morning_open + 1;
    axis.afternoon_start = c.afternoon_open + 1;
  }
  // One point more than the trading minutes, kept between 2 and a whole day's minutes plus one.
  axis.capacity = std::clamp(codes.TradingMinutes(type) + 1, 2, 1441);
  return axis;
}

int TrendTimeAxis::GridLabelMinutes(int k) const {
  // Columns within the morning count from morning_start. Later columns count from afternoon_start,
  // after the morning_points / 30 morning columns. With the defaults, k = 4 gives 570 + 120 = 690,
  // and k = 5 gives 781 + 30 = 811.
  const int minutes = 30 * k < morning_points ? morning_start + 30 * k
                                              : afternoon_start + (k - morning_points / 30) * 30;
  // 811 becomes 810.
  return minutes / 30 * 30;
}

int32_t TrendTimeAxis::ReadoutTime(int i) const {
  const int minutes = MinutesOf(i);
  // day is read as year, month and date in decimal digit pairs; the result packs month, date, hour
  // and minute. On the default sessions, point 121 is minute 781, so the last four digits are
  // 1301.
  const int month = day / 100 % 100;
  const int date = day % 100;
  return ((month * 100 + date) * 100 + minutes / 60 % 100) * 100 + minutes % 60;
}

// --- CDrawIndexCurve

CDrawIndexCurve::CDrawIndexCurve(const host::Rect& position, const host::Rect& margins,
                                 bool percent_labels)
    : CDrawCurve(position, margins), percent_(percent_labels) {
  // Set before the first RecomputeGeometry so the initial scale is laid out with even rows.
  set_row_mode(kRowModeEven);
  CDrawIndexCurve::RecomputeGeometry();
}

// After the base recomputes the rows, the scale is re-derived from the kept range, so a resize
// keeps the price range and changes only the value per row.
void CDrawIndexCurve::RecomputeGeometry() {
  CDrawCurve::RecomputeGeometry();
  ApplyScale();
}

void CDrawIndexCurve::ApplyScale() {
  // The full range over all rows: a half range of 50 over 10 rows gives 10 per row. The unrounded
  // half_exact_ is used, not the truncated half_range_.
  per_row_ = rows() > 0 ? 2 * half_exact_ / rows() : 0;
  ScaleAround(*this, reference_, per_row_);
}

void CDrawIndexCurve::SetData(const CurveSeriesSet& data, CBasePageView* page) {
  // An empty set clears the points and the range but keeps the reference, so the empty axis is
  // centred on it.
  if (data.count <= 0) {
    data_ = {};
    half_range_ = 0;
    half_exact_ = 0;
    reference_ = data.reference;
    ApplyScale();
    Repaint(page, position());
    return;
  }
  data_ = data;
  // Points beyond the pane's point count are ignored.
  data_.count = std::min<int32_t>(data.count, point_count());
  const int32_t ref = data.reference;
  // The search starts from the kept range, so the range only grows while updates keep coming; it
  // shrinks only when the pane is cleared.
  int64_t h = half_range_;
  h = MaxDeviation(data_.Series(0), data.first_changed, data_.count, ref, h);
  h = MaxDeviation(data_.Series(1), data.first_changed, data_.count, ref, h);
  if (h == half_range_ && ref == reference_) {
    // A changed point moves the segment from the point before it, which reaches into that column.
    Repaint(page, geometry().DirtyColumns(data.first_changed - 1, data_.count));
    return;
  }
  reference_ = ref;
  half_exact_ = static_cast<double>(h);
  // Whole hundredths of a percent of the previous close; a range that is not a whole percent
  // grows to the next one. Without a previous close the range is taken as it is.
  if (ref > 0 && (h * 10000 / ref) % 100 != 0) half_exact_ = ref * (1.0 + h * 100 / ref) / 100;
  // Stored truncated and capped, and used as the starting range and the unchanged test on the next
  // update.
  half_range_ = static_cast<int32_t>(std::min(half_exact_, 2147483647.0));
  ApplyScale();
  Repaint(page, position());
}

void CDrawIndexCurve::Draw(host::Surface& surface, const host::Rect& clip) {
  if (!visible()) return;
  // Percent labels need the option and a positive reference.
  DrawTrendPriceAxis(surface, clip, reference_, per_row_, DisplayColor(kFallColor),
                     DisplayColor(kEqualColor), DisplayColor(kRiseColor),
                     percent_ && reference_ > 0);
  // Each series is cut to the valid count and to its own length before drawing.
  const size_t n = static_cast<size_t>(std::max(data_.count, 0));
  auto first = [n](std::span<const int32_t> s) { return s.first(std::min(n, s.size())); };
  // Signed bars need a third series and at least one row; they grow from the y of the middle row.
  if (data_.series_count > 2 && rows() > 0) {
    DrawSignedBars(surface, clip, first(data_.Series(2)), kSignedBarScale,
                   geometry().RowY(rows() / 2), DisplayColor(kRiseColor), DisplayColor(kFallColor));
  }
  // The lines are drawn after the bars so they lie on top.
  DrawPolyline(surface, clip, first(data_.Series(0)), DisplayColor(kIndexLineColor), 1);
  DrawPolyline(surface, clip, first(data_.Series(1)), DisplayColor(kSecondLineColor), 1);
  DrawDrawings(surface, clip);
}

void CDrawIndexCurve::Export(std::vector<std::vector<std::string>>& rows) const {
  // price_series 2: the index and second line are written as prices, and the signed bars as
  // integers.
  ExportData(rows, data_, {"指数", "第二指数线", "红绿柱"}, 2, price_divisor(), decimals());
}

void CDrawIndexCurve::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  DescribeCurve(out);
  out.Key("reference").Int(reference_);
  out.Key("half_range").Int(half_range_);
  // Written as fixed-point text, so the JSON holds a four-decimal string rather than a number.
  out.Key("value_per_row").String(Fixed(per_row_));
  DescribeData(out, data_);
  DescribeLabels(out, TrendPriceLabels(reference_, per_row_),
                 percent_ && reference_ > 0 ? TrendPercentLabels(reference_, per_row_)
                                            : std::vector<std::string>{});
  out.EndObject();
}

// --- CDrawStockCurve

CDrawStockCurve::CDrawStockCurve(const host::Rect& position, const host::Rect& margins,
                                 bool percent_labels)
    : CDrawCurve(position, margins), percent_(percent_labels) {
  set_row_mode(kRowModeEven);
  CDrawStockCurve::RecomputeGeometry();
}

void CDrawStockCurve::RecomputeGeometry() {
  CDrawCurve::RecomputeGeometry();
  ApplyScale();
}

void CDrawStockCurve::ApplyScale() {
  // Unlike the index pane, the stock pane spreads the integer half_range_ over the rows.
  per_row_ = rows() > 0 ? 2.0 * half_range_ / rows() : 0;
  ScaleAround(*this, reference_, per_row_);
}

// The half range that puts at least one smallest displayed price step on each half row. tick is
// divisor / 10^decimals, and the total is rounded around the reference. Example: divisor 1000, 2
// decimals and 10 rows give tick 10 and 5 * 10 = 50. With no decimals there is no minimum.
int64_t CDrawStockCurve::MinimumHalfRange() const {
  if (decimals() < 1) return 0;
  int64_t scale = 1;
  for (int i = 0; i < decimals() && i < 9; ++i) scale *= 10;
  const double tick = static_cast<double>(price_divisor()) / static_cast<double>(scale);
  return static_cast<int64_t>(std::floor((rows() / 2) * tick + reference_ + 0.5)) - reference_;
}

void CDrawStockCurve::SetData(const CurveSeriesSet& data, CBasePageView* page) {
  if (data.count <= 0) {
    data_ = {};
    half_range_ = 0;
    reference_ = data.reference;
    ApplyScale();
    Repaint(page, position());
    return;
  }
  data_ = data;
  data_.count = std::min<int32_t>(data.count, point_count());
  const int32_t ref = data.reference;
  // reference_ is set before MinimumHalfRange, which reads it, so the old one is kept for the
  // unchanged test.
  const int32_t old_reference = reference_;
  reference_ = ref;
  int64_t h = 0;
  // With no day range given (high equals low, including both 0), both lines are measured from zero
  // over the changed points.
  if (data.day_high == data.day_low) {
    h = MaxDeviation(data_.Series(0), data.first_changed, data_.count, ref, 0);
    h = MaxDeviation(data_.Series(1), data.first_changed, data_.count, ref, h);
  } else {
    // Otherwise only the average line is measured, from the kept range, and the day's high and low
    // bound the price line.
    h = MaxDeviation(data_.Series(1), data.first_changed, data_.count, ref, half_range_);
    h = std::max<int64_t>({h, int64_t{data.day_high} - ref, int64_t{ref} - data.day_low});
  }
  // Never below one price step per half row, and capped so it fits half_range_.
  h = std::clamp<int64_t>(std::max(h, MinimumHalfRange()), 0, INT32_MAX);
  if (h == half_range_ && ref == old_reference) {
    // A changed point moves the segment from the point before it, which reaches into that column.
    Repaint(page, geometry().DirtyColumns(data.first_changed - 1, data_.count));
    return;
  }
  half_range_ = static_cast<int32_t>(h);
  ApplyScale();
  Repaint(page, position());
}

void CDrawStockCurve::Draw(host::Surface& surface, const host::Rect& clip) {
  // Panes outside the clip are skipped altogether.
  if (!visible() || !Reaches(clip)) return;
  DrawTrendPriceAxis(surface, clip, reference_, per_row_, DisplayColor(kFallColor),
                     DisplayColor(kEqualColor), DisplayColor(kRiseColor),
                     percent_ && reference_ > 0);
  const size_t n = static_cast<size_t>(std::max(data_.count, 0));
  auto first = [n](std::span<const int32_t> s) { return s.first(std::min(n, s.size())); };
  // The average line goes first so the price line lies over it.
  DrawPolyline(surface, clip, first(data_.Series(1)), DisplayColor(kSecondLineColor), 1);
  DrawPolyline(surface, clip, first(data_.Series(0)), DisplayColor(kIndexLineColor), 1);
  DrawDrawings(surface, clip);
}

void CDrawStockCurve::Export(std::vector<std::vector<std::string>>& rows) const {
  ExportData(rows, data_, {"价格", "均价"}, 2, price_divisor(), decimals());
}

void CDrawStockCurve::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  DescribeCurve(out);
  out.Key("reference").Int(reference_);
  out.Key("half_range").Int(half_range_);
  out.Key("value_per_row").String(Fixed(per_row_));
  DescribeData(out, data_);
  DescribeLabels(out, TrendPriceLabels(reference_, per_row_),
                 percent_ && reference_ > 0 ? TrendPercentLabels(reference_, per_row_)
                                            : std::vector<std::string>{});
  out.EndObject();
}

// --- CDrawVolumeBars

CDrawVolumeBars::CDrawVolumeBars(const host::Rect& position, const host::Rect& margins)
    : CDrawCurve(position, margins) {
  // Volumes are shown as plain integers until the owner sets a unit.
  set_number_format(1, 0);
  CDrawVolumeBars::RecomputeGeometry();
}

void CDrawVolumeBars::RecomputeGeometry() {
  CDrawCurve::RecomputeGeometry();
  // The scale runs from zero up to the largest volume.
  per_row_ = CurveGeometry::ValuePerRow(maximum_, rows());
  set_scale(0, maximum_);
}

void CDrawVolumeBars::SetData(const CurveSeriesSet& data, CBasePageView* page) {
  if (data.count <= 0) {
    data_ = {};
    maximum_ = 0;
    RecomputeGeometry();
    Repaint(page, position());
    return;
  }
  data_ = data;
  data_.count = std::min<int32_t>(data.count, point_count());
  const std::span<const int32_t> v = data_.Series(0);
  // An update (first_changed > 0) starts from the kept maximum. A reload from point 0 measures
  // afresh, so the maximum can fall.
  int32_t m = data.first_changed > 0 ? maximum_ : 0;
  const int last = std::min<int>(data_.count, static_cast<int>(v.size()));
  for (int i = std::max(data.first_changed, 0); i < last; ++i)
    if (v[static_cast<size_t>(i)] != kCurveNoValue) m = std::max(m, v[static_cast<size_t>(i)]);
  if (m == maximum_) {
    // A changed point moves the segment from the point before it, which reaches into that column.
    Repaint(page, geometry().DirtyColumns(data.first_changed - 1, data_.count));
    return;
  }
  maximum_ = m;
  RecomputeGeometry();
  Repaint(page, position());
}

void CDrawVolumeBars::Draw(host::Surface& surface, const host::Rect& clip) {
  // Nothing is drawn without rows or points, so DrawVolumeAxis and DrawBars never see an empty
  // layout.
  if (!visible() || rows() <= 0 || point_count() <= 0 || !Reaches(clip)) return;
  DrawVolumeAxis(surface, clip, per_row_);
  const size_t n = static_cast<size_t>(std::max(data_.count, 0));
  auto first = [n](std::span<const int32_t> s) { return s.first(std::min(n, s.size())); };
  // With a second series the bars take one of two colours chosen against it. Without one, a single
  // colour and an empty span are passed.
  const bool two_colours = data_.series_count > 1;
  DrawBars(surface, clip, first(data_.Series(0)), 0, maximum_, DisplayColor(kVolumeBarColor),
           DisplayColor(two_colours ? kVolumeFallColor : kVolumeBarColor),
           two_colours ? first(data_.Series(1)) : std::span<const int32_t>{});
  DrawDrawings(surface, clip);
}

void CDrawVolumeBars::Export(std::vector<std::vector<std::string>>& rows) const {
  // Volumes are whole numbers; the second series only colours the bars.
  ExportData(rows, data_, {"成交量"}, 0, 0, 0);
}

void CDrawVolumeBars::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  DescribeCurve(out);
  out.Key("maximum").Int(maximum_);
  out.Key("value_per_row").String(Fixed(per_row_));
  DescribeData(out, data_);
  // Volume labels have no percent column.
  DescribeLabels(out, VolumeLabels(per_row_), {});
  out.EndObject();
}

}  // namespace yilan::pages
