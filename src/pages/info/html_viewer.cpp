/*
 * The information page: at start it takes its request category and title from the page param, adds
 * one CHtmlView that fills the client area, and loads the home address. Navigate and NavigateBack
 * keep the back list and send a request. OnClxNotify reads each matching reply piece, puts a
 * paragraph tag in front of it and hands the text to the view, then rebuilds the child controls
 * for the document's form controls. PlaceControls keeps those child controls over the view's
 * layout boxes after each scroll, layout or key the base page takes. The mouse, timer and command
 * handlers turn links, scroll arrows, submit and reset buttons into loads, scrolls or control
 * changes.
 */
#include "pages/info/html_viewer.h"

#include <algorithm>
#include <span>

#include "base/gbk_codec.h"
#include "host/cursor.h"
#include "host/message_box.h"
#include "host/virtual_keys.h"
#include "pages/framework/page_frame.h"
#include "pages/info/host_html_measure.h"
#include "pages/info/html_view.h"
#include "protocol/code_table.h"
#include "protocol/info_packets.h"

namespace yilan::pages {
namespace {

constexpr int kTitleColor = 53;
constexpr int kTitleFont = 5;
constexpr int kTextColor = 54;
// The display font of the form controls.
constexpr int kControlFont = 0;
// The finance page also answers Enter from the code box.
constexpr int32_t kEntryParam = 'e';

// One row of the param table: the page param, the request category sent for it, and the title
// shown. A null title makes InitialUpdate use the security's name from the code table instead.
struct CategoryTitle {
  int32_t param;
  int category;
  const char* title;  // UTF-8; none for the security's own name
};

// Params 96 to 103, each mapped to its own category from 1 to 8. Only param 96 (category 5) has a
// null title.
constexpr CategoryTitle kCategories[] = {
    {96, 5, nullptr},     {97, 1, "上海证交所信息"},  {98, 2, "深圳证交所信息"},
    {99, 4, "券商信息1"}, {100, 3, "券商信息2"},      {101, 6, "财经信息"},
    {102, 7, "紧急公告"}, {103, 8, "创业板公告信息"},
};

// Linear search of kCategories. Any param that is not listed gives null.
const CategoryTitle* CategoryEntry(int32_t param) {
  for (const CategoryTitle& c : kCategories) {
    if (c.param == param) return &c;
  }
  return nullptr;
}

}  // namespace

// For example, param 101 gives category 6 and param 95 gives 0. RequestData sends nothing for
// category 0, so such a page never gets a document.
int InfoCategoryOf(int32_t param) {
  const CategoryTitle* entry = CategoryEntry(param);
  return entry == nullptr ? 0 : entry->category;
}

CHtmlViewer::CHtmlViewer() = default;
CHtmlViewer::~CHtmlViewer() = default;

std::unique_ptr<CBasePageView> CreateHtmlViewer() {
  return std::make_unique<CHtmlViewer>();
}

// The title is GBK. It is the table title converted from UTF-8, or, for a null title, the security
// name, or two spaces when there is no code table or record. A param outside the table leaves it
// empty. Text and title colours fall back to fixed RGB values when the frame reports
// kNoDisplayColor.
void CHtmlViewer::InitialUpdate() {
  CBasePageView::InitialUpdate();
  PageFrame* frame = Frame();
  category_ = InfoCategoryOf(descriptor().param);
  std::string title;
  if (const CategoryTitle* entry = CategoryEntry(descriptor().param)) {
    if (entry->title != nullptr) {
      title = base::Utf8ToGbk(entry->title);
    } else {
      const protocol::CodeTable* codes = frame != nullptr ? frame->Codes() : nullptr;
      const protocol::CodeRecord* record =
          codes != nullptr ? codes->RecordOf(descriptor().code) : nullptr;
      title = record != nullptr ? std::string(record->name.data(), record->name.size()) : "  ";
      // The record name is copied at its full size, so it is cut at its first NUL. When there is
      // no NUL, find gives npos and the whole name stays.
      title = title.substr(0, title.find('\0'));
    }
  }
  host::ColorRef text_color = host::RGB(255, 255, 84);
  if (frame != nullptr) {
    frame->ShowTitleBar(true);
    const host::ColorRef c = frame->GetColor(kTextColor);
    if (c != kNoDisplayColor) text_color = c;
    const host::ColorRef title_color = frame->GetColor(kTitleColor);
    SetTitle(title, title_color == kNoDisplayColor ? host::RGB(255, 84, 84) : title_color,
             frame->GetFont(kTitleFont));
  }
  // The view has to exist before Navigate, because UpdateNavigation and every shown reply go
  // through view_.
  view_ = Add(std::make_unique<CHtmlView>(ClientRect(), ProgramPictureFolder(), text_color));
  address_ = std::string(info::kHomeAddress);
  // The current address goes on the back list only when the resolved address differs from
  // address_.
  Navigate(address_);
}

bool CHtmlViewer::LayoutPage() {
  // The view is moved only when the client area has size. The child controls follow the view to
  // its new place.
  if (view_ != nullptr && !ClientRect().IsEmpty()) view_->MoveTo(ClientRect(), this);
  PlaceControls();
  return true;
}

// Rebuilt from nothing after every shown text. controls_ has one slot per document control, and a
// hidden field keeps a null slot, so control(i) stays aligned with document.controls[i].
// set_control_faces(false) stops the view drawing faces that the child controls cover. Before the
// window is created the list is left empty.
void CHtmlViewer::CreateControls() {
  controls_.clear();
  if (view_ == nullptr || !IsCreated()) return;
  view_->set_control_faces(false);
  const info::HtmlDocument& document = view_->document();
  PageFrame* frame = Frame();
  const host::Font font = frame != nullptr ? frame->GetFont(kControlFont) : host::Font();
  controls_.resize(document.controls.size());
  for (size_t i = 0; i < document.controls.size(); ++i) {
    const info::HtmlControl& c = document.controls[i];
    // Kinds not named in the switch, plain text among them, fall through to the default edit box.
    host::ControlKind kind = host::ControlKind::kEdit;
    switch (c.kind) {
      case info::kControlHidden:
        continue;
      case info::kControlPassword:
        kind = host::ControlKind::kPassword;
        break;
      case info::kControlTextArea:
        kind = host::ControlKind::kMultiLineEdit;
        break;
      case info::kControlSubmit:
      case info::kControlReset:
        kind = host::ControlKind::kButton;
        break;
      case info::kControlCheckbox:
        kind = host::ControlKind::kCheckBox;
        break;
      case info::kControlRadio:
        kind = host::ControlKind::kRadioButton;
        break;
      case info::kControlSelect:
        kind = host::ControlKind::kDropDownList;
        break;
      case info::kControlMultiple:
        kind = host::ControlKind::kListBox;
        break;
      default:
        break;
    }
    // A radio button starts a new group when it is its form's first radio, the first control of
    // all, or comes after a control that is not a radio of the same name. For example, radios
    // named a, a, b in a row start groups at the first a and at b. A radio outside any form never
    // starts a group.
    bool group_start = false;
    if (c.kind == info::kControlRadio && c.form >= 0) {
      group_start = document.forms[static_cast<size_t>(c.form)].radio_first_id == c.id || i == 0 ||
                    document.controls[i - 1].kind != info::kControlRadio ||
                    document.controls[i - 1].name != c.name;
    }
    auto control = std::make_unique<host::ChildControl>(*this, kind, static_cast<unsigned>(c.id),
                                                        font, group_start);
    // Lists get all their options with the first one selected. Radios take no text, and every
    // other kind shows its value as text.
    if (c.kind == info::kControlSelect || c.kind == info::kControlMultiple) {
      for (const std::string& option : c.options) control->AddItemGbk(option);
      if (!c.options.empty()) control->SetSelection(0);
    } else if (c.kind != info::kControlRadio) {
      control->SetTextGbk(c.value);
    }
    if (c.kind == info::kControlRadio || c.kind == info::kControlCheckbox) {
      control->SetChecked(c.checked);
    }
    controls_[i] = std::move(control);
  }
  PlaceControls();
}

// Each layout box is mapped from view coordinates to page coordinates: x from the view's left, and
// y from its top minus the scroll. For example, view top 40, box y 300 and scroll 240 put the
// control's top at 100. Boxes with no child control are skipped.
void CHtmlViewer::PlaceControls() {
  if (view_ == nullptr || controls_.empty()) return;
  const host::Rect& r = view_->position();
  const int text_right = r.right - kHtmlScrollBarWidth;
  for (const info::HtmlBox& box : view_->layout().controls) {
    host::ChildControl* control = this->control(static_cast<size_t>(box.index));
    if (control == nullptr) continue;
    const int top = r.top + box.y - view_->scroll();
    control->Move({r.left + box.x, top, r.left + box.x + box.width, top + box.height});
    // Controls scrolled out of the text area are hidden rather than drawn over the bar.
    control->Show(top + box.height > r.top && top < r.bottom && r.left + box.x < text_right);
  }
}

void CHtmlViewer::UpdateNavigation() {
  if (view_ != nullptr) view_->SetNavigation(category_, address_, history_.entries());
}

bool CHtmlViewer::Navigate(std::string_view address) {
  // When the address cannot be resolved, a message box shows the typed address with a not-found
  // text, and the address and history stay unchanged.
  const std::optional<std::string> resolved = info::ResolveInfoAddress(address_, address);
  if (!resolved) {
    std::string text(address);
    host::MessageBoxGbk(text + base::Utf8ToGbk(": 未找到 "), "");
    return false;
  }
  // Reloading the same address does not grow the back list.
  if (*resolved != address_) history_.Push(address_);
  address_ = *resolved;
  UpdateNavigation();
  RequestData();
  return true;
}

bool CHtmlViewer::NavigateBack() {
  std::optional<std::string> previous = history_.Pop();
  if (!previous) return false;
  // Going back does not record the page left.
  address_ = std::move(*previous);
  UpdateNavigation();
  RequestData();
  return true;
}

void CHtmlViewer::RequestData() {
  // Category 0 sends nothing. pieces_ and open_ restart with each request, so the progressive
  // count in OnClxNotify counts this reply only.
  if (category_ == 0) return;
  pieces_ = 0;
  open_ = true;
  SendRequest(
      protocol::BuildInfoRequest(category_, NextRequestSequence(), descriptor().code, address_));
}

host::LResult CHtmlViewer::OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) {
  if (n.event == kernel::kClxReceive && n.buffer != nullptr && view_ != nullptr &&
      (n.status() == kernel::kRecvBegun || n.status() == kernel::kRecvMore ||
       n.status() == kernel::kRecvComplete)) {
    // The received byte count is clamped into 0..total, so a count beyond the total is cut and a
    // negative count reads nothing.
    const size_t held = static_cast<size_t>(std::max(0, std::min(n.received, n.total)));
    const std::span<const uint8_t> data(n.buffer, held);
    const std::optional<protocol::InfoReplyText> reply = protocol::ReadInfoReply(data);
    // The reply type must be 0x0B00 plus the category (category 6 gives 0x0B06), and it must
    // answer the latest request sequence, so pieces of an earlier request are dropped.
    if (reply && reply->header.type == 0x0B00 + category_ &&
        reply->header.Answers(CurrentRequestSequence())) {
      const bool complete = n.status() == kernel::kRecvComplete;
      ++pieces_;
      // While the reply is open, partial pieces are shown only up to kHtmlProgressivePieces; later
      // ones are skipped until the complete piece arrives. The complete piece is always shown and
      // closes the reply. Each shown piece replaces the whole text with the text read from every
      // byte received so far.
      if (complete || (open_ && pieces_ <= kHtmlProgressivePieces)) {
        // Every text opens with a paragraph.
        store_.assign("<p> ");
        store_.append(reply->text.begin(), reply->text.end());
        view_->ShowText(store_, complete, this);
        // ShowText replaces the document the controls index, so they are rebuilt every time.
        CreateControls();
        if (complete) open_ = false;
        UpdateWindow();
      }
    }
  }
  return CBasePageView::OnClxNotify(flag, n);
}

