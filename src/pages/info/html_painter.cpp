/*
 * Draws a document's layout onto a surface, moving each document point right by the left edge and
 * down by top minus scroll, and skipping rows outside the clip. Figures are drawn first, then each
 * line's text, list markers, inline pictures and control faces, and last the strokes for rules and
 * table frames, so strokes lie over the rest. Pictures come from the measure's cache. A picture
 * that cannot be loaded is shown as a grey outline of its box.
 */
#include "pages/info/html_painter.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "host/color.h"

namespace yilan::pages {
namespace {

using host::RGB;

// Fill for buttons, the check and radio backgrounds, and the drop-down's arrow strip.
constexpr host::ColorRef kButtonFace = RGB(192, 192, 192);

// A half-open test on rows only: with a clip from 100 to 200, a span from 90 to 100 does not meet
// it, but a span from 199 to 210 does.
bool Meets(const host::Rect& clip, int top, int bottom) {
  return bottom > clip.top && top < clip.bottom;
}

void Line(host::Surface& surface, int x1, int y1, int x2, int y2, host::ColorRef color) {
  surface.SelectPen({host::PenStyle::kSolid, 1, color});
  surface.MoveTo(x1, y1);
  surface.LineTo(x2, y2);
  // The end point too, as a one-pixel line of its own would show it.
  surface.SetPixel(x2, y2, color);
}

// Captions use the style's height without bold, italic or underline. The frame helper fills first
// and then outlines with a null brush, so the outline leaves the fill visible.
void PaintControl(host::Surface& surface, const info::HtmlControl& control,
                  HostHtmlMeasure& measure, const info::HtmlStyle& style, const host::Rect& box) {
  surface.SelectFont(measure.FontOf({style.height, info::kStylePlain, 0}));
  surface.SetBkMode(host::BkMode::kTransparent);
  surface.SetTextColor(RGB(0, 0, 0));
  auto frame = [&](host::ColorRef fill) {
    surface.FillRect(box, fill);
    surface.SelectBrush(host::Brush::Null());
    surface.SelectPen({host::PenStyle::kSolid, 1, RGB(0, 0, 0)});
    surface.Rectangle(box);
  };
  const int h = box.Height();
  switch (control.kind) {
    case info::kControlHidden:
      return;
    case info::kControlSubmit:
    case info::kControlReset: {
      frame(kButtonFace);
      host::Rect text = box;
      surface.DrawText(
          control.value, text,
          host::DT_CENTER | host::DT_VCENTER | host::DT_SINGLELINE | host::DT_NOPREFIX);
      return;
    }
    case info::kControlCheckbox:
    case info::kControlRadio: {
      surface.FillRect(box, kButtonFace);
      // The mark is a square of at most 13 pixels, set 2 pixels in from the left and centred
      // vertically. In a 20 by 100 box, side is min(16, 96, 13) = 13 and the mark starts 3 pixels
      // down. A checked mark is filled 3 pixels in from each side, which gives a 7-pixel square.
      const int side = std::min({h - 4, box.Width() - 4, 13});
      host::Rect mark{box.left + 2, box.top + (h - side) / 2, box.left + 2 + side,
                      box.top + (h - side) / 2 + side};
      surface.SelectPen({host::PenStyle::kSolid, 1, RGB(0, 0, 0)});
      surface.SelectBrush(host::Brush::Solid(RGB(255, 255, 255)));
      if (control.kind == info::kControlRadio) {
        surface.Ellipse(mark);
      } else {
        surface.Rectangle(mark);
      }
      if (control.checked) {
        surface.FillRect({mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3},
                         RGB(0, 0, 0));
      }
      return;
    }
    case info::kControlSelect: {
      // Closed, a drop-down shows its choice on one line in the middle of its box.
      const int line = measure.LineHeight({style.height, info::kStylePlain, 0}) + 4;
      // With a line height of 16 and a 30-pixel box, the closed line is 20 pixels tall and starts
      // 5 pixels down.
      const host::Rect closed{box.left, box.top + (h - line) / 2, box.right,
                              box.top + (h - line) / 2 + line};
      surface.FillRect(closed, RGB(255, 255, 255));
      surface.SelectBrush(host::Brush::Null());
      surface.SelectPen({host::PenStyle::kSolid, 1, RGB(0, 0, 0)});
      surface.Rectangle(closed);
      if (!control.options.empty()) {
        surface.TextOut(closed.left + 3, closed.top + 2, control.options.front());
      }
      // The arrow strip is the line height less 2 but at most a third of the width, so it is 18
      // pixels wide in any box at least 54 pixels wide.
      const int arrow = std::min(line - 2, closed.Width() / 3);
      surface.FillRect(
          {closed.right - arrow - 1, closed.top + 1, closed.right - 1, closed.bottom - 1},
          kButtonFace);
      return;
    }
    case info::kControlMultiple: {
      frame(RGB(255, 255, 255));
      const int line = measure.LineHeight({style.height, info::kStylePlain, 0});
      int y = box.top + 1;
      for (const std::string& option : control.options) {
        // Options are listed one per line from the top. The loop stops before the first option
        // that would cross the box's bottom, and the rest are not drawn.
        if (y + line > box.bottom) break;
        surface.TextOut(box.left + 3, y, option);
        y += line;
      }
      return;
    }
    default: {
      frame(RGB(255, 255, 255));
      std::string shown = control.value;
      // A password shows one star per byte of its value, so a two-byte character shows two stars.
      if (control.kind == info::kControlPassword) shown.assign(shown.size(), '*');
      host::Rect text{box.left + 3, box.top, box.right - 2, box.bottom};
      unsigned format = host::DT_LEFT | host::DT_NOPREFIX;
      // Only a text area may wrap over several lines; every other field is a single line centred
      // vertically.
      if (control.kind != info::kControlTextArea) format |= host::DT_VCENTER | host::DT_SINGLELINE;
      surface.DrawText(shown, text, format);
      return;
    }
  }
}

}  // namespace

void PaintHtml(host::Surface& surface, const info::HtmlDocument& document,
               const info::HtmlLayout& layout, HostHtmlMeasure& measure, int left, int top,
               int scroll, const host::Rect& clip, bool control_faces) {
  host::SurfaceStateGuard guard(surface);
  const int dx = left;
  // A piece at y 500, with top 0 and scroll 400, is drawn at row 100.
  const int dy = top - scroll;
  surface.SetBkMode(host::BkMode::kTransparent);

  for (const info::HtmlBox& figure : layout.figures) {
    if (!Meets(clip, figure.y + dy, figure.y + dy + figure.height)) continue;
    const host::Rect box{figure.x + dx, figure.y + dy, figure.x + dx + figure.width,
                         figure.y + dy + figure.height};
    const info::HtmlImage& image = document.images[static_cast<size_t>(figure.index)];
    if (const host::Picture* picture = measure.PictureOf(image.source)) {
      surface.DrawPicture(*picture, box);
    } else {
      surface.SelectBrush(host::Brush::Null());
      surface.SelectPen({host::PenStyle::kSolid, 1, RGB(128, 128, 128)});
      surface.Rectangle(box);
    }
  }

  for (const info::HtmlLine& line : layout.lines) {
    // Pictures may stand taller than their line only when the line is theirs: its height.
    if (!Meets(clip, line.y + dy, line.y + dy + std::max(line.height, 1))) continue;
    // A line without a marker counts as already marked. Otherwise the marker is drawn once, at the
    // line's first text piece, and takes that piece's font, colour and row.
    bool marker_drawn = line.marker.empty();
    for (const info::HtmlPiece& piece : line.pieces) {
      const info::HtmlItem& item = *piece.item;
      const int x = piece.x + dx;
      const int y = piece.y + dy;
      switch (item.kind) {
        case 't': {
          surface.SelectFont(measure.FontOf(item.style));
          surface.SetTextColor(item.style.color);
          if (!marker_drawn) {
            marker_drawn = true;
            const int text_x = line.text_x + dx;
            if (line.marker == info::kBulletMarker) {
              // In the text's colour: a black dot would vanish on the page's black.
              const int middle = y + piece.height / 2;
              surface.SelectPen({host::PenStyle::kSolid, 1, item.style.color});
              surface.SelectBrush(host::Brush::Solid(item.style.color));
              // An 8 by 8 dot that ends 2 pixels left of the text's start, centred on the piece's
              // middle row.
              surface.Ellipse({text_x - 10, middle - 4, text_x - 2, middle + 4});
            } else {
              // A text marker ends where the text starts and is measured in the font just selected
              // for the piece.
              const int width = surface.TextExtent(line.marker).cx;
              surface.TextOut(text_x - width, y, line.marker);
            }
          }
          surface.TextOut(
              x, y, std::string_view(document.text).substr(piece.text_start, piece.text_length));
          break;
        }
        case 'i': {
          const host::Rect box{x, y, x + piece.width, y + piece.height};
          const info::HtmlImage& image = document.images[static_cast<size_t>(item.image)];
          if (const host::Picture* picture = measure.PictureOf(image.source)) {
            surface.DrawPicture(*picture, box);
          } else {
            surface.SelectBrush(host::Brush::Null());
            surface.SelectPen({host::PenStyle::kSolid, 1, RGB(128, 128, 128)});
            surface.Rectangle(box);
          }
          break;
        }
        case 'c':
          // Without control faces, nothing is drawn in a control's box.
          if (!control_faces) break;
          PaintControl(surface, document.controls[static_cast<size_t>(item.control)], measure,
                       item.style, {x, y, x + piece.width, y + piece.height});
          break;
        default:  // rules and table frames are strokes; tables draw through their cells
          break;
      }
    }
  }

  for (const info::HtmlStroke& s : layout.strokes) {
    // One row is added to the lower end so that a horizontal stroke, whose two ends share a row,
    // still has a height to test against the clip.
    if (!Meets(clip, std::min(s.y1, s.y2) + dy, std::max(s.y1, s.y2) + dy + 1)) continue;
    Line(surface, s.x1 + dx, s.y1 + dy, s.x2 + dx, s.y2 + dy, s.color);
  }
}

}  // namespace yilan::pages
