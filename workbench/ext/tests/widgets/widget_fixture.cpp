/*
 * Builds the small host that the widget tests run in: an interpreter, a page window and a
 * one-class Tcl package, joined to the workbench in the WidgetTest constructor. Kind 1 ties the
 * package together: it is the index of Thing in kClasses, the only kind GetModel accepts and the
 * one HandleOf asks for. Handles also depend on the context number last passed to SetTclContext.
 */
#include "widget_fixture.h"

#include "tclbridge/tclbridge.h"
#include "winkit/test_env.h"

namespace mrvwidgets::test {

[[maybe_unused]] winkit::test::WidgetEnv* const kQt =
    winkit::test::WidgetEnv::Register("mvplugin_widget_tests");

namespace {

const TclClass kClasses[] = {{}, {"Thing", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 1, 0}};
const TclContext kContext = {"widgetfixture", kClasses, 0, 2, 1, nullptr, nullptr, nullptr};

}  // namespace

TestEnv::TestEnv() : m_interp(Tcl_CreateInterp()) { TclApiInit(m_interp); }

TestEnv::~TestEnv() { Tcl_DeleteInterp(m_interp); }

HRESULT TestEnv::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IStdTclEnv) return HostAnswer(this, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

std::string TestEnv::Eval(const std::string& script) {
  const int code = Tcl_Eval(m_interp, script.c_str());
  const std::string result = Tcl_GetStringResult(m_interp);
  return code == TCL_OK ? result : "error: " + result;
}

TestPage::TestPage(IStdTclEnv* env, std::string ns)
    : CScriptContainer(env, std::move(ns)), m_window(std::make_unique<QWidget>()) {
  m_window->resize(400, 300);
}

TestModel::TestModel(std::wstring name, int image, IStdTclServer* server)
    : m_name(std::move(name)), m_image(image), m_pServer(server) {
  LinkWrappedObject(this);
}

int TestModel::GetName(wchar_t* buffer, int size) const {
  return TsoCopyName(m_name, buffer, size);
}

IStdModel* TestServer::GetModel(void* object, int kind) {
  // The kind is checked before the cast because a void pointer carries no type; any other kind
  // answers null.
  return kind == 1 ? static_cast<TestModel*>(object) : nullptr;
}

const TclContext* TestServer::GetTclInfo() { return &kContext; }

std::string TestServer::HandleOf(TestModel* model) const {
  return TclApiGetAbsoluteId(model, 1, m_context);
}

WidgetTest::WidgetTest() : bench(MRV_INSTALL_DIR), server(new TestServer) {
  bench.AddComponent(server);
  bench.AddEnv(&env);
  page = std::make_unique<TestPage>(&env, "page");
}

// The widgets have to go while the interpreter and the workbench are still there.
WidgetTest::~WidgetTest() { page.reset(); }

}  // namespace mrvwidgets::test
