// The selection dialog of "Select from properties": its lists, its OK and the request it builds,
// through the controller's command in the bench workbench.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "../fixture/tclvars.h"
#include "dialog_fixture.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/category.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/selectfc.h"
#include "mvplugin/tclglue.h"
#include "mvplugin/wrappers.h"

namespace {

// A project with the shipped quality model (function criteria and a function factor), to which
// the tests add objects of the other scopes.
class SelectFC : public DialogTest {
 protected:
  // The results file is written first because the project's file list names it. The closing
  // ScriptCalls drops what opening the project may have recorded, so a test that expects an empty
  // list sees only its own calls.
  void SetUp() override {
    dir_.Write("q.ref", mrv::test::ReadFile(std::string(MRV_INSTALL_DIR) + "/ref/default.ref"));
    std::string error;
    ASSERT_TRUE(bench().OpenProject(WriteBenchProject(dir_, "quality",
                                                      {{"MRV:STATE", {"ok"}},
                                                       {"MRV:STATE_audit", {"ok"}},
                                                       {"MRV:MODULES", {"audit"}},
                                                       {"MRV:LANGUAGE", {"c"}},
                                                       {"MRV:DATA_DIR", {"."}}},
                                                      {"q.ref"}),
                                    error))
        << error;
    MrvDataModel* model = MrvDataModel::GetDataModel(bench().GetActiveProject());
    ASSERT_NE(model, nullptr);
    // The lists under test come from this model, so a project that opens without one stops the
    // test here instead of failing later in a dialog.
    quality_ = model->GetApiRoot()->GetDefaultProject()->GetQualityModel();
    ASSERT_NE(quality_, nullptr);
    ScriptCalls();
  }
  // Makes an object of one scope and links it to the project's model, so the next dialog can list
  // it. The text u"LOW" in categories becomes one category of that name; an empty vector gives an
  // object without categories, which the test of OK uses. Call it after SetUp, because it needs
  // quality_.
  template <class T>
  T* Add(const char16_t* name, std::vector<const char16_t*> categories) {
    auto* object = new T(name, u"", -1);
    object->LinkQualityModel(quality_);
    // The choice is made at compile time because factors and criteria have different link methods
    // and category types. With a plain if, both branches would have to compile for each T, and
    // neither family has to offer the other's method.
    for (const char16_t* category : categories) {
      if constexpr (std::is_base_of_v<CMvFactor, T>)
        object->LinkFactorCategory(new CMvFactorCategory(category, 0, 1));
      else
        object->LinkCriteriaCategory(new CMvCriteriaCategory(category, 0, 1, 1));
    }
    return object;
  }
  // The first class criterion is added before the one that sorts ahead of it, and LOW before HIGH,
  // so a list in the order of adding would not pass. The dialog shows the names without the scope
  // prefix: class_cohesion appears as cohesion.
  void AddOtherScopes() {
    Add<CMvClassCriteria>(u"class_cohesion", {u"LOW", u"HIGH"});
    Add<CMvClassCriteria>(u"class_Abstraction", {u"fine"});
    Add<CMvClassFactor>(u"class_design", {u"OK"});
    Add<CMvModuleCriteria>(u"module_size", {u"BIG"});
    Add<CMvApplicationFactor>(u"application_health", {u"OK"});
  }

  // Runs the dialog as the controller's command does; body plays in it while it shows, then OK
  // (when it can be pressed) or Cancel closes it. The command's outcome.
  int Play(const std::function<void(CSelectFCDlg&)>& body, bool ok) {
    // The answer has to be queued before the command runs, since the command does not return until
    // the modal dialog is closed. The steps hold copies of body and ok because the answer is moved
    // away.
    winkit::Answer answer;
    answer.steps = [body, ok] {
      CSelectFCDlg* shown = nullptr;
      // The command makes the dialog itself and hands out no pointer, so the steps look for it
      // among the visible top-level windows.
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CSelectFCDlg*>(widget); dialog && dialog->isVisible())
          shown = dialog;
      if (!shown) {
        ADD_FAILURE() << "no selection dialog";
        return;
      }
      body(*shown);
      auto* button = static_cast<QPushButton*>(shown->Control(ok ? 1 : 2));
      // Clicking a disabled QPushButton does nothing, so the dialog would stay open and the
      // command would not return. Cancel closes it instead, and a test can pass ok = true to show
      // that OK had no effect.
      if (ok && !button->isEnabled()) button = static_cast<QPushButton*>(shown->Control(2));
      button->click();
    };
    dialogs.Expect(winkit::QuestionKind::kModal, "Select", std::move(answer));
    return bench().RunCommand(bench().FindCommand("Mrv", 32776));
  }
  // Marks the current row, so one comparison checks contents, order and selection: rows FAIR and
  // GOOD with the second one current give {"FAIR", "> GOOD"}. An empty list gives an empty vector.
  static std::vector<std::string> Rows(CSelectFCDlg& dialog, int id) {
    auto* list = static_cast<QComboBox*>(dialog.Control(id));
    std::vector<std::string> rows;
    for (int row = 0; row < list->count(); ++row)
      rows.push_back((row == list->currentIndex() ? "> " : "") + list->itemText(row).toStdString());
    return rows;
  }
  // What the installation's scripts recorded since the last call.
  std::vector<std::string> ScriptCalls() {
    return TakeTclList(bench().GetInterp(), "::MorvaneScriptCalls");
  }

