/*
 * Implements the K-line chart as three stacked IndicatorPanes (price with KLINE, volume with VOL,
 * and a switchable indicator) that share one bar series, plus a readout table and a header and
 * date axis drawn around them. Bars arrive either as whole K-line replies or as quote pushes; both
 * pass through series_, after which GiveData hands the same record array and a changed-from index
 * to every pane. Period and security changes clear all panes together and end in Zoom, so the
 * pitch is applied again to the emptied panes. Keys, mouse handles and double clicks drive one bar
 * cursor shared by the panes and mirrored in the readout table. Drawings on each pane are kept per
 * security, period and indicator.
 */
#include "pages/quotes/kline_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/indicator_factory.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "protocol/code_table.h"
#include "protocol/kline_packets.h"
#include "protocol/quote_records.h"
#include "tools/drawing_store.h"

namespace yilan::pages {

namespace {

constexpr int kHeaderFont = 3;
constexpr int kPeriodColour = 20;
constexpr int kTitleColour = 9;
constexpr int kBackground = 52;
constexpr int kCursorColour = 32;
constexpr int kAxisFont = 21;
constexpr int kAxisTextColour = 8;
constexpr int kAxisTickColour = 24;
constexpr int kDateAxisHeight = 20;

constexpr unsigned kEnter = 13;
constexpr unsigned kEscape = 27;
constexpr unsigned kEnd = 35;
constexpr unsigned kHome = 36;
constexpr unsigned kLeft = 37;
constexpr unsigned kRight = 39;

// Falls back to the system font when there is no frame or the frame gives a null font for that
// number.
host::Font FontOf(const PageFrame* frame, int number) {
  host::Font f = frame ? frame->GetFont(number) : host::Font();
  return f.IsNull() ? host::Font::System() : f;
}

// Rounds halves upward: 12.5 gives 13, and -2.5 gives -2.
int RoundHalfUp(float v) {
  return static_cast<int>(std::floor(v + 0.5f));
}

}  // namespace

// Maps a period code to its GBK display name. That name keys the indicator parameters in the
// settings and is drawn in the header. Unknown codes get an empty name.
std::string KLinePeriodName(int period) {
  switch (period) {
    case analysis::kKLine5Minutes:
      return "5\xb7\xd6\xd6\xd3";
    case analysis::kKLine15Minutes:
      return "15\xb7\xd6\xd6\xd3";
    case analysis::kKLine30Minutes:
      return "30\xb7\xd6\xd6\xd3";
    case analysis::kKLine60Minutes:
      return "60\xb7\xd6\xd6\xd3";
    case analysis::kKLineDay:
      return "\xc8\xd5\xcf\xdf";
    case analysis::kKLineWeek:
      return "\xd6\xdc\xcf\xdf";
    case analysis::kKLineMonth:
      return "\xd4\xc2\xcf\xdf";
    default:
      return {};
  }
}

// The panes start with empty rectangles and Layout sizes them afterwards. The price pane's margins
// differ from the other two only in their second and fourth values.
KLineChart::KLineChart(const host::Rect& position, int indicator, int period) : CDrawObj(position) {
  const host::Rect price_margins{70, 2, 2, 10};
  const host::Rect other_margins{70, 0, 2, 0};
  panes_[0] = std::make_unique<IndicatorPane>(host::Rect{}, price_margins,
                                              analysis::CreateIndicator("KLINE"));
  panes_[1] = std::make_unique<IndicatorPane>(host::Rect{}, other_margins,
                                              analysis::CreateIndicator("VOL"));
  panes_[2] = std::make_unique<IndicatorPane>(host::Rect{}, other_margins,
                                              analysis::CreateIndicatorByIndex(indicator));
  readout_owned_ = std::make_unique<ReadoutTable>(host::Rect{0, 40, 0, 40});
  readout_ = readout_owned_.get();
  // All three panes point at the one key vector of series_, so drawings in every pane are anchored
  // by the same bar dates.
  for (auto& p : panes_) p->set_point_keys(&series_.keys());
  // The page passes drags on only to resizable objects; the drawings need them.
  add_flags(kObjResizable);
  // Layout runs before SetPeriod, so the panes have their rectangles before the data is reset and
  // the first zoom step applies the pitch.
  Layout(nullptr);
  SetPeriod(period, nullptr);
}

// Switching stores re-registers every pane's kept drawings under the new store.
void KLineChart::set_drawing_store(base::SettingsStore* store) {
  drawing_store_ = store;
  KeepDrawings();
}

void KLineChart::KeepDrawings() {
  // The name combines the security code with "K", the period number, a dot and the pane's
  // indicator name; for example, period 3 with VOL gives "K3.VOL". A pane without an indicator
  // gets just the period part.
  const std::string period = "K" + std::to_string(period_) + ".";
  for (auto& p : panes_) {
    const std::string indicator = p->indicator() ? p->indicator()->Name() : std::string();
    p->KeepDrawings(drawing_store_, tools::KeptDrawingsName(security_.code, period + indicator));
  }
}

KLineChart::~KLineChart() = default;

// Splits the height minus 22 between the panes. For example, a chart 422 high has h = 400, and
// shares of 0.2 (indicator) and 0.25 (volume) give e = 80 and f = 100. The indicator pane then
// ends 20 px above the bottom, leaving room for the date axis, and the volume pane sits 1 px above
// it. The price pane runs from below the header downward.
void KLineChart::Layout(CBasePageView* page) {
  for (auto& p : panes_) p->set_owner(owner());
  const host::Rect& r = position();
  const float h = static_cast<float>(r.bottom - r.top - 22);
  const int e = RoundHalfUp(h * indicator_share_);
  const int f = RoundHalfUp(h * volume_share_);
  panes_[2]->MoveTo({r.left, r.bottom - 20 - e, r.right, r.bottom - 20}, page);
  panes_[1]->MoveTo({r.left, r.bottom - 21 - e - f, r.right, r.bottom - 21 - e}, page);
  panes_[0]->MoveTo({r.left, r.top + header_height_, r.right, r.bottom - 21 - e - f - 1 + 10},
                    page);
  // Geometry is recomputed only after all three panes have moved.
  for (auto& p : panes_) p->RecomputeGeometry();
}

// Only when the base move succeeds does the readout table shift by the same offset, keeping its
// size, and the panes get laid out again.
bool KLineChart::MoveTo(const host::Rect& rect, CBasePageView* page) {
  const host::Rect before = position();
  if (!CDrawObj::MoveTo(rect, page)) return false;
  // The readout table keeps its place relative to the chart.
  const int dx = rect.left - before.left;
  const int dy = rect.top - before.top;
  const host::Rect& r = readout_->position();
  readout_->MoveTo({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, page);
  Layout(page);
  return true;
}

void KLineChart::SetShares(float volume_share, float indicator_share, CBasePageView* page) {
  // An exact repeat of both shares skips the relayout.
  if (volume_share == volume_share_ && indicator_share == indicator_share_) return;
  volume_share_ = volume_share;
  indicator_share_ = indicator_share;
  Layout(page);
}

int KLineChart::SetPeriod(int period, CBasePageView* page) {
  // An unknown code keeps no name and a volume divisor of 1; its bars are dated as days.
  period_ = period;
  period_name_ = KLinePeriodName(period_);
  // Weekly and monthly volumes are shown divided by 10; every other period uses 1.
  volume_divisor_ = period_ == analysis::kKLineWeek || period_ == analysis::kKLineMonth ? 10 : 1;
  for (auto& p : panes_) {
    // Parameters are keyed by period name, so each indicator reloads them for the new period.
    // Without a settings store the current parameters stay.
    if (p->indicator() && settings_) p->indicator()->LoadParams(*settings_, period_name_);
  }
  // Re-entering SetSecurity with the current format clears the series and panes for the new
  // period, with a previous close of 0. It returns the bars the panes now need.
  return SetSecurity(price_divisor_, price_decimals_, 0, page);
}

void KLineChart::set_settings(base::SettingsStore* settings) {
  settings_ = settings;
  if (!settings_) return;
  for (auto& p : panes_) {
    // Loads every indicator's parameters for the current period name as soon as a store is given.
    if (p->indicator()) p->indicator()->LoadParams(*settings_, period_name_);
  }
}

int KLineChart::SetSecurity(int32_t price_divisor, int price_decimals, int32_t previous_close,
                            CBasePageView* page) {
  // A divisor of 0 or less becomes 1000.
  price_divisor_ = price_divisor > 0 ? price_divisor : 1000;
  price_decimals_ = price_decimals;
  const bool known = period_ >= analysis::kKLine5Minutes && period_ <= analysis::kKLineMonth;
  // A period outside the known range is reset as daily.
  series_.Reset(known ? period_ : analysis::kKLineDay, previous_close);
  // Every pane drops its records pointer before the series is refilled.
  for (auto& p : panes_) p->SetData(0, 0, nullptr, page);
  panes_[0]->set_number_format(price_divisor_, price_decimals_);
  // The volume pane formats with the volume divisor and no decimals; the price and indicator panes
  // share the price format.
  panes_[1]->set_number_format(volume_divisor_, 0);
  panes_[2]->set_number_format(price_divisor_, price_decimals_);
  cursor_ = -1;
  cursor_shown_ = false;
  readout_->Show(false, page);
  // With the zoom index reset to -1, Zoom(0) compares against no current index, which lets it
  // reapply the pitch to the emptied panes.
  zoom_index_ = -1;
  KeepDrawings();
  return Zoom(0, page);
}

int KLineChart::SetSecurity(const protocol::CodeRecord& record, CBasePageView* page) {
  security_ = record;
  const PageFrame* frame = Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  // Without a frame or code table the divisor falls back to 1000.
  const int divisor = codes ? codes->PriceDivisor(record.code.type) : 1000;
  return SetSecurity(divisor, protocol::PriceDecimals(record.code), record.previous_close, page);
}

// Only the date is filled in, from the security's market. It stays at MarketClock's default when
// there is no valid market descriptor.
analysis::MarketClock KLineChart::Clock() const {
  analysis::MarketClock clock;
  const PageFrame* frame = Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  const protocol::MarketInfo* market = codes ? codes->ValidMarket(security_.code.type) : nullptr;
  if (market) clock.date = static_cast<int32_t>(market->date);
  return clock;
}

// Quote updates become pushes into the newest bar. Any other reply must belong to the K-line group
// and parse into at least one bar.
void KLineChart::OnReply(const PageReply& reply, CBasePageView* page) {
  if (reply.type() == protocol::request_type::kQuoteUpdate) {
    const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(reply.payload);
    const analysis::MarketClock clock = Clock();
    if (clock.date <= 0) return;  // no market descriptor, no trading day to date the bar
    const bool index = protocol::IsIndex(security_.code.type);
    for (size_t k = 0; k < updates.size(); ++k) {
      const protocol::QuoteUpdate u = updates[k];
      if (u.position != 0) continue;
      analysis::KLinePush push;
      push.minute_index = u.minute;
      push.price = u.quote.last;
      push.cumulative_volume = u.quote.volume;
      // Indexes use a lot size of 1; other securities take the volume unit of the quote.
      push.lot_size = index ? 1 : u.quote.VolumeUnit();
      ApplyPush(push, clock, page);
    }
    return;
  }
  if (reply.group() != protocol::kKLineGroup) return;
  const std::optional<protocol::KLineReply> parsed =
      protocol::ParseKLineReply(reply.payload, protocol::IsIndex(security_.code.type));
  if (!parsed || parsed->bars.empty()) return;
  std::vector<analysis::KLineRecord> bars;
  bars.reserve(parsed->bars.size());
  for (const protocol::KLineBar& b : parsed->bars) {
    bars.push_back({b.date, b.open, b.high, b.low, b.close, b.volume, b.amount});
  }
  // A plain reply resets the last cumulative volume to 0. A non-index reply of the other kind
  // takes it from the head quote, and an index reply of that kind leaves it as it was.
  if (parsed->kind == protocol::KLineKind::kPlain) {
    series_.SetLastCumulativeVolume(0);
  } else if (!parsed->index) {
    series_.SetLastCumulativeVolume(parsed->head.quote.volume);
  }
  AcceptBars(bars, parsed->has_amounts, Clock(), page);
}

// Returns 0 when the index does not change. Otherwise it returns the largest SetPitch result over
// the panes, that is, the most bars any pane still needs (visible + look-back - held), which can
// be 0 or negative when enough are held.
int KLineChart::Zoom(int step, CBasePageView* page) {
  const int index = analysis::ZoomIndexAfter(zoom_index_, step);
  if (index == zoom_index_) return 0;
  zoom_index_ = index;
  // Starts below any real count so that the first pane's result always replaces it.
  int needed = -2147483647;
  for (auto& p : panes_) {
    needed = std::max(needed, p->SetPitch(analysis::kBarPitch[static_cast<size_t>(index)], page));
  }
  if (page) page->Invalidate(position());
  return needed;
}

// The largest need over the three panes, for sizing the next history request.
int KLineChart::BarsNeeded() const {
  int needed = -2147483647;
  for (const auto& p : panes_) needed = std::max(needed, p->BarsNeeded());
  return needed;
}

// Parameters for the current period are loaded before the swap. A null indicator, or one with the
// current indicator's name, is refused and nothing is repainted.
bool KLineChart::SwitchIndicator(std::unique_ptr<analysis::CTechAnalysisObj> indicator,
                                 CBasePageView* page) {
  if (!indicator) return false;
  if (settings_) indicator->LoadParams(*settings_, period_name_);
  if (!panes_[2]->ReplaceIndicator(std::move(indicator), page, price_divisor_, price_decimals_))
    return false;
  // Drawings are re-keyed because their stored name includes the new indicator's name.
  KeepDrawings();
  if (page) page->Invalidate(position());
  return true;
}

// Every pane gets the same count and a raw pointer into the series' records, so this has to run
// again after any change that may move that storage.
void KLineChart::GiveData(int first_changed, CBasePageView* page) {
  const auto& records = series_.records();
  for (auto& p : panes_) p->SetData(series_.size(), first_changed, records.data(), page);
}

// The series is given the current cursor and its shown flag before Accept, and both are read back
// afterwards. A result of 0 leaves the panes and cursor untouched; otherwise every pane recomputes
// from bar 0 and follows the cursor.
int KLineChart::AcceptBars(std::span<const analysis::KLineRecord> bars, bool has_amounts,
                           const analysis::MarketClock& clock, CBasePageView* page) {
  series_.SetCursor(cursor_, cursor_shown_);
  const int kept = series_.Accept(bars, has_amounts, clock);
  if (kept == 0) return 0;
  GiveData(0, page);
  cursor_ = series_.cursor();
  cursor_shown_ = series_.cursor_shown();
  for (auto& p : panes_) p->SetCursor(cursor_, page);
  if (page) page->Invalidate(position());
  return kept;
}

int KLineChart::ApplyPush(const analysis::KLinePush& push, const analysis::MarketClock& clock,
                          CBasePageView* page) {
  const int before = series_.size();
  // A negative result means the push was not applied, and the panes are left alone. Otherwise it
  // is the first bar that changed, so panes recompute only from there on.
  const int changed = series_.ApplyPush(push, clock);
  if (changed < 0) return -1;
  GiveData(changed, page);
  // A hidden cursor follows the newest bar so that the readouts show it.
  if (!cursor_shown_ && series_.size() != before) {
    cursor_ = series_.size() - 1;
    for (auto& p : panes_) p->SetCursor(cursor_, page);
  }
  return changed;
}

// Packs a bar into the 40-byte little-endian record the readout table is filled from. The offsets
// are 0 date, 4 open, 8 high, 12 low, 16 close, 24 volume, 28 reference and 36 amount. Bytes
// 20..23 and 32..35 stay 0, as does the whole record for a bar out of range.
std::vector<uint8_t> KLineChart::ReadoutRecord(int bar) const {
  std::vector<uint8_t> out(40, 0);
  const auto& records = series_.records();
  if (bar < 0 || bar >= series_.size()) return out;
  const analysis::KLineRecord& r = records[static_cast<size_t>(bar)];
  // The reference price is the previous bar's close, or the bar's own open for bar 0.
  const int32_t reference = bar == 0 ? r.open : records[static_cast<size_t>(bar) - 1].close;
  auto put = [&out](size_t offset, int32_t v) {
    for (size_t k = 0; k < 4; ++k) out[offset + k] = static_cast<uint8_t>(uint32_t(v) >> (8 * k));
  };
  put(0, r.date);
  put(4, r.open);
  put(8, r.high);
  put(12, r.low);
  put(16, r.close);
  // The volume is divided by the period's divisor, guarded against 0; for example, 12345 on a
  // weekly chart is stored as 1234.
  put(24, r.volume / std::max(1, volume_divisor_));
  put(28, reference);
  put(36, r.amount);
  return out;
}

// A negative bar or an empty series hides the cursor and readout but leaves cursor_ unchanged.
// Otherwise the bar is clamped to the newest one (500 with 300 bars gives 299), the readout is
// refilled and every pane gets the cursor, which may scroll it.
void KLineChart::MoveCursor(int bar, CBasePageView* page) {
  if (bar < 0 || series_.size() == 0) {
    cursor_shown_ = false;
    readout_->Show(false, page);
    if (page) page->Invalidate(position());
    return;
  }
  cursor_ = std::min(bar, series_.size() - 1);
  cursor_shown_ = true;
  if (!readout_->visible()) readout_->Show(true, page);
  readout_->Fill(ReadoutRecord(cursor_), page, nullptr);
  for (auto& p : panes_) p->SetCursor(cursor_, page);
  if (page) page->Invalidate(position());
}

// The pane that took the last press sees the key first. Only when it declines do the cursor keys
// apply, with Ctrl taken from the current key state.
int KLineChart::OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) {
  if (key_pane_ >= 0) {
    const int taken = panes_[static_cast<size_t>(key_pane_)]->OnKey(vk, repeat, flags, page);
    if (taken) return taken;
  }
  return OnCursorKey(vk, host::IsKeyDown(host::VK_CONTROL), page);
}

// Returns 1 when the key was used and 0 to leave it to the page. For example, with 300 bars, first
// 250 and 80 visible, last_visible is min(300, 330) - 1 = 299.
int KLineChart::OnCursorKey(unsigned vk, bool ctrl, CBasePageView* page) {
  const int bars = series_.size();
  const int first = FirstVisible();
  const int last_visible = std::min(bars, first + Visible()) - 1;
  switch (vk) {
    case kEscape:
      if (!cursor_shown_) return 0;
      MoveCursor(-1, page);
      return 1;
    // Without a shown cursor, End and Home cycle the third pane's indicator forward and back. With
    // one, they move to the last or first visible bar, or with Ctrl to the newest or oldest bar.
    case kEnd:
      if (!cursor_shown_) {
        const std::string next(
            analysis::NextIndicator(panes_[2]->indicator() ? panes_[2]->indicator()->Name() : ""));
        return SwitchIndicator(analysis::CreateIndicator(next), page) ? 1 : 0;
      }
      if (bars == 0) return 0;
      MoveCursor(ctrl ? bars - 1 : last_visible, page);
      return 1;
    case kHome:
      if (!cursor_shown_) {
        const std::string prev(
            analysis::PrevIndicator(panes_[2]->indicator() ? panes_[2]->indicator()->Name() : ""));
        return SwitchIndicator(analysis::CreateIndicator(prev), page) ? 1 : 0;
      }
      if (bars == 0) return 0;
      MoveCursor(ctrl ? 0 : first, page);
      return 1;
    case kLeft: {
      if (bars == 0) return 0;
      // The first Left shows the cursor on the last visible bar; the first Right shows it on the
      // first visible bar.
      if (!cursor_shown_) {
        MoveCursor(last_visible, page);
        return 1;
      }
      // Ctrl steps a quarter of the visible bars, at least 1; for example, 80 visible gives a step
      // of 20.
      const int target = cursor_ - (ctrl ? std::max(1, Visible() / 4) : 1);
      if (target < 0) {
        // At the oldest bar the page asks for older history.
        if (first == 0 && cursor_ == 0) return 0;
        MoveCursor(0, page);
        return 1;
      }
      MoveCursor(target, page);
      return 1;
    }
    case kRight: {
      if (bars == 0) return 0;
      if (!cursor_shown_) {
        MoveCursor(first, page);
        return 1;
      }
      // Moving right is clamped at the newest bar, so repeated presses there keep returning 1.
      MoveCursor(std::min(bars - 1, cursor_ + (ctrl ? std::max(1, Visible() / 4) : 1)), page);
      return 1;
    }
    case kEnter:
      return 0;  // the page turns Enter into a request
    default:
      return 0;
  }
}

// Only the first pane containing the point is handled. A press makes it the key pane and offers
// the point to its drawings; if a drawing ends up selected, the drag belongs to it and 1 is
// returned. Otherwise a press on a bar moves the cursor and 0 is returned. A call without a press
// only maps x to a bar.
int KLineChart::HitHandle(int x, int y, CBasePageView* page, bool press) {
  // Each press clears the drawing drag, so a drag continues on a drawing only when this press
  // selected one.
  if (press) drawing_pane_ = -1;
  for (int k = 0; k < 3; ++k) {
    IndicatorPane& p = *panes_[static_cast<size_t>(k)];
    if (!p.position().Contains({x, y})) continue;
    if (press) key_pane_ = k;
    // A drawing placed or picked by the press follows the drag; otherwise the cursor moves.
    if (press) {
      p.PressAt({x, y}, page);
      if (p.selected_drawing()) {
        drawing_pane_ = k;
        return 1;
      }
    }
    const int bar = p.PointAt(x);
    if (press && bar >= 0 && bar != cursor_) MoveCursor(bar, page);
    return 0;
  }
  return 0;
}

// A selected drawing that accepts the double click takes it first. Handle 0 with a key pane edits
// that pane's parameters, and only with a settings store. Otherwise a cursor on bar 1 or later
// sends a history-day request for that bar's date; bar 0 sends nothing.
void KLineChart::OnDoubleClick(int handle, CBasePageView* page) {
  // On a drawing: its properties; elsewhere in a pane: the indicator's parameters.
  for (auto& p : panes_) {
    if (p->selected_drawing() && p->DoubleClickSelected(page)) return;
  }
  if (handle == 0 && key_pane_ >= 0) {
    if (settings_)
      panes_[static_cast<size_t>(key_pane_)]->EditParams(*settings_, page, period_name_);
    return;
  }
  // Elsewhere on the chart: the trend of the day under the cursor.
  const auto& records = series_.records();
  if (page && cursor_ >= 1 && static_cast<size_t>(cursor_) < records.size()) {
    page->SendRequest(protocol::BuildHistoryDayRequest(
        {page->NextRequestSequence(), security_.code, records[static_cast<size_t>(cursor_)].date}));
  }
}

// During a drawing drag the point goes to the drawing's pane. Otherwise the cursor follows x
// within the key pane, and y is ignored.
void KLineChart::MoveHandle(int /*handle*/, int x, int y, CBasePageView* page) {
  if (drawing_pane_ >= 0) {
    panes_[static_cast<size_t>(drawing_pane_)]->DragTo({x, y}, page);
    return;
  }
  if (key_pane_ < 0) return;
  const int bar = panes_[static_cast<size_t>(key_pane_)]->PointAt(x);
  (void)y;
  if (bar >= 0 && bar != cursor_) MoveCursor(bar, page);
}

// Ends a drawing drag in the pane where it started; a cursor drag needs nothing here.
void KLineChart::ReleaseHandle(int /*handle*/, int x, int y, CBasePageView* page) {
  if (drawing_pane_ < 0) return;
  panes_[static_cast<size_t>(drawing_pane_)]->ReleaseAt({x, y}, page);
  drawing_pane_ = -1;
}

// --- drawing

void KLineChart::Draw(host::Surface& surface, const host::Rect& clip) {
  // Only panes meeting the clip are drawn. The header, date axis and cursor line are drawn every
  // time and after the panes, so they lie on top of them.
  host::SurfaceStateGuard guard(surface);
  for (auto& p : panes_) {
    p->set_owner(owner());
    if (p->position().Intersects(clip)) p->Draw(surface, clip);
  }
  DrawHeader(surface);
  DrawDateAxis(surface);
  if (cursor_shown_) DrawCursorLine(surface);
}

void KLineChart::DrawHeader(host::Surface& surface) {
  const PageFrame* frame = Frame();
  const host::Font font = FontOf(frame, kHeaderFont);
  surface.SelectFont(font);
  const host::TextMetrics m = surface.GetTextMetrics();
  // header_height_ is measured here while drawing, and Layout uses it for the price pane's top, so
  // a font change takes effect at the next layout.
  header_height_ = m.height + m.external_leading + 2;
  const host::Rect& r = position();
  // The strip spans from the chart's top to just above the price pane, inside the 1 px border.
  const host::Rect strip{r.left + 1, r.top + 1, r.right - 1, panes_[0]->position().top - 1};
  surface.FillRect(strip, DisplayColor(kBackground));
  const analysis::CTechAnalysisObj* ind = panes_[2]->indicator();
  // Without an indicator in the third pane, only the background strip is drawn.
  if (!ind) return;
  surface.SetBkMode(host::BkMode::kTransparent);
  surface.SetTextColor(DisplayColor(kPeriodColour));
  host::Rect text = strip;
  surface.DrawText(period_name_, text, host::DT_LEFT | host::DT_SINGLELINE | host::DT_VCENTER);
  surface.SetTextColor(DisplayColor(kTitleColour));
  // The title starts 70 px in, the same 70 given as the panes' first margin.
  host::Rect title{strip.left + 70, strip.top, strip.right, strip.bottom};
  const std::string caption =
      "K  \xcf\xdf -- \xb3\xc9\xbd\xbb\xca\xd6\xca\xfd -- " + ind->Name() + "\xd6\xb8\xb1\xea";
  surface.DrawText(caption, title, host::DT_LEFT | host::DT_SINGLELINE | host::DT_VCENTER);
  // The indicator's name goes in a box one header high, just above the third pane and 70 px wide,
  // on the background colour.
  const int top = panes_[2]->position().top;
  host::Rect name{r.left + 2, top - header_height_, r.left + 70, top};
  surface.FillRect(name, DisplayColor(kBackground));
  surface.DrawText(ind->Name(), name, host::DT_LEFT | host::DT_SINGLELINE | host::DT_VCENTER);
}

// Drawn only when the cursor bar is within the price pane's visible range. It runs from the price
// plot's top to the bottom of the indicator pane with an XOR pen, and the copy pen is restored
// afterwards.
void KLineChart::DrawCursorLine(host::Surface& surface) const {
  const IndicatorPane& price = *panes_[0];
  if (cursor_ < price.first_visible() || cursor_ >= price.first_visible() + price.visible_count())
    return;
  const int x = price.BarX(cursor_);
  surface.SetRop2(host::RasterOp::kXorPen);
  surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kCursorColour)});
  surface.MoveTo(x, price.plot().top);
  surface.LineTo(x, panes_[2]->position().bottom);
  surface.SetRop2(host::RasterOp::kCopyPen);
}

