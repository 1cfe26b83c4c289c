/*
 * Shows one level of a menu tree as a numbered list and moves through it by keyboard. `menu_`
 * holds the loaded tree, and `path_` holds the 1-based entry positions leading from the top to the
 * shown level. `Level()` resolves that path through `MenuLevelAt`. `ShowLevel` rebuilds the title
 * and a single `CDrawList` from the level's header (entry 0) and its texts (entries 1 .. n-1), so
 * list item i is level entry i+1. Enter and Escape change `path_` and call `ShowLevel` again; a
 * home button near the bottom-right posts the web command.
 */
#include "shell/menu_page_view.h"

#include "base/gbk_codec.h"
#include "host/resources.h"
#include "host/virtual_keys.h"
#include "pages/framework/draw_list.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"

namespace yilan::shell {

namespace {
// The home button's right and bottom edges lie this far inside the client area.
constexpr int kHomeRightInset = 100;
constexpr int kHomeBottomInset = 50;
}  // namespace

CMenuPageView::CMenuPageView() = default;

CMenuPageView::~CMenuPageView() {
  // The button's own `Destroy` runs here, before the `unique_ptr` member frees the object after
  // this body.
  if (home_) home_->Destroy();
}

void CMenuPageView::InitialUpdate() {
  pages::CBasePageView::InitialUpdate();
  // Reloading the tree resets the path, so the page restarts at the top level with its first entry
  // current.
  menu_ = host::LoadMenu(kMenuTree);
  path_.clear();
  ShowLevel(1);
  // The button is made only once; if it cannot be created, `home_` stays null and
  // `PlaceHomeButton` and `Describe` see no button.
  if (!home_) {
    home_ = std::make_unique<CHomeButton>();
    if (!home_->CreateButton(this)) {
      home_.reset();
    } else {
      PlaceHomeButton();
    }
  }
}

const std::vector<base::MenuItem>* CMenuPageView::Level() const {
  if (menu_ == nullptr) return nullptr;
  // Null when `path_` no longer leads through sub-menus of this tree.
  return MenuLevelAt(menu_->items, path_);
}

void CMenuPageView::ShowLevel(int current) {
  const std::vector<base::MenuItem>* level = Level();
  static const std::vector<base::MenuItem> kEmpty;
  // An unresolvable path shows an empty list with the default header instead of dereferencing
  // null.
  if (level == nullptr) level = &kEmpty;
  // An empty level parses empty text, giving columns 0, rows 0 and a title of three blanks.
  header_ = ParseMenuHeader(level->empty() ? std::string_view() : (*level)[0].text);
  pages::PageFrame* frame = Frame();
  const host::Font title_font = frame ? frame->GetFont(kTitleFont) : host::Font();
  const host::ColorRef title_color =
      frame ? frame->GetColor(kTitleColor) : host::RGB(255, 255, 255);
  // The title first: showing the title bar resizes the page before the list measures it.
  SetTitle(base::Utf8ToGbk(header_.title), title_color, title_font);
  // `list_` is only a pointer into the page's objects, so it is cleared as the list goes; the loop
  // then removes whatever else remains, newest first.
  if (list_ != nullptr) DestroyObject(list_);
  list_ = nullptr;
  while (!objects().empty()) DestroyObject(objects().back().get());
  const host::Rect client = ClientRect();
  // The extent equals the client size, so the page never scrolls; the arrow keys below rely on
  // this.
  SetPageExtent(client.Width(), client.Height(), pages::kExtentResized);
  const host::Font list_font = frame ? frame->GetFont(kListFont) : host::Font();
  const host::ColorRef list_color = frame ? frame->GetColor(kListColor) : host::RGB(255, 255, 0);
  auto list = std::make_unique<pages::CDrawList>(client, header_.columns, header_.rows,
                                                 header_.flags, list_font, list_color);
  list_ = Add(std::move(list));
  list_->Fill(MenuLevelTexts(*level), this);
  // `current` is 1-based: `ShowLevel(3)` puts the cursor on list item 2, which is level entry 3.
  // Out of range, the list keeps its own cursor.
  const int index = current - 1;
  if (index >= 0 && index < list_->ItemCount()) {
    const host::Point cell = list_->CellOf(index);
    list_->SetCursorCell(cell.x, cell.y);
  }
  Invalidate();
}

unsigned CMenuPageView::CurrentCommand() const {
  const std::vector<base::MenuItem>* level = Level();
  if (level == nullptr || list_ == nullptr) return 0;
  // A list item maps to entry item+1; the range test excludes the header entry 0, which is what a
  // current item of -1 yields.
  const int p = list_->CurrentItem() + 1;
  if (p < 1 || p >= static_cast<int>(level->size())) return 0;
  const base::MenuItem& item = (*level)[p];
  return item.IsPopup() ? 0 : item.command;
}

int CMenuPageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  // The base view sees keys first; a nonzero result means it handled them.
  if (int r = pages::CBasePageView::OnPageKey(vk, repeat, flags)) return r;
  pages::PageFrame* frame = Frame();
  switch (vk) {
    case host::VK_RETURN: {
      // Typed digits belong to the code box: the frame opens them.
      if (frame && !frame->CodeBoxText().empty()) return 0;
      const std::vector<base::MenuItem>* level = Level();
      if (level == nullptr || list_ == nullptr) return 1;
      // Enter is consumed even when there is nothing to choose, so it does not fall through.
      const int p = list_->CurrentItem() + 1;
      if (p < 1 || p >= static_cast<int>(level->size())) return 1;
      const base::MenuItem& item = (*level)[p];
      if (item.IsPopup()) {
        // Descending records the entry position and opens the sub-level with its first entry
        // current.
        path_.push_back(p);
        ShowLevel(1);
      } else if (item.command != 0 && frame) {
        frame->PostCommand(item.command);
      }
      return 1;
    }
    case host::VK_ESCAPE: {
      // At the top level Escape is left to others (0).
      if (path_.empty()) return 0;
      // The parent is shown with the sub-menu's own entry current: path {4,2} pops 2, then
      // `ShowLevel(2)` shows the level of {4}.
      const int q = path_.back();
      path_.pop_back();
      ShowLevel(q);
      return 1;
    }
    case host::VK_PRIOR:
    case host::VK_NEXT:
    case host::VK_END:
    case host::VK_HOME:
    case host::VK_LEFT:
    case host::VK_UP:
    case host::VK_RIGHT:
    case host::VK_DOWN:
      // The page scrolls; it is never larger than its window, so there is nothing to move.
      return 1;
    default:
      return 0;
  }
}

