/*
 * Builds the application the view tests run in, with settings kept in a scratch directory, and
 * takes it down again. The constructor registers the view classes and templates, installs Host as
 * main frame and opens the project; OpenView then finds a template by its resource number and
 * shows a document in a child frame. Source and Function add objects to that project for the views
 * to show.
 */
#include "views_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>

#include "cover/child_frame.h"
#include "cover/decision_view.h"
#include "cover/helpers.h"
#include "cover/source_view.h"
#include "nubbase/format.h"

namespace cover_views_test {

int Host::BroadcastKvtMsg(int kind, CKvtMsg& message) {
  // Noted before delivery, so a broadcast that a view sends in answer is listed after the one that
  // caused it.
  sent.push_back({kind, message.objects});
  for (CKvtReceiver* view : RegisteredViews()) view->ReceiveKvtMsg(kind, message);
  return 0;
}

std::string Host::GetProgramPath() const {
  return (std::filesystem::path(MRV_SOURCE_DIR) / "install" / "bin" / "mvcover").string();
}

ViewsTest::ViewsTest()
    : dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
      store_("", scratch_ / "user.ini"),
      profile_(store_) {
  app_ = std::make_unique<winkit::Application>("Coverwise", dialogs_, profile_, fonts_, metrics_);
  for (const winkit::RuntimeClass* c :
       {&CSourceDocument::kClass, &CSourceView::kClass, &CChildFrame::kClass,
        &CDecisionDocument::kClass, &CDecisionView::kClass, &CMcdcView::kClass})
    app_->Classes().Add(*c);
  app_->AddDocTemplate(std::make_unique<winkit::DocTemplate>(
      *app_, kSourceTemplate, "\nSource File (.*)", CSourceDocument::kClass, CChildFrame::kClass,
      CSourceView::kClass));
  app_->AddDocTemplate(std::make_unique<winkit::DocTemplate>(
      *app_, kDecisionTemplate, "\nDecision File (.dec)", CDecisionDocument::kClass,
      CChildFrame::kClass, CDecisionView::kClass));
  auto host = std::make_unique<Host>(*app_);
  // Taken before the move empties the pointer. The application owns the host, so host_ is valid
  // only until app_ is reset.
  host_ = host.get();
  app_->SetMainFrame(std::move(host));
  host_->resize(800, 600);
  project_.projectDirectory = SPathName(nub::FromUtf8(scratch_.Path().string() + "/"));
  host_->project = &project_;
  SetOpenProject(&project_);
}

ViewsTest::~ViewsTest() {
  // The windows go first, while the project is still open. The global pointer is cleared before
  // project_ dies, and the dialog check comes last to catch questions asked during closing.
  app_.reset();
  SetOpenProject(nullptr);
  Pump();
  EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
}

void ViewsTest::Pump() {
  // processEvents does not carry out pending deleteLater calls, so they are sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

CMvSourceFile* ViewsTest::Source(const std::string& name) {
  auto* file = new CMvSourceFile(SPathName(nub::FromUtf8(name)), 0, u"", 0);
  project_.LinkSourceFile(file);
  return file;
}

CMvFunction* ViewsTest::Function(const char16_t* name, int line, CMvSourceFile* file) {
  auto* f = new CMvFunction(u"function", line, -1, -1, name, 0, u"", u"", 0, u"");
  f->LinkProject(&project_);
  // Without a file the function belongs to the project but has no source.
  if (file) f->LinkSourceFile(file);
  return f;
}

winkit::View* ViewsTest::OpenView(uint32_t resource, const std::string& path) {
  winkit::DocTemplate* found = nullptr;
  for (const auto& t : app_->Templates())
    if (t->ResourceId() == resource) found = t.get();
  // EXPECT is used because ASSERT needs a function returning void; a failure ends in the null
  // return below.
  EXPECT_NE(found, nullptr);
  winkit::Document* document = found ? found->OpenDocumentFile(path) : nullptr;
  EXPECT_NE(document, nullptr);
  if (!document) return nullptr;
  winkit::View* view = document->Views().front();
  winkit::ChildFrame* frame = view->GetParentFrame();
  // A fixed size, shown and pumped before returning, lets tests rely on scroll positions.
  frame->resize(400, 200);
  frame->show();
  Pump();
  return view;
}

}  // namespace cover_views_test
