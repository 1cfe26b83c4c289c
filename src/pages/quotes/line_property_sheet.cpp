/*
 * Builds and runs the property sheet of a line drawing. CLineStylePage fills three owner-drawn
 * lists whose item data holds the value itself, and CLineStatPage pairs each level's check box
 * with an edit box. Each page works on its own copy of the values and overwrites it only in
 * OnApply. EditLineProperties reads the pages after DoModal returns OK, copies the chosen fields
 * into the caller's properties and then writes them to the settings store.
 */
#include "pages/quotes/line_property_sheet.h"

#include <string>

#include "base/settings_store.h"
#include "host/surface.h"
#include "resources/line_resource_ids.h"
#include "tools/line_properties.h"

namespace yilan::pages {

namespace {

using namespace resources;

constexpr int kItemHeight = 18;

// Maps a stored style number to the pen the style list draws as its sample: 1 to 4 are the broken
// styles, and any other number, 0 included, draws solid.
host::PenStyle PenOf(int style) {
  switch (style) {
    case 1:
      return host::PenStyle::kDash;
    case 2:
      return host::PenStyle::kDot;
    case 3:
      return host::PenStyle::kDashDot;
    case 4:
      return host::PenStyle::kDashDotDot;
    default:
      return host::PenStyle::kSolid;
  }
}

// A sample line across the entry, centred vertically.
void SampleLine(host::Surface& surface, const host::Rect& r, const host::Pen& pen) {
  // Integer midpoint of the entry; the line is inset 4 pixels at each end so it stays off the
  // entry's edges.
  const int y = (r.top + r.bottom) / 2;
  surface.SelectPen(pen);
  surface.MoveTo(r.left + 4, y);
  surface.LineTo(r.right - 4, y);
}

}  // namespace

CLineStylePage::CLineStylePage(const tools::DrawingProperties& properties, bool extend)
    : host::PropertyPage(kLineStyleDialog), values_(properties), extend_(extend) {}

bool CLineStylePage::OnInitDialog() {
  // The item data is the width itself, so OnApply and OnDrawItem read the value from the entry,
  // not from its position in the list.
  for (int w = tools::kMinPenWidth; w <= tools::kMaxPenWidth; ++w) {
    const int i = AddString(IDC_LINE_WIDTH, std::to_string(w));
    SetItemData(IDC_LINE_WIDTH, i, w);
  }
  for (const tools::LineColor& c : tools::LineColors()) {
    const int i = AddString(IDC_LINE_COLOR, c.name);
    // The colour travels in the item data: OnDrawItem fills the swatch from it and OnApply copies
    // it back.
    SetItemData(IDC_LINE_COLOR, i, static_cast<intptr_t>(c.color));
  }
  for (int style : tools::LineStyleOrder()) {
    const int i = AddString(IDC_LINE_STYLE, tools::PenStyleName(style));
    SetItemData(IDC_LINE_STYLE, i, style);
  }
  for (int id : {IDC_LINE_WIDTH, IDC_LINE_COLOR, IDC_LINE_STYLE}) SetItemHeight(id, kItemHeight);
  SetCurSel(IDC_LINE_WIDTH, tools::WidthIndex(values_.pen_width));
  SetCurSel(IDC_LINE_COLOR, tools::ColorIndex(values_.pen_color));
  SetCurSel(IDC_LINE_STYLE, tools::StyleIndex(values_.pen_style));
  CheckButton(IDC_LINE_LEFT_OPEN, values_.left_open);
  CheckButton(IDC_LINE_RIGHT_OPEN, values_.right_open);
  // The open-end boxes and the group are hidden unless extend_ is set, and OnApply reads the boxes
  // only then, so other kinds keep their open ends unchanged.
  for (int id : {IDC_LINE_EXTEND, IDC_LINE_LEFT_OPEN, IDC_LINE_RIGHT_OPEN}) ShowItem(id, extend_);
  return true;
}

bool CLineStylePage::OnApply() {
  // A list with nothing chosen (a stored colour not in the list) keeps what the drawing has.
  if (const int i = GetCurSel(IDC_LINE_WIDTH); i >= 0)
    values_.pen_width = static_cast<int>(GetItemData(IDC_LINE_WIDTH, i));
  if (const int i = GetCurSel(IDC_LINE_COLOR); i >= 0)
    values_.pen_color = static_cast<uint32_t>(GetItemData(IDC_LINE_COLOR, i));
  if (const int i = GetCurSel(IDC_LINE_STYLE); i >= 0)
    values_.pen_style = static_cast<int>(GetItemData(IDC_LINE_STYLE, i));
  if (extend_) {
    values_.left_open = IsChecked(IDC_LINE_LEFT_OPEN);
    values_.right_open = IsChecked(IDC_LINE_RIGHT_OPEN);
  }
  return true;
}

void CLineStylePage::OnDrawItem(int id, host::Surface& surface, const host::DrawItemInfo& item) {
  // A negative index names no entry, so nothing is drawn.
  if (item.index < 0) return;
  const host::Rect& r = item.rect;
  const auto data = item.data;
  if (id == IDC_LINE_WIDTH) {
    // The sample is drawn at the width the entry stands for, in the entry's text colour.
    SampleLine(surface, r, {host::PenStyle::kSolid, static_cast<int>(data), item.text_color});
  } else if (id == IDC_LINE_STYLE) {
    SampleLine(surface, r, {PenOf(static_cast<int>(data)), 1, item.text_color});
  } else if (id == IDC_LINE_COLOR) {
    // A swatch framed in the text colour, then the colour's name.
    const int h = r.Height();
    // The swatch is inset 3 pixels and is twice as wide as it is tall; an 18-pixel entry gives a
    // swatch 24 wide and 12 tall.
    const host::Rect swatch{r.left + 3, r.top + 3, r.left + 3 + 2 * (h - 6), r.bottom - 3};
    surface.FillRect(swatch, item.text_color);
    // Filling the colour 1 pixel inside the text-coloured rectangle leaves a 1-pixel frame around
    // it.
    surface.FillRect({swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1},
                     static_cast<host::ColorRef>(data));
    host::Rect text{swatch.right + 6, r.top, r.right, r.bottom};
    surface.DrawTextUtf8(GetString(id, item.index), text,
                         host::DT_LEFT | host::DT_VCENTER | host::DT_SINGLELINE);
  } else {
    // Entries of any other list are drawn by the base page.
    host::PropertyPage::OnDrawItem(id, surface, item);
  }
}

CLineStatPage::CLineStatPage(const std::array<double, tools::kDrawingLevels>& levels)
    : host::PropertyPage(kLineStatDialog), levels_(levels) {}

bool CLineStatPage::OnInitDialog() {
  for (int i = 0; i < tools::kDrawingLevels; ++i) {
    const double l = levels_[static_cast<size_t>(i)];
    // A level whose text is empty starts unchecked, with its edit box disabled.
    const bool on = !tools::LevelText(l).empty();
    CheckButton(IDC_LEVEL_CHECK_FIRST + i, on);
    SetItemText(IDC_LEVEL_EDIT_FIRST + i, tools::LevelText(l));
    EnableItem(IDC_LEVEL_EDIT_FIRST + i, on);
  }
  return true;
}

bool CLineStatPage::OnCommand(int id, int code) {
  // The control's offset from the first check box gives the level; other ids and notifications
  // other than a click return false.
  const int i = id - IDC_LEVEL_CHECK_FIRST;
  if (code != host::BN_CLICKED || i < 0 || i >= tools::kDrawingLevels) return false;
  const int edit = IDC_LEVEL_EDIT_FIRST + i;
  if (IsChecked(id)) {
    EnableItem(edit, true);
    SetItemFocus(edit);
  } else {
    // Unchecking clears the text, so checking the box again starts from an empty edit box.
    SetItemText(edit, "");
    EnableItem(edit, false);
  }
  return true;
}

bool CLineStatPage::OnApply() {
  // Slots of unchecked levels stay 0 before packing.
  std::array<double, tools::kDrawingLevels> typed{};
  for (int i = 0; i < tools::kDrawingLevels; ++i) {
    if (IsChecked(IDC_LEVEL_CHECK_FIRST + i))
      typed[static_cast<size_t>(i)] = tools::LevelFromText(GetItemText(IDC_LEVEL_EDIT_FIRST + i));
  }
  levels_ = tools::PackLevels(typed);
  return true;
}

bool EditLineProperties(tools::DrawingKind kind, tools::DrawingProperties& properties,
                        base::SettingsStore& store, host::Window* parent) {
  // Open ends are offered only for the trend line.
  CLineStylePage style(properties, kind == tools::DrawingKind::kTrendLine);
  CLineStatPage stat(properties.levels);
  host::PropertySheet sheet("属性", parent);
  sheet.AddPage(style);
  // Kinds without levels get no second page, and their levels are left untouched below.
  if (tools::HasLevels(kind)) sheet.AddPage(stat);
  if (sheet.DoModal() != host::IDOK) return false;
  // The fields are copied one by one, so nothing else in the style page's copy, including its
  // levels, reaches the caller.
  properties.pen_style = style.values().pen_style;
  properties.pen_width = style.values().pen_width;
  properties.pen_color = style.values().pen_color;
  properties.left_open = style.values().left_open;
  properties.right_open = style.values().right_open;
  if (tools::HasLevels(kind)) properties.levels = stat.levels();
  // The store is written only after OK, since Cancel returns above. It gets the values the caller
  // now holds.
  tools::WriteProperties(store, kind, properties);
  return true;
}

}  // namespace yilan::pages
