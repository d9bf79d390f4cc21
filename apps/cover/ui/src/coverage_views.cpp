/*
 * Helpers shared by the coverage views: building window titles, finding the registry of open
 * views, switching off file commands and judging a selection. A view reaches the registry through
 * the main frame, which implements CCoverageViews.
 */
#include "cover/coverage_views.h"

#include <algorithm>

#include "cover/kvt_list_view.h"
#include "cover/rex_doc.h"
#include "mvdata/mapobject.h"
#include "winkit/app.h"
#include "winkit/command.h"
#include "winkit/document.h"
#include "winkit/frame.h"

std::string CvwkBracketTitle(const std::string& prefix, const std::string& name) {
  std::string title = prefix + " [" + name;
  // The cut comes before the closing bracket, so a long name loses its tail but not the bracket.
  CutTitle(title, kCvwkTitleLimit);
  return title + "]";
}

std::vector<CKvtReceiver*> CCoverageViews::RegisteredViews() const {
  std::vector<CKvtReceiver*> views;
  for (CKvtReceiver* view : {sourceView, expBoolView, mcdcView})
    if (view) views.push_back(view);
  return views;
}

// Uses the document's application when the document has a template, otherwise the parent frame's.
// The result is null if neither leads to a main frame that is a CCoverageViews.
CCoverageViews* CoverageViewsOf(const winkit::View& view) {
  const winkit::Document* document = view.GetDocument();
  if (document && document->GetDocTemplate())
    return dynamic_cast<CCoverageViews*>(document->App().MainFrame());
  const winkit::ChildFrame* frame = view.GetParentFrame();
  return frame ? dynamic_cast<CCoverageViews*>(frame->App().MainFrame()) : nullptr;
}

void DisableFileCommands(winkit::CommandTarget& target) {
  for (uint32_t id : {kCmdNewWindow, kCmdFileSave, kCmdFileSaveAs}) {
    target.OnCommand(id, [](winkit::Command&) {});
    target.OnUpdate(id, [](winkit::CmdUI& ui) { ui.Enable(false); });
  }
}

bool IsFunctionOrMethod(const CMvMapObject* object) {
  return object && (object->GetKind() == mvkind::kFunction || object->GetKind() == mvkind::kMethod);
}

// Two functions return the first; a function and a method return null, even if both kinds are
// allowed.
CMvMapObject* FirstOfUniformSelection(const std::vector<CMvMapObject*>& selection,
                                      std::initializer_list<int> kinds) {
  if (selection.empty()) return nullptr;
  const int kind = selection.front()->GetKind();
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return nullptr;
  const bool uniform = std::all_of(selection.begin(), selection.end(),
                                   [kind](const CMvMapObject* o) { return o->GetKind() == kind; });
  return uniform ? selection.front() : nullptr;
}
