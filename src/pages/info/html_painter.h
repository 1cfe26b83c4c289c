// Draws a laid-out document on a surface: text pieces in their fonts and colours, list markers,
// pictures, rules and table frames, and the form controls' faces.
#pragma once

#include "host/geometry.h"
#include "host/surface.h"
#include "info/html_document.h"
#include "info/html_layout.h"
#include "pages/info/host_html_measure.h"

namespace yilan::pages {

// Document point (x, y) is drawn at (left + x, top + y - scroll); only what meets `clip`
// (surface coordinates) is drawn. Form controls are drawn as faces only with `control_faces`
// (a page shows child controls of the host instead).
void PaintHtml(host::Surface& surface, const info::HtmlDocument& document,
               const info::HtmlLayout& layout, HostHtmlMeasure& measure, int left, int top,
               int scroll, const host::Rect& clip, bool control_faces = true);

}  // namespace yilan::pages
