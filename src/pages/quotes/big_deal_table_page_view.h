// CBigDealTablePageView: the minute detail page of a security, one row per minute (kind 53,
// "<name>  每1分钟成交明细") or per five minutes (kind 54, "<name>  每5分钟成交明细"), kept live
// by the pushed updates; Page Up, Page Down, End and Home turn its screens.
#pragma once

#include <memory>

#include "pages/framework/base_page_view.h"

namespace yilan::pages {

class CBigDealTable;

inline constexpr int32_t kMinuteDealPageKind = 53;
inline constexpr int32_t kFiveMinuteDealPageKind = 54;

class CBigDealTablePageView : public CBasePageView {
 public:
  CBigDealTablePageView();
  ~CBigDealTablePageView() override;

  const char* ClassName() const override { return "CBigDealTablePageView"; }

  void InitialUpdate() override;
  bool LayoutPage() override;
  // Always asks the station: a kept copy of an earlier reply would carry an old sequence.
  void RequestData() override;
  std::span<const ReplyRule> ReplyRules() const override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;

  CBigDealTable* table() const { return table_; }

 private:
  CBigDealTable* table_ = nullptr;
};

std::unique_ptr<CBasePageView> CreateBigDealPage();

}  // namespace yilan::pages
