/*
 * Shows the coverage figures, summaries and editable texts of map objects on property pages, and
 * turns edits into undoable-style sub-commands joined to the host's command. Each page finds its
 * object through the model it was given and does nothing when that object is missing or of another
 * class. Loading copies object values into members and then into controls; saving brings the
 * controls back into the members. The Apply methods run a saving exchange first, compare the
 * members with the object and join a command just for values that differ. Two table-like bases
 * serve the read-only coverage pages, so most of those classes are a constructor with a dialog, a
 * caption and value functions.
 */
#include "mvplugin/propertypages.h"

#include <cstdio>
#include <utility>

#include "hostcommon/commands.h"
#include "mvdata/component.h"
#include "mvdata/coverage_summaries.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualityobject.h"
#include "mvdata/sourcefile.h"
#include "mvdata/test.h"
#include "mvplugin/wrappers.h"
#include "nubbase/format.h"

namespace {

std::string Utf8(const std::u16string& text) { return nub::ToUtf8(text); }

// The control's text as the object's value would hold it.
SString Utf16(const std::string& text) { return SString(nub::FromUtf8(text)); }

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: in "a\nb" the break at 1 becomes "\r\n" and the next search starts at 3. The
// searched text must not be empty, since it would then be found at each new position without end.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Multi-line boxes show "\r\n" line ends; the objects keep "\n".
std::string ForBox(const SString& text) { return Replaced(Utf8(text), "\n", "\r\n"); }
std::string FromBox(const std::string& text) { return Replaced(text, "\r\n", "\n"); }

// Two decimals and a blank before the sign, so 83.333 gives "83.33 %". snprintf cuts a huge value
// to fit the array and still terminates it.
std::string Percent(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %%", value);
  return text;
}

// Joins a text command when the box's text differs from the value; whether one joined.
bool JoinIfChanged(IStdCommand* command, const std::string& text, SString& value) {
  // The comparison is made on the converted text and comes first, because the next line moves the
  // text into the command. Equal texts join nothing and give false, which lets callers use the
  // result to decide whether to mark the file modified.
  SString changed = Utf16(text);
  return changed != value && TsoBasicSubPropCmd<SString>::Join(command, std::move(changed), &value);
}

// Passed as a plain function pointer, this is the type test that the figure and list pages run
// before they call a value or build function.
template <class T>
bool Shows(CMvMapObject* object) {
  return dynamic_cast<T*>(object) != nullptr;
}

// An unchecked cast. It relies on Shows<T> having accepted the same object, so a page must name
// one class in both places.
template <class T>
T& As(CMvMapObject& object) {
  return static_cast<T&>(object);
}

}  // namespace

// ---- the page base

CMrvPropertyPage::CMrvPropertyPage(int dialog, std::string caption, std::vector<int> readOnly)
    : TsoModelPropertyPage(dialog, std::move(caption)), m_readOnly(std::move(readOnly)) {}

// Gives null for a page without a model as well as for a model that is no map-object wrapper, so
// callers need one test for both.
CMvMapObject* CMrvPropertyPage::Object() {
  auto* wrapper = dynamic_cast<MrvMapObjectModel*>(GetModel());
  return wrapper ? wrapper->GetObjectW() : nullptr;
}

// The ids collected by the constructor take effect here, since the controls do not exist before
// the dialog does.
bool CMrvPropertyPage::OnInitDialog() {
  for (int id : m_readOnly) Controls()->SetReadOnly(id, true);
  return true;
}

// ---- figure and list pages

namespace {

// Figure pages have no editable boxes: the ids of all their rows become the base's read-only list.
std::vector<int> IdsOf(const std::vector<MrvFigure>& rows) {
  std::vector<int> ids;
  ids.reserve(rows.size());
  for (const MrvFigure& row : rows) ids.push_back(row.id);
  return ids;
}

}  // namespace

