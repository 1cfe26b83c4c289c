// The market breadth pages of an index: its trend with one breadth indicator and the quote panel
// of its market (CDaPanADMPageView, kinds 21-23 Shanghai and 30-32 Shenzhen), and the leading
// indicator "领先指标" (CLeadPageView, 18 Shanghai and 27 Shenzhen): the index with its
// unweighted second line and signed breadth bars, asked again once a minute while pushes come.
#pragma once

#include <memory>

#include "pages/framework/base_page_view.h"
#include "protocol/code_record.h"

namespace yilan::pages {

class CDrawBreadthTrend;
class CDrawIndexTrend;
class CDrawTitle;
class IndexQuotePanel;
class IndexRangePanel;
class LeadValuePanel;

inline constexpr unsigned kLeadRefreshTimer = 103;
inline constexpr unsigned kLeadRefreshMs = 60000;

class CDaPanADMPageView : public CBasePageView {
 public:
  const char* ClassName() const override { return "CDaPanADMPageView"; }
  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  std::span<const ReplyRule> ReplyRules() const override;
  void DescribePage(JsonWriter& out) const override;

  CDrawBreadthTrend* trend() const { return trend_; }
  IndexQuotePanel* panel() const { return panel_; }
  CDrawTitle* title_object() const { return title_; }

 private:
  protocol::CodeRecord security_{};
  CDrawBreadthTrend* trend_ = nullptr;
  CDrawTitle* title_ = nullptr;
  IndexQuotePanel* panel_ = nullptr;
  int title_height_ = 0;
};

class CLeadPageView : public CBasePageView {
 public:
  const char* ClassName() const override { return "CLeadPageView"; }
  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  std::span<const ReplyRule> ReplyRules() const override;
  host::LResult OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) override;
  void OnTimer(unsigned id) override;
  void OnDestroy() override;
  void DescribePage(JsonWriter& out) const override;

  CDrawIndexTrend* trend() const { return trend_; }
  CDrawTitle* title_object() const { return title_; }
  LeadValuePanel* value_panel() const { return value_; }
  IndexRangePanel* range_panel() const { return range_; }
  bool push_seen() const { return push_seen_; }

 private:
  protocol::CodeRecord security_{};
  CDrawIndexTrend* trend_ = nullptr;
  CDrawTitle* title_ = nullptr;
  LeadValuePanel* value_ = nullptr;
  IndexRangePanel* range_ = nullptr;
  int title_width_ = 0;
  bool push_seen_ = false;
  bool timer_started_ = false;
};

std::unique_ptr<CBasePageView> CreateDaPanADMPage();
std::unique_ptr<CBasePageView> CreateLeadPage();

}  // namespace yilan::pages