  mrv::test::ScratchDir dir_{"mvplugin_selectfc"};
  // Borrowed from the model of the project that SetUp opened; the fixture does not free it.
  CMvQualityModel* quality_ = nullptr;
};

using Seq = std::vector<std::string>;

TEST_F(SelectFC, CriteriaToFactorRefillsBothListsFromTheFirstEntries) {
  Play(
      [](CSelectFCDlg& dialog) {
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kName),
                  (Seq{"> ANALYSABILITY", "CHANGEABILITY", "STABILITY", "TESTABILITY"}));
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kValue), (Seq{"> FAIR", "GOOD", "POOR"}));
        // Row 3 is TESTABILITY. Moving off the first row shows that the later change of kind
        // starts again at row 0 and does not carry the old index over to a list with a single
        // name.
        dialog.SelectName(3);
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kValue), (Seq{"> FAIR", "GOOD", "POOR"}));
        dialog.Click(CSelectFCDlg::kFactorKind);
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kName), (Seq{"> MAINTAINABILITY"}));
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kValue), (Seq{"> EXCELLENT", "FAIR", "GOOD", "POOR"}));
        EXPECT_EQ(dialog.GetKind(), 1);
      },
      false);
}

// The project has function objects from its results file, and module and application objects are
// added as well, so a list that ignored the scope would show extra names.
TEST_F(SelectFC, ClassListsClassObjectsOnly) {
  AddOtherScopes();
  Play(
      [](CSelectFCDlg& dialog) {
        dialog.Click(CSelectFCDlg::kClassScope);
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kName), (Seq{"> Abstraction", "cohesion"}));
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kValue), (Seq{"> fine"}));
        // The second name has other categories than the first, so the value list has to be filled
        // again from the chosen object. They come out sorted, although LOW was added first.
        dialog.SelectName(1);
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kValue), (Seq{"> HIGH", "LOW"}));
        dialog.Click(CSelectFCDlg::kFactorKind);
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kName), (Seq{"> design"}));
        // Only the scope changes here. The kind stays on factor, so the function factor appears
        // and not the four function criteria.
        dialog.Click(CSelectFCDlg::kFunctionScope);
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kName), (Seq{"> MAINTAINABILITY"}));
      },
      false);
}

// Covers two ways to have nothing to choose: a name without categories, which leaves the name list
// filled, and a kind without names. Going back to the function scope must enable OK again, so the
// state has to be worked out on each change and not only switched off.
TEST_F(SelectFC, OKNeedsACriterionWithACategory) {
  Add<CMvClassCriteria>(u"class_empty", {});
  Play(
      [](CSelectFCDlg& dialog) {
        dialog.Click(CSelectFCDlg::kClassScope);
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kName), (Seq{"> empty"}));
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kValue), Seq{});
        EXPECT_FALSE(dialog.Control(CSelectFCDlg::kValue)->isEnabled());
        EXPECT_FALSE(dialog.Control(CSelectFCDlg::kOK)->isEnabled());
        // No class factor at all.
        dialog.Click(CSelectFCDlg::kFactorKind);
        EXPECT_FALSE(dialog.Control(CSelectFCDlg::kName)->isEnabled());
        EXPECT_FALSE(dialog.Control(CSelectFCDlg::kOK)->isEnabled());
        dialog.Click(CSelectFCDlg::kFunctionScope);
        EXPECT_TRUE(dialog.Control(CSelectFCDlg::kOK)->isEnabled());
      },
      false);
}

TEST_F(SelectFC, WithoutTheActiveProjectsQualityModelOKStaysDisabled) {
  std::string error;
  // The project from SetUp did have a quality model. Opening a second one without it shows that
  // the dialog follows the active project.
  ASSERT_TRUE(bench().OpenProject(WriteBenchProject(dir_, "plain", {{"MRV:STATE", {"ok"}}}), error))
      << error;
  const int counter = CSelectFCDlg::GetRequestCounter();
  Play(
      [](CSelectFCDlg& dialog) {
        EXPECT_EQ(Rows(dialog, CSelectFCDlg::kName), Seq{});
        EXPECT_FALSE(dialog.Control(CSelectFCDlg::kName)->isEnabled());
        EXPECT_FALSE(dialog.Control(CSelectFCDlg::kValue)->isEnabled());
        EXPECT_FALSE(dialog.Control(CSelectFCDlg::kOK)->isEnabled());
      },
      true);
  // Play was asked for OK, found it disabled and cancelled, so no number is used up and no script
  // runs.
  EXPECT_EQ(CSelectFCDlg::GetRequestCounter(), counter);
  EXPECT_EQ(ScriptCalls(), Seq{});
}