// Returns (bar, text) for the visible bars whose calendar unit differs from the bar before. After
// each label, skip - 1 bars are passed over so that labels stay at least label_width apart. For
// example, width 30 and pitch 4 give skip 7, so after a label at bar 10 the next check is bar 17.
std::vector<std::pair<int, std::string>> KLineChart::DateLabels(int label_width) const {
  std::vector<std::pair<int, std::string>> out;
  const auto& keys = series_.keys();
  const int first = FirstVisible();
  const int end = std::min(series_.size(), first + Visible());
  const int pitch = std::max(1, panes_[0]->pitch());
  const int skip = std::max(1, label_width / pitch);
  // The calendar unit a label marks: month (daily), year (weekly, monthly), day (minutes).
  auto unit = [&](int64_t key) -> int64_t {
    const analysis::KLineDate d = analysis::DateOfSortKey(key);
    if (period_ == analysis::kKLineDay) return d.year * 100 + d.month;
    if (period_ == analysis::kKLineWeek || period_ == analysis::kKLineMonth) return d.year;
    return (d.year * 100 + d.month) * 100 + d.day;
  };
  auto label = [&](int64_t key) {
    const analysis::KLineDate d = analysis::DateOfSortKey(key);
    const int v = period_ == analysis::kKLineDay ? d.month
                  : period_ == analysis::kKLineWeek || period_ == analysis::kKLineMonth
                      ? d.year % 100
                      : d.day;
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return std::string(text);
  };
  // Bar 0 has no predecessor and is compared with this fixed key instead.
  const int64_t origin = 198001010000;
  for (int k = first; k < end; ++k) {
    const int64_t before = k == 0 ? origin : keys[static_cast<size_t>(k - 1)];
    if (unit(keys[static_cast<size_t>(k)]) == unit(before)) continue;
    out.emplace_back(k, label(keys[static_cast<size_t>(k)]));
    k += skip - 1;
  }
  return out;
}

