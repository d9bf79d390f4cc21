/*
 * Brings Qt up for the program and holds what a session shares: the document templates, the main
 * frame, the strings and the command handlers. QtProgram settles the arguments before it makes the
 * QApplication, and EnableIdleProcessing needs that to have happened. A command or state query
 * enters at the main frame, or at the application while there is no frame. Before the event loop
 * sleeps, OnIdle has the frame refresh its bars, which ask for their states through QueryState.
 */
#include "winkit/app.h"

#include <QAbstractEventDispatcher>

#include <cstdlib>
#include <cstring>

#include "winkit/frame.h"
#include "winkit/resource.h"

namespace winkit {

namespace {
constexpr uint32_t kIdAppExit = 57665;
}  // namespace

WINKIT_IMPLEMENT_DYNAMIC(Application, CommandTarget)

void Beep(int, int) { QApplication::beep(); }

// An empty value counts as unset, so DISPLAY="" alone does not keep a program on screen.
bool NeedsOffscreen(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
  auto unset = [](const char* v) { return !v || !*v; };
  return unset(qpaPlatform) && unset(display) && unset(waylandDisplay);
}

QtProgram::QtProgram(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) args_.emplace_back(argv[i]);
  if (args_.empty()) args_.emplace_back("winkit");
  offscreen_ = NeedsOffscreen(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                              std::getenv("WAYLAND_DISPLAY"));
  if (offscreen_) {
    // The list holds at least a program name by now, so position 1 exists and both words land
    // ahead of the user's own arguments.
    args_.insert(args_.begin() + 1, "-platform");
    args_.insert(args_.begin() + 2, "offscreen");
  }
  // Pointers are taken after the last insertion, since growing the list would move the strings.
  // QApplication keeps using argc_ and argv_, so they are members that live as long as it does.
  for (std::string& a : args_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  argc_ = static_cast<int>(args_.size());
  app_ = std::make_unique<QApplication>(argc_, argv_.data());
}

QtProgram::~QtProgram() = default;

Application::Application(std::string title, DialogDriver& dialogs, Profile& profile,
                         const QtFonts& fonts, const FontMetrics& metrics)
    : title_(std::move(title)),
      dialogs_(dialogs),
      profile_(profile),
      fonts_(fonts),
      metrics_(metrics) {
  // Menus and keys the program does not add come from the loaded resource libraries.
  menus_.UseRegistry(&ResourceRegistry::Process());
  // File > Exit closes the main window as its close box does, asking to save first.
  OnCommand(kIdAppExit, [this](Command&) {
    if (mainFrame_) mainFrame_->close();
  });
}

Application::~Application() {
  QObject::disconnect(idle_);
  // Views outlive nothing: they are told their documents are gone before the frames go.
  for (Document* doc : AllDocuments())
    for (View* v : std::vector<View*>(doc->Views())) {
      // The loop goes on using the document after a view is removed, so it must not delete itself
      // with its last view; templates_.clear() comes later. The view list is copied because
      // RemoveView may change it.
      doc->autoDelete = false;
      doc->RemoveView(v);
    }
  mainFrame_.reset();
  templates_.clear();
}

DocTemplate& Application::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
  templates_.push_back(std::move(docTemplate));
  return *templates_.back();
}

std::vector<Document*> Application::AllDocuments() const {
  std::vector<Document*> docs;
  for (const auto& t : templates_)
    for (const auto& d : t->Documents()) docs.push_back(d.get());
  return docs;
}

void Application::SetMainFrame(std::unique_ptr<MdiFrame> frame) { mainFrame_ = std::move(frame); }

std::string Application::LoadString(uint32_t id) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? std::string() : it->second;
}

bool Application::SendCommand(uint32_t id, std::unique_ptr<CommandRecord> record,
                              std::vector<std::string>* trace) {
  Command command(id, std::move(record));
  command.trace = trace;
  return mainFrame_ ? mainFrame_->RouteCommand(command) : RouteCommand(command);
}

CommandState Application::QueryState(uint32_t id) {
  return mainFrame_ ? QueryCommandState(*mainFrame_, id) : QueryCommandState(*this, id);
}

void Application::OnIdle() {
  if (mainFrame_) mainFrame_->UpdateControlBars();
}

void Application::EnableIdleProcessing() {
  // A second call finds the live connection and does nothing. Without a dispatcher, idle_ stays
  // unset and a later call can still connect.
  if (idle_) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  idle_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                           [this] { OnIdle(); });
}

bool Application::SaveAllModified() {
  // The first refusal ends the loop; documents saved before it stay saved.
  for (Document* doc : AllDocuments())
    if (!doc->SaveModified()) return false;
  return true;
}

void Application::CloseAllDocuments() {
  // AllDocuments gives a separate list, so a document leaving its template as it closes does not
  // disturb the loop.
  for (Document* doc : AllDocuments()) {
    doc->autoDelete = true;
    doc->OnCloseDocument();
  }
}

bool Application::RouteCommand(Command& command) {
  if (HandleOwnCommand(command)) return true;
  for (CommandTarget* t : extraTargets_)
    if (t->RouteCommand(command)) return true;
  return false;
}

bool Application::RouteUpdate(CmdUI& ui) {
  if (HandleOwnUpdate(ui)) return true;
  for (CommandTarget* t : extraTargets_)
    if (t->RouteUpdate(ui)) return true;
  return false;
}

}  // namespace winkit