int CHtmlViewer::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  if (int taken = CBasePageView::OnPageKey(vk, repeat, flags)) {
    // Keys the base page takes may scroll the view, so the controls are placed again.
    PlaceControls();
    return taken;
  }
  // "返回" (Escape, or the page menu's command) walks the back list before leaving the page.
  if (vk == host::VK_ESCAPE) return NavigateBack() ? 1 : 0;
  // Enter on this param loads the code box text, resolved against the current address. When the
  // box is empty it clears the back list and reloads the home address.
  if (vk == host::VK_RETURN && descriptor().param == kEntryParam) {
    PageFrame* frame = Frame();
    const std::string typed = frame != nullptr ? std::string(frame->CodeBoxText()) : "";
    if (!typed.empty()) {
      Navigate(typed);
    } else {
      history_.Clear();
      address_ = std::string(info::kHomeAddress);
      Navigate(address_);
    }
    return 1;
  }
  return 0;
}

bool CHtmlViewer::OnCommand(unsigned id, unsigned code) {
  // Only notification code 0 from an id in the form control range is handled here; everything else
  // goes to the base page. The first form whose submit or reset id matches wins.
  if (code == 0 && view_ != nullptr && id >= static_cast<unsigned>(info::kHtmlFirstControlId) &&
      id <= static_cast<unsigned>(info::kHtmlLastControlId)) {
    const info::HtmlDocument& document = view_->document();
    for (const info::HtmlForm& form : document.forms) {
      if (form.submit_id == static_cast<int>(id)) {
        // The load takes the action address only; the values stay on the page.
        Navigate(form.action);
        return true;
      }
      if (form.reset_id == static_cast<int>(id)) {
        // Reset puts the document's value back into text-like controls only. Checkboxes, radios
        // and lists keep their present state.
        for (int index : form.controls) {
          const info::HtmlControl& c = document.controls[static_cast<size_t>(index)];
          const bool text = c.kind == info::kControlText || c.kind == info::kControlPassword ||
                            c.kind == info::kControlRange || c.kind == info::kControlTextArea;
          host::ChildControl* control = this->control(static_cast<size_t>(index));
          if (text && control != nullptr) control->SetTextGbk(c.value);
        }
        return true;
      }
    }
  }
  return CBasePageView::OnCommand(id, code);
}