// The base is initialized first, so IdsOf reads rows before it is moved into m_rows. The two
// caches take their size from m_rows because rows is empty by then, which needs m_rows declared
// ahead of them in the class.
CMrvFigurePage::CMrvFigurePage(int dialog, std::string caption, bool (*shows)(CMvMapObject*),
                               std::vector<MrvFigure> rows)
    : CMrvPropertyPage(dialog, std::move(caption), IdsOf(rows)),
      m_pfnShows(shows),
      m_rows(std::move(rows)),
      m_texts(m_rows.size()),
      m_counts(m_rows.size(), 0) {}

// Runs in both directions over the same rows. Values are computed on loading only; a saving
// exchange merely refills the caches from the boxes and leaves the object untouched.
void CMrvFigurePage::DoDataExchange(TsoDataExchange& dx) {
  CMvMapObject* object = Object();
  if (!object || !m_pfnShows(object)) return;
  if (!dx.Saving()) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
      // All value functions return double so that one signature serves percentages and counts. A
      // count is cast back to int below, which drops any fraction.
      const double value = m_rows[i].value(*object);
      if (m_rows[i].percent)
        m_texts[i] = Percent(value);
      else
        m_counts[i] = static_cast<int>(value);
    }
  }
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].percent)
      dx.Text(m_rows[i].id, m_texts[i]);
    else
      dx.Int(m_rows[i].id, m_counts[i]);
  }
}

// The single box goes to the base as the read-only list, and the build function is kept to make
// the text at each loading.
CMrvListPage::CMrvListPage(int dialog, std::string caption, int id, bool (*shows)(CMvMapObject*),
                           std::string (*build)(CMvMapObject&))
    : CMrvPropertyPage(dialog, std::move(caption), {id}),
      m_nId(id),
      m_pfnShows(shows),
      m_pfnBuild(build) {}

void CMrvListPage::DoDataExchange(TsoDataExchange& dx) {
  CMvMapObject* object = Object();
  if (!object || !m_pfnShows(object)) return;
  // The summary is rebuilt on loading, so it follows the object's present data; saving must not
  // rebuild it.
  if (!dx.Saving()) m_text = m_pfnBuild(*object);
  dx.Text(m_nId, m_text);
}

// The coverage pages: dialog, caption, what they show, their controls and values.

CComponentDDPPage::CComponentDDPPage()
    : CMrvFigurePage(
          208, "DDP", Shows<CMvFctComponent>,
          {{1089, true,
            [](CMvMapObject& o) { return As<CMvFctComponent>(o).GetDDPCoverage(nullptr); }},
           {1091, false,
            [](CMvMapObject& o) {
              // Counts need the explicit cast here, while the percentages of files and tests use
              // double{...}, which refuses at compile time a getter type that would narrow.
              return static_cast<double>(As<CMvFctComponent>(o).GetExecDDP());
            }},
           {1090, false, [](CMvMapObject& o) {
              return static_cast<double>(As<CMvFctComponent>(o).GetDDPsCount());
            }}}) {}

CComponentMCDCPage::CComponentMCDCPage()
    : CMrvFigurePage(
          209, "MCDC", Shows<CMvFctComponent>,
          {{1092, true,
            [](CMvMapObject& o) { return As<CMvFctComponent>(o).GetMCDCCoverage(nullptr); }},
           {1094, false,
            [](CMvMapObject& o) {
              return static_cast<double>(As<CMvFctComponent>(o).GetExecMCDC());
            }},
           {1093, false, [](CMvMapObject& o) {
              return static_cast<double>(As<CMvFctComponent>(o).GetMinMCDC());
            }}}) {}

CComponentTestDDPPage::CComponentTestDDPPage()
    : CMrvListPage(210, "Tests' DDPs", 1095, Shows<CMvFctComponent>,
                   [](CMvMapObject& o) { return FunctionDdpSummary(As<CMvFctComponent>(o)); }) {}

