// The pages of the intraday trends: one index with its quote panel (CDaPanPageView), six indices
// of a market (CBigMulIndexPageView), the Shanghai and Shenzhen composites with their volume
// (CBigMainIndexPageView) and four securities of a list at a time (CMultiStockPageView).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "pages/framework/base_page_view.h"
#include "pages/quotes/trend_charts.h"
#include "protocol/code_record.h"

namespace yilan::pages {

// Forward declarations suffice, as the pages hold these only by pointer.
class CDrawIndexTrend;
class CDrawTitle;
class IndexQuotePanel;

// What a multi-chart page keeps per chart: the security, its day's arrays at capacity, and the
// running figures of the pushes.
struct TrendSlot {
  // reference() reads the previous close from this record, so the baseline changes whenever the
  // record is replaced.
  protocol::CodeRecord record{};
  int32_t divisor = 1000;
  int decimals = 2;
  // The number of leading entries in prices, volumes and averages that hold data; the vectors are
  // sized to capacity, so their size is not the count.
  int count = 0;
  int32_t last_volume = 0;
  double turnover = 0;
  std::vector<int32_t> prices;
  std::vector<int32_t> volumes;
  std::vector<int32_t> averages;

  int32_t reference() const { return record.previous_close; }
  // An empty slot gives 0 without reading the vector; with count at 3 it reads prices[2]. The
  // index is unchecked, so count must never exceed prices.size().
  int32_t LastPrice() const { return count > 0 ? prices[static_cast<size_t>(count) - 1] : 0; }
};

class CDaPanPageView : public CBasePageView {
 public:
  const char* ClassName() const override { return "CDaPanPageView"; }
  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  std::span<const ReplyRule> ReplyRules() const override;

  // The accessors hand out the raw pointers, which start null.
  CDrawIndexTrend* trend() const { return trend_; }
  IndexQuotePanel* panel() const { return panel_; }
  CDrawTitle* title_object() const { return title_; }

 private:
  protocol::CodeRecord security_{};
  CDrawIndexTrend* trend_ = nullptr;
  CDrawTitle* title_ = nullptr;
  IndexQuotePanel* panel_ = nullptr;
  int title_height_ = 0;
};

class CBigMulIndexPageView : public CBasePageView {
 public:
  // charts_ has this fixed length, and chart(i) is bounded by it.
  static constexpr int kCharts = 6;
  const char* ClassName() const override { return "CBigMulIndexPageView"; }
  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  void DrawPage(host::Surface& surface) override;
  std::span<const ReplyRule> ReplyRules() const override;
  host::LResult OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) override;
  void DescribePage(JsonWriter& out) const override;

  const std::vector<TrendSlot>& slots() const { return slots_; }
  // Indexes the array without a check, so i must be 0 to kCharts - 1; an entry can be null.
  CDrawIndexCurve* chart(int i) const { return charts_[static_cast<size_t>(i)]; }

 private:
  void TakeReply(const PageReply& reply);
  std::array<CDrawIndexCurve*, kCharts> charts_{};
  // slots_ can hold fewer than kCharts entries, so loops over it go by its own size.
  std::vector<TrendSlot> slots_;  // one per chart that has a security
};

class CBigMainIndexPageView : public CBasePageView {
 public:
  const char* ClassName() const override { return "CBigMainIndexPageView"; }
  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  void DrawPage(host::Surface& surface) override;
  std::span<const ReplyRule> ReplyRules() const override;
  host::LResult OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) override;
  void DescribePage(JsonWriter& out) const override;

  const std::vector<TrendSlot>& slots() const { return slots_; }
  // Both arrays have two entries and start null; i must be 0 or 1, as std::array's operator[] does
  // no check.
  CDrawIndexCurve* chart(int i) const { return prices_[static_cast<size_t>(i)]; }
  CDrawVolumeBars* volume(int i) const { return volumes_[static_cast<size_t>(i)]; }

 private:
  void TakeReply(const PageReply& reply);
  std::array<CDrawIndexCurve*, 2> prices_{};
  std::array<CDrawVolumeBars*, 2> volumes_{};
  std::vector<TrendSlot> slots_;
};

class CMultiStockPageView : public CBasePageView {
 public:
  static constexpr int kCells = 4;
  const char* ClassName() const override { return "CMultiStockPageView"; }
  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  void DrawPage(host::Surface& surface) override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;
  std::span<const ReplyRule> ReplyRules() const override;
  host::LResult OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) override;
  void DescribePage(JsonWriter& out) const override;

  const std::vector<protocol::CodeRecord>& list() const { return list_; }
  // first() is the list position of the group's first entry, and group_size() is how many cells
  // that group fills, at most kCells.
  int first() const { return first_; }
  int group_size() const { return group_size_; }
  int selected() const { return selected_; }
  const std::vector<TrendSlot>& slots() const { return slots_; }
  // The index is unchecked: i must be 0 to kCells - 1.
  CDrawStockCurve* chart(int i) const { return prices_[static_cast<size_t>(i)]; }
  CDrawVolumeBars* volume(int i) const { return volumes_[static_cast<size_t>(i)]; }

  // Shows the group starting at list entry `first`.
  void ShowGroup(int first);
  // Opens the selected security on its own page; false when nothing was opened.
  bool OpenSelected();

 protected:
  void OnLButtonDblClk(unsigned flags, host::Point p) override;

 private:
  void TakeReply(const PageReply& reply);
  void Select(int cell);
  host::Rect CellRect(int cell) const;
  std::array<CDrawStockCurve*, kCells> prices_{};
  std::array<CDrawVolumeBars*, kCells> volumes_{};
  std::vector<protocol::CodeRecord> list_;
  std::vector<TrendSlot> slots_;  // kCells, the first group_size_ in use
  int first_ = 0;
  int group_size_ = 0;
  int selected_ = 0;
};

// Each factory returns a new page typed as its base class, owned by the caller through the
// unique_ptr.
std::unique_ptr<CBasePageView> CreateDaPanPage();
std::unique_ptr<CBasePageView> CreateBigMulIndexPage();
std::unique_ptr<CBasePageView> CreateBigMainIndexPage();
std::unique_ptr<CBasePageView> CreateMultiStockPage();

}  // namespace yilan::pages