// The label width is the extent of "12345" in the axis font. Each label gets a tick from 19 to 14
// px above the bottom, with its text 2 px to the right.
void KLineChart::DrawDateAxis(host::Surface& surface) {
  surface.SelectFont(FontOf(Frame(), kAxisFont));
  const int width = surface.TextExtent("12345").cx;
  const host::Rect& r = position();
  surface.SetBkMode(host::BkMode::kTransparent);
  surface.SetTextColor(DisplayColor(kAxisTextColour));
  surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kAxisTickColour)});
  surface.FillRect({r.left + 1, r.bottom - kDateAxisHeight, r.right - 1, r.bottom - 1},
                   DisplayColor(kBackground));
  for (const auto& [bar, text] : DateLabels(width)) {
    const int x = panes_[0]->BarX(bar);
    surface.MoveTo(x, r.bottom - 19);
    surface.LineTo(x, r.bottom - 14);
    surface.TextOut(x + 2, r.bottom - 19, text);
  }
}

// Writes the chart's state as one JSON object, with each pane's own description inside the panes
// array. The first and last dates and the last bar appear only when there are records.
void KLineChart::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.Key("period").Int(period_);
  out.Key("period_name").StringGbk(period_name_);
  out.Key("records").Int(series_.size());
  const auto& records = series_.records();
  if (!records.empty()) {
    out.Key("first_date").Int(records.front().date);
    out.Key("last_date").Int(records.back().date);
    const analysis::KLineRecord& b = records.back();
    out.Key("last_bar").BeginArray();
    for (int32_t v : {b.date, b.open, b.high, b.low, b.close, b.volume, b.amount}) out.Int(v);
    out.EndArray();
  }
  out.Key("zoom_index").Int(zoom_index_);
  out.Key("pitch").Int(panes_[0]->pitch());
  out.Key("first_visible").Int(FirstVisible());
  out.Key("visible_count").Int(Visible());
  out.Key("cursor").Int(cursor_);
  out.Key("cursor_shown").Bool(cursor_shown_);
  out.Key("panes").BeginArray();
  for (const auto& p : panes_) p->Describe(out);
  out.EndArray();
  out.EndObject();
}

}  // namespace yilan::pages
