// The concrete charts of the intraday trends, built on CDrawCurve: the price pane of an index,
// the price pane of a stock and the volume pane, with what an owner hands them (CurveSeriesSet)
// and the time model of a trading day (TrendTimeAxis).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pages/quotes/draw_curve.h"
#include "protocol/code_table.h"

namespace yilan::pages {

// New data for a chart: `count` valid points in every series (0 clears the chart), the first
// point that changed, the centre of the price scale and the day's range (0 when not given).
struct CurveSeriesSet {
  int32_t count = 0;
  int32_t first_changed = 0;
  int32_t reference = 0;
  int32_t day_high = 0;
  int32_t day_low = 0;
  int32_t series_count = 0;
  std::array<std::span<const int32_t>, 3> series{};

  std::span<const int32_t> Series(int k) const {
    return k >= 0 && k < series_count ? series[static_cast<size_t>(k)] : std::span<const int32_t>{};
  }
};

// Minutes of a trading day: point i is morning start + i while in the morning, afterwards
// afternoon start + (i - morning points). Times are minutes since midnight.
struct TrendTimeAxis {
  int32_t day = 19980101;
  int morning_start = 9 * 60 + 30;
  int morning_points = 121;
  int afternoon_start = 13 * 60 + 1;
  int capacity = 241;

  // The index trends' fixed day, on the market's date.
  static TrendTimeAxis IndexAxis(const protocol::MarketInfo* market);
  // From the market record of a category: its sessions and its number of points.
  static TrendTimeAxis StockAxis(const protocol::CodeTable& codes, protocol::SecurityType type);

  int MinutesOf(int i) const {
    return i < morning_points ? morning_start + i : afternoon_start + (i - morning_points);
  }
  // The time label under grid column k (every 30 points), cut to a multiple of 30 minutes.
  int GridLabelMinutes(int k) const;
  // MMDDHHMM of point i, the readout's time.
  int32_t ReadoutTime(int i) const;
  friend bool operator==(const TrendTimeAxis&, const TrendTimeAxis&) = default;
};

// Where a cursor key moves the cursor of a trend with `count` points: Esc hides it (-1), End and
// Home jump to the last and first point, Left and Right step (a hidden cursor appears at the
// last or first point). Nothing for other keys, and for Esc, End and Home while it is hidden.
std::optional<int> TrendCursorTarget(unsigned vk, int cursor, int count);

// The price pane of an index: row mode 2; series 0 the index, 1 a second line, 2 signed bars.
class CDrawIndexCurve : public CDrawCurve {
 public:
  CDrawIndexCurve(const host::Rect& position, const host::Rect& margins, bool percent_labels);
  const char* ClassName() const override { return "CDrawIndexCurve"; }

  void SetData(const CurveSeriesSet& data, CBasePageView* page);
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  void RecomputeGeometry() override;
  void Describe(JsonWriter& out) const override;
  // One row per point: its number and the values of each series.
  void Export(std::vector<std::vector<std::string>>& rows) const override;

  int32_t half_range() const { return half_range_; }
  double value_per_row() const { return per_row_; }
  int32_t reference() const { return reference_; }
  int32_t count() const { return data_.count; }
  bool percent_labels() const { return percent_; }

 private:
  void ApplyScale();

  bool percent_;
  CurveSeriesSet data_;
  int32_t reference_ = 0;
  int32_t half_range_ = 0;
  double half_exact_ = 0;
  double per_row_ = 0;
};

// The price pane of a stock: row mode 2; series 0 the price, 1 the average price.
class CDrawStockCurve : public CDrawCurve {
 public:
  CDrawStockCurve(const host::Rect& position, const host::Rect& margins, bool percent_labels);
  const char* ClassName() const override { return "CDrawStockCurve"; }

  void SetData(const CurveSeriesSet& data, CBasePageView* page);
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  void RecomputeGeometry() override;
  void Describe(JsonWriter& out) const override;
  // One row per point: its number and the values of each series.
  void Export(std::vector<std::vector<std::string>>& rows) const override;

  int32_t half_range() const { return half_range_; }
  double value_per_row() const { return per_row_; }
  int32_t count() const { return data_.count; }

 private:
  void ApplyScale();
  int64_t MinimumHalfRange() const;

  bool percent_;
  CurveSeriesSet data_;
  int32_t reference_ = 0;
  int32_t half_range_ = 0;
  double per_row_ = 0;
};

// The volume pane: row mode 1; series 0 the minute volumes, optional series 1 the prices that
// colour the bars.
class CDrawVolumeBars : public CDrawCurve {
 public:
  CDrawVolumeBars(const host::Rect& position, const host::Rect& margins);
  const char* ClassName() const override { return "CDrawVolumeBars"; }

  void SetData(const CurveSeriesSet& data, CBasePageView* page);
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  void RecomputeGeometry() override;
  void Describe(JsonWriter& out) const override;
  // One row per point: its number and the values of each series.
  void Export(std::vector<std::vector<std::string>>& rows) const override;

  int32_t maximum() const { return maximum_; }
  double value_per_row() const { return per_row_; }
  int32_t count() const { return data_.count; }

 private:
  CurveSeriesSet data_;
  int32_t maximum_ = 0;
  double per_row_ = 0;
};

}  // namespace yilan::pages