CComponentTestMCDCPage::CComponentTestMCDCPage()
    : CMrvListPage(1035, "Tests' MCDCs", 1096, Shows<CMvFctComponent>,
                   [](CMvMapObject& o) { return FunctionMcdcSummary(As<CMvFctComponent>(o)); }) {}

CSrcFileDDPPage::CSrcFileDDPPage()
    : CMrvFigurePage(
          205, "DDP", Shows<CMvSourceFile>,
          {{1081, true,
            [](CMvMapObject& o) { return double{As<CMvSourceFile>(o).GetDDPCoverage()}; }},
           {1083, false,
            [](CMvMapObject& o) { return static_cast<double>(As<CMvSourceFile>(o).GetExecDDP()); }},
           {1082, false, [](CMvMapObject& o) {
              return static_cast<double>(As<CMvSourceFile>(o).GetStaticDDP());
            }}}) {}

CSrcFileMCDCPage::CSrcFileMCDCPage()
    : CMrvFigurePage(
          206, "MCDC", Shows<CMvSourceFile>,
          {{1084, true,
            [](CMvMapObject& o) { return double{As<CMvSourceFile>(o).GetMCDCCoverage()}; }},
           {1086, false,
            [](CMvMapObject& o) {
              return static_cast<double>(As<CMvSourceFile>(o).GetExecMCDC());
            }},
           {1085, false, [](CMvMapObject& o) {
              return static_cast<double>(As<CMvSourceFile>(o).GetMinMCDC());
            }}}) {}

CDynFileDDPPage::CDynFileDDPPage()
    : CMrvFigurePage(
          1033, "DDP", Shows<CMvDynamicFile>,
          {{1049, true,
            [](CMvMapObject& o) { return double{As<CMvDynamicFile>(o).GetDDPCoverage()}; }},
           {1050, true,
            [](CMvMapObject& o) { return double{As<CMvDynamicFile>(o).GetDDPGain()}; }}}) {}

CDynFileMCDCPage::CDynFileMCDCPage()
    : CMrvFigurePage(
          1037, "MCDC", Shows<CMvDynamicFile>,
          {{1051, true,
            [](CMvMapObject& o) { return double{As<CMvDynamicFile>(o).GetMCDCCoverage()}; }},
           {1052, true,
            [](CMvMapObject& o) { return double{As<CMvDynamicFile>(o).GetMCDCGain()}; }}}) {}

CDynFileTestDDPPage::CDynFileTestDDPPage()
    : CMrvListPage(1039, "Tests' DDPs", 1054, Shows<CMvDynamicFile>,
                   [](CMvMapObject& o) { return SuiteDdpSummary(As<CMvDynamicFile>(o)); }) {}

CDynFileTestMCDCPage::CDynFileTestMCDCPage()
    : CMrvListPage(1041, "Tests' MCDCs", 1053, Shows<CMvDynamicFile>,
                   [](CMvMapObject& o) { return SuiteMcdcSummary(As<CMvDynamicFile>(o)); }) {}

CTestDDPPage::CTestDDPPage()
    : CMrvFigurePage(
          213, "DDP", Shows<CMvTest>,
          {{222, false,
            [](CMvMapObject& o) { return static_cast<double>(As<CMvTest>(o).GetExecDDP()); }},
           {223, true, [](CMvMapObject& o) { return As<CMvTest>(o).GetDDPCoverage(); }},
           {224, true, [](CMvMapObject& o) { return double{As<CMvTest>(o).GetDDPImprovement(0)}; }},
           {225, true,
            [](CMvMapObject& o) { return double{As<CMvTest>(o).GetDDPImprovement(1)}; }}}) {}