void CMenuPageView::ReturnToTop() {
  // With path {4,2} the top level is shown with entry 4 current; at the top nothing changes.
  if (path_.empty()) return;
  const int first = path_.front();
  path_.clear();
  ShowLevel(first);
}

bool CMenuPageView::LayoutPage() {
  // Each layout pass re-places the button against the new client size.
  PlaceHomeButton();
  return true;
}

void CMenuPageView::PlaceHomeButton() {
  // Skipped without a button or before its window exists.
  if (!home_ || !home_->IsCreated()) return;
  const host::Rect client = ClientRect();
  const host::Rect r = home_->WindowRect();
  const int w = r.Width();
  const int h = r.Height();
  // The button keeps its size; its right and bottom edges are inset. For a client right of 800 and
  // a button 80 wide, it spans 620..700.
  const int right = client.right - kHomeRightInset;
  const int bottom = client.bottom - kHomeBottomInset;
  home_->MoveWindow({right - w, bottom - h, right, bottom});
  home_->Show(true);
}

bool CMenuPageView::OnCommand(unsigned id, unsigned code) {
  // The home button's click is taken here even when there is no frame to post the web command to.
  if (id == kHomeCommand) {
    if (pages::PageFrame* frame = Frame()) frame->PostCommand(kWebCommand);
    return true;
  }
  return pages::CBasePageView::OnCommand(id, code);
}

// Writes the page state as JSON: the path, the header values, whether a home button exists, and
// each child object's own description.
void CMenuPageView::Describe(pages::JsonWriter& out) const {
  out.BeginObject();
  out.Key("class").String(ClassName());
  out.Key("kind").Int(descriptor().kind);
  out.Key("title").StringGbk(title());
  out.Key("path").BeginArray();
  for (int p : path_) out.Int(p);
  out.EndArray();
  out.Key("columns").Int(header_.columns);
  out.Key("rows").Int(header_.rows);
  out.Key("list_flags").Int(header_.flags);
  out.Key("home_button").Bool(home_ != nullptr);
  out.Key("objects").BeginArray();
  for (const auto& obj : objects()) obj->Describe(out);
  out.EndArray();
  out.EndObject();
}

}  // namespace yilan::shell
