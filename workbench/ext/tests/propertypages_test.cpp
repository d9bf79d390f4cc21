// The property pages: the texts they show for a small coverage model, their boxes' states, and
// the commands their Apply joins to the sheet's command (each undoable).
#include "mvplugin/propertypages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "fixture/pagemodel.h"
#include "fixture/reffile.h"
#include "hostcommon/commands.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvplugin/filedatamodels.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/wrappers.h"

namespace {

// Points the page at the object's wrapper and shows it: its controls.
TsoPageControls& Show(TsoModelPropertyPage& page, CMvMapObject* object) {
  // The list lives until Show returns, yet tests go on to call OnSetActive and Apply on the page,
  // so the page has to keep what SetContext gave it and not the address of this list.
  TsoModels selection;
  selection.Add(MrvMapObjectModel::FromEntity(object));
  // The context comes first because OnSetActive fills the boxes from the model the page points at.
  // The returned controls are reached through the page, so the caller keeps its PageRef alive
  // while using them.
  page.SetContext(&selection);
  page.Create();
  page.OnSetActive();
  return *page.Controls();
}

// Dump gives a line per control: its id, its text in quotes, and "read-only" where the user cannot
// type. The figures are set before a page is shown, since the boxes are filled then.
TEST(CoveragePages, FiguresShowTwoDecimalsAndCounts) {
  Model m;
  m.f->SetDDPCoverage(100.0f);
  m.f->SetExecDDP(3);
  m.f->SetMCDCCoverage(0.0f);
  m.f->SetMinMCDC(4);
  m.t1->SetDDPCoverage(87.5f);
  // The nearest float to 12.345 lies just above it, at about 12.3450003, so two decimals give
  // 12.35 and the result does not hang on how ties are rounded. Index 0 appears in box 224, index
  // 1 in box 225.
  m.t1->SetDDPImprovement(0, 12.345f);
  m.t1->SetDDPImprovement(1, 0.0f);
  m.t1->SetExecDDP(2);
  const struct {
    std::function<PageRef()> make;
    CMvMapObject* object;
    std::string dump;
  } cases[] = {
      {Make<CComponentDDPPage>, m.f,
       "1089 \"100.00 %\" read-only\n1090 \"3\" read-only\n1091 \"3\" read-only\n"},
      {Make<CComponentMCDCPage>, m.f,
       "1092 \"0.00 %\" read-only\n1093 \"4\" read-only\n1094 \"0\" read-only\n"},
      {Make<CTestDDPPage>, m.t1,
       "222 \"2\" read-only\n223 \"87.50 %\" read-only\n224 \"12.35 %\" read-only\n"
       "225 \"0.00 %\" read-only\n"},
      {Make<CDynFileDDPPage>, m.dyn, "1049 \"0.00 %\" read-only\n1050 \"0.00 %\" read-only\n"},
      {Make<CSrcFileDDPPage>, m.source,
       "1081 \"0.00 %\" read-only\n1082 \"0\" read-only\n1083 \"0\" read-only\n"},
  };
  for (const auto& c : cases) {
    PageRef page = c.make();
    EXPECT_EQ(Show(*page, c.object).Dump(), c.dump) << page->GetTemplateId();
  }
}

// Percentages are right-aligned in six characters, the width of "100.00", and counts in five:
// 66.6667 becomes " 66.67" and 2 gets four spaces before it.
TEST(CoveragePages, ListsInModelOrder) {
  Model m;
  m.t1->SetDDPCoverage(66.6667f);
  m.t1->SetDDPImprovement(0, 66.6667f);
  m.t2->SetDDPCoverage(0.0f);
  // The dashes are counted per kind of list: 34 is the length of the test heading, 40 that of the
  // DDP component heading. The MCDC list keeps 40 under its 42 characters.
  const std::string tests =
      "Improvement / Coverage - Test Name\r\n" + std::string(34, '-') + "\r\n\r\n";
  const std::string components =
      "Executed DDPs / Nb DDPs - Component Name\r\n" + std::string(40, '-') + "\r\n\r\n";
  const struct {
    std::function<PageRef()> make;
    CMvMapObject* object;
    int id;
    std::string text;
  } cases[] = {
      {Make<CDynFileTestDDPPage>, m.dyn, 1054,
       tests + " 66.67 % /  66.67 % - t1 \r\n  0.00 % /   0.00 % - t2 \r\n"},
      {Make<CTestCompDDPPage>, m.t1, 233,
       components + "    2 /     3 - f \r\n    0 /     0 - g \r\n"},
      // No executions: the heading lines alone.
      {Make<CTestCompDDPPage>, m.t2, 233, components},
      {Make<CTestCompMCDCPage>, m.t2, 233,
       "Executed MCDCs / Nb MCDCs - Component Name\r\n" + std::string(40, '-') + "\r\n\r\n"},
      // g has no DDP: every test that ran it covers it whole.
      {Make<CComponentTestDDPPage>, m.g, 1095, tests + "100.00 % / 100.00 % - t1 \r\n"},
  };
  for (const auto& c : cases) {
    PageRef page = c.make();
    TsoPageControls& controls = Show(*page, c.object);
    EXPECT_EQ(controls.GetText(c.id), c.text) << page->GetTemplateId();
    EXPECT_TRUE(controls.IsReadOnly(c.id));
  }
}

// Apply must report success and add no child to the sheet's command, even when the boxes hold
// other texts than the model.
TEST(CoveragePages, ApplyChangesNothing) {
  Model m;
  m.f->SetDDPCoverage(50.0f);
  PageRef figures = Make<CComponentDDPPage>();
  PageRef list = Make<CDynFileTestDDPPage>();
  TsoPageControls& shown = Show(*figures, m.f);
  const std::string before = Show(*list, m.dyn).Dump();
  shown.SetText(1089, "12.00 %");
  shown.SetText(1091, "9");
  Sheet sheet;
  EXPECT_EQ(sheet.Apply(*figures), 0);
  EXPECT_EQ(sheet.Apply(*list), 0);
  EXPECT_EQ(sheet.command->GetChildCount(), 0);
  EXPECT_EQ(m.f->GetDDPCoverage(), 50.0f);
  EXPECT_EQ(m.f->GetExecDDP(), 0);
  // Activation reads the model again, so the 12.00 % put in box 1089 gives way to the component's
  // 50.00 %.
  figures->OnSetActive();
  list->OnSetActive();
  EXPECT_EQ(shown.GetText(1089), "50.00 %");
  EXPECT_EQ(list->Controls()->Dump(), before);
}

// Boxes 219 and 231 lack the read-only mark, because a test's name and comment can be edited. The
// comment is stored with "\n" and shown with "\r\n", which Dump writes as visible escapes.
TEST(GeneralPages, NamesFilesAndDates) {
  Model m;
  const struct {
    std::function<PageRef()> make;
    CMvMapObject* object;
    std::string dump;
  } cases[] = {
      {Make<CComponentGeneralPage>, m.f, "1087 \"f\" read-only\n1088 \"/prj/f.c\" read-only\n"},
      {Make<CComponentGeneralPage>, m.g, "1087 \"g\" read-only\n1088 \"N/A\" read-only\n"},
      {Make<CSrcFileGeneralPage>, m.source,
       "1079 \"f.c\" read-only\n1080 \"/prj/f.c\" read-only\n"},
      {Make<CDynFileGeneralPage>, m.dyn,
       "1045 \"run.dyn\" read-only\n1047 \"/prj/run.dyn\" read-only\n1048 \"16/12/26\" "
       "read-only\n"},
      {Make<CTestGeneralPage>, m.t1,
       "219 \"t1\"\n220 \"/prj/run.dyn\" read-only\n221 \"14/12/26\" read-only\n"},
      {Make<CTestCommentPage>, m.t1, "231 \"line 1\\r\\nline 2\"\n"},
  };
  for (const auto& c : cases) {
    PageRef page = c.make();
    EXPECT_EQ(Show(*page, c.object).Dump(), c.dump) << page->GetTemplateId();
  }
}

// A status of -1 leaves boxes 235 and 238 open to change, while 0 and 3 lock both. Zero therefore
// counts as a real status and not as "none". Box 234 is read-only in all three cases.
TEST(TestPages, ExecutionStatusDecidesWhatCanChange) {
  Model m;
  const struct {
    int status;
    bool editable;
  } cases[] = {{-1, true}, {0, false}, {3, false}};
  for (const auto& c : cases) {
    m.t1->execStatus = c.status;
    PageRef page = Make<CTestExecutePage>();
    TsoPageControls& controls = Show(*page, m.t1);
    EXPECT_EQ(controls.IsReadOnly(235), !c.editable) << c.status;
    EXPECT_EQ(controls.IsEnabled(238), c.editable) << c.status;
    EXPECT_EQ(controls.GetText(237), std::to_string(c.status));
    EXPECT_TRUE(controls.IsReadOnly(234));
  }
}

// Apply and the change are separate steps: Apply compares the box with the test and queues a child
// command, Execute writes the name, and Undo and Redo switch between "t1" and "renamed".
TEST(TestPages, RenameIsOneUndoableCommandThatMarksTheFile) {
  Model m;
  PageRef page = Make<CTestGeneralPage>();
  Show(*page, m.t1).SetText(219, "renamed");
  Sheet sheet;
  ASSERT_EQ(sheet.Apply(*page), 0);
  EXPECT_EQ(sheet.command->GetChildCount(), 1);
  EXPECT_EQ(m.t1->name, u"t1");  // changed only when the command runs
  // Apply itself marks the file, before the command runs, and the Undo below does not take the
  // mark back.
  EXPECT_TRUE(m.dyn->IsModified());
  EXPECT_EQ(MrvMapObjectModel::FromEntity(m.dyn)->IsModified(), 1);
  ASSERT_EQ(sheet.command->Execute(), 0);
  EXPECT_EQ(m.t1->name, u"renamed");
  ASSERT_EQ(sheet.command->Undo(), 0);
  EXPECT_EQ(m.t1->name, u"t1");
  EXPECT_TRUE(m.dyn->IsModified());
  ASSERT_EQ(sheet.command->Redo(), 0);
  EXPECT_EQ(m.t1->name, u"renamed");

  // Unchanged, or with no command to join: nothing.
  Sheet again;
  // Activation refills box 219 with "renamed", the test's present name, so Apply finds no
  // difference and the new sheet's command stays empty.
  page->OnSetActive();
  EXPECT_EQ(again.Apply(*page), 0);
  EXPECT_EQ(again.command->GetChildCount(), 0);
  page->Controls()->SetText(219, "other");
  EXPECT_EQ(page->Apply(nullptr), 0);
  EXPECT_EQ(m.t1->name, u"renamed");
}

TEST(TestPages, FlagAndParametersAreTwoCommands) {
  Model m;
  // Fixed to false so that setting the box to "1" is a real change.
  m.t2->mode = false;
  PageRef page = Make<CTestExecutePage>();
  TsoPageControls& controls = Show(*page, m.t2);
  controls.SetText(238, "1");
  controls.SetText(235, "-v");
  Sheet sheet;
  ASSERT_EQ(sheet.Apply(*page), 0);
  // Flag and parameters are separate children of the sheet's one command, so the single Undo below
  // brings back both the false flag and the empty parameters.
  EXPECT_EQ(sheet.command->GetChildCount(), 2);
  EXPECT_TRUE(m.dyn->IsModified());
  ASSERT_EQ(sheet.command->Execute(), 0);
  EXPECT_TRUE(m.t2->mode);
  EXPECT_EQ(m.t2->execParam, u"-v");
  ASSERT_EQ(sheet.command->Undo(), 0);
  EXPECT_FALSE(m.t2->mode);
  EXPECT_EQ(m.t2->execParam, u"");
}

TEST(TestPages, CommentEditIsOneCommandAndLeavingThePageKeepsTheTest) {
  Model m;
  PageRef page = Make<CTestCommentPage>();
  Show(*page, m.t1).SetText(231, "new\r\ntext");
  // Leaving the page reads the box back but changes nothing in the test.
  EXPECT_TRUE(page->OnApply());
  EXPECT_EQ(m.t1->comment, u"line 1\nline 2");
  EXPECT_FALSE(m.dyn->IsModified());
  Sheet sheet;
  // Unlike OnApply, Apply queues the change and marks the file. The box's "new\r\ntext" is stored
  // as "new\ntext".
  ASSERT_EQ(sheet.Apply(*page), 0);
  EXPECT_EQ(sheet.command->GetChildCount(), 1);
  EXPECT_TRUE(m.dyn->IsModified());
  ASSERT_EQ(sheet.command->Execute(), 0);
  EXPECT_EQ(m.t1->comment, u"new\ntext");
  ASSERT_EQ(sheet.command->Undo(), 0);
  EXPECT_EQ(m.t1->comment, u"line 1\nline 2");
}

TEST(QualityPage, MetricOverABasicMetricShowsItsTextsReadOnly) {
  Quality q;
  PageRef page = Make<CQualityObjPage>();
  TsoPageControls& controls = Show(*page, &q.vg);
  EXPECT_EQ(controls.Dump(),
            "1036 \"VG\" read-only\n1038 \"cyclomatic\" read-only\n1040 \"paths\" read-only\n");
  // The name shown is the basic metric's, so applying gives the metric that name.
  Sheet sheet;
  // Nothing was typed and the boxes are read-only, yet Apply still adds two commands: read-only
  // stops the user's typing, not the comparison with the metric's own values.
  ASSERT_EQ(sheet.Apply(*page), 0);
  EXPECT_EQ(sheet.command->GetChildCount(), 2);
  ASSERT_EQ(sheet.command->Execute(), 0);
  EXPECT_EQ(q.vg.name, u"cyclomatic");
  EXPECT_EQ(q.vg.description, u"paths");
}

TEST(QualityPage, CriterionHasNoMnemonicAndDescriptionsKeepSingleLineFeeds) {
  Quality q;
  PageRef page = Make<CQualityObjPage>();
  TsoPageControls& controls = Show(*page, &q.criterion);
  // Box 1036 holds the mnemonic, which a criterion lacks; 1034 is hidden along with it.
  EXPECT_FALSE(controls.IsVisible(1036));
  EXPECT_FALSE(controls.IsVisible(1034));
  EXPECT_EQ(controls.GetText(1038), "READ");
  controls.SetText(1040, "first\r\nsecond");
  Sheet sheet;
  ASSERT_EQ(sheet.Apply(*page), 0);
  EXPECT_EQ(sheet.command->GetChildCount(), 1);
  ASSERT_EQ(sheet.command->Execute(), 0);
  EXPECT_EQ(q.criterion.description, u"first\nsecond");
  EXPECT_EQ(q.criterion.name, u"READ");

  // A metric of its own: name and mnemonic, each its own command; the mnemonic box shows.
  PageRef metric = Make<CQualityObjPage>();
  TsoPageControls& boxes = Show(*metric, &q.loc);
  EXPECT_TRUE(boxes.IsVisible(1036));
  boxes.SetText(1038, "Lines");
  boxes.SetText(1036, "NLOC");
  Sheet other;
  ASSERT_EQ(other.Apply(*metric), 0);
  // The description was left alone, so there are two children and not three.
  EXPECT_EQ(other.command->GetChildCount(), 2);
  ASSERT_EQ(other.command->Execute(), 0);
  EXPECT_EQ(q.loc.mnemonic, u"NLOC");
  ASSERT_EQ(other.command->Undo(), 0);
  EXPECT_EQ(q.loc.name, u"lines");
  EXPECT_EQ(q.loc.mnemonic, u"LOC");
}

// A quality model whose ".ref" file's data model is loaded and writable: its own metric's boxes
// are editable, a metric over a basic metric stays read-only, and a file that cannot be written
// makes every box read-only again.
TEST(QualityPage, EditableModelLeavesItsOwnMetricsBoxesEditable) {
  CMvBasicMetric basic{901, u"VG", u"cyclomatic", u"paths", 3};
  auto* file = new CMvQualityModelFile(SPathName(u"/prj/q.ref"), u"");
  auto* quality = new CMvQualityModel;
  // vg gets an empty name and description, so the texts its page shows further down have to come
  // from the basic metric.
  auto* vg = new CMvFunctionMetric(u"", u"", 0, 0, 10, 13, u"VG", u"");
  auto* loc = new CMvFunctionMetric(u"lines", u"counted", 1, 0, 10, 13, u"LOC", u"");
  file->LinkQualityModel(quality);
  vg->SetBasicMetric(&basic);
  quality->LinkMetric(vg);
  quality->LinkMetric(loc);
  RefFileRecord ref("mvplugin_pages_ref");
  {
    // The inner block ends the data model before file is deleted, and ref, declared outside it,
    // keeps the record alive for longer than the data model that points to it.
    MrvRefDataModel data(ref.record.get());
    MrvWrapAs<MrvQualityModelFileModel>(file)->SetFileDataModel(&data);
    // The data model counts as read-only until its first Load, so this has to come before a page
    // is expected to be editable.
    ASSERT_EQ(data.Load(), 0);
    ASSERT_EQ(MrvMapObjectModel::FromEntity(loc)->IsEditable(0), 1);

    PageRef own = Make<CQualityObjPage>();
    EXPECT_EQ(Show(*own, loc).Dump(), "1036 \"LOC\"\n1038 \"lines\"\n1040 \"counted\"\n");
    own->Controls()->SetText(1040, "counted\r\nper file");
    Sheet sheet;
    ASSERT_EQ(sheet.Apply(*own), 0);
    EXPECT_EQ(sheet.command->GetChildCount(), 1);
    ASSERT_EQ(sheet.command->Execute(), 0);
    EXPECT_EQ(loc->description, u"counted\nper file");

    // The file is writable at this point, so it is the basic metric that closes these boxes.
    PageRef over = Make<CQualityObjPage>();
    EXPECT_EQ(Show(*over, vg).Dump(),
              "1036 \"VG\" read-only\n1038 \"cyclomatic\" read-only\n1040 \"paths\" read-only\n");

    // Root writes anything: the read-only file case needs another user.
    if (geteuid() != 0) {
      ASSERT_EQ(chmod(ref.path.c_str(), 0444), 0);
      // Load looks up whether the file can be written, so it runs again after the chmod. The
      // description edited above is still expected afterwards: Load leaves the linked metric's
      // texts as they are.
      data.Load();
      PageRef fixed = Make<CQualityObjPage>();
      EXPECT_EQ(Show(*fixed, loc).Dump(),
                "1036 \"LOC\" read-only\n1038 \"lines\" read-only\n1040 \"counted\\r\\nper file\" "
                "read-only\n");
    }
  }
  delete file;
}

// With no SetContext the page has no test to read or compare with: activation leaves the boxes
// empty, Apply adds nothing, and the typed "x" stays in its box.
TEST(Pages, WithoutModelNothingIsShownOrApplied) {
  PageRef page = Make<CTestGeneralPage>();
  page->Create();
  page->OnSetActive();
  page->Controls()->SetText(219, "x");
  Sheet sheet;
  EXPECT_EQ(sheet.Apply(*page), 0);
  EXPECT_EQ(sheet.command->GetChildCount(), 0);
  EXPECT_EQ(page->Controls()->Dump(), "219 \"x\"\n220 \"\" read-only\n221 \"\" read-only\n");
}

}  // namespace
