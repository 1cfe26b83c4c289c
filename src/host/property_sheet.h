// Property sheets: a modal dialog with one tab per page and OK and Cancel below. Each page is a
// dialog of its own template (its own control ids, which may repeat those of another page),
// built into its tab when the sheet opens; OK asks every page to take its controls' values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/dialog.h"

namespace yilan::host {

class PropertySheet;

class PropertyPage : public Dialog {
 public:
  using Dialog::Dialog;
  PropertySheet* sheet() const { return sheet_; }

 protected:
  // OK on the sheet: take the controls' values. False keeps the sheet open on this page.
  virtual bool OnApply() { return true; }
  // Enter and Escape on a page act on the sheet.
  void OnOK() override;
  void OnCancel() override;

 private:
  friend class PropertySheet;
  PropertySheet* sheet_ = nullptr;
};

class PropertySheet : public Dialog {
 public:
  // The tab control's id, and the sheet's own buttons IDOK and IDCANCEL.
  static constexpr int kTabsId = 12320;

  explicit PropertySheet(std::string_view caption, Window* parent = nullptr);
  ~PropertySheet() override;

  // Pages in tab order; the caller keeps them alive while the sheet runs. Add them before
  // DoModal.
  void AddPage(PropertyPage& page);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage& Page(int index) const { return *pages_[static_cast<size_t>(index)]; }
  // 0-based; -1 before the sheet opens.
  int ActivePageIndex() const;
  bool SetActivePage(int index);

  // Builds the tabs from the pages' captions and sizes, runs modally, and lets the pages go
  // when it ends (their values stay in the page objects).
  int DoModal();

  Dialog* ControlOwner(int id) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ReleasePages();

  std::vector<PropertyPage*> pages_;
};

}  // namespace yilan::host
