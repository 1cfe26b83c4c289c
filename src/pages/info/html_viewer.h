// CHtmlViewer: the information page (kind 80). It asks the quote server for a category's
// documents by address (params 96..103), shows the first pieces of a long reply while the rest
// arrives, follows links and form submissions, and walks its own back list before leaving.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/child_control.h"

#include "info/html_address.h"
#include "pages/framework/base_page_view.h"

namespace yilan::pages {

class CHtmlView;

inline constexpr int32_t kHtmlViewerKind = 80;
// Pieces of a reply shown while it still arrives.
inline constexpr int kHtmlProgressivePieces = 7;
inline constexpr unsigned kHtmlArrowTimer = 105;
inline constexpr unsigned kHtmlArrowRepeatMs = 50;
inline constexpr unsigned kHtmlHandCursor = 123;

// The request category of a page param (96..103), or 0 when it has none.
int InfoCategoryOf(int32_t param);

class CHtmlViewer : public CBasePageView {
 public:
  CHtmlViewer();
  ~CHtmlViewer() override;

  const char* ClassName() const override { return "CHtmlViewer"; }
  void InitialUpdate() override;
  bool LayoutPage() override;
  void RequestData() override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;
  host::LResult OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) override;

  // Loads `address` (resolved against the current one) and requests it; false, with a message
  // box, when it cannot be loaded.
  bool Navigate(std::string_view address);
  // The previous address of the back list; false when the list is empty.
  bool NavigateBack();

  const std::string& address() const { return address_; }
  const info::HtmlHistory& history() const { return history_; }
  int category() const { return category_; }
  CHtmlView* view() const { return view_; }
  // The child control of document control `index`, or null (hidden fields have none).
  host::ChildControl* control(size_t index) const {
    return index < controls_.size() ? controls_[index].get() : nullptr;
  }

 protected:
  bool OnCommand(unsigned id, unsigned code) override;
  void OnLButtonDown(unsigned flags, host::Point p) override;
  void OnLButtonUp(unsigned flags, host::Point p) override;
  void OnMouseMove(unsigned flags, host::Point p) override;
  void OnTimer(unsigned id) override;
  void OnDestroy() override;

 private:
  void UpdateNavigation();
  void PressControl(int control);
  void StopArrow();
  // Child controls for the shown document's form controls, and their places after a layout or
  // a scroll.
  void CreateControls();
  void PlaceControls();

  CHtmlView* view_ = nullptr;
  int category_ = 0;
  std::string address_ = "HOME";
  info::HtmlHistory history_;
  // The reply being received: its pieces counted from the request, shown while open.
  int pieces_ = 0;
  bool open_ = false;
  std::string store_;
  int arrow_ = 0;  // the scroll arrow held down: -1 up, 1 down
  std::vector<std::unique_ptr<host::ChildControl>> controls_;
};

std::unique_ptr<CBasePageView> CreateHtmlViewer();

}  // namespace yilan::pages
