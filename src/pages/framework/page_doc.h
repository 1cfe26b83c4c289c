// CPageDoc: the one page document. Its view list is the page stack used for going back: the
// first view is the menu page, the last the page created most recently.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace yilan::pages {

class CBasePageView;
class CDrawObj;
class PageFrame;

class CPageDoc {
 public:
  // `frame` may be null (a document without a main frame draws with default colours and sends
  // nothing); it must outlive the document.
  explicit CPageDoc(PageFrame* frame = nullptr);
  ~CPageDoc();
  CPageDoc(const CPageDoc&) = delete;
  CPageDoc& operator=(const CPageDoc&) = delete;

  PageFrame* frame() const { return frame_; }

  // Appends a view and makes this its document; returns it.
  CBasePageView* AddView(std::unique_ptr<CBasePageView> view);
  // Takes a view out of the list; the caller destroys it (after its handlers have returned).
  std::unique_ptr<CBasePageView> RemoveView(CBasePageView* view);
  // Removes and destroys a view. False when it is not in the list.
  bool DestroyView(CBasePageView* view);
  // Destroys every view after the first one.
  void DestroyAllButFirst();

  int ViewCount() const { return static_cast<int>(views_.size()); }
  CBasePageView* View(int index) const;
  CBasePageView* First() const { return View(0); }
  CBasePageView* Last() const { return View(ViewCount() - 1); }
  // Position in the list, or -1.
  int IndexOf(const CBasePageView* view) const;
  // The view before `view`, or null.
  CBasePageView* Predecessor(const CBasePageView* view) const;

  // Removes the object from whichever view holds it and destroys it. False when no view has it.
  bool DestroyObject(CDrawObj* object);

  // The document title (the station name), GBK.
  const std::string& title() const { return title_; }
  void set_title(std::string gbk) { title_ = std::move(gbk); }

 private:
  PageFrame* frame_;
  std::vector<std::unique_ptr<CBasePageView>> views_;
  std::string title_;
};

}  // namespace yilan::pages