CTestMCDCPage::CTestMCDCPage()
    : CMrvFigurePage(
          214, "MCDC", Shows<CMvTest>,
          {{226, false,
            [](CMvMapObject& o) { return static_cast<double>(As<CMvTest>(o).GetExecMCDC()); }},
           {227, true, [](CMvMapObject& o) { return As<CMvTest>(o).GetMCDCCoverage(); }},
           {228, true,
            [](CMvMapObject& o) { return double{As<CMvTest>(o).GetMCDCImprovement(0)}; }},
           {230, true,
            [](CMvMapObject& o) { return double{As<CMvTest>(o).GetMCDCImprovement(1)}; }}}) {}

// This page and the next share control id 233. That works because each has its own dialog, and ids
// need to be unique within one dialog only.
CTestCompDDPPage::CTestCompDDPPage()
    : CMrvListPage(1044, "Components' DDPs", 233, Shows<CMvTest>,
                   [](CMvMapObject& o) { return TestDdpSummary(As<CMvTest>(o)); }) {}

CTestCompMCDCPage::CTestCompMCDCPage()
    : CMrvListPage(1046, "Components' MCDCs", 233, Shows<CMvTest>,
                   [](CMvMapObject& o) { return TestMcdcSummary(As<CMvTest>(o)); }) {}

// ---- general pages

CComponentGeneralPage::CComponentGeneralPage() : CMrvPropertyPage(207, "General", {1087, 1088}) {}

// The boxes are exchanged after the members are filled, and both are read-only, so a saving
// exchange changes nothing in the component.
void CComponentGeneralPage::DoDataExchange(TsoDataExchange& dx) {
  auto* component = ObjectAs<CMvComponent>();
  if (!component) return;
  if (!dx.Saving()) {
    m_name = Utf8(component->GetName());
    const CMvSourceFile* source = component->GetSourceFile();
    // An external component shows "N/A" even if it has a source file, and so does a component
    // without one. The external test stands first, but source is dereferenced only when both tests
    // have failed.
    m_file = component->IsExternal() || !source ? "N/A" : Utf8(source->GetPathName());
  }
  dx.Text(1087, m_name);
  dx.Text(1088, m_file);
}

CSrcFileGeneralPage::CSrcFileGeneralPage() : CMrvPropertyPage(204, "General", {1079, 1080}) {}

void CSrcFileGeneralPage::DoDataExchange(TsoDataExchange& dx) {
  auto* file = ObjectAs<CMvSourceFile>();
  if (!file) return;
  if (!dx.Saving()) {
    m_name = Utf8(file->GetFileName());
    m_file = Utf8(file->GetPathName());
  }
  dx.Text(1079, m_name);
  dx.Text(1080, m_file);
}

CDynFileGeneralPage::CDynFileGeneralPage() : CMrvPropertyPage(102, "General", {1045, 1047, 1048}) {}

void CDynFileGeneralPage::DoDataExchange(TsoDataExchange& dx) {
  auto* file = ObjectAs<CMvDynamicFile>();
  if (!file) return;
  if (!dx.Saving()) {
    m_name = Utf8(file->GetFileName());
    m_file = Utf8(file->GetPathName());
    m_date = Utf8(file->date);
  }
  dx.Text(1045, m_name);
  dx.Text(1047, m_file);
  dx.Text(1048, m_date);
}

// Returns 0 when there is nothing to apply or the work is done, and -1 when the controls could not
// be read. Without a window there are no boxes to compare, so the object is left alone.
int CDynFileGeneralPage::Apply(IStdCommand* command) {
  auto* file = ObjectAs<CMvDynamicFile>();
  if (!file || !HasWindow()) return 0;
  if (!UpdateData(true)) return -1;
  // The path and the date are the two values joined; the file name is displayed but takes no part
  // in the command.
  JoinIfChanged(command, m_file, file->pathName);
  JoinIfChanged(command, m_date, file->date);
  return 0;
}

// ---- test pages

void CMrvTestPage::MarkModified(CMvTest& test) {
  // Changes to a test count as changes to the dynamic file that owns it. A test without a file has
  // nothing to mark.
  CMvDynamicFile* file = test.GetDynamicFile();
  if (!file) return;
  // The flag is set twice, on the wrapper and on the file itself. The file may have no wrapper, in
  // which case its own flag is still set.
  if (MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(file)) wrapper->SetModifiedFlag(1);
  file->SetModified();
}

