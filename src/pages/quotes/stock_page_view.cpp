/*
 * Runs the list chooser page. InitialUpdate keeps the frame's navigation target, shows the title
 * bar, and picks the list's columns, rows, flags, font and colour from the descriptor parameter:
 * eight columns for securities, a two-by-ten column-major icon grid for indicators, and four
 * columns otherwise. It then fills a CDrawList with the chooser entries. Enter goes through
 * StoreChoice, which hands the selected item's text and tag to ChooseEntry and keeps any result in
 * choice_ and has_choice_. SetPageExtent resizes the list with the page and caps the vertical
 * scroll extent. DescribePage writes the list, the selection, the stored choice and the target as
 * JSON.
 */
#include "pages/quotes/stock_page_view.h"

#include "base/settings_store.h"
#include "host/virtual_keys.h"
#include "pages/framework/draw_list.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"

namespace yilan::pages {

namespace {

constexpr int kTitleFont = 1;
constexpr int kTitleColor = 17;
constexpr int kSecurityFont = 3;
constexpr int kSecurityColor = 9;
constexpr int kTypeFont = 2;
constexpr int kTypeColor = 18;
constexpr uint16_t kSecurityListFlags =
    kListTall | kListCenterV | kListCenterH | kListAlternate | kListTagged;
constexpr uint16_t kTypeListFlags = kListTall | kListCenterV | kListCenterH;
// Above this height the page keeps a small vertical extent: the list pages itself.
constexpr int kTallestScrolledHeight = 15;
// This is the height used in place of any content height above kTallestScrolledHeight. For
// example, a content height of 40 gives an extent of 12, while a height of 10 stays 10.
constexpr int kFixedScrollHeight = 12;

}  // namespace

// choice_ is zeroed so that DescribePage, which cuts the code at the first NUL, writes an empty
// code before any choice is stored.
CStockPageView::CStockPageView() {
  PageDescriptor d;
  d.kind = kChooserPageKind;
  d.param = 0x8100;
  d.code.type = 0x11;
  SetDescriptor(d);
  choice_.chars.fill('\0');
}

CStockPageView::~CStockPageView() = default;

void CStockPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  PageFrame* frame = Frame();
  // The target is copied once here, so later changes to the frame's target do not move it. Only
  // SetTarget can replace it afterwards.
  if (frame) target_ = frame->NavigationTarget();
  // Without a frame, the title uses a default font and white.
  const host::Font title_font = frame ? frame->GetFont(kTitleFont) : host::Font();
  const host::ColorRef title_color =
      frame ? frame->GetColor(kTitleColor) : host::RGB(255, 255, 255);
  if (frame) {
    frame->ShowTitleBar(true);
    frame->SetTitleBar("", title_color, title_font);
  }
  const int32_t param = descriptor().param;
  int columns = 4;
  int rows = 0;
  uint16_t flags = kTypeListFlags;
  int font = kTypeFont;
  int color = kTypeColor;
  // The security test comes first, so a parameter that is a security chooser never gets the
  // indicator layout. rows stays 0 for every list except the indicator list, which has 10.
  if (IsSecurityChooser(param)) {
    columns = 8;
    flags = kSecurityListFlags;
    font = kSecurityFont;
    color = kSecurityColor;
  } else if (ChooserListOf(param) == kChooseIndicator) {
    columns = 2;
    rows = 10;
    flags = kTypeListFlags | kListColumnMajor | kListIcon;
  }
  SetTitle(ChooserTitle(param), title_color, title_font);
  const host::Font list_font = frame ? frame->GetFont(font) : host::Font();
  const host::ColorRef list_color = frame ? frame->GetColor(color) : host::RGB(255, 255, 255);
  // A colour equal to kNoDisplayColor is drawn as white.
  auto list = std::make_unique<CDrawList>(
      ClientRect(), columns, rows, flags, list_font,
      list_color == kNoDisplayColor ? host::RGB(255, 255, 255) : list_color);
  list_ = Add(std::move(list));
  // With no frame the code table passed is null, and the entries then come from the settings and
  // the descriptor alone.
  list_->Fill(ChooserEntries(frame ? frame->Codes() : nullptr, base::Settings(), descriptor()),
              this);
}

void CStockPageView::SetPageExtent(int width, int height, int reason) {
  // On a resize the base extent is set first, and then every drawn object is resized, not just the
  // list.
  if (reason == kExtentResized) {
    CBasePageView::SetPageExtent(width, height, reason);
    for (size_t i = 0; i < objects().size(); ++i) objects()[i]->Resize(width, height, this);
    return;
  }
  // Any other reason is ignored. Content changes skip the base handler and touch only the scroll
  // extent.
  if (reason == kExtentContent) {
    set_scroll_extent({width, height > kTallestScrolledHeight ? kFixedScrollHeight : height});
  }
}

int CStockPageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  if (const int handled = CBasePageView::OnPageKey(vk, repeat, flags)) return handled;
  if (vk == host::VK_RETURN) return StoreChoice();
  return 0;
}

int CStockPageView::StoreChoice() {
  PageFrame* frame = Frame();
  // Typed text in the code box is the frame's to act on.
  if (frame && !frame->CodeBoxText().empty()) return 0;
  // Nothing to choose: the key ends here, so the frame never confirms a result never written.
  if (!list_ || list_->CurrentItem() < 0) return 1;
  uint8_t tag = 0;
  // ItemText also fills tag, which ChooseEntry receives alongside the text.
  const std::string text = list_->ItemText(list_->CurrentItem(), &tag);
  const ChoiceOutcome outcome = ChooseEntry(
      descriptor().param, text, tag, frame ? frame->Codes() : nullptr, base::Settings(),
      [frame](std::string_view key) { return frame ? frame->IndicatorIndexOf(key) : -1; });
  // When no result comes back, any earlier choice and has_choice_ stay as they were.
  if (outcome.result) {
    choice_ = *outcome.result;
    has_choice_ = true;
  }
  // Returning 0 when the outcome is not consumed lets the main frame's Enter handling run.
  return outcome.consumed ? 1 : 0;
}

void CStockPageView::DescribePage(JsonWriter& out) const {
  out.Key("chooser").BeginObject();
  out.Key("items").BeginArray();
  if (list_) {
    for (int i = 0; i < list_->ItemCount(); ++i) out.StringGbk(list_->ItemText(i));
  }
  out.EndArray();
  out.Key("current").Int(list_ ? list_->CurrentItem() : -1);
  out.Key("has_choice").Bool(has_choice_);
  out.Key("choice_type").Int(choice_.type);
  const std::string_view chars = choice_.Chars();
  // Cutting at the first NUL leaves the array's zero padding out. A code that fills the whole
  // array is written in full.
  out.Key("choice_code").StringGbk(chars.substr(0, chars.find('\0')));
  out.Key("target").BeginObject();
  out.Key("kind").Int(target_.kind).Key("param").Int(target_.param);
  out.Key("security_type").Int(target_.code.type).Key("code").String(target_.code.Text());
  out.EndObject();
  out.EndObject();
}

}  // namespace yilan::pages
