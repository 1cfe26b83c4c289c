// CMainFrame::Describe and the dialog description the dumps share.
#include "base/gbk_codec.h"
#include "host/dialog.h"
#include "host/property_sheet.h"
#include "pages/framework/json_writer.h"
#include "shell/describe_dialog.h"
#include "shell/frame_flags.h"
#include "shell/main_frame.h"

namespace yilan::shell {

namespace {

// Writes one object per pane of the bar's layout, in layout order, with the pane text passed
// through StringGbk rather than String.
void DescribePanes(const CNewStatusBar& bar, pages::JsonWriter& out) {
  out.BeginArray();
  for (const StatusPane& p : bar.layout().Panes()) {
    out.BeginObject();
    out.Key("id").Int(p.id).Key("style").Int(p.style).Key("text").StringGbk(p.text);
    out.EndObject();
  }
  out.EndArray();
}

}  // namespace

namespace {

// Writes a "controls" array with one object per template control, skipping controls whose id is
// IDC_STATIC; keys beyond id and text appear only for the kinds they apply to.
void DescribeControls(const host::Dialog& d, pages::JsonWriter& out) {
  out.Key("controls").BeginArray();
  for (const base::ControlTemplate& c : d.Template().controls) {
    if (c.id == base::IDC_STATIC) continue;
    out.BeginObject();
    out.Key("id").Int(c.id).Key("text").String(d.GetItemText(c.id));
    // State beyond the text, only where it says something.
    if (c.kind == base::ControlKind::kCheck || c.kind == base::ControlKind::kRadio)
      out.Key("checked").Bool(d.IsChecked(c.id));
    if (c.kind == base::ControlKind::kComboList || c.kind == base::ControlKind::kComboEditable)
      out.Key("selected").Int(d.GetCurSel(c.id));
    if (c.kind == base::ControlKind::kTabs) out.Key("page").Int(d.GetCurPage(c.id));
    // "enabled" and "visible" are written only when false, so a missing key means the control is
    // enabled or visible.
    if (!d.IsItemEnabled(c.id)) out.Key("enabled").Bool(false);
    if (!d.IsItemVisible(c.id)) out.Key("visible").Bool(false);
    if (c.kind == base::ControlKind::kListView) {
      // Each row as its column texts.
      const int columns = d.ColumnCount(c.id);
      out.Key("rows").BeginArray();
      // RowCount is asked again on each pass, while the column count is read once before the rows.
      for (int r = 0; r < d.RowCount(c.id); ++r) {
        out.BeginArray();
        for (int col = 0; col < columns; ++col) out.String(d.GetRowText(c.id, r, col));
        out.EndArray();
      }
      out.EndArray();
      out.Key("selected_row").Int(d.GetSelectedRow(c.id));
    }
    out.EndObject();
  }
  out.EndArray();
}

}  // namespace

// Unlike Describe, this opens and closes its own object, so it can be called wherever an array
// element is expected.
void DescribeDialog(const host::Dialog& d, pages::JsonWriter& out) {
  out.BeginObject();
  out.Key("caption").String(d.Caption());
  DescribeControls(d, out);
  // A property sheet's pages, each with its own controls.
  if (const auto* sheet = dynamic_cast<const host::PropertySheet*>(&d)) {
    out.Key("pages").BeginArray();
    for (int i = 0; i < sheet->PageCount(); ++i) {
      const host::PropertyPage& page = sheet->Page(i);
      out.BeginObject();
      out.Key("caption").String(page.Template().caption);
      DescribeControls(page, out);
      out.EndObject();
    }
    out.EndArray();
  }
  out.EndObject();
}

// Writes keys into the object the caller already has open; it neither begins nor ends one.
void CMainFrame::Describe(pages::JsonWriter& out) const {
  out.Key("title").String(Text());
  out.Key("document_title").String(session_view_.document_title());
  out.Key("flags").BeginArray();
  // The bit is shifted left until it overflows to zero, testing each of the 32 positions once; a
  // set bit with no name from FrameFlagName is left out, so flags 0b101 give at most two names.
  for (uint32_t bit = 1; bit != 0; bit <<= 1) {
    if ((session_->flags() & bit) && FrameFlagName(bit) != nullptr) out.String(FrameFlagName(bit));
  }
  out.EndArray();
  // Connected means only that the session's channel is nonzero.
  out.Key("connected").Bool(session_->channel() != 0);
  out.Key("code_table_records").Int(static_cast<int64_t>(session_->code_table().size()));
  out.Key("replies").Int(total_replies_);
  // An empty status becomes JSON null; any other status is written through Raw, unquoted.
  const std::string relay = kernel_.SecureRelayStatus();
  out.Key("secure_relay");
  if (relay.empty()) {
    out.Null();
  } else {
    out.Raw(relay);
  }
  out.Key("info_bar");
  DescribePanes(info_bar_, out);
  out.Key("index_bar");
  DescribePanes(index_bar_, out);
  out.Key("title_bar");
  DescribePanes(title_bar_, out);
  out.Key("title_bar_visible").Bool(title_visible_);
  out.Key("menu_bar");
  DescribePanes(menu_bar_, out);
  out.Key("menu_bar_visible").Bool(menu_bar_.IsShown());
  out.Key("menu").BeginArray();
  for (const CommandState& c : CommandStates()) {
    out.BeginObject();
    out.Key("id").Int(c.id).Key("enabled").Bool(c.enabled).Key("checked").Bool(c.checked);
    out.EndObject();
  }
  out.EndArray();
  out.Key("hot_key_registered").Bool(hot_key_registered_);
  out.Key("trading_program_running").Bool(trading_.ProgramRunning());
  out.Key("third_login_text").StringGbk(session_->third_login_text());
  out.Key("extra_address").String(session_->extra_address());
  out.Key("last_close_text").String(session_->last_close_text());
  out.Key("routing_requests").BeginArray();
  for (const std::string& r : pages_.routing_requests()) out.String(r);
  out.EndArray();

  // The page stack from the menu page up, the active page with its display objects, the
  // navigation target and the code box.
  out.Key("pages").BeginObject();
  // The page stack and the code entry write their keys straight into this "pages" object, beside
  // full_count and the web addresses.
  pages_.Describe(out);
  code_entry_.Describe(out);
  out.Key("full_count").Int(pages_.full_count());
  out.Key("web_addresses").BeginArray();
  for (const std::string& a : web_.web_addresses()) out.String(a);
  out.EndArray();
  out.EndObject();

  // The frame's own windows and the modal dialog running, then every modeless tool window.
  out.Key("dialogs").BeginArray();
  // The casts give the braced list one element type; null entries and windows that are not open
  // are skipped.
  for (const host::Dialog* d : {static_cast<const host::Dialog*>(session_view_.progress_window()),
                                static_cast<const host::Dialog*>(session_view_.message_window()),
                                static_cast<const host::Dialog*>(host::Dialog::ActiveModal())}) {
    if (d != nullptr && d->IsOpen()) DescribeDialog(*d, out);
  }
  out.EndArray();
  out.Key("tool_windows").BeginArray();
  // Every window that OpenModeless returns is described, with no IsOpen check here.
  for (const host::Dialog* d : host::Dialog::OpenModeless()) DescribeDialog(*d, out);
  out.EndArray();
}

}  // namespace yilan::shell