CTestGeneralPage::CTestGeneralPage() : CMrvTestPage(212, "General", {220, 221}) {}

void CTestGeneralPage::DoDataExchange(TsoDataExchange& dx) {
  auto* test = ObjectAs<CMvTest>();
  if (!test) return;
  if (!dx.Saving()) {
    m_name = Utf8(test->name);
    const CMvDynamicFile* file = test->GetDynamicFile();
    // A test that belongs to no file shows an empty suite box.
    m_suite = file ? Utf8(file->GetPathName()) : std::string();
    m_date = Utf8(test->execDate);
  }
  dx.Text(219, m_name);
  dx.Text(220, m_suite);
  dx.Text(221, m_date);
}

// Control 219 is the one editable box of this page, so the name is the only value compared, and
// the file is marked only if a command was joined.
int CTestGeneralPage::Apply(IStdCommand* command) {
  auto* test = ObjectAs<CMvTest>();
  if (!test || !HasWindow()) return 0;
  if (!UpdateData(true)) return -1;
  if (JoinIfChanged(command, m_name, test->name)) MarkModified(*test);
  return 0;
}

CTestCommentPage::CTestCommentPage() : CMrvTestPage(1042, "Comment") {}

void CTestCommentPage::DoDataExchange(TsoDataExchange& dx) {
  auto* test = ObjectAs<CMvTest>();
  if (!test) return;
  // The member holds the box's form of the text, with "\r\n", for as long as the page is shown.
  if (!dx.Saving()) m_comment = ForBox(test->comment);
  dx.Text(231, m_comment);
}

int CTestCommentPage::Apply(IStdCommand* command) {
  auto* test = ObjectAs<CMvTest>();
  if (!test || !HasWindow()) return 0;
  if (!UpdateData(true)) return -1;
  // The line ends are turned back before the comparison. Otherwise an untouched comment "a\nb"
  // would come back as "a\r\nb", differ from the stored text and mark the file modified.
  if (JoinIfChanged(command, FromBox(m_comment), test->comment)) MarkModified(*test);
  return 0;
}

CTestExecutePage::CTestExecutePage() : CMrvTestPage(215, "Execution", {234, 236, 237}) {}

// Controls 235 and 238 are left out of the constructor's read-only list because their state
// depends on the test: they can be changed only while the status is -1. Doing this at each
// activation lets one page object serve tests with different statuses.
bool CTestExecutePage::OnSetActive() {
  auto* test = ObjectAs<CMvTest>();
  if (test && Controls()) {
    // The test's own status: the member is filled only by the activation below.
    const bool notRun = test->execStatus == -1;
    Controls()->SetReadOnly(235, !notRun);
    Controls()->Enable(238, notRun);
  }
  // The base comes last, so the controls already have the right state when the activation fills
  // them.
  return CMrvTestPage::OnSetActive();
}

void CTestExecutePage::DoDataExchange(TsoDataExchange& dx) {
  auto* test = ObjectAs<CMvTest>();
  if (!test) return;
  if (!dx.Saving()) {
    m_command = Utf8(test->execCmd);
    m_parameters = Utf8(test->execParam);
    m_directory = Utf8(test->workingDirectory);
    m_nStatus = test->execStatus;
    m_nPipe = test->mode ? 1 : 0;
  }
  dx.Text(234, m_command);
  dx.Text(235, m_parameters);
  dx.Text(236, m_directory);
  dx.Int(237, m_nStatus);
  dx.Check(238, m_nPipe);
}

