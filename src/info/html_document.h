// The records the reader makes of a document: a flat list of items (text runs, rules and later
// objects) that the layout places into lines, the text they show and the links they form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "info/html_style.h"

namespace yilan::info {

inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignCenter = 2;
inline constexpr int kAlignRight = 4;

// The list marker of a bullet or definition item, drawn as a filled circle.
inline constexpr std::string_view kBulletMarker = "\xFF";

// Text widths and font metrics; the host measures with its fonts, the tests with fixed numbers.
class HtmlMeasure {
 public:
  virtual ~HtmlMeasure() = default;
  // Text height plus external leading.
  virtual int LineHeight(const HtmlStyle& style) = 0;
  virtual int AverageCharWidth(const HtmlStyle& style) = 0;
  // Text height without the leading; hosts that know no leading return the line height.
  virtual int TextHeight(const HtmlStyle& style) { return LineHeight(style); }
  // `text` is GBK.
  virtual int TextWidth(const HtmlStyle& style, std::string_view text) = 0;
  // The size of the picture a document names, or none when it cannot be loaded. `source` is
  // the document's untrusted text: the host loads only what it judges safe.
  virtual std::optional<std::pair<int, int>> PictureSize(std::string_view /*source*/) {
    return std::nullopt;
  }
};

// Sides of pictures are cut here, whatever a document asks for.
inline constexpr int kHtmlMaxPictureSide = 4000;
// The side of a picture that could not be loaded.
inline constexpr int kHtmlMissingPictureSide = 50;

struct HtmlImage {
  std::string source;
  char kind = 'i';       // 'i' inline, 'f' figure
  char alignment = 't';  // inline: 't', 'b', 'c' or 'r'; figure: 'l' or 'r'
  int width = 0;
  int height = 0;
};

struct HtmlBreak {
  std::string marker;  // a number such as "3.", the bullet marker, or empty
  int indent = 0;
  int alignment = kAlignLeft;
  bool forced = false;  // advance even from an empty line
  bool clear = false;   // start below any figure beside the text
  int y = 0;            // set by the layout
  bool operator==(const HtmlBreak&) const = default;
};

struct HtmlItem {
  HtmlStyle style;  // font height and flags, colour
  size_t text_start = 0;
  size_t text_length = 0;
  std::optional<HtmlBreak> line_break;  // set when the item starts a new line
  int height = 0;
  int width = 0;
  int min_width = 0;  // the widest word
  // 't' text, 'l' horizontal rule, 'i' inline image, 'f' figure, 'b' table, 'c' form control
  char kind = 't';
  int rule_percent = 0;
  int image = -1;    // index into the document's images
  int link = -1;     // index into the document's links
  int table = -1;    // index into the document's tables
  int control = -1;  // index into the document's controls
};

// How a table's or a cell's width was given.
enum class HtmlUnit { kPixels, kEn, kRelative };

// A document asks for spans and grids of any size; these bound what one document may build.
inline constexpr int kHtmlMaxSpan = 64;
inline constexpr int kHtmlMaxColumns = 64;
inline constexpr int kHtmlMaxRows = 4096;
inline constexpr int kHtmlMaxCells = 65536;  // over all tables of a document
// Widths given in a document (tables, cells, columns) are cut here.
inline constexpr int kHtmlMaxGivenWidth = 20000;

struct HtmlColumn {
  char alignment = 'l';
  int width = 0;  // from the table's colspec, 0 when the layout sizes it
  // Set by the layout.
  int preferred = 0;
  int minimum = 0;
  int laid_width = 0;
};

struct HtmlCell {
  int row_span = 1;
  int column_span = 1;
  int row = 0;
  int column = 0;
  char alignment = 'l';           // 'l', 'c', 'r' or 'd'
  char vertical_alignment = 'm';  // 't', 'm' or 'b'
  int width = 0;                  // 0 when none was given
  HtmlUnit unit = HtmlUnit::kPixels;
  std::vector<HtmlItem> items;
  // Set by the layout.
  int preferred = 0;
  int minimum = 0;
  int laid_width = 0;
  int height = 0;
};

struct HtmlTable {
  std::vector<std::vector<int>> rows;  // per row, the cell index covering each column or -1
  std::vector<HtmlColumn> columns;
  std::vector<HtmlItem> caption;
  std::vector<HtmlCell> cells;
  int current_row = -1;
  int current_column = -1;
  int width = 0;  // 0 when none was given
  HtmlUnit unit = HtmlUnit::kPixels;
  int border = 0;
  size_t item = 0;  // the table's item in the main list
  // Set by the layout.
  std::vector<int> row_heights;
  int laid_width = 0;
  int caption_height = 0;
  int height = 0;  // caption included
};

// Control kinds are the keyword codes of their types.
inline constexpr int kControlSubmit = 97;
inline constexpr int kControlReset = 87;
inline constexpr int kControlPassword = 82;
inline constexpr int kControlRadio = 84;
inline constexpr int kControlCheckbox = 42;
inline constexpr int kControlHidden = 66;
inline constexpr int kControlText = 100;
inline constexpr int kControlRange = 85;
inline constexpr int kControlSelect = 92;
inline constexpr int kControlMultiple = 77;
inline constexpr int kControlTextArea = 101;

// Form controls take command ids from this range; a document gets no more controls than it holds.
inline constexpr int kHtmlFirstControlId = 1111;
inline constexpr int kHtmlLastControlId = 3000;

struct HtmlControl {
  std::string name;
  std::string value;  // the initial text, GBK
  int id = 0;
  int kind = kControlText;
  bool checked = false;
  int form = -1;
  int width = 0;
  int height = 0;
  int rows = 0;  // visible rows of a list, rows of a text area
  std::vector<std::string> options;
  size_t item = 0;  // index of the control's item in the list that holds it
};

struct HtmlForm {
  std::string action;
  std::vector<int> controls;  // indices into the document's controls
  int submit_id = 0;
  int reset_id = 0;
  std::string radio_group;
  int radio_first_id = 0;
};

struct HtmlLink {
  std::string target;
  std::vector<size_t> items;
};

struct HtmlDocument {
  std::string title;
  std::string text;  // GBK, all text runs in order
  std::vector<HtmlItem> items;
  std::vector<HtmlLink> links;
  std::vector<HtmlImage> images;
  std::vector<HtmlTable> tables;
  std::vector<HtmlForm> forms;
  std::vector<HtmlControl> controls;

  std::string_view ItemText(const HtmlItem& item) const {
    return std::string_view(text).substr(item.text_start, item.text_length);
  }
};

}  // namespace yilan::info
