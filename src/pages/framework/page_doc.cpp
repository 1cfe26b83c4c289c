/*
 * Owns the page views as a stack of unique pointers. AddView attaches this document and pushes the
 * view. Removal finds a view by pointer identity. Destruction pops from the end, so newer pages
 * are destroyed before older ones.
 */
#include "pages/framework/page_doc.h"

#include "pages/framework/base_page_view.h"

namespace yilan::pages {

CPageDoc::CPageDoc(PageFrame* frame) : frame_(frame) {}

CPageDoc::~CPageDoc() {
  // Newest first, as going back would.
  while (!views_.empty()) views_.pop_back();
}

CBasePageView* CPageDoc::AddView(std::unique_ptr<CBasePageView> view) {
  view->SetDocument(this);
  views_.push_back(std::move(view));
  return views_.back().get();
}

std::unique_ptr<CBasePageView> CPageDoc::RemoveView(CBasePageView* view) {
  const int i = IndexOf(view);
  if (i < 0) return nullptr;
  // Erasing shifts every later view down one index, so indices taken before this call are stale
  // afterwards.
  std::unique_ptr<CBasePageView> out = std::move(views_[i]);
  views_.erase(views_.begin() + i);
  return out;
}

bool CPageDoc::DestroyView(CBasePageView* view) {
  return RemoveView(view) != nullptr;
}

// Keeps only the menu page, destroying the others newest first.
void CPageDoc::DestroyAllButFirst() {
  while (views_.size() > 1) views_.pop_back();
}

CBasePageView* CPageDoc::View(int index) const {
  if (index < 0 || index >= ViewCount()) return nullptr;
  return views_[index].get();
}

int CPageDoc::IndexOf(const CBasePageView* view) const {
  for (int i = 0; i < ViewCount(); ++i) {
    if (views_[i].get() == view) return i;
  }
  return -1;
}

CBasePageView* CPageDoc::Predecessor(const CBasePageView* view) const {
  const int i = IndexOf(view);
  return i > 0 ? views_[i - 1].get() : nullptr;
}

// Asks each view, oldest first. The first view that reports destroying the object ends the search.
bool CPageDoc::DestroyObject(CDrawObj* object) {
  for (auto& v : views_) {
    if (v->DestroyObject(object)) return true;
  }
  return false;
}

}  // namespace yilan::pages
