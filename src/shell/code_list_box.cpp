/*
 * Draws the code list as a fixed-size pop-up and keeps its selection and scroll position.
 * SetEntries replaces the entries and resets both. Select moves the selection and scrolls so the
 * selected entry becomes the top row. OnPaint draws rows from top_ down, splitting each entry at
 * its tab into two columns.
 */
#include "shell/code_list_box.h"

#include <algorithm>

#include "host/font.h"
#include "host/surface.h"

namespace yilan::shell {

bool CCodeListBox::CreateListBox(host::Window* owner) {
  return Create(owner, {0, 0, kWidth, kHeight}, host::WindowKind::kPopup);
}

void CCodeListBox::SetEntries(std::vector<CodeListEntry> entries) {
  entries_ = std::move(entries);
  selected_ = -1;
  top_ = 0;
  Invalidate();
}

void CCodeListBox::Select(int index) {
  // Indices past the end become -1, and selecting the current entry skips the repaint. Clearing
  // the selection leaves top_ where it was.
  if (index >= static_cast<int>(entries_.size())) index = -1;
  if (index == selected_) return;
  selected_ = index;
  if (index >= 0) top_ = index;
  Invalidate();
}

void CCodeListBox::OnPaint(host::Surface& surface, const host::Rect& clip) {
  const host::Rect client = ClientRect();
  surface.FillRect(clip, host::RGB(255, 255, 255));
  const host::Font font = host::Font::System();
  const host::Font old = surface.SelectFont(font);
  // At least one pixel, so the row loop always advances.
  const int line = std::max(1, font.Metrics().height);
  const int tab = 56;
  surface.SetBkMode(host::BkMode::kTransparent);
  int y = 1;
  // Rows start at top_ and stop at the bottom edge; entries above top_ are not drawn.
  for (int i = top_; i < static_cast<int>(entries_.size()) && y < client.bottom; ++i, y += line) {
    const host::Rect row{1, y, client.right - 1, y + line};
    const bool selected = i == selected_;
    if (selected) surface.FillRect(row, host::RGB(0, 0, 128));
    surface.SetTextColor(selected ? host::RGB(255, 255, 255) : host::RGB(0, 0, 0));
    const std::string& text = entries_[i].text;
    // Text before the tab goes 2 px in, the label at a fixed 56 px column; an entry without a tab
    // shows only its first part.
    const size_t t = text.find('\t');
    surface.TextOut(row.left + 2, y, text.substr(0, t));
    if (t != std::string::npos) surface.TextOut(row.left + tab, y, text.substr(t + 1));
  }
  // The border is drawn last with a null brush so the rows are not painted over, and the old pen,
  // brush and font are then restored.
  const host::Pen old_pen = surface.SelectPen({host::PenStyle::kSolid, 1, host::RGB(0, 0, 0)});
  const host::Brush old_brush = surface.SelectBrush(host::Brush::Null());
  surface.Rectangle(client);
  surface.SelectBrush(old_brush);
  surface.SelectPen(old_pen);
  surface.SelectFont(old);
}

}  // namespace yilan::shell
