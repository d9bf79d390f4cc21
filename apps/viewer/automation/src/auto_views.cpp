/*
 * Makes pictures and tables for automation callers by opening a viewer document, reading its view
 * and closing it again. AutoOpenView and AutoCloseDocument bracket that work: MakePicture and
 * AutoMakeGraphView read the view between the two, while its document is still open.
 * AutoGraphFromView and AutoTableFromListView turn a view into the object returned, and a step
 * that fails ends in null. ParseSelectionRequest stands apart: it builds a component request from
 * selection text, using the current project's quality model.
 */
#include "mvauto/auto_views.h"

#include <memory>
#include <string>

#include "mvauto/quality_objects.h"
#include "mvauto/results.h"
#include "mvauto/variant.h"
#include "mvshell/app.h"
#include "mvshell/call_graph_view.h"
#include "mvshell/document.h"
#include "mvshell/editing.h"
#include "mvshell/environment.h"
#include "mvshell/list_view.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_context.h"
#include "mvshell/zoom_view.h"
#include "mvviewer/quality.h"
#include "mvviewer/request.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "winkit/document.h"

namespace mvauto {

namespace {

constexpr unsigned kStringAllItems = 16070;  // "<all>"

// A drawn view gives a graph, a list view a table; anything else nothing.
AutoRef PictureOfView(mvshell::CEnvironment& env, winkit::View* view) {
  // A null view fails both casts too, so a document that opened without views ends as a null
  // result.
  if (auto* drawn = dynamic_cast<mvshell::CMrvView*>(view)) return AutoGraphFromView(env, drawn);
  if (auto* list = dynamic_cast<mvshell::CMrvListView*>(view))
    return AutoTableFromListView(env, list);
  return nullptr;
}

// A null itemName leaves the view's selection as it opened; an empty string is still passed on as
// a name. The selection is made before the picture is read, so that the picture can reflect it.
AutoRef MakePicture(mvshell::CEnvironment& env, winkit::DocTemplate& docTemplate,
                    const winkit::RuntimeClass& viewClass, const std::string& documentName,
                    const std::wstring* itemName) {
  winkit::View* view = nullptr;
  mvshell::CMrvDocument* document = AutoOpenView(env, docTemplate, viewClass, view, documentName);
  if (!document) return nullptr;
  if (itemName) {
    if (mvshell::CViewContext* context = mvshell::GetViewContext(view))
      context->SelectItemNames(*itemName, std::wstring());
  }
  AutoRef made = PictureOfView(env, view);
  AutoCloseDocument(env, *document);
  return made;
}

}  // namespace

void AutoCloseDocument(mvshell::CEnvironment& env, winkit::Document& document) {
  // Set before the close so that OnCloseDocument finds it. Callers must not touch the document or
  // its views afterwards.
  document.autoDelete = true;
  document.OnCloseDocument();
  env.SendNotification(mvshell::kNotifyDocuments);
}

mvshell::CMrvDocument* AutoOpenView(mvshell::CEnvironment& env, winkit::DocTemplate& docTemplate,
                                    const winkit::RuntimeClass& viewClass, winkit::View*& view,
                                    const std::string& documentName) {
  // Cleared first so that the failure paths leave the caller with null. A non-null return can
  // still come with a null view, when the document has none.
  view = nullptr;
  // Building a sorted collection may have recorded its own workspace for the next document.
  if (CWorkSpace* workspace = env.GetCurrentWorkspace()) env.SetCurrentWorkspace(workspace);
  auto* viewerTemplate = dynamic_cast<mvshell::CViewerDocTemplate*>(&docTemplate);
  if (!viewerTemplate) return nullptr;
  winkit::Document* opened =
      viewerTemplate->OpenDocumentFileWith(documentName, nullptr, &viewClass, nullptr, true);
  auto* document = dynamic_cast<mvshell::CMrvDocument*>(opened);
  if (!document) {
    // Nothing of the viewer's stays open behind the member.
    if (opened) AutoCloseDocument(env, *opened);
    return nullptr;
  }
  if (!document->Views().empty()) view = document->Views().front();
  return document;
}

AutoRef AutoGraphFromView(mvshell::CEnvironment& env, mvshell::CMrvView* view) {
  if (!view) return nullptr;
  std::optional<winkit::Picture> picture = view->CreateMetafile();
  if (!picture) return nullptr;
  const winkit::Size extent = view->GetNormalizedExtent();
  return std::make_unique<CAutoGraph>(env, std::move(*picture), extent.cx, extent.cy);
}

AutoRef AutoTableFromListView(mvshell::CEnvironment& env, mvshell::CMrvListView* view) {
  if (!view) return nullptr;
  std::string text;
  view->GetContentsAsText(text, true);
  return std::make_unique<CAutoTable>(env, mvshell::Wide(text));
}

AutoRef AutoMakeViewPicture(mvshell::CEnvironment& env, winkit::DocTemplate& docTemplate,
                            const winkit::RuntimeClass& viewClass,
                            const std::string& documentName) {
  return MakePicture(env, docTemplate, viewClass, documentName, nullptr);
}

AutoRef AutoMakeSelectorView(mvshell::CEnvironment& env, winkit::DocTemplate& docTemplate,
                             const winkit::RuntimeClass& viewClass, const std::string& documentName,
                             const std::wstring& itemName) {
  return MakePicture(env, docTemplate, viewClass, documentName, &itemName);
}

// Fills name in either case: the factor's own name, or the viewer's text for all items. False
// covers both a value that is no factor and a factor without an item, so a caller that only needs
// a name can ignore the result.
bool AutoFactorName(const Variant& value, std::wstring& name) {
  const auto* factor = AutoCast<CAutoFactor>(value);
  if (factor && factor->GetItem()) {
    name = factor->GetItem()->GetName();
    return true;
  }
  name = mvviewer::LoadViewerString(kStringAllItems);
  return false;
}

AutoRef AutoMakeGraphView(mvshell::CEnvironment& env, const Variant& options, bool full,
                          winkit::DocTemplate& docTemplate, const winkit::RuntimeClass& viewClass,
                          const std::string& documentName, CDomainElement* element) {
  winkit::View* view = nullptr;
  mvshell::CMrvDocument* document = AutoOpenView(env, docTemplate, viewClass, view, documentName);
  std::wstring text;
  GetVariantString(options, text);
  if (!document) return nullptr;
  if (element) {
    // The element's owner decides the document kind; an owner that is missing or is no workspace
    // counts as class. The kind is set before the element is announced, so the document already
    // has it when the notification arrives.
    const auto* workspace = dynamic_cast<const CWorkSpace*>(element->GetOwner());
    document->SetKind(workspace && workspace->GetKind() == kWorkspaceKindFunction
                          ? mvshell::kDocumentKindFunction
                          : mvshell::kDocumentKindClass);
    mvshell::NotifyObjectChanged(env, element, document);
  }
  auto* graph = dynamic_cast<mvshell::CCallGraphView*>(view);
  if (graph) {
    // Each setting gets a value before the options are compared, so nothing depends on how the
    // view starts. "names" shows names without coverage, "DYNAMIC" keeps node numbers and adds
    // coverage, and other text leaves plain node numbers.
    graph->SetFullGraph(full);
    graph->SetShowCoverage(false);
    graph->SetShowPPPNumbers(false);
    graph->SetLabelMode(mvshell::kLabelNodeNumbers);
    if (mvshell::SameIgnoringCase(text, L"names")) graph->SetLabelMode(mvshell::kLabelNames);
    if (mvshell::SameIgnoringCase(text, L"dynamic")) graph->SetShowCoverage(true);
    graph->update();
  }
  // A view of another class leaves graph null, which gives a null result here while the document
  // is still closed below.
  AutoRef made = AutoGraphFromView(env, graph);
  AutoCloseDocument(env, *document);
  return made;
}

// Null means that there is no current project or that the expression rejects the text. Empty text
// is valid and gives a request without an expression. A kind other than function is built as a
// class request.
std::unique_ptr<CRequest> ParseSelectionRequest(mvshell::CEnvironment& env,
                                                const std::wstring& text, int kind) {
  CEnvProject* project = env.GetCurrentProject();
  if (!project) return nullptr;
  std::unique_ptr<CComponentRequest> request;
  std::unique_ptr<CExpression> expression;
  const CViewerQualityModel* model = project->GetQualityModel();
  if (kind == kWorkspaceKindFunction) {
    request = std::make_unique<CFunctionRequest>();
    expression = std::make_unique<CFunctionExpression>(model);
  } else {
    request = std::make_unique<CClassRequest>();
    expression = std::make_unique<CClassExpression>(model);
  }
  if (!text.empty()) {
    if (!expression->SetText(text)) return nullptr;
    request->SetExpression(expression.release());
  }
  auto all = std::make_unique<CPattern>();
  if (all->SetText(L"*")) request->SetPattern(all.release());
  return request;
}

}  // namespace mvauto
