// Component documents beside workspace documents in a viewer session: the subject and kind they
// take, the title, the current element they follow or keep while frozen, the relative graphs
// they build, saving disabled, and the reception switch of their window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_context.h"
#include "mvviewer/workspace.h"
#include "mvviews/app_document.h"
#include "mvviews/component_document.h"
#include "mvviews/kiviat_views.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "related_session.h"

namespace mvshell_test {
namespace {

using namespace mvshell;
using mvviews::CComponentDocument;
using mvviews::CDomainDocument;
using mvviews::CRelatifDocument;

// A view with a context that writes down the notifications it is given.
class ProbeView : public winkit::View, public CViewContext {
  WINKIT_DECLARE_DYNAMIC(ProbeView)
 public:
  // The handler captures the id by value, since the loop variable is gone when it runs. Ids are
  // appended on arrival, so heard keeps both the order and any repeats, and a test can tell one
  // notification from two.
  ProbeView() {
    for (const uint32_t id : {kNotifyCurrentElement, kNotifyModified, kNotifyContentsChanged})
      OnCommand(id, [this, id](winkit::Command&) { heard.push_back(id); });
  }
  void OnDraw(winkit::DC&) override {}
  // Both bases have to agree on one document. The cast yields null when the view has no document
  // or one of another type.
  CMrvDocument* GetDocument() const override {
    return dynamic_cast<CMrvDocument*>(winkit::View::GetDocument());
  }
  std::vector<uint32_t> heard;
};
// Dynamic creation is what lets a template build the probe from its kClass alone.
WINKIT_IMPLEMENT_DYNCREATE(ProbeView, winkit::View)

// A session with a project of its own holding the workspaces (related_session.h); the
// component templates make their documents with a probe view.
class ComponentDocuments : public RelatedSession {
 protected:
  // The base has to run first, because the templates are reached through the app_ it prepares.
  void SetUp() override {
    RelatedSession::SetUp();
    const std::pair<int, const winkit::RuntimeClass*> rows[] = {
        {kTemplateRelativeCall, &mvviews::CRelatifCallDocument::kClass},
        {kTemplateRelativeUse, &mvviews::CRelatifUseDocument::kClass},
        {kTemplateSource, &mvviews::CSourceDocument::kClass},
        {kTemplateCoverage, &mvviews::CCoverageDocument::kClass},
        {kTemplateMetricKiviat, &mvviews::CMetKiviatDocument::kClass},
        {kTemplateCriteriaKiviat, &mvviews::CCritKiviatDocument::kClass}};
    // Templates are changed before a test opens its first document. A test that needs another view
    // class overwrites viewClass again before it calls Open.
    for (const auto& [row, documentClass] : rows) {
      app_->GetTemplate(row)->documentClass = documentClass;
      app_->GetTemplate(row)->viewClass = &ProbeView::kClass;
    }
  }
  // Opens a window on the workspace and makes it the session's current document, which is where
  // component documents opened afterwards find their subject.
  CDomainDocument* OpenWorkspace(CWorkSpace& workspace) {
    // No path is given to the template below, so the workspace has to be handed over through the
    // environment beforehand.
    env->SetCurrentWorkspace(&workspace);
    const int row = workspace.GetKind() == kWorkspaceKindFunction ? kTemplateFunctionWorkspace
                                                                  : kTemplateClassWorkspace;
    auto* opened = dynamic_cast<CDomainDocument*>(
        app_->GetTemplate(row)->OpenDocumentFile(std::nullopt, true));
    env->SetCurrentDocument(opened);
    return opened;
  }
  // Opens a component document with the fixed component path. The result is null when the template
  // made no document or one that is not a D.
  template <class D = CComponentDocument>
  D* Open(int row) {
    return dynamic_cast<D*>(app_->GetTemplate(row)->OpenDocumentFile(
        std::string(mvviews::kComponentDocumentPath), true));
  }
  // Takes the first view without checking it, so it fits documents made with the probe view and
  // not those whose template was given another view class.
  static ProbeView& View(CComponentDocument& document) {
    return *dynamic_cast<ProbeView*>(document.Views().front());
  }
  // Turns the relative graph into a line of names that can be compared. Sorting makes the result
  // independent of the order the builder iterates in: nodes b, c, a give "a b c". A node without
  // an element shows as "?", and an empty graph gives an empty string.
  static std::string Graph(CRelatifDocument& document) {
    std::vector<std::string> names;
    // The iterator is handed out as a new object and the caller owns it, hence the unique_ptr.
    std::unique_ptr<CIterator<CCallNode*>> nodes(document.GetGraphBuilder().NewViewNodeIterator());
    while (nodes->HasNext()) {
      const CDomainElement* element = nodes->Next()->GetElement();
      names.push_back(element ? Narrow(element->GetName()) : "?");
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
  }
};

TEST_F(ComponentDocuments, WithoutACurrentWorkspaceDocumentTheSubjectIsBad) {
  for (const int row : {kTemplateRelativeCall, kTemplateSource, kTemplateCoverage,
                        kTemplateMetricKiviat, kTemplateCriteriaKiviat}) {
    CComponentDocument* document = Open(row);
    ASSERT_NE(document, nullptr) << row;
    // A missing workspace does not stop the document from being made. It opens with a placeholder
    // subject, an empty title and the class kind.
    EXPECT_EQ(document->GetSubjectName(), "BAD");
    EXPECT_EQ(document->GetTitleText(), "");
    EXPECT_EQ(document->GetKind(), kDocumentKindClass);
    EXPECT_EQ(document->GetWorkspace(), nullptr);
    EXPECT_EQ(document->GetPathName(), "compdoc");
  }
  EXPECT_EQ(Graph(*Open<CRelatifDocument>(kTemplateRelativeCall)), "");
}

// Kind and model kind follow the element's workspace, also when another workspace's element is
// attached later.
TEST_F(ComponentDocuments, KindFollowsTheWorkspaceOfTheElement) {
  CWorkSpace* functions = Functions();
  CWorkSpace* classes = Classes();
  struct Case {
    CWorkSpace* opened;
    CWorkSpace* attached;
    const char* attachedName;
    int kind;
    int modelKind;
    int kindAfter;
  };
  // The two cases mirror each other. The first opens on functions with kind 1 and moves to kind 2
  // once the class L is attached; the second goes from 2 to 1 with the function c.
  for (const Case& c :
       {Case{functions, classes, "L", 1, 4, 2}, Case{classes, functions, "c", 2, 2, 1}}) {
    OpenWorkspace(*c.opened);
    CComponentDocument* document = Open(kTemplateSource);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetKind(), c.kind);
    EXPECT_EQ(document->GetModelKind(), c.modelKind);
    EXPECT_EQ(document->GetWorkspace(), c.opened);
    // No element was made current, so these are the elements the two workspaces start with.
    EXPECT_EQ(document->GetTitleText(), c.opened == functions ? "a" : "K");
    // The element is attached directly, without opening its workspace, so the new kind can come
    // from nothing but the element.
    document->AttachSubject(E(*c.attached, c.attachedName));
    EXPECT_EQ(document->GetKind(), c.kindAfter);
    EXPECT_EQ(document->GetWorkspace(), c.attached);
    EXPECT_EQ(document->GetTitleText(), c.attachedName);
  }
}

TEST_F(ComponentDocuments, AttachingGivesEveryViewTheSessionsFactorOfTheKind) {
  CWorkSpace* functions = Functions();
  OpenWorkspace(*functions);
  // This has to be a reference: the name assigned further down must change the session's own item,
  // not a copy of it.
  CCurrentItem& item = env->CurrentItem(kDocumentKindFunction);
  item.kind = CCurrentItem::kFactor;
  item.name = L"Maintainability";
  CComponentDocument* document = Open(kTemplateCoverage);
  EXPECT_EQ(View(*document).GetCurrentItem(), L"Maintainability");
  // The name changes between opening and attaching, so the second expectation can hold only if
  // attaching reads the session's factor afresh. A factor kept from the opening would still read
  // Maintainability.
  item.name = L"Testability";
  document->AttachSubject(E(*functions, "d"));
  EXPECT_EQ(View(*document).GetCurrentItem(), L"Testability");
}

TEST_F(ComponentDocuments, TheOwnElementReachesNoViewAnotherOneIsAttached) {
  CWorkSpace* functions = Functions();
  CDomainDocument* workspace = OpenWorkspace(*functions);
  CComponentDocument* document = Open(kTemplateSource);
  ProbeView& view = View(*document);
  // The document already shows a, so making it current again changes nothing and the view hears
  // nothing.
  MakeCurrent(*workspace, E(*functions, "a"));
  EXPECT_TRUE(view.heard.empty());
  MakeCurrent(*workspace, E(*functions, "c"));
  // Comparing the whole list also rules out a second notification for the same change.
  EXPECT_EQ(view.heard, std::vector<uint32_t>{kNotifyCurrentElement});
  EXPECT_EQ(document->GetTitleText(), "c");
  // An element that is gone empties the document.
  MakeCurrent(*workspace, nullptr);
  EXPECT_EQ(document->GetTitleText(), "");
  EXPECT_EQ(document->GetCurrentElement(), nullptr);
}

// With reception off, a plain 33003 from the workspace window does not arrive, and the one
// derived from a workspace modification keeps the subject; relative documents keep theirs on a
// modification and build their graph again.
TEST_F(ComponentDocuments, FrozenDocumentsKeepTheirSubjectThroughAModification) {
  CWorkSpace* functions = Functions();
  CDomainDocument* workspace = OpenWorkspace(*functions);
  // Making b current before the two opens gives both documents the same starting subject.
  MakeCurrent(*workspace, E(*functions, "b"));
  CComponentDocument* source = Open(kTemplateSource);
  auto* relative = Open<CRelatifDocument>(kTemplateRelativeCall);
  ASSERT_NE(relative, nullptr);
  EXPECT_EQ(Graph(*relative), "a b c d e");
  // Just the source document is frozen at first. The move to d then shows both behaviours side by
  // side: the source stays on b while the relative document follows.
  source->SetNoReception(1);
  MakeCurrent(*workspace, E(*functions, "d"));
  EXPECT_EQ(source->GetTitleText(), "b");
  EXPECT_EQ(relative->GetTitleText(), "d");
  // Brings the relative document back to b before it is frozen too, so both hold b when the
  // modification arrives.
  MakeCurrent(*workspace, E(*functions, "b"));

  relative->SetNoReception(1);
  // The element is looked up while it still exists. Its removal is what later makes the old graph
  // and the new one differ.
  std::vector<CDomainElement*> gone{E(*functions, "e")};
  CVectorIterator<CDomainElement*> doomed(gone);
  functions->DeleteElements(doomed);
  // What the views heard while the subjects moved about is dropped, so the lists at the end hold
  // the effect of the modification alone.
  View(*source).heard.clear();
  View(*relative).heard.clear();
  // The modification names c, which neither document shows. A document that wrongly took it as its
  // subject would have the title c instead of b.
  env->SendWith(kNotifyModified, workspace, E(*functions, "c"), nullptr);
  EXPECT_EQ(source->GetTitleText(), "b");
  EXPECT_EQ(relative->GetTitleText(), "b");
  // The missing e proves that the graph was built again, although the subject stayed the same.
  EXPECT_EQ(Graph(*relative), "a b c d");
  // The modification itself does not reach the relative document's views; the frozen source
  // document's views see it, but not the derived current element.
  EXPECT_EQ(View(*relative).heard, std::vector<uint32_t>{kNotifyCurrentElement});
  EXPECT_EQ(View(*source).heard, (std::vector<uint32_t>{kNotifyModified}));
}

TEST_F(ComponentDocuments, RelativeGraphsFollowTheDocumentsLinks) {
  CWorkSpace* functions = Functions();
  CWorkSpace* classes = Classes();
  CDomainDocument* classDocument = OpenWorkspace(*classes);
  auto* uses = Open<CRelatifDocument>(kTemplateRelativeUse);
  auto* inheritance = Open<CRelatifDocument>(kTemplateRelativeCall);
  ASSERT_NE(uses, nullptr);
  ASSERT_NE(inheritance, nullptr);
  // Both documents start from K, so the difference between L and M comes from the kind of link and
  // not from the subject.
  EXPECT_EQ(Graph(*uses), "K L");
  EXPECT_EQ(Graph(*inheritance), "K M");

  // A member of a group has no graph; a group at the top level has one like a component.
  CDomainDocument* functionDocument = OpenWorkspace(*functions);
  // From here on c and d are members of the group and no longer stand at the top level.
  CDomainElement* group = model.GroupOf(*functions, {E(*functions, "c"), E(*functions, "d")});
  ASSERT_NE(group, nullptr);
  auto* calls = Open<CRelatifDocument>(kTemplateRelativeCall);
  MakeCurrent(*functionDocument, E(*functions, "c"));
  // The subject is checked before the graph, so the empty graph cannot be put down to a document
  // that failed to follow.
  EXPECT_EQ(calls->GetCurrentElement(), E(*functions, "c"));
  EXPECT_EQ(Graph(*calls), "");
  MakeCurrent(*functionDocument, group);
  EXPECT_NE(Graph(*calls), "");
  // Group names are not fixed in this test, so the name is searched for instead of comparing the
  // whole text.
  EXPECT_NE(Graph(*calls).find(Narrow(group->GetName())), std::string::npos);
  (void)classDocument;
}

TEST_F(ComponentDocuments, SaveAndSaveAsAreDisabled) {
  OpenWorkspace(*Functions());
  for (const int row : {kTemplateRelativeCall, kTemplateRelativeUse, kTemplateSource,
                        kTemplateCoverage, kTemplateMetricKiviat, kTemplateCriteriaKiviat}) {
    CComponentDocument* document = Open(row);
    for (const uint32_t id : {mvviews::kCmdFileSave, mvviews::kCmdFileSaveAs}) {
      winkit::CmdUI ui(id);
      // The item is enabled beforehand, so a false afterwards can come only from the routed update
      // and not from the state the item began with.
      ui.Enable(true);
      document->RouteUpdate(ui);
      EXPECT_FALSE(ui.State().enabled) << row << " " << id;
    }
  }
}

// The Kiviat documents show their element in the component Kiviat views.
TEST_F(ComponentDocuments, KiviatDocumentsHoldTheComponentKiviatViews) {
  CWorkSpace* functions = Functions();
  CDomainDocument* workspace = OpenWorkspace(*functions);
  const std::pair<int, const winkit::RuntimeClass*> rows[] = {
      {kTemplateMetricKiviat, &mvviews::CCompMetricKiviatView::kClass},
      {kTemplateCriteriaKiviat, &mvviews::CCompCritKiviatView::kClass}};
  for (const auto& [row, viewClass] : rows) {
    // This replaces the probe view from SetUp, so the View helper does not work on these
    // documents.
    app_->GetTemplate(row)->viewClass = viewClass;
    CComponentDocument* document = Open(row);
    ASSERT_NE(document, nullptr) << row;
    ASSERT_EQ(document->Views().size(), 1U);
    EXPECT_TRUE(document->Views().front()->IsKindOf(*viewClass));
    EXPECT_EQ(document->GetTitleText(), "a");
    MakeCurrent(*workspace, E(*functions, "b"));
    EXPECT_EQ(document->GetTitleText(), "b");
    // The current element is put back because the next round's document opens on it and is
    // expected to start with a.
    MakeCurrent(*workspace, E(*functions, "a"));
  }
}

// The window's reception switch: a frozen metric Kiviat window gives way to a receiving one of
// its class and kind.
TEST_F(ComponentDocuments, AFrozenWindowClosesInFavourOfAReceivingOne) {
  auto* main = dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
  // The main frame has to be loaded and created before child windows can be activated in it.
  main->LoadFrame(22);
  ASSERT_TRUE(main->OnCreate());
  OpenWorkspace(*Functions());
  // Both windows start out receiving. The first stays that way and is the one the frozen window
  // can give way to.
  CComponentDocument* receiving = Open(kTemplateMetricKiviat);
  CComponentDocument* frozen = Open(kTemplateMetricKiviat);
  auto* frame = dynamic_cast<CMrvChildFrame*>(frozen->Frames().front());
  ASSERT_NE(frame, nullptr);
  main->MDIActivate(*frame);
  winkit::Command toggle(CMrvChildFrame::kCommandReception);
  // The first toggle only freezes the window, which stays open with its document.
  frame->RouteCommand(toggle);
  EXPECT_EQ(frozen->GetNoReception(), 1);
  // The id is taken while the document exists. The second toggle destroys it, so asking through
  // the pointer would be invalid, while looking up the id just gives null.
  const winkit::ObjectTable::Id frozenId = frozen->Id();
  winkit::Command again(CMrvChildFrame::kCommandReception);
  frame->RouteCommand(again);
  EXPECT_EQ(app_->Objects().FindAs<winkit::Document>(frozenId), nullptr);
  // The other window is not touched by the toggles and goes on receiving.
  EXPECT_EQ(receiving->GetNoReception(), 0);
}

// An application window's reception stays on: checked and disabled.
TEST_F(ComponentDocuments, AnApplicationWindowsReceptionIsCheckedAndDisabled) {
  auto* main = dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
  main->LoadFrame(22);
  ASSERT_TRUE(main->OnCreate());
  CViewerDocTemplate* application = app_->GetTemplate(kTemplateApplication);
  // SetUp does not cover the application template, so its classes are set here before the open.
  application->documentClass = &mvviews::CAppDocument::kClass;
  application->viewClass = &ProbeView::kClass;
  winkit::Document* document =
      application->OpenDocumentFile(std::string(mvviews::kComponentDocumentPath), true);
  ASSERT_NE(document, nullptr);
  auto* frame = dynamic_cast<CMrvChildFrame*>(document->Frames().front());
  ASSERT_NE(frame, nullptr);
  main->MDIActivate(*frame);
  winkit::CmdUI ui(CMrvChildFrame::kCommandReception);
  frame->RouteUpdate(ui);
  EXPECT_EQ(ui.State().check, 1);
  EXPECT_FALSE(ui.State().enabled);
}

}  // namespace
}  // namespace mvshell_test
