/*
 * Creates the seven-pane info bar and keeps it in step with an InfoBarState. CreateInfoBar sets
 * the panes' styles and widths and starts a one-second clock timer and a 35 ms scroll timer.
 * SetIndicators sizes the progress capacity from the progress pane. SetPaneValue and
 * SetPaneValueAt pass numeric values for the remaining-time and progress panes to the state and
 * store the texts it returns. OnTimer applies the clock and countdown texts and advances the
 * message scroll. DrawPaneText chooses a progress fill, the scrolling message or plain text from
 * each pane's stored text and style.
 */
#include "shell/info_status_bar.h"

#include <array>

#include "host/local_time.h"
#include "host/surface.h"
#include "shell/sys_control.h"

namespace yilan::shell {

bool CInfoStatusBar::CreateInfoBar(host::Window* parent) {
  if (!CreateBar(parent, BarAlignBottom | BarBorderTop)) return false;
  static constexpr std::array<uint32_t, 7> kIds = {kMessagePane,  kRemainingTimePane, kProgressPane,
                                                   kCodeBoxPane,  kSavePane,          kCodeListPane,
                                                   kLocalTimePane};
  if (!SetIndicators(kIds)) return false;
  // Index 4 is pane 32902, which is set to one pixel wide below and draws nothing.
  ignored_click_pane = 4;
  // A negative width keeps the width the pane already has.
  const auto set = [this](int index, uint32_t style, int width) {
    layout_.SetPaneInfo(index, layout_.Pane(index).id, style,
                        width < 0 ? layout_.Pane(index).width : width);
  };
  set(0, PaneStretch | PaneFilled | PaneScroll, -1);
  set(1, PaneFilled, -1);
  set(2, PaneFilled, -1);
  set(3, PaneFilled, -1);
  set(4, PaneFilled, 1);
  set(5, PaneIcon, 10);
  set(6, PaneFilled, -1);
  // These panes start with a single space rather than an empty text. Because the progress pane's
  // first character is then not the marker, it draws as plain text until values arrive.
  for (int index : {1, 2, 3, 6}) layout_.SetPaneText(index, " ");
  // The clock timer updates the time and the countdown once a second. The scroll timer moves the
  // message line by one pixel every 35 ms.
  SetTimer(kClockTimer, 1000);
  SetTimer(kScrollTimer, 35);
  return true;
}

bool CInfoStatusBar::SetIndicators(std::span<const uint32_t> ids) {
  // The base class replaces the panes first, so the progress pane is looked up among the new ids.
  // Its capacity then comes from the pane width in place at this call.
  if (!CNewStatusBar::SetIndicators(ids)) return false;
  const int index = IndexOfPane(kProgressPane);
  if (index >= 0) {
    state_.SetProgressCapacity(layout_.Pane(index).width,
                               TextWidth(std::string_view(&kProgressMarker, 1)));
  }
  return true;
}

int CInfoStatusBar::SetPaneValue(uint32_t id, std::span<const long long> values, bool redraw) {
  return SetPaneValueAt(IndexOfPane(id), values, redraw);
}

int CInfoStatusBar::SetPaneValueAt(int index, std::span<const long long> values, bool redraw) {
  // An out-of-range index, including the -1 that SetPaneValue passes for an unknown id, and an
  // empty value list both give 0.
  if (index < 0 || index >= layout_.PaneCount() || values.empty()) return 0;
  switch (layout_.Pane(index).id) {
    case kRemainingTimePane:
      SetPaneText(index, state_.SetRemaining(static_cast<int>(values[0])), redraw);
      return 1;
    case kProgressPane:
      // With fewer than two values, or when ProgressText returns nothing (for example 0 bytes
      // received), the pane keeps its text. The call still reports 1.
      if (values.size() >= 2) {
        if (std::optional<std::string> text = state_.ProgressText(values[0], values[1])) {
          SetPaneText(index, *text, redraw);
        }
      }
      return 1;
    default:
      return 0;
  }
}

void CInfoStatusBar::OnTimer(unsigned id) {
  if (id == kClockTimer) {
    const host::LocalTimeValue now = host::LocalTime();
    const InfoBarState::TickTexts texts = state_.Tick(now.hour, now.minute, now.second);
    // The clock pane is rewritten every second. The remaining-time pane is rewritten only when
    // Tick returns a text for it.
    SetPaneText(IndexOfPane(kLocalTimePane), texts.local_time);
    if (texts.remaining) SetPaneText(IndexOfPane(kRemainingTimePane), *texts.remaining);
  } else if (id == kScrollTimer) {
    // The scroll advances only when pane 0 has the scroll style; otherwise the timer runs without
    // effect.
    if (layout_.PaneCount() > 0 && (layout_.Pane(0).style & PaneScroll)) {
      state_.ScrollTick();
      Invalidate(PaneRect(0));
    }
  }
}

void CInfoStatusBar::OnDestroy() {
  KillTimer(kClockTimer);
  KillTimer(kScrollTimer);
}

void CInfoStatusBar::DrawPaneText(host::Surface& surface, const host::Rect& content, int index) {
  const StatusPane& pane = layout_.Pane(index);
  if (pane.id == kSavePane) return;  // a one-pixel pane that shows nothing
  const CSysControl& sys = CSysControl::Instance();
  host::SurfaceStateGuard guard(surface);
  surface.SetBkMode(host::BkMode::kTransparent);
  const unsigned flags = host::DT_SINGLELINE | host::DT_VCENTER | host::DT_LEFT | host::DT_NOPREFIX;
  // A text starting with the marker is a progress text. Its length is the marker count, which sets
  // the width of the fill drawn in colour 51 instead of the characters.
  if (!pane.text.empty() && pane.text[0] == kProgressMarker) {
    surface.FillRect(state_.ProgressBarRect(content, pane.text.size()), sys.GetColor(51));
    return;
  }
  if (pane.style & PaneScroll) {
    // Font 22 is used when CSysControl supplies one; otherwise the bar's own font is used.
    host::Font font = sys.GetFont(22);
    surface.SelectFont(font.IsNull() ? font_ : font);
    surface.SetTextColor(sys.GetColor(37));
    const int width = surface.TextExtent(pane.text).cx;
    // This call can reset the scroll offset while painting, once the text has passed the left
    // edge.
    const int x = state_.ScrollTextX(content, width);
    surface.IntersectClipRect(content);
    host::Rect r{x, content.top, content.right, content.bottom};
    // The clip region limits drawing to the pane. DT_NOCLIP lets a text whose x lies left of the
    // content still draw its visible part.
    surface.DrawText(pane.text, r, flags | host::DT_NOCLIP);
    return;
  }
  surface.SelectFont(font_);
  surface.SetTextColor(sys.GetColor(19));
  host::Rect r = content;
  surface.DrawText(pane.text, r, flags);
}

}  // namespace yilan::shell