TEST_F(SelectFC, OKSendsTheRequestAsTypedAndAdvancesTheNumber) {
  // The counter goes on through the process, so the test compares with the value it finds instead
  // of a fixed number.
  const int counter = CSelectFCDlg::GetRequestCounter();
  const std::string proposed = "User Request " + std::to_string(counter);
  auto request = [&](CSelectFCDlg& dialog) {
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(CSelectFCDlg::kRequest))->text().toStdString(),
              proposed);
  };
  // Cancel keeps the number.
  Play(request, false);
  EXPECT_EQ(CSelectFCDlg::GetRequestCounter(), counter);
  EXPECT_EQ(ScriptCalls(), Seq{});

  // The name is full of characters that Tcl treats specially. Put into a script without quoting,
  // [exit] would run as a command and end the test process, and $c would be read as a variable.
  const std::string name = "a\"[exit] {b} $c";
  Play(
      [&](CSelectFCDlg& dialog) {
        request(dialog);
        static_cast<QLineEdit*>(dialog.Control(CSelectFCDlg::kRequest))
            ->setText(QString::fromStdString(name));
        dialog.Click(CSelectFCDlg::kNewTab);
        dialog.Click(CSelectFCDlg::kFactorKind);
        dialog.SelectName(0);
      },
      true);
  EXPECT_EQ(CSelectFCDlg::GetRequestCounter(), counter + 1);
  CMvFactor* factor = quality_->FindFunctionFactor(u"MAINTAINABILITY");
  ASSERT_NE(factor, nullptr);
  CMvFactorCategory* excellent = nullptr;
  // GetNextFactorCategory moves the position on and returns the category it stood at; the loop
  // ends when the position becomes null.
  for (MvPosition at = factor->GetFirstFactorCategoryPosition(); at;)
    if (CMvFactorCategory* category = factor->GetNextFactorCategory(at);
        category->name == u"EXCELLENT")
      excellent = category;
  const int context = MrvState().tclContext;
  // The script receives objects as Tcl ids. Asking for the ids of the same two entities in the
  // same context gives the words to expect in the call.
  const std::string factorId =
      MrvWrappedObjectTclId(MrvMapObjectModel::FromEntity(factor), context);
  const std::string categoryId =
      MrvWrappedObjectTclId(MrvMapObjectModel::FromEntity(excellent), context);
  ASSERT_FALSE(factorId.empty());
  ASSERT_FALSE(categoryId.empty());
  const Seq calls = ScriptCalls();
  // The first record is the script file and the second the procedure call, itself a Tcl list.
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[0], "SelectFC.tcl");
  int count = 0;
  const char** words = nullptr;
  // Splitting gives back the words as the procedure received them, so the special characters
  // compare unchanged. The array and its strings are one block, freed once, which is why the words
  // are copied first.
  ASSERT_EQ(Tcl_SplitList(nullptr, calls[1].c_str(), &count, &words), TCL_OK);
  const Seq call(words, words + count);
  Tcl_Free(reinterpret_cast<char*>(words));
  // The third word tells where the result goes: 0 after the click on the new tab, and 1 in the
  // dialog further down, where that button is left alone.
  EXPECT_EQ(call, (Seq{"SelectFC", name, "0", factorId, categoryId}));
  // The interpreter lives on.
  std::string result;
  EXPECT_TRUE(bench().EvalScript("expr {6 * 7}", result));
  EXPECT_EQ(result, "42");

  // The next dialog proposes the next number; the existing tab answers 1.
  Play([](CSelectFCDlg&) {}, true);
  const Seq next = ScriptCalls();
  ASSERT_EQ(next.size(), 2U);
  ASSERT_EQ(Tcl_SplitList(nullptr, next[1].c_str(), &count, &words), TCL_OK);
  // Word 0 is the procedure, so the proposed name is word 1. The words are read before the block
  // is freed.
  EXPECT_STREQ(words[1], ("User Request " + std::to_string(counter + 1)).c_str());
  EXPECT_STREQ(words[2], "1");
  Tcl_Free(reinterpret_cast<char*>(words));
}

TEST_F(SelectFC, TheDialogDumpsAsRecorded) {
  AddOtherScopes();
  std::string dump;
  Play([&](CSelectFCDlg& dialog) { dump = dialog.Dump(); }, false);
  std::string expected = mrv::test::ReadFile(std::string(MRV_DIALOG_DATA) + "/selectfc.dump");
  // The proposed number depends on the requests made before.
  const std::string number = std::to_string(CSelectFCDlg::GetRequestCounter());
  expected.replace(expected.find("<n>"), 3, number);
  EXPECT_EQ(dump, expected);
}

}  // namespace
