// The dialog tests' bench workbench with the extension (one for the program) and a scripted
// DialogDriver per test: a question nobody expected fails the test.
#pragma once

#include <gtest/gtest.h>
#include <tcl.h>

#include <string>

#include "../fixture/benchproject.h"
#include "winkit/dialog_driver.h"

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    bench().SetDialogDriver(&dialogs);
    bench().TakeEvents();
  }
  ~DialogTest() override {
    EXPECT_TRUE(dialogs.Finished()) << "answers left";
    bench().SetDialogDriver(nullptr);
    while (IStdModels* projects = bench().GetProjects()) {
      if (projects->GetCount() == 0) break;
      bench().CloseProject(static_cast<PrjProjectModel*>(projects->Item(0)));
    }
  }
  static benchhost::CWorkbench& bench() { return *BenchWorkbench(); }

  winkit::ScriptedDialogDriver dialogs{[](const std::string& what) { ADD_FAILURE() << what; }};
};
