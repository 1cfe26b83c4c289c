/*
 * Maps an indicator name to its look by exact match: it starts from the default style and
 * overrides only the bars, line looks, reference colour or panel flag that the named class needs.
 * Any other name returns the defaults.
 */
#include "pages/quotes/indicator_style.h"

namespace yilan::pages {

IndicatorStyle IndicatorStyleOf(std::string_view name) {
  IndicatorStyle s;
  if (name == "KLINE" || name == "EXPMA") {
    s.bars = IndicatorBars::kCandles;
  } else if (name == "VOL") {
    s.bars = IndicatorBars::kVolumeBars;
  } else if (name == "MACD") {
    s.reference_colour = 50;
    s.lines[2] = LineLook::kSignedBars;
  } else if (name == "DMA" || name == "TRIX") {
    s.lines[1] = LineLook::kDotted;
  } else if (name == "SAR") {
    s.bars = IndicatorBars::kOhlc;
    s.lines[0] = LineLook::kHidden;
    s.lines[1] = LineLook::kHidden;
    // The first two SAR lines are hidden and the next two are drawn as circles.
    s.lines[2] = LineLook::kCircles;
    s.lines[3] = LineLook::kCircles;
  } else if (name == "BOLL") {
    s.bars = IndicatorBars::kOhlc;
  } else if (name == "MIKE") {
    s.panel = true;
    s.lines.fill(LineLook::kHidden);
  }
  return s;
}

}  // namespace yilan::pages
