// The property pages: their templates' captions and fields, which fields can be edited, texts
// into the controls and back, and the Execution page's rule on a test that has run.
#include "cover/property_pages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <memory>

#include "list_fixture.h"

namespace {

using PageMaker = std::function<std::unique_ptr<CCoverPropertyPage>(winkit::Application&)>;

// Wraps a page's constructor in a callable, so one table can hold pages of different classes.
// Nothing is built until the callable gets the application, which gives each case a fresh page.
template <class P>
PageMaker Maker() {
  return [](winkit::Application& app) { return std::make_unique<P>(app); };
}

// Line edits and plain text edits answer with their own read-only state. Other controls, and a
// null pointer, answer false, so a field the table lists as not editable has to be one of these
// two text controls.
bool ReadOnly(const QWidget* control) {
  if (const auto* edit = dynamic_cast<const QLineEdit*>(control)) return edit->isReadOnly();
  if (const auto* lines = dynamic_cast<const QPlainTextEdit*>(control)) return lines->isReadOnly();
  return false;
}

class PropertyPagesTest : public cover_list_test::ListTest {};

TEST_F(PropertyPagesTest, TemplatesCaptionsAndEditableFields) {
  // `fields` has to be the page's complete set, since its size is compared with the page's texts.
  // `editable` is the part of `fields` a user may type into, and `{}` means that every field is
  // read-only.
  const struct {
    PageMaker make;
    uint32_t dialog;
    const char* caption;
    std::vector<int32_t> fields;
    std::vector<int32_t> editable;
  } cases[] = {
      {Maker<CTestGeneralPage>(), 105, "General", {1006, 1007, 1014}, {1006}},
      {Maker<CTestCommentPage>(), 115, "Comment", {1009}, {1009}},
      {Maker<CTestExecutionPage>(), 114, "Execution", {1013, 1008, 1009, 1010}, {1008}},
      {Maker<CTestDdpPage>(), 106, "DDP", {1012, 1010, 1005, 1006}, {}},
      {Maker<CTestMcdcPage>(), 1543, "MCDC", {1120, 1113, 1119, 1121}, {}},
      {Maker<CTestComponentDDPPage>(), 116, "Components' DDPs", {1020}, {}},
      {Maker<CTestComponentMCDCPage>(), 1545, "Components' MCDCs", {1122}, {}},
      {Maker<CCompGeneralPage>(), 109, "General", {1006, 1007}, {}},
      {Maker<CCompDdpPage>(), 107, "DDP", {1010, 1012, 1013}, {}},
      {Maker<CCompMcdcPage>(), 1539, "MCDC", {1113, 1111, 1112}, {}},
      {Maker<CCompTestDDPPage>(), 117, "Tests' DDPs", {1123}, {}},
      {Maker<CCompTestMCDCPage>(), 1547, "Tests' MCDCs", {1124}, {}},
      {Maker<CResFileGeneralPage>(), 108, "General", {1006, 1007}, {}},
      {Maker<CResFileDdpPage>(), 113, "DDP", {1010, 1019, 1013}, {}},
      {Maker<CResFileMcdcPage>(), 1541, "MCDC", {1113, 1117, 1112}, {}},
      {Maker<CRexFileGeneralPage>(), 111, "General", {1006, 1007, 1014}, {}},
      {Maker<CRexFileDdpPage>(), 112, "DDP", {1010, 1005}, {}},
      {Maker<CRexFileMcdcPage>(), 1542, "MCDC", {1113, 1119}, {}},
      {Maker<CRexFileTestDdpPage>(), 1538, "Tests's DDP", {1123}, {}},
      {Maker<CRexFileTestMcdcPage>(), 1546, "Tests' MCDC", {1124}, {}},
      {Maker<CAppGeneralPage>(), 118, "General", {1006, 1007, 1014}, {}},
      {Maker<CAppDdpPage>(), 1537, "DDP", {1010, 1012, 1013}, {}},
      {Maker<CAppMcdcPage>(), 1544, "MCDC", {1113, 1111, 1112}, {}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CCoverPropertyPage> page = c.make(*app_);
    const winkit::DialogTemplate& t = page->Controls().Template();
    // The template's first id identifies the case, and the later checks name it in their messages.
    // With another template the field numbers would mean nothing, so the test stops here.
    ASSERT_EQ(t.ids.front(), c.dialog);
    EXPECT_EQ(t.caption.value_or(""), c.caption) << c.dialog;
    // The lookups below find missing fields only. This count also catches a field the page has
    // gained and the table does not list.
    ASSERT_EQ(page->Texts().size(), c.fields.size()) << c.dialog;
    for (int32_t field : c.fields) {
      ASSERT_NE(page->Control(field), nullptr) << c.dialog << " " << field;
      // For the Execution page 1008 is in `editable` and must not be read-only, while 1013 is not
      // in it and must be.
      const bool editable =
          std::find(c.editable.begin(), c.editable.end(), field) != c.editable.end();
      EXPECT_EQ(ReadOnly(page->Control(field)), !editable) << c.dialog << " " << field;
    }
  }
}

TEST_F(PropertyPagesTest, TextsGoIntoTheControlsAndEditsComeBack) {
  CTestGeneralPage general(*app_);
  general.SetText(kFieldName, "t1");
  general.SetText(kFieldFile, "/prj/run.dyn");
  // `UpdateData(false)` carries the stored texts into the controls and `UpdateData(true)` brings
  // them back, so the texts are set before this call.
  ASSERT_TRUE(general.UpdateData(false));
  EXPECT_EQ(static_cast<QLineEdit*>(general.Control(kFieldFile))->text().toStdString(),
            "/prj/run.dyn");
  // This changes the widget alone. The page's own text follows at the next `UpdateData(true)`, and
  // the untouched file field must come back unchanged.
  static_cast<QLineEdit*>(general.Control(kFieldName))->setText("t 2");
  ASSERT_TRUE(general.UpdateData(true));
  EXPECT_EQ(general.Text(kFieldName), "t 2");
  EXPECT_EQ(general.Text(kFieldFile), "/prj/run.dyn");
  // A number the page has no field for reads as an empty text.
  EXPECT_EQ(general.Text(4242), "");

  // A summary's lines, shown one under the other.
  CCompTestDDPPage tests(*app_);
  // Four line ends give five blocks: the head, the dashes, an empty line, the figure and an empty
  // block after the last line end. Blocks count from 0, so the figure is block 3, with its outer
  // spaces kept.
  tests.SetText(1123, "head\r\n----\r\n\r\n 50.00 % - a \r\n");
  ASSERT_TRUE(tests.UpdateData(false));
  auto* box = static_cast<QPlainTextEdit*>(tests.Control(1123));
  EXPECT_EQ(box->document()->blockCount(), 5);
  EXPECT_EQ(box->document()->findBlockByNumber(3).text().toStdString(), " 50.00 % - a ");
}

TEST_F(PropertyPagesTest, ExecutionPageLetsOnlyATestThatHasNotRunChange) {
  // Status "-1" alone opens the parameters, and the box needs named pipes as well. Any other
  // status, the empty one included, closes both even with named pipes on.
  const struct {
    const char* status;
    bool namedPipes;
    bool parametersEditable;
    bool boxEnabled;
  } cases[] = {
      {"-1", true, true, true},  {"-1", false, true, false}, {"0", true, false, false},
      {"3", true, false, false}, {"", true, false, false},
  };
  for (const auto& c : cases) {
    CTestExecutionPage page(*app_);
    page.SetNamedPipes(c.namedPipes);
    page.SetText(kFieldStatus, c.status);
    // The pipes setting and the status are given first, because activating the page is what
    // applies the rule and fills the controls. No `UpdateData` is called here.
    ASSERT_TRUE(page.OnSetActive());
    EXPECT_EQ(!ReadOnly(page.Control(kFieldParameters)), c.parametersEditable) << c.status;
    EXPECT_EQ(page.Control(kFieldPipe)->isEnabled(), c.boxEnabled) << c.status;
    EXPECT_EQ(static_cast<QLineEdit*>(page.Control(kFieldStatus))->text().toStdString(), c.status);
  }
  // The flag follows the box both ways.
  CTestExecutionPage page(*app_);
  page.pipeFlag = 1;
  ASSERT_TRUE(page.UpdateData(false));
  auto* box = static_cast<QAbstractButton*>(page.Control(kFieldPipe));
  EXPECT_TRUE(box->isChecked());
  // Only the widget changes here; the flag stays 1 until `UpdateData(true)` reads the box.
  box->setChecked(false);
  ASSERT_TRUE(page.UpdateData(true));
  EXPECT_EQ(page.pipeFlag, 0);
}

TEST_F(PropertyPagesTest, EmptyPageSaysSo) {
  CEmptyPage page(*app_);
  EXPECT_EQ(page.Controls().Template().caption.value_or(""), "General");
  EXPECT_TRUE(page.Texts().empty());
  // The label is a control without a text of the page behind it, so `Texts()` is empty although
  // one control exists.
  ASSERT_EQ(page.Controls().Size(), 1u);
  const auto* label = dynamic_cast<const QLabel*>(page.Controls().At(0).second);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), "No properties available");
}

}  // namespace
