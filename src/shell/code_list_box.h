// CCodeListBox: the code box's list, a 140 x 200 pop-up above the right end of the info bar
// that follows the typed text by selecting the first entry beginning with it.
#pragma once

#include <vector>

#include "host/window.h"
#include "shell/code_box.h"

namespace yilan::shell {

class CCodeListBox : public host::Window {
 public:
  static constexpr int kWidth = 140;
  static constexpr int kHeight = 200;

  bool CreateListBox(host::Window* owner);
  // Replaces the entries (the selection is cleared).
  void SetEntries(std::vector<CodeListEntry> entries);
  const std::vector<CodeListEntry>& entries() const { return entries_; }
  // Selects the entry (-1: none) and scrolls it to the top.
  void Select(int index);
  int selected() const { return selected_; }

 protected:
  void OnPaint(host::Surface& surface, const host::Rect& clip) override;

 private:
  std::vector<CodeListEntry> entries_;
  int selected_ = -1;
  int top_ = 0;
};

}  // namespace yilan::shell
