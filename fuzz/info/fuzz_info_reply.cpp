// The viewer's reply path over untrusted reply bytes: the text an information reply carries
// (bounded by the bytes at hand), read as the first part of a reply and whole, and laid out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "info/html_layout.h"
#include "info/html_parser.h"
#include "protocol/info_packets.h"

using namespace yilan;

namespace {

class ByteMeasure : public info::HtmlMeasure {
 public:
  int LineHeight(const info::HtmlStyle& style) override { return style.height + 2; }
  int AverageCharWidth(const info::HtmlStyle& style) override { return style.height / 2; }
  int TextWidth(const info::HtmlStyle& style, std::string_view text) override {
    return static_cast<int>(text.size()) * (style.height / 2);
  }
};

void CheckLayout(const info::HtmlDocument& document, const info::HtmlLayout& layout) {
  if (layout.height < info::kHtmlBottomSpace) std::abort();
  for (const info::HtmlLine& line : layout.lines) {
    for (const info::HtmlPiece& piece : line.pieces) {
      if (piece.text_start > document.text.size() ||
          piece.text_length > document.text.size() - piece.text_start) {
        std::abort();
      }
      if (piece.width < 0 || piece.height < 0) std::abort();
    }
  }
  for (const info::HtmlBox& link : layout.links) {
    if (link.index < 0 || static_cast<size_t>(link.index) >= document.links.size()) std::abort();
  }
  for (const info::HtmlBox& control : layout.controls) {
    if (control.index < 0 || static_cast<size_t>(control.index) >= document.controls.size()) {
      std::abort();
    }
  }
}

void ParseAndLay(std::span<const uint8_t> payload, bool complete, int width) {
  const std::optional<protocol::InfoReplyText> reply = protocol::ReadInfoReply(payload);
  if (!reply) return;
  if (reply->text.data() < payload.data() ||
      reply->text.data() + reply->text.size() > payload.data() + payload.size()) {
    std::abort();
  }
  // The viewer opens every text with a paragraph.
  std::string text = "<p> ";
  text.append(reply->text.begin(), reply->text.end());
  ByteMeasure measure;
  info::HtmlParser parser(measure, 0xFFFF54);
  info::HtmlDocument document = parser.Parse(text, complete);
  info::HtmlLayout layout = info::LayoutHtml(document, measure, width);
  CheckLayout(document, layout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  const int width = size > 0 ? data[size - 1] * 2 : 300;
  // A piece that stops anywhere, and the whole reply.
  const size_t cut = size == 0 ? 0 : 32 + (data[0] * size) / 256;
  if (cut < size) ParseAndLay(input.first(cut), false, width);
  ParseAndLay(input, true, width);
  return 0;
}
