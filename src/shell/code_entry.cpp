/*
 * Connects characters typed on the frame to the CodeBox, the list pop-up and the page stack. Every
 * change to the box goes through CodeBoxChanged, which mirrors the text in the info bar pane and
 * places and selects the list. EnterCode empties the box and acts on what ResolveHotCode,
 * SearchSecurity and SecurityTarget make of the text. RefillCodeList builds the list from the
 * frame's code table and the store's indicator values. Until CreateListBox has made the pop-up,
 * CodeBoxChanged only updates the pane.
 */
#include "shell/code_entry.h"

#include <string>
#include <utility>
#include <vector>

#include "base/gbk_codec.h"
#include "host/virtual_keys.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "shell/main_frame.h"
#include "shell/page_routing.h"

namespace yilan::shell {

namespace {

// ch is narrowed to one 16-bit unit before conversion.
std::string Utf16UnitToUtf8(unsigned ch) {
  const char16_t unit = static_cast<char16_t>(ch);
  return base::Utf16ToUtf8(std::u16string_view(&unit, 1));
}

}  // namespace

// Keeps references only; frame and store must outlive this object.
CodeEntry::CodeEntry(CMainFrame& frame, base::SettingsStore& store)
    : frame_(frame), store_(store) {}

bool CodeEntry::CreateListBox() {
  return code_list_box_.CreateListBox(&frame_);
}

void CodeEntry::ForwardChar(unsigned ch) {
  if (ch == host::VK_BACK) {
    if (code_box_.Backspace()) CodeBoxChanged();
    return;
  }
  // Other control characters and DEL are dropped. The rest goes from UTF-16 to UTF-8 to GBK, the
  // encoding CodeBox counts in.
  if (ch < 0x20 || ch == 0x7F) return;
  if (code_box_.Append(base::Utf8ToGbk(Utf16UnitToUtf8(ch)))) CodeBoxChanged();
}

void CodeEntry::Clear() {
  code_box_.Clear();
  CodeBoxChanged();
}

void CodeEntry::CodeBoxChanged() {
  CInfoStatusBar& info_bar = frame_.info_bar();
  const int pane = info_bar.IndexOfPane(kCodeBoxPane);
  // An empty box shows a single space in the pane.
  if (pane >= 0) info_bar.SetPaneText(pane, code_box_.empty() ? " " : code_box_.text(), true);
  if (!code_list_box_.IsCreated()) return;
  // The selection is cleared as well as the list hidden, so Describe reports no selected entry
  // while the list is away.
  if (code_box_.empty() || !frame_.session().Has(ShowCodeList)) {
    code_list_box_.Select(-1);
    code_list_box_.Show(false);
    return;
  }
  // Right-aligned with the status bar, directly above it.
  const host::Rect bar = info_bar.WindowRect();
  // The bar's rect is treated as frame client coordinates and turned into screen coordinates for
  // the pop-up.
  const host::Point origin =
      frame_.ClientToScreen({bar.right - CCodeListBox::kWidth, bar.top - CCodeListBox::kHeight});
  code_list_box_.MoveWindow(
      {origin.x, origin.y, origin.x + CCodeListBox::kWidth, origin.y + CCodeListBox::kHeight});
  // No match gives -1, which leaves the list shown with nothing selected.
  code_list_box_.Select(FindListEntry(code_list_box_.entries(), code_box_.text()));
  code_list_box_.Show(true);
}

void CodeEntry::RefillCodeList() {
  std::vector<std::pair<std::string, std::string>> indicators;
  // Names and values are read as UTF-8 from the store and converted, so every list text is GBK
  // like the table's.
  for (const std::string& name : store_.ValueNames("技术指标")) {
    indicators.emplace_back(base::Utf8ToGbk(name),
                            base::Utf8ToGbk(store_.ReadText("技术指标", name, "")));
  }
  const protocol::CodeTable* codes = frame_.Codes();
  // Growth-board entries need both a table and its report of the board. SetEntries also resets the
  // selection and scroll.
  code_list_box_.SetEntries(
      BuildCodeList(codes, codes != nullptr && codes->GrowthBoardPresent(), indicators));
}

void CodeEntry::EnterCodeText(std::string_view gbk) {
  // Recorded in UTF-8 before the box changes.
  frame_.pages().RecordRequest("EnterCode " + base::GbkToUtf8(gbk));
  // Enter may set a market from a seventh character. Nothing edits the box between here and
  // EnterCode, so that market survives until EnterCode reads it.
  code_box_.Enter(gbk);
  CodeBoxChanged();
  EnterCode();
}

void CodeEntry::EnterCode() {
  // Text and market are copied out before Clear, which resets both.
  const std::string text = code_box_.text();
  const protocol::SecurityType market = code_box_.market();
  code_box_.Clear();
  CodeBoxChanged();
  PageStack& stack = frame_.pages();
  if (text.empty()) {
    // Enter on an empty box confirms a list chooser's choice (the chooser saw the key first).
    stack.ConfirmChooser();
    return;
  }
  const CodeAction action = ResolveHotCode(text);
  switch (action.kind) {
    case CodeAction::Kind::kMenu:
      stack.GoToMenu();
      return;
    case CodeAction::Kind::kPage:
      stack.SetTarget(action.page);
      stack.ShowPage(action.page);
      return;
    case CodeAction::Kind::kKey:
      // As if the key had been pressed on the active page.
      if (pages::CBasePageView* page = stack.ActiveView()) {
        // Repeat count 1 with the forwarded-key flags; without an active view the frame handles
        // the key itself.
        page->HandleKeyDown(action.key, 1, pages::kForwardedKeyFlags);
      } else {
        frame_.HandleFrameKey(action.key);
      }
      return;
    case CodeAction::Kind::kSearch: {
      const protocol::CodeTable* codes = frame_.Codes();
      if (codes == nullptr) return;
      const int index = SearchSecurity(*codes, text, market);
      // No table or no match ends quietly, with the box already emptied.
      if (index < 0) return;
      pages::CBasePageView* active = stack.ActiveView();
      const pages::PageDescriptor d = SecurityTarget(
          *codes, *codes->Record(index), active ? active->descriptor() : pages::PageDescriptor{});
      stack.SetTarget(d);
      stack.ShowPage(d);
      return;
    }
    case CodeAction::Kind::kNothing:
      return;
  }
}

void CodeEntry::Describe(pages::JsonWriter& out) const {
  out.Key("code_box").StringGbk(code_box_.text());
  out.Key("code_list_visible").Bool(code_list_box_.IsVisible());
  const int selected = code_list_box_.selected();
  out.Key("code_list_selected")
      .StringGbk(selected >= 0 ? code_list_box_.entries()[selected].text : "");
  out.Key("code_list_entries").Int(static_cast<int64_t>(code_list_box_.entries().size()));
}

}  // namespace yilan::shell
