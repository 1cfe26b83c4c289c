/*
 * Builds a property sheet as a Dialog whose template DoModal fills in: one tab control sized to
 * the largest page, with OK and Cancel below it. Pages are built into the tabs in OnInitDialog and
 * released after the run, so they must be added before DoModal.
 */
#include "host/property_sheet.h"

#include <algorithm>

namespace yilan::host {

namespace {

// Dialog units around the pages and for the tab bar and the buttons.
constexpr int kMargin = 4;
constexpr int kTabBar = 16;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

}  // namespace

// Enter on a page acts as the sheet's OK; a page on no sheet ignores it.
void PropertyPage::OnOK() {
  if (sheet_) sheet_->HandleCommand(IDOK, BN_CLICKED);
}

void PropertyPage::OnCancel() {
  if (sheet_) sheet_->HandleCommand(IDCANCEL, BN_CLICKED);
}

PropertySheet::PropertySheet(std::string_view caption, Window* parent)
    : Dialog(base::DialogTemplate{0, std::string(caption), 0, 0, "宋体", 9, {}}, parent) {}

PropertySheet::~PropertySheet() {
  ReleasePages();
}

void PropertySheet::AddPage(PropertyPage& page) {
  page.sheet_ = this;
  pages_.push_back(&page);
}

int PropertySheet::DoModal() {
  if (pages_.empty()) return -1;
  // The tabs fit the largest page; OK and Cancel stand below them on the right.
  int cx = 0, cy = 0;
  std::string captions;
  for (const PropertyPage* p : pages_) {
    cx = std::max(cx, p->Template().cx);
    cy = std::max(cy, p->Template().cy);
    captions += p->Template().caption + "|";
  }
  base::DialogTemplate& t = template_;
  const int tabs_cx = cx + 4;
  const int tabs_cy = cy + kTabBar;
  const int buttons_y = kMargin + tabs_cy + kMargin;
  t.cx = kMargin + tabs_cx + kMargin;
  t.cy = buttons_y + kButtonHeight + kMargin;
  t.controls = {
      {kTabsId, base::ControlKind::kTabs, captions, kMargin, kMargin, tabs_cx, tabs_cy, 0, 0, 0},
      {IDOK, base::ControlKind::kDefaultButton, "确定", t.cx - 2 * (kButtonWidth + kMargin),
       buttons_y, kButtonWidth, kButtonHeight, 0, 0, 0},
      {IDCANCEL, base::ControlKind::kButton, "取消", t.cx - kButtonWidth - kMargin, buttons_y,
       kButtonWidth, kButtonHeight, 0, 0, 0},
  };
  const int result = Dialog::DoModal();
  ReleasePages();
  return result;
}

bool PropertySheet::OnInitDialog() {
  for (size_t i = 0; i < pages_.size(); ++i) {
    // Tabs are numbered from 1, so page i goes into tab i+1; ActivePageIndex subtracts the one.
    pages_[i]->BuildEmbedded(*this, kTabsId, static_cast<int>(i) + 1);
  }
  SetCurPage(kTabsId, 1);
  return true;
}

void PropertySheet::ReleasePages() {
  for (PropertyPage* p : pages_) p->ReleaseEmbedded();
}

int PropertySheet::ActivePageIndex() const {
  return IsOpen() ? GetCurPage(kTabsId) - 1 : -1;
}

bool PropertySheet::SetActivePage(int index) {
  if (!IsOpen() || index < 0 || index >= PageCount()) return false;
  SetCurPage(kTabsId, index + 1);
  return true;
}

Dialog* PropertySheet::ControlOwner(int id) {
  const int active = ActivePageIndex();
  // The active page answers for its own ids first, so pages may repeat ids; other ids fall through
  // to the sheet.
  if (active >= 0 && active < PageCount() && Page(active).HasControl(id)) return &Page(active);
  return Dialog::ControlOwner(id);
}

void PropertySheet::OnOK() {
  for (int i = 0; i < PageCount(); ++i) {
    if (!Page(i).IsOpen()) continue;
    // Pages that are not open are skipped. The first page that refuses is shown and the sheet
    // stays open, and the pages before it have already applied.
    if (!Page(i).OnApply()) {
      SetActivePage(i);
      return;
    }
  }
  EndDialog(IDOK);
}

}  // namespace yilan::host
