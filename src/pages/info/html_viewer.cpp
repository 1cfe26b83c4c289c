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
// The finance page also answers Enter from the code box.
constexpr int32_t kEntryParam = 'e';

struct CategoryTitle {
  int32_t param;
  int category;
  const char* title;  // UTF-8; none for the security's own name
};

constexpr CategoryTitle kCategories[] = {
    {96, 5, nullptr},     {97, 1, "上海证交所信息"},  {98, 2, "深圳证交所信息"},
    {99, 4, "券商信息1"}, {100, 3, "券商信息2"},      {101, 6, "财经信息"},
    {102, 7, "紧急公告"}, {103, 8, "创业板公告信息"},
};

const CategoryTitle* CategoryEntry(int32_t param) {
  for (const CategoryTitle& c : kCategories) {
    if (c.param == param) return &c;
  }
  return nullptr;
}

}  // namespace

int InfoCategoryOf(int32_t param) {
  const CategoryTitle* entry = CategoryEntry(param);
  return entry == nullptr ? 0 : entry->category;
}

CHtmlViewer::CHtmlViewer() = default;
CHtmlViewer::~CHtmlViewer() = default;

std::unique_ptr<CBasePageView> CreateHtmlViewer() {
  return std::make_unique<CHtmlViewer>();
}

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
  view_ = Add(std::make_unique<CHtmlView>(ClientRect(), ProgramPictureFolder(), text_color));
  address_ = std::string(info::kHomeAddress);
  Navigate(address_);
}

bool CHtmlViewer::LayoutPage() {
  if (view_ != nullptr && !ClientRect().IsEmpty()) view_->MoveTo(ClientRect(), this);
  return true;
}

void CHtmlViewer::UpdateNavigation() {
  if (view_ != nullptr) view_->SetNavigation(category_, address_, history_.entries());
}

bool CHtmlViewer::Navigate(std::string_view address) {
  const std::optional<std::string> resolved = info::ResolveInfoAddress(address_, address);
  if (!resolved) {
    std::string text(address);
    host::MessageBoxGbk(text + base::Utf8ToGbk(": 未找到 "), "");
    return false;
  }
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
    const size_t held = static_cast<size_t>(std::max(0, std::min(n.received, n.total)));
    const std::span<const uint8_t> data(n.buffer, held);
    const std::optional<protocol::InfoReplyText> reply = protocol::ReadInfoReply(data);
    if (reply && reply->header.type == 0x0B00 + category_ &&
        reply->header.Answers(CurrentRequestSequence())) {
      const bool complete = n.status() == kernel::kRecvComplete;
      ++pieces_;
      if (complete || (open_ && pieces_ <= kHtmlProgressivePieces)) {
        // Every text opens with a paragraph.
        store_.assign("<p> ");
        store_.append(reply->text.begin(), reply->text.end());
        view_->ShowText(store_, complete, this);
        if (complete) open_ = false;
        UpdateWindow();
      }
    }
  }
  return CBasePageView::OnClxNotify(flag, n);
}

int CHtmlViewer::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  if (int taken = CBasePageView::OnPageKey(vk, repeat, flags)) return taken;
  // "返回" (Escape, or the page menu's command) walks the back list before leaving the page.
  if (vk == host::VK_ESCAPE) return NavigateBack() ? 1 : 0;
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
      arrow_ = view_->HitTest(p, nullptr, nullptr) == HtmlHit::kUpArrow ? -1 : 1;
      view_->set_pressed_arrow(arrow_, this);
      view_->ScrollBy(arrow_ * kHtmlLineStep, this);
      SetCapture();
      SetTimer(kHtmlArrowTimer, kHtmlArrowRepeatMs);
      return;
    }
    case HtmlHit::kTrackAbove:
      view_->ScrollBy(-kHtmlPageStep, this);
      return;
    case HtmlHit::kTrackBelow:
      view_->ScrollBy(kHtmlPageStep, this);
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
  std::optional<host::Cursor> hand = host::LoadCursor(kHtmlHandCursor);
  SetCursor(link ? hand.value_or(host::Cursor::Standard(host::CursorShape::kHand))
                 : host::Cursor::Standard(host::CursorShape::kArrow));
}

void CHtmlViewer::OnTimer(unsigned id) {
  if (id == kHtmlArrowTimer && arrow_ != 0 && view_ != nullptr) {
    view_->ScrollBy(arrow_ * kHtmlLineStep, this);
    return;
  }
  CBasePageView::OnTimer(id);
}

void CHtmlViewer::OnDestroy() {
  KillTimer(kHtmlArrowTimer);
  CBasePageView::OnDestroy();
}

}  // namespace yilan::pages
