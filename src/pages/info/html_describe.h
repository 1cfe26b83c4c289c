// The parsed items and the laid-out lines of a document as JSON, for yilan-html and the
// viewer's headless dump.
#pragma once

#include "info/html_document.h"
#include "info/html_layout.h"
#include "pages/framework/json_writer.h"

namespace yilan::pages {

// One object: title, items (with their breaks, styles, links and objects), tables with their
// cells, forms, controls and links.
void DescribeHtmlDocument(JsonWriter& json, const info::HtmlDocument& document);

// One object: width, height, lines with their pieces (text, x, y, font height, styles, colour,
// link target), tables (place, column widths, row heights), controls, link rectangles, figures.
void DescribeHtmlLayout(JsonWriter& json, const info::HtmlDocument& document,
                        const info::HtmlLayout& layout);

}  // namespace yilan::pages
