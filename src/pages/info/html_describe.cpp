/*
 * Turns a parsed document, and separately its layout, into JSON through a JsonWriter, writing each
 * object's keys in a fixed order. DescribeHtmlDocument walks the document's items, its tables with
 * their captions and cells, then its forms, controls and links, and uses one item writer for the
 * body, captions and cells. DescribeHtmlLayout walks the laid-out lines and their pieces, then the
 * table, control, link and figure boxes, looking up each box's index in the document. Column laid
 * widths and row heights are read from the document's tables, so the layout must already have been
 * made from the same document.
 */
#include "pages/info/html_describe.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace yilan::pages {
namespace {

// Prints the low byte first and then the next two, so a value of 0x0054FFFF gives "#FFFF54". The
// masks keep each part to two hex digits, so the text is always seven characters and fits the
// eight-byte buffer with its terminator.
std::string ColorText(info::HtmlColor color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return text;
}

// One letter per flag, always in the order bold, italic, underline: bold with underline gives
// "bu", and a plain style gives an empty string.
std::string StyleText(int flags) {
  std::string text;
  if (flags & info::kStyleBold) text += 'b';
  if (flags & info::kStyleItalic) text += 'i';
  if (flags & info::kStyleUnderline) text += 'u';
  return text;
}

// Written as left, top, right, bottom, so a box at x 10 with width 30 has a right edge of 40.
void Box(JsonWriter& json, const info::HtmlBox& box) {
  json.Key("rect").RectArray(box.x, box.y, box.x + box.width, box.y + box.height);
}

// The document body, table captions and cells all use this writer. Optional parts appear only when
// present: the break object only for items that carry one, the text only for kind 't', and the
// picture, table, control and link entries only for an index of zero or more. A link is written as
// its target rather than its index.
void Items(JsonWriter& json, const info::HtmlDocument& document,
           const std::vector<info::HtmlItem>& items) {
  json.BeginArray();
  for (const info::HtmlItem& item : items) {
    json.BeginObject();
    json.Key("kind").String(std::string(1, item.kind));
    if (item.kind == 't') json.Key("text").StringGbk(document.ItemText(item));
    if (item.line_break) {
      const info::HtmlBreak& b = *item.line_break;
      json.Key("break").BeginObject();
      json.Key("indent").Int(b.indent).Key("align").Int(b.alignment);
      json.Key("forced").Bool(b.forced).Key("clear").Bool(b.clear);
      // The bullet marker is written as the word "bullet", any other non-empty marker as its own
      // text, and an empty marker not at all.
      if (b.marker == info::kBulletMarker) {
        json.Key("marker").String("bullet");
      } else if (!b.marker.empty()) {
        json.Key("marker").StringGbk(b.marker);
      }
      json.EndObject();
    }
    json.Key("font").Int(item.style.height).Key("styles").String(StyleText(item.style.flags));
    json.Key("color").String(ColorText(item.style.color));
    json.Key("width").Int(item.width).Key("min_width").Int(item.min_width);
    json.Key("height").Int(item.height);
    if (item.kind == 'l') json.Key("percent").Int(item.rule_percent);
    if (item.image >= 0) {
      const info::HtmlImage& image = document.images[static_cast<size_t>(item.image)];
      json.Key("src").StringGbk(image.source).Key("align").String(std::string(1, image.alignment));
    }
    if (item.table >= 0) json.Key("table").Int(item.table);
    if (item.control >= 0) json.Key("control").Int(item.control);
    if (item.link >= 0) {
      json.Key("link").StringGbk(document.links[static_cast<size_t>(item.link)].target);
    }
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

void DescribeHtmlDocument(JsonWriter& json, const info::HtmlDocument& document) {
  json.BeginObject();
  json.Key("title").StringGbk(document.title);
  json.Key("items");
  Items(json, document, document.items);
  json.Key("tables").BeginArray();
  for (const info::HtmlTable& table : document.tables) {
    json.BeginObject();
    json.Key("border").Int(table.border).Key("width").Int(table.width);
    // Any unit other than en or relative is reported as pixels.
    json.Key("units").String(table.unit == info::HtmlUnit::kEn         ? "en"
                             : table.unit == info::HtmlUnit::kRelative ? "relative"
                                                                       : "pixels");
    json.Key("columns").BeginArray();
    for (const info::HtmlColumn& column : table.columns) {
      json.BeginObject().Key("align").String(std::string(1, column.alignment));
      json.Key("width").Int(column.width).EndObject();
    }
    json.EndArray();
    json.Key("caption");
    Items(json, document, table.caption);
    json.Key("cells").BeginArray();
    for (const info::HtmlCell& cell : table.cells) {
      json.BeginObject();
      json.Key("row").Int(cell.row).Key("column").Int(cell.column);
      json.Key("rowspan").Int(cell.row_span).Key("colspan").Int(cell.column_span);
      json.Key("align").String(std::string(1, cell.alignment));
      json.Key("valign").String(std::string(1, cell.vertical_alignment));
      json.Key("width").Int(cell.width);
      json.Key("items");
      Items(json, document, cell.items);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("forms").BeginArray();
  for (const info::HtmlForm& form : document.forms) {
    json.BeginObject().Key("action").StringGbk(form.action);
    json.Key("submit").Int(form.submit_id).Key("reset").Int(form.reset_id);
    json.Key("controls").BeginArray();
    // The form lists controls by the numbers it holds, which can be matched against the control
    // list written below.
    for (int control : form.controls) json.Int(control);
    json.EndArray().EndObject();
  }
  json.EndArray();
  json.Key("controls").BeginArray();
  for (const info::HtmlControl& control : document.controls) {
    json.BeginObject();
    json.Key("id").Int(control.id).Key("kind").Int(control.kind);
    json.Key("name").StringGbk(control.name).Key("value").StringGbk(control.value);
    json.Key("checked").Bool(control.checked);
    json.Key("width").Int(control.width).Key("height").Int(control.height);
    // The options key is left out for controls that have no options.
    if (!control.options.empty()) {
      json.Key("options").BeginArray();
      for (const std::string& option : control.options) json.StringGbk(option);
      json.EndArray();
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("links").BeginArray();
  for (const info::HtmlLink& link : document.links) json.StringGbk(link.target);
  json.EndArray();
  json.EndObject();
}

// Each piece writes only its own slice of the document's text, text_length bytes from text_start,
// so several pieces of one item can each show part of its text.
void DescribeHtmlLayout(JsonWriter& json, const info::HtmlDocument& document,
                        const info::HtmlLayout& layout) {
  json.BeginObject();
  json.Key("width").Int(layout.width).Key("height").Int(layout.height);
  json.Key("lines").BeginArray();
  for (const info::HtmlLine& line : layout.lines) {
    json.BeginObject();
    json.Key("y").Int(line.y).Key("height").Int(line.height);
    if (line.table >= 0) json.Key("table").Int(line.table);
    if (line.marker == info::kBulletMarker) {
      json.Key("marker").String("bullet");
    } else if (!line.marker.empty()) {
      json.Key("marker").StringGbk(line.marker);
    }
    json.Key("pieces").BeginArray();
    for (const info::HtmlPiece& piece : line.pieces) {
      const info::HtmlItem& item = *piece.item;
      json.BeginObject();
      json.Key("kind").String(std::string(1, item.kind));
      if (item.kind == 't') {
        json.Key("text").StringGbk(
            std::string_view(document.text).substr(piece.text_start, piece.text_length));
      }
      json.Key("x").Int(piece.x).Key("y").Int(piece.y);
      json.Key("width").Int(piece.width).Key("height").Int(piece.height);
      json.Key("font").Int(item.style.height).Key("styles").String(StyleText(item.style.flags));
      json.Key("color").String(ColorText(item.style.color));
      if (item.link >= 0) {
        json.Key("link").StringGbk(document.links[static_cast<size_t>(item.link)].target);
      }
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("tables").BeginArray();
  for (const info::HtmlBox& box : layout.tables) {
    // Laid widths and row heights come from the document's table, where the layout leaves them;
    // the box supplies only the index and the place.
    const info::HtmlTable& table = document.tables[static_cast<size_t>(box.index)];
    json.BeginObject().Key("table").Int(box.index);
    Box(json, box);
    json.Key("columns").BeginArray();
    for (const info::HtmlColumn& column : table.columns) json.Int(column.laid_width);
    json.EndArray();
    json.Key("rows").BeginArray();
    for (int height : table.row_heights) json.Int(height);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("controls").BeginArray();
  for (const info::HtmlBox& box : layout.controls) {
    json.BeginObject();
    // A control is written by its id, not by the position in the document's list that the box
    // index refers to.
    json.Key("id").Int(document.controls[static_cast<size_t>(box.index)].id);
    Box(json, box);
    json.EndObject();
  }
  json.EndArray();
  json.Key("links").BeginArray();
  for (const info::HtmlBox& box : layout.links) {
    json.BeginObject();
    json.Key("target").StringGbk(document.links[static_cast<size_t>(box.index)].target);
    Box(json, box);
    json.EndObject();
  }
  json.EndArray();
  json.Key("figures").BeginArray();
  for (const info::HtmlBox& box : layout.figures) {
    json.BeginObject();
    json.Key("src").StringGbk(document.images[static_cast<size_t>(box.index)].source);
    Box(json, box);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace yilan::pages
