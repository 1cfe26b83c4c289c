// PageStack: the frame's pages from the menu page up, and the navigation between them
// (showing, replacing and retiring pages, going back, the next and previous security, the
// refresh after a reconnection).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/window_messages.h"
#include "pages/framework/page_descriptor.h"
#include "pages/framework/page_doc.h"
#include "protocol/code_record.h"

namespace yilan::pages {
class CBasePageView;
class JsonWriter;
}  // namespace yilan::pages

namespace yilan::shell {

class CMainFrame;
class CMenuPageView;

class PageStack {
 public:
  // Posted to the frame to destroy pages taken out of the document from their own handlers.
  static constexpr unsigned kRetirePagesMessage = host::WM_USER + 0x120;

  // The pages are children of `frame`, which also gives them their page area and title bar.
  explicit PageStack(CMainFrame& frame);
  ~PageStack();
  PageStack(const PageStack&) = delete;
  PageStack& operator=(const PageStack&) = delete;

  pages::CPageDoc& document() { return doc_; }
  const pages::CPageDoc& document() const { return doc_; }
  // The active page: the last of the document; null before the menu page exists.
  pages::CBasePageView* ActiveView() const { return doc_.Last(); }
  CMenuPageView* menu_page() const;
  // Creates the menu page as the document's first page and activates it.
  bool CreateMenuPage();

  // Shows the page `descriptor` names over the active one (or in its place, as the routing
  // rules say); false, with the reason in the routing record, when nothing changed.
  bool ShowPage(const pages::PageDescriptor& descriptor);
  std::optional<protocol::CodeRecord> NextSecurity(const protocol::CodeRecord& from);
  std::optional<protocol::CodeRecord> PrevSecurity(const protocol::CodeRecord& from);
  // Back to the previous page (clears the code box and steps the full-count counter).
  void GoBack();
  // Back to the menu page, retiring every page above it; clears the code box.
  void GoToMenu();
  // Enter on an empty code box over a list chooser that has stored a choice: the chooser is
  // replaced by its target (with the choice) or by the next chooser of the chain. False when the
  // active page is no chooser or nothing was chosen.
  bool ConfirmChooser();
  // The trading module's window, or its page when the module declines.
  void ShowTradingPage();
  // Ctrl+F11: switches the full-count counter and shows the navigation target again.
  void ToggleFullList();
  // Asks every page to request its data again, the active page last.
  void RefreshPages();
  // Destroys the pages retired since the last call (kRetirePagesMessage).
  void DestroyRetired();

  // For dumps, into the object `out` has open: the stack from the menu page up ("stack"), the
  // active page with its display objects ("active") and the navigation target ("target").
  void Describe(pages::JsonWriter& out) const;

  // The main frame's navigation target (what the list chooser confirms).
  const pages::PageDescriptor& target() const { return target_; }
  void SetTarget(const pages::PageDescriptor& target) { target_ = target; }
  // The counter Ctrl+F11 starts and every GoBack steps.
  int full_count() const { return full_count_; }

  // Navigation requests in order ("ShowPage <kind> <param> <code>", "EnterCode <text>",
  // "Web <caption> <address>"), each with its outcome; for dumps.
  const std::vector<std::string>& routing_requests() const { return routing_requests_; }
  void RecordRequest(std::string request) { routing_requests_.push_back(std::move(request)); }

 private:
  // Takes a page out of the document and destroys it once the handlers on the stack are done.
  void RetirePage(pages::CBasePageView* page);
  // Gives a page what the page it is opened from hands on (the K-line bars of a period report).
  static void HandOverBars(pages::CBasePageView* from, pages::CBasePageView* to);
  void ActivateFromStack(pages::CBasePageView* page);

  CMainFrame& frame_;
  std::vector<std::string> routing_requests_;
  pages::CPageDoc doc_;
  std::vector<std::unique_ptr<pages::CBasePageView>> retired_;
  pages::PageDescriptor target_;
  bool replace_ = false;
  int full_count_ = 0;
};

}  // namespace yilan::shell