// Changes the document's checked flags and repaints the view. An index out of range, a control
// outside any form and every other kind do nothing. Submit loads the form's action instead.
void CHtmlViewer::PressControl(int index) {
  info::HtmlDocument& document = view_->document();
  if (index < 0 || static_cast<size_t>(index) >= document.controls.size()) return;
  info::HtmlControl& control = document.controls[static_cast<size_t>(index)];
  if (control.form < 0 || static_cast<size_t>(control.form) >= document.forms.size()) return;
  const info::HtmlForm& form = document.forms[static_cast<size_t>(control.form)];
  switch (control.kind) {
    case info::kControlSubmit:
      // The load takes the action address only; the values stay on the page.
      Navigate(form.action);
      return;
    case info::kControlCheckbox:
      control.checked = !control.checked;
      break;
    case info::kControlRadio:
      // Every radio of the same form with the same name is unchecked first, so only this one of
      // the group stays checked.
      for (int other : form.controls) {
        info::HtmlControl& c = document.controls[static_cast<size_t>(other)];
        if (c.kind == info::kControlRadio && c.name == control.name) c.checked = false;
      }
      control.checked = true;
      break;
    default:
      return;
  }
  InvalidateObject(view_);
}

void CHtmlViewer::OnLButtonDown(unsigned flags, host::Point p) {
  if (view_ == nullptr) return CBasePageView::OnLButtonDown(flags, p);
  std::string target;
  int control = -1;
  switch (view_->HitTest(p, &target, &control)) {
    case HtmlHit::kUpArrow:
    case HtmlHit::kDownArrow: {
      // arrow_ is -1 for up and 1 for down, so each step of kHtmlLineStep pixels goes the arrow's
      // way. Capture and the timer keep it repeating until the button is released.
      arrow_ = view_->HitTest(p, nullptr, nullptr) == HtmlHit::kUpArrow ? -1 : 1;
      view_->set_pressed_arrow(arrow_, this);
      view_->ScrollBy(arrow_ * kHtmlLineStep, this);
      PlaceControls();
      SetCapture();
      SetTimer(kHtmlArrowTimer, kHtmlArrowRepeatMs);
      return;
    }
    case HtmlHit::kTrackAbove:
      // A click in the track moves one page step of 240 pixels.
      view_->ScrollBy(-kHtmlPageStep, this);
      PlaceControls();
      return;
    case HtmlHit::kTrackBelow:
      view_->ScrollBy(kHtmlPageStep, this);
      PlaceControls();
      return;
    case HtmlHit::kLink:
      Navigate(target);
      return;
    case HtmlHit::kControl:
      PressControl(control);
      return;
    case HtmlHit::kNothing:
      return;
  }
}

