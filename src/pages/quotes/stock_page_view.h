// CStockPageView: the list chooser (kind 288). A full-page list of securities, categories,
// blocks, indices or indicators; Enter stores the chosen entry as the chooser result and lets
// the main frame confirm it (show the navigation target, or the next chooser). It keeps the
// navigation target it was opened for, so pages shown meanwhile cannot change where it leads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/framework/base_page_view.h"
#include "pages/quotes/chooser_lists.h"

namespace yilan::pages {

class CDrawList;

class CStockPageView : public CBasePageView {
 public:
  // Kind 288, parameter 0x8100, code byte 0 = 0x11 (Shanghai A shares) until the frame gives a
  // descriptor.
  CStockPageView();
  ~CStockPageView() override;

  const char* ClassName() const override { return "CStockPageView"; }

  void InitialUpdate() override;
  // The base routing, then Enter stores the choice (StoreChoice decides whether it goes on).
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;
  // Resized: the list is resized with the page. Content: the page scrolls sideways only.
  void SetPageExtent(int width, int height, int reason) override;

  // Stores the chooser result for the current entry. 1: the key is consumed; 0: the main frame's
  // Enter handling runs (with typed text in the code box, or after a choice was stored).
  int StoreChoice();

  const protocol::SecurityCode& choice() const { return choice_; }
  // Whether Enter has stored a result the frame may confirm.
  bool has_choice() const { return has_choice_; }
  const PageDescriptor& target() const { return target_; }
  void SetTarget(const PageDescriptor& target) { target_ = target; }
  CDrawList* list() const { return list_; }

 protected:
  void DescribePage(JsonWriter& out) const override;

 private:
  CDrawList* list_ = nullptr;
  protocol::SecurityCode choice_{};
  bool has_choice_ = false;
  PageDescriptor target_;
};

}  // namespace yilan::pages