// The saving exchange refills all five members, but only the pipe flag and the parameters are
// compared and joined. The command, the directory and the status stay as they are in the test.
int CTestExecutePage::Apply(IStdCommand* command) {
  auto* test = ObjectAs<CMvTest>();
  if (!test || !HasWindow()) return 0;
  if (!UpdateData(true)) return -1;
  const bool pipe = m_nPipe != 0;
  // The comparison comes first, so an unchanged flag joins no command and does not mark the file.
  if (pipe != test->mode && TsoBasicSubPropCmd<bool>::Join(command, pipe, &test->mode))
    MarkModified(*test);
  if (JoinIfChanged(command, m_parameters, test->execParam)) MarkModified(*test);
  return 0;
}

// ---- quality objects

namespace {

constexpr int kMnemonicLabel = 1034;
constexpr int kMnemonicBox = 1036;
constexpr int kNameBox = 1038;
constexpr int kDescriptionBox = 1040;

}  // namespace

CQualityObjPage::CQualityObjPage() : CMrvPropertyPage(1031, "Quality") {}

// Replaces the base's handling of a read-only list, which is empty for this page because the
// decision depends on the object shown.
bool CQualityObjPage::OnInitDialog() {
  auto* object = ObjectAs<CMvQualityObject>();
  auto* wrapper = dynamic_cast<MrvMapObjectModel*>(GetModel());
  if (!object || !wrapper) return true;
  auto* metric = dynamic_cast<CMvMetric*>(object);
  // IsEditable gets 0, which asks about the object in general without the dependents check that
  // metrics, criteria and factors make for certain operation bits. A metric built on a basic
  // metric is fixed even in an editable model.
  const bool fixed = wrapper->IsEditable(0) == 0 || (metric && metric->GetBasicMetric());
  for (int id : {kMnemonicBox, kNameBox, kDescriptionBox})
    if (fixed) Controls()->SetReadOnly(id, true);
  // Criteria and factors have no mnemonic, so both the box and its label are hidden.
  if (!object->IsMetric()) {
    Controls()->Show(kMnemonicBox, false);
    Controls()->Show(kMnemonicLabel, false);
  }
  return true;
}

void CQualityObjPage::DoDataExchange(TsoDataExchange& dx) {
  auto* object = ObjectAs<CMvQualityObject>();
  if (!object) return;
  // Null for criteria and factors, whose mnemonic member then stays as it was and is not applied.
  auto* metric = object->IsMetric() ? dynamic_cast<CMvMetric*>(object) : nullptr;
  if (!dx.Saving()) {
    SString name = object->name;
    SString description = object->description;
    if (metric) {
      m_mnemonic = Utf8(metric->mnemonic);
      if (const CMvBasicMetric* basic = metric->GetBasicMetric()) {
        // Empty texts are filled in from the basic metric in local copies, so showing the page
        // does not alter the metric.
        if (name.empty()) name = basic->GetName();
        if (description.empty()) description = basic->GetComment();
      }
    }
    m_name = Utf8(name);
    m_description = ForBox(description);
  }
  dx.Text(kDescriptionBox, m_description);
  dx.Text(kNameBox, m_name);
  dx.Text(kMnemonicBox, m_mnemonic);
  // Must follow the exchange of the box, which has just stored "\r\n" text. Apply can then compare
  // the description with the object's "\n" text directly.
  if (dx.Saving()) m_description = FromBox(m_description);
}

// UpdateData runs DoDataExchange in the saving direction, and the three comparisons rely on what
// it leaves in the members. The mnemonic is compared for metrics only.
int CQualityObjPage::Apply(IStdCommand* command) {
  auto* object = ObjectAs<CMvQualityObject>();
  if (!object || !HasWindow()) return 0;
  if (!UpdateData(true)) return -1;
  JoinIfChanged(command, m_name, object->name);
  JoinIfChanged(command, m_description, object->description);
  if (auto* metric = object->IsMetric() ? dynamic_cast<CMvMetric*>(object) : nullptr)
    JoinIfChanged(command, m_mnemonic, metric->mnemonic);
  return 0;
}