// arrow_ is reset first, so a timer message still waiting finds 0 in OnTimer and scrolls no
// further.
void CHtmlViewer::StopArrow() {
  if (arrow_ == 0) return;
  arrow_ = 0;
  KillTimer(kHtmlArrowTimer);
  ReleaseCapture();
  if (view_ != nullptr) view_->set_pressed_arrow(0, this);
}

void CHtmlViewer::OnLButtonUp(unsigned flags, host::Point p) {
  if (arrow_ != 0) {
    StopArrow();
    return;
  }
  CBasePageView::OnLButtonUp(flags, p);
}

void CHtmlViewer::OnMouseMove(unsigned, host::Point p) {
  if (view_ == nullptr) return;
  const bool link = view_->HitTest(p, nullptr, nullptr) == HtmlHit::kLink;
  // The cursor kHtmlHandCursor is loaded on every move. When it cannot be loaded, the standard
  // hand is used over links.
  std::optional<host::Cursor> hand = host::LoadCursor(kHtmlHandCursor);
  SetCursor(link ? hand.value_or(host::Cursor::Standard(host::CursorShape::kHand))
                 : host::Cursor::Standard(host::CursorShape::kArrow));
}

void CHtmlViewer::OnTimer(unsigned id) {
  // Each tick, every kHtmlArrowRepeatMs milliseconds, repeats one line step while an arrow is
  // held.
  if (id == kHtmlArrowTimer && arrow_ != 0 && view_ != nullptr) {
    view_->ScrollBy(arrow_ * kHtmlLineStep, this);
    PlaceControls();
    return;
  }
  CBasePageView::OnTimer(id);
}

void CHtmlViewer::OnDestroy() {
  // The arrow timer is stopped and the child controls are dropped before the base page's own
  // teardown.
  KillTimer(kHtmlArrowTimer);
  controls_.clear();
  CBasePageView::OnDestroy();
}

}  // namespace yilan::pages
