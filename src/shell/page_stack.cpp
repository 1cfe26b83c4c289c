/*
 * Keeps the frame's pages in a CPageDoc whose first view is the menu page and whose last view is
 * the active page. ShowPage hides the active page and creates the new one through the page-class
 * factory; ReplacesActivePage then decides whether the old page stays below or is retired.
 * `replace_` keeps that decision between calls and is passed back in as `previous`. Retired pages
 * move into `retired_` and are destroyed only when the frame handles kRetirePagesMessage and calls
 * DestroyRetired. Each ShowPage adds one line to `routing_requests_` and writes its outcome onto
 * the end of that line.
 */
#include "shell/page_stack.h"

#include <cstdio>

#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/quotes/chooser_lists.h"
#include "pages/quotes/period_report_page_view.h"
#include "pages/quotes/stock_page_view.h"
#include "pages/quotes/tech_analysis_page_view.h"
#include "protocol/index_kind.h"
#include "shell/main_frame.h"
#include "shell/menu_page_view.h"
#include "shell/page_classes.h"
#include "shell/page_routing.h"
#include "shell/shell_strings.h"

namespace yilan::shell {

namespace {

// Gives "kind param" in decimal, then " TT" (the type in two hex digits) and ":code" when the type
// is nonzero or the code has text. Kind 96, param 304 and type 0x21 with no code text give "96 304
// 21".
std::string DescriptorText(const pages::PageDescriptor& d) {
  std::string out = std::to_string(d.kind) + " " + std::to_string(d.param);
  const std::string code = d.code.Text();
  if (d.code.type != 0 || !code.empty()) {
    char type[8];
    std::snprintf(type, sizeof type, " %02X", d.code.type);
    out += type;
    if (!code.empty()) out += ":" + code;
  }
  return out;
}

}  // namespace

PageStack::PageStack(CMainFrame& frame) : frame_(frame), doc_(&frame) {}

PageStack::~PageStack() = default;

CMenuPageView* PageStack::menu_page() const {
  // Null when the document is empty or its first view is not a menu page.
  return dynamic_cast<CMenuPageView*>(doc_.First());
}

bool PageStack::CreateMenuPage() {
  pages::CBasePageView* page = doc_.AddView(std::make_unique<CMenuPageView>());
  // When the window cannot be created the view leaves the document again, so the document stays
  // empty and ActiveView stays null.
  if (!page->Create(&frame_, frame_.PageRect(), host::WindowKind::kChild)) {
    doc_.DestroyView(page);
    return false;
  }
  frame_.SetActivePage(page);
  page->InitialUpdate();
  page->SetActive(true);
  page->SetFocus();
  return true;
}

// Tries the active page's own list first, then the list of the page below it, and then the code
// table's order; none when all three have nothing.
std::optional<protocol::CodeRecord> PageStack::NextSecurity(const protocol::CodeRecord& from) {
  if (pages::CBasePageView* page = ActiveView()) {
    if (std::optional<protocol::CodeRecord> r = page->NextStock(from)) return r;
    // A security page steps through the list it was opened from, the page below it.
    if (pages::CBasePageView* below = doc_.Predecessor(page)) {
      if (std::optional<protocol::CodeRecord> r = below->NextStock(from)) return r;
    }
  }
  const protocol::CodeRecord* r = frame_.session().code_table().NextSecurity(from);
  return r ? std::optional<protocol::CodeRecord>(*r) : std::nullopt;
}

std::optional<protocol::CodeRecord> PageStack::PrevSecurity(const protocol::CodeRecord& from) {
  if (pages::CBasePageView* page = ActiveView()) {
    if (std::optional<protocol::CodeRecord> r = page->PrevStock(from)) return r;
    // A security page steps through the list it was opened from, the page below it.
    if (pages::CBasePageView* below = doc_.Predecessor(page)) {
      if (std::optional<protocol::CodeRecord> r = below->PrevStock(from)) return r;
    }
  }
  const protocol::CodeRecord* r = frame_.session().code_table().PrevSecurity(from);
  return r ? std::optional<protocol::CodeRecord>(*r) : std::nullopt;
}

bool PageStack::ShowPage(const pages::PageDescriptor& d) {
  // The entry is added first; each exit path appends its outcome to it.
  std::string& log = routing_requests_.emplace_back("ShowPage " + DescriptorText(d));
  Session& session = frame_.session();
  const protocol::CodeTable& codes = session.code_table();
  const protocol::SecurityType type = d.code.type;
  // A growth-board code is refused while the code table lists no growth board, except for type
  // 0x14.
  if (protocol::MarketOf(type) != 0 &&
      protocol::CategoryOf(type) == protocol::kCategoryGrowthBoard && !codes.GrowthBoardPresent() &&
      type != 0x14) {
    log += ": no growth board";
    return false;
  }
  pages::CBasePageView* active = ActiveView();
  // Showing the page already active changes nothing, `replace_` included.
  if (active != nullptr && active->descriptor() == d) {
    log += ": already shown";
    return false;
  }
  if (active != nullptr)
    replace_ = ReplacesActivePage(doc_.ViewCount(), active->descriptor(), d, replace_);
  // While the session has a channel and the trading module has not declined, the trading page is
  // handed to the module. A refusal sets the flag, so later calls go straight to the page class.
  if (d.kind == kInfoKind && d.param == kInfoTrading && !session.Has(TradeDllDeclined) &&
      session.channel() != 0) {
    if (frame_.trading().CreateTradingWindow(&frame_, strings::kAppTitle, codes.records().data(),
                                             codes.size())) {
      log += ": trading module";
      return true;
    }
    session.SetFlag(TradeDllDeclined, true);
  }
  // Without a factory or a page the active page is left as it was, still shown and enabled.
  const PageFactory factory = PageClassOf(d.kind, d.param);
  std::unique_ptr<pages::CBasePageView> created = factory ? factory() : nullptr;
  if (!created) {
    log += ": no page class";
    return false;
  }
  if (active != nullptr) {
    active->SetActive(false);
    active->Enable(false);
    active->Show(false);
  }
  frame_.code_entry().HideList();
  pages::CBasePageView* page = doc_.AddView(std::move(created));
  page->SetDescriptor(d);
  if (!page->Create(&frame_, frame_.PageRect(), host::WindowKind::kChild)) {
    log += ": no window";
    RetirePage(page);
    frame_.SetActivePage(nullptr);
    return false;
  }
  // Runs before InitialUpdate so that the report already has the bars when it first updates.
  HandOverBars(active, page);
  // A page without a title shows none.
  frame_.ShowTitleBar(0);
  frame_.SetActivePage(page);
  page->InitialUpdate();
  page->SetActive(true);
  page->SetFocus();
  // The menu page is never retired here, whatever `replace_` says.
  if (replace_ && active != nullptr && active != doc_.First()) RetirePage(active);
  frame_.RecalcLayout();
  log += replace_ && active != doc_.First() ? ": replaced" : ": shown";
  return true;
}

void PageStack::HandOverBars(pages::CBasePageView* from, pages::CBasePageView* to) {
  // The period report opened from a K-line page (F1, F2) shows that chart's bars.
  auto* report = dynamic_cast<pages::CStockHQReportPageView*>(to);
  const auto* tech = dynamic_cast<const pages::CTechAnalisysPageView*>(from);
  if (report == nullptr || tech == nullptr || tech->chart() == nullptr) return;
  const pages::PageDescriptor& d = to->descriptor();
  if (d.code != tech->descriptor().code || (d.param & 0xFF) != tech->period()) return;
  report->SetBars(tech->ChartBars());
}

bool PageStack::ConfirmChooser() {
  // Returns false without touching the target unless the active page is a chooser that holds a
  // choice.
  auto* chooser = dynamic_cast<pages::CStockPageView*>(ActiveView());
  if (chooser == nullptr || !chooser->has_choice()) return false;
  // The chooser's own target: pages shown since it opened do not redirect it.
  const std::optional<pages::Confirmation> c =
      pages::ConfirmChoice(chooser->target(), chooser->descriptor(), chooser->choice());
  if (!c) return false;
  target_ = c->target;
  // Goes into ReplacesActivePage as `previous`, so with fewer than three pages the chooser is
  // replaced even when the kinds differ.
  replace_ = true;
  return ShowPage(c->page);
}

// Pages are not destroyed here, because the caller may be running inside the page's own handler.
void PageStack::RetirePage(pages::CBasePageView* page) {
  std::unique_ptr<pages::CBasePageView> out = doc_.RemoveView(page);
  if (!out) return;
  out->SetActive(false);
  if (out->IsCreated()) {
    out->Show(false);
    out->Enable(false);
  }
  retired_.push_back(std::move(out));
  // When the message cannot be posted, every retired page is destroyed at once.
  if (!frame_.PostMessage(kRetirePagesMessage, 0, 0)) retired_.clear();
}

void PageStack::DestroyRetired() {
  retired_.clear();
}

// Calls Reactivate rather than InitialUpdate, because the page below already holds its data.
void PageStack::ActivateFromStack(pages::CBasePageView* page) {
  frame_.ShowTitleBar(0);
  frame_.SetActivePage(page);
  page->SetActive(true);
  page->Reactivate();
  page->SetFocus();
}

// Does nothing on the menu page, which has no predecessor.
void PageStack::GoBack() {
  pages::CBasePageView* active = ActiveView();
  pages::CBasePageView* previous = doc_.Predecessor(active);
  if (previous == nullptr) return;
  RetirePage(active);
  ActivateFromStack(previous);
  frame_.code_entry().Clear();
  // The counter grows only once it has started: 1 becomes 2 after one step back.
  if (full_count_ > 0) ++full_count_;
}

void PageStack::GoToMenu() {
  pages::CBasePageView* first = doc_.First();
  if (first == nullptr) return;
  if (ActiveView() != first) {
    while (doc_.ViewCount() > 1) RetirePage(doc_.Last());
    ActivateFromStack(first);
  }
  frame_.code_entry().Clear();
}

void PageStack::ShowTradingPage() {
  // Goes through ShowPage so that its trading module check decides between the module's window and
  // the page.
  pages::PageDescriptor d;
  d.kind = kInfoKind;
  d.param = kInfoTrading;
  ShowPage(d);
}

void PageStack::ToggleFullList() {
  // The full-count counter; the quote report asks for whole lists while it is above 5.
  full_count_ = full_count_ <= 0 ? 1 : 0;
  pages::CBasePageView* active = ActiveView();
  // A page that already shows the target is retired first, because ShowPage would otherwise refuse
  // it as already shown.
  if (active != nullptr && active != doc_.First() && active->descriptor() == target_) {
    RetirePage(active);
    if (pages::CBasePageView* previous = doc_.Last()) ActivateFromStack(previous);
  }
  ShowPage(target_);
}

void PageStack::RefreshPages() {
  // The active page goes last: its request is then the newest, so its replies match the
  // current sequence and the server pushes updates for its securities.
  pages::CBasePageView* active = ActiveView();
  // Every page except the active one requests its data here, in document order.
  for (int i = 0; i < doc_.ViewCount(); ++i) {
    if (doc_.View(i) != active) doc_.View(i)->RequestData();
  }
  if (active != nullptr) active->RequestData();
}

void PageStack::Describe(pages::JsonWriter& out) const {
  // Writes "stack", "active" and "target" in this order; "active" is null before any page exists.
  out.Key("stack").BeginArray();
  for (int i = 0; i < doc_.ViewCount(); ++i) {
    const pages::CBasePageView* p = doc_.View(i);
    out.BeginObject();
    out.Key("class").String(p->ClassName());
    out.Key("kind").Int(p->descriptor().kind);
    out.Key("param").Int(p->descriptor().param);
    out.Key("security_type").Int(p->descriptor().code.type);
    out.Key("code").String(p->descriptor().code.Text());
    out.Key("title").StringGbk(p->title());
    out.EndObject();
  }
  out.EndArray();
  out.Key("active");
  if (const pages::CBasePageView* active = ActiveView()) {
    active->Describe(out);
  } else {
    out.Null();
  }
  out.Key("target").BeginObject();
  out.Key("kind").Int(target_.kind).Key("param").Int(target_.param);
  out.Key("security_type").Int(target_.code.type).Key("code").String(target_.code.Text());
  out.EndObject();
}

}  // namespace yilan::shell
