// What the widget tests share: the bench workbench (EnterEnv/LeaveEnv, components), a Tcl
// environment of their own, a page window with a container on it, and a Tcl server whose
// objects have models, so that model handles resolve.
#pragma once

#include <gtest/gtest.h>
#include <tcl.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "benchhost/workbench.h"
#include "hostcommon/component.h"
#include "hostcommon/models.h"
#include "mvplugin/tclexec.h"
#include "mvplugin/tclwidgets.h"

namespace mrvwidgets::test {

// An interpreter of the test's own, known to the workbench as an environment.
class TestEnv : public IStdTclEnv {
 public:
  TestEnv();
  ~TestEnv() override;
  // Counted, never deleted through a release: the test owns it.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_count; }
  unsigned long Release() override { return --m_count; }
  IStdTclEnv* GetParentEnv() override { return nullptr; }
  Tcl_Interp* GetInterp() override { return m_interp; }
  // Evaluates and answers the string result (a failure as "error: <message>").
  std::string Eval(const std::string& script);

 private:
  Tcl_Interp* m_interp;
  unsigned long m_count = 0;
};

// A page: its window is the widgets' parent.
class TestPage : public CScriptContainer {
 public:
  TestPage(IStdTclEnv* env, std::string ns);
  QWidget* GetParentWnd() override { return m_window.get(); }
  std::unique_ptr<QWidget>& Window() { return m_window; }

 private:
  std::unique_ptr<QWidget> m_window;
};

// A model of the fixture's Tcl package: a name, an image index, the package's Tcl kind.
class TestModel : public TsoModel {
 public:
  TestModel(std::wstring name, int image, IStdTclServer* server);
  int GetName(wchar_t* buffer, int size) const override;
  std::wstring GetName() const override { return m_name; }
  int GetImage() const override { return m_image; }
  IStdTclServer* GetTclServer() override { return m_pServer; }
  int GetTclRtti() const override { return 1; }

 private:
  std::wstring m_name;
  int m_image;
  IStdTclServer* m_pServer;
};

// The fixture's Tcl package: objects are the models themselves.
class TestServer : public TsoComponent<IStdTclServer> {
 public:
  TestServer() : TsoComponent(nullptr, IID_IStdTclServer, "WIDGET FIXTURE TCL") {}
  void SetTclContext(int context) override { m_context = context; }
  void GetApplications(IStdTclCollector*) override {}
  IStdModel* GetModel(void* object, int kind) override;
  void InitInterp(IStdTclEnv*) override {}
  const TclContext* GetTclInfo() override;
  int GetTclContext() override { return m_context; }
  void* GetTclRoot() override { return nullptr; }
  // The handle scripts know the model by.
  std::string HandleOf(TestModel* model) const;

 private:
  int m_context = -1;
};

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest();
  ~WidgetTest() override;

  // A widget of the kind made on the page as the widget commands make it.
  template <class W, class... A>
  W* Make(A&&... args) {
    auto widget = std::make_unique<W>(&env, std::forward<A>(args)...);
    widget->Create(page->TakeControlId(), page->GetParentWnd(), env.GetInterp(), 0, nullptr);
    return static_cast<W*>(page->AddWidget(std::move(widget)));
  }

  TestEnv env;  // outlives the workbench, which holds a reference
  benchhost::CWorkbench bench;
  TestServer* server;
  std::unique_ptr<TestPage> page;
};

}  // namespace mrvwidgets::test
