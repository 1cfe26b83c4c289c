// Reads a document's tokens into its item list in one pass, keeping the style, alignment,
// indent, list and link state of the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "info/html_document.h"
#include "info/html_style.h"
#include "info/html_tokenizer.h"

namespace yilan::info {

struct HtmlList {
  int kind = 1;  // 1 bullets, 2 numbers, 4 definitions
  int saved_indent = 0;
  int next_number = 1;
};

class HtmlParser {
 public:
  // One token of a tag after its keyword.
  struct Attribute {
    int code;
    std::string text;
  };

  // `default_color` is the page's text colour; `measure` outlives the parser.
  HtmlParser(HtmlMeasure& measure, HtmlColor default_color);

  // A fresh document from `source` (GBK). With `complete` false the text is the first part of
  // a reply still arriving, and a token cut at its end is left for a later parse.
  HtmlDocument Parse(std::string_view source, bool complete = true);

 private:
  void ResetState();
  // The tokens up to the end of the tag the last keyword was read in (or, outside a tag, up to
  // the next one).
  std::vector<Attribute> ReadAttributes();
  void SkipTitle();
  void EndLine(std::string_view marker, bool forced, bool clear);
  void AddText(std::string_view text);
  void OpenTextItem();
  std::vector<HtmlItem>& TargetList();
  HtmlItem& Current() { return TargetList().back(); }
  int ListIndentStep();
  void ApplyToken(int code, const std::string& text);
  void ApplyFont(const std::vector<Attribute>& attributes);
  void AddImage(bool figure, const std::vector<Attribute>& attributes);
  void BeginList(int kind);
  void EndList();
  // Everything up to the "/table" or "/form" that matches an opening keyword just read.
  void SkipNested(int open, int close);
  void BeginTable(const std::vector<Attribute>& attributes);
  // Closes the line of a cell or caption unless it was just closed.
  void EndCellLine();
  void BeginRow();
  void BeginCell(const std::vector<Attribute>& attributes);
  void EndTable();
  HtmlTable* CurrentTable();
  // Adds a control item of the current form; null when the form is full.
  HtmlControl* AddControl(int kind);
  void ApplyInput(const std::vector<Attribute>& attributes);
  void ApplySelect(const std::vector<Attribute>& attributes);
  void ApplyOption();
  void EndSelect();
  void ApplyTextArea(const std::vector<Attribute>& attributes);
  int GivenWidth(int value, HtmlUnit unit);

  HtmlMeasure& measure_;
  HtmlStyleState style_;
  HtmlTokenizer tokenizer_{""};
  HtmlDocument document_;
  int indent_ = 0;
  int alignment_ = kAlignLeft;
  int saved_alignment_ = kAlignLeft;
  std::vector<HtmlList> lists_;
  int link_ = -1;
  // Where new items go: the main list, a cell of the current table, or its caption.
  enum class Target { kMain, kCell, kCaption };
  Target target_ = Target::kMain;
  int table_ = -1;  // the table being read
  int cell_ = -1;   // its cell receiving items
  int table_saved_indent_ = 0;
  int table_saved_alignment_ = kAlignLeft;
  int cell_count_ = 0;
  int form_ = -1;    // the form being read
  int select_ = -1;  // its selection control receiving options
  int next_control_id_ = kHtmlFirstControlId;
};

}  // namespace yilan::info
