// CSpecialReportPageView: one ranking (特别报道) of a market category as a 20-row quote table.
// The station ranks; the page asks for one screen of places at a time, turns screens with wrap,
// cycles the category with Tab, opens the security under the cursor with Enter, and asks again
// every 30 seconds while it is visible.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "pages/framework/base_page_view.h"
#include "pages/quotes/ranking_model.h"

namespace yilan::pages {

class CRankingTable;

inline constexpr int32_t kRankingPageKind = 272;
inline constexpr unsigned kRankingRefreshTimer = 101;
inline constexpr unsigned kRankingRefreshMs = 30000;

// The category Tab moves to: 0x11 -> 0x12 -> 0x21 -> 0x22 -> 0x13 -> 0x23 -> 0x11; other
// categories stay.
protocol::SecurityType NextRankingCategory(protocol::SecurityType type);

class CSpecialReportPageView : public CBasePageView {
 public:
  static constexpr int kPageSize = 20;

  CSpecialReportPageView();
  ~CSpecialReportPageView() override;

  const char* ClassName() const override { return "CSpecialReportPageView"; }

  void InitialUpdate() override;
  bool LayoutPage() override;
  // Places [first place, first place + n) with n = min(total, first place + 20) - first place;
  // nothing when n is not positive.
  void RequestData() override;
  // The ranking replies of the page's own type and the pushed updates, both of the latest
  // request.
  std::span<const ReplyRule> ReplyRules() const override;
  // A short reply shrinks the total; an empty one moves to the new last screen and asks again.
  host::LResult OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;
  std::optional<protocol::CodeRecord> NextStock(const protocol::CodeRecord& from) override;
  std::optional<protocol::CodeRecord> PrevStock(const protocol::CodeRecord& from) override;

  // The 30-second tick: asks again while the window is visible.
  void RefreshTick();

  RankingKind kind() const { return kind_; }
  protocol::SecurityType category() const { return descriptor().code.type; }
  int first_place() const { return first_place_; }
  int total() const { return total_; }
  bool stepping() const { return stepping_; }
  CRankingTable* table() const { return table_; }
  // The codes of the rows on screen, in ranking order.
  const std::vector<protocol::SecurityCode>& codes() const;

 protected:
  void OnTimer(unsigned id) override;
  void OnDestroy() override;
  void DescribePage(JsonWriter& out) const override;

 private:
  int CategoryCount() const;
  std::optional<protocol::CodeRecord> Step(const protocol::CodeRecord& from, int direction);

  RankingKind kind_ = RankingKind::kChange;
  CRankingTable* table_ = nullptr;
  int total_ = 0;
  int first_place_ = 0;
  bool stepping_ = false;
};

}  // namespace yilan::pages
