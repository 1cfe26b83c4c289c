// CSpecialReportPageView11: "综合指标排名", nine small rankings of six rows in a 3 x 3 grid, all
// asked for with one request 0x080A and answered with one reply per box. Left and Right move
// the cursor between the boxes; Enter opens the security under it. No timer: the page asks
// again only when it comes back from the page stack.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "pages/framework/base_page_view.h"
#include "pages/framework/draw_table.h"
#include "pages/quotes/special_report_page_view.h"

namespace yilan::pages {

// The box cells of one row (GBK): name, price and value as the box of `box` shows them.
struct BoxRowCells {
  std::string name;
  std::string price;
  std::string value;
};
BoxRowCells BoxCells(uint32_t box, const protocol::CodeRecord& record, int32_t divisor,
                     const protocol::BoxRecord& r);

// One box: three columns without captions, six rows.
class CRankingBoxTable : public CDrawTable {
 public:
  static constexpr int kRows = 6;

  CRankingBoxTable(uint32_t box, std::string title);

  const char* ClassName() const override { return "CRankingBoxTable"; }

  bool SetupBox(CBasePageView* page);
  // The reply 0x080A that carries this box's bit; others are ignored.
  void OnReply(const PageReply& reply, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;

  uint32_t box() const { return box_; }
  const std::string& title() const { return title_; }

 private:
  uint32_t box_;
  std::string title_;
};

class CSpecialReportPageView11 : public CBasePageView {
 public:
  static constexpr int kBoxCount = 9;
  static constexpr int kTitleHeight = 20;

  CSpecialReportPageView11();
  ~CSpecialReportPageView11() override;

  const char* ClassName() const override { return "CSpecialReportPageView11"; }

  void InitialUpdate() override;
  bool LayoutPage() override;
  void DrawPage(host::Surface& surface) override;
  void RequestData() override;
  // The box replies of the latest request; quote updates are not taken.
  std::span<const ReplyRule> ReplyRules() const override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;

  CRankingBoxTable* box(int i) const { return boxes_[static_cast<size_t>(i)]; }
  // The box whose cursor is shown (the selected object), or -1.
  int selected_box() const;

 private:
  host::Rect TitleRect(int i) const;

  std::array<CRankingBoxTable*, kBoxCount> boxes_{};
};

}  // namespace yilan::pages
