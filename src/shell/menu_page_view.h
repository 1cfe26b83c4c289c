// CMenuPageView: the numbered main menu ("主  菜  单"), the first page of the document. It walks
// the menu tree of resource 130 level by level, shows a level's entries in a CDrawList laid out
// by the level's header, and hands a chosen command to the main frame as a menu choice would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/menu_template.h"
#include "pages/framework/base_page_view.h"
#include "shell/home_button.h"
#include "shell/menu_tree.h"

namespace yilan::pages {
class CDrawList;
}

namespace yilan::shell {

class CMenuPageView : public pages::CBasePageView {
 public:
  static constexpr unsigned kMenuTree = 130;
  static constexpr unsigned kReturnToMenu = 103;
  static constexpr unsigned kHomeCommand = 102;
  static constexpr unsigned kWebCommand = 32921;
  // Display fonts and colours of the list and the title.
  static constexpr int kListFont = 2;
  static constexpr int kListColor = 18;
  static constexpr int kTitleFont = 1;
  static constexpr int kTitleColor = 17;

  CMenuPageView();
  ~CMenuPageView() override;

  const char* ClassName() const override { return "CMenuPageView"; }

  void InitialUpdate() override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;
  bool LayoutPage() override;
  void Describe(pages::JsonWriter& out) const override;

  // Command 103: back to the top level with the first step's entry current.
  void ReturnToTop();

  const std::vector<int>& path() const { return path_; }
  pages::CDrawList* list() const { return list_; }
  const MenuHeader& header() const { return header_; }
  CHomeButton* home_button() const { return home_.get(); }
  // The command id of the current entry, 0 for a sub-menu or none.
  unsigned CurrentCommand() const;

 protected:
  bool OnCommand(unsigned id, unsigned code) override;

 private:
  // Rebuilds the list from the level of `path_`, with entry `current` (1-based) current.
  void ShowLevel(int current);
  const std::vector<base::MenuItem>* Level() const;
  void PlaceHomeButton();

  const base::MenuTemplate* menu_ = nullptr;
  std::vector<int> path_;
  pages::CDrawList* list_ = nullptr;
  MenuHeader header_;
  std::unique_ptr<CHomeButton> home_;
};

}  // namespace yilan::shell
