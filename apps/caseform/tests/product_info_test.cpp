// The product fields and files: from the running product (a fake read from a file) and from the
// product-information file of product-file mode.
#include <unistd.h>

#include <QAbstractButton>
#include <string>
#include <vector>

#include "case_fixture.h"
#include "caseform/ids.h"
#include "caseform/product.h"

namespace caseform::test {
namespace {

constexpr char kProductLines[] =
    "version=7.5\nBuildNo=  1234 \nLanguage=English\nSerialNo=S-0042\nToolSet=Developer\n"
    "OMROOT=/opt/cantrel\nproject.Name=pump\n";

TEST_F(CaseFormTest, FieldsFromTheRunningProduct) {
  {
    auto form = Start("");
    EXPECT_EQ(form->StatusText(),
              "Unable to Connect to Cantrel, relevant Information not extracted");
    EXPECT_EQ(form->MarkOf(lblCantEditionDone), CCaseMain::Mark::kCross);
    EXPECT_EQ(form->MarkColor(lblCantEditionDone), winkit::Rgb(255, 0, 0));
  }
  auto fake = std::make_shared<CFakeProduct>(scratch_.Write("product.txt", kProductLines));
  product_ = fake;
  auto form = Start("");
  EXPECT_EQ(form->StatusText(), "Connected to Cantrel, relevant information extracted");
  const std::pair<int32_t, const char*> fields[] = {{txtCantVersion, "7.5"},
                                                    {txtCantBuild, "1234"},
                                                    {txtCantLanguage, "English"},
                                                    {txtCantSerial, "S-0042"},
                                                    {txtCantEdition, "Developer"}};
  for (const auto& [id, value] : fields) EXPECT_EQ(Text(*form, id), value) << id;
  EXPECT_EQ(form->MarkOf(lblCantBuildDone), CCaseMain::Mark::kCheck);
  EXPECT_EQ(form->MarkColor(lblCantBuildDone), winkit::Rgb(0, 128, 0));
  ASSERT_FALSE(fake->clients.empty());
  EXPECT_EQ(fake->clients.front(),
            std::to_string(getpid()) + " Roruzeva.exe " + std::to_string(kClientCode));

  // A property the product refuses leaves its field as it was.
  product_ = std::make_shared<CFakeProduct>(scratch_.Write("product.txt", "version=8.0\n"));
  Get<QLineEdit>(*form, txtCantSerial).setText("kept");
  Get<QAbstractButton>(*form, cmdReload).click();
  EXPECT_EQ(Text(*form, txtCantVersion), "8.0");
  EXPECT_EQ(Text(*form, txtCantSerial), "kept");
}

// A product file: a label and the product's name, then fields of a label and a value each,
// offered files and files that always go with the request.
std::string ProductFile(const std::string& name, const std::vector<std::string>& fields,
                        const std::string& attachments, const std::string& mandatory,
                        bool mandatoryFirst = false) {
  std::string xml = "<?xml version=\"1.0\"?>\n<caseform>\n  <Label>Product</Label>\n  <Name>" +
                    name + "</Name>\n";
  const std::string mandatoryPart =
      "  <MandatoryAttachments>" + mandatory + "</MandatoryAttachments>\n";
  if (mandatoryFirst) xml += mandatoryPart;
  for (size_t i = 0; i + 1 < fields.size(); i += 2)
    xml +=
        "  <Field><Label>" + fields[i] + "</Label><Value>" + fields[i + 1] + "</Value></Field>\n";
  xml += "  <Attachments>" + attachments + "</Attachments>\n";
  if (!mandatoryFirst) xml += mandatoryPart;
  return xml + "</caseform>\n";
}

TEST_F(CaseFormTest, ProductFileFieldsAndExtraLines) {
  WritePrefs("EMEA", "1234567", "");
  const std::string file = scratch_.Write(
      "p.xml", ProductFile("Rhapsody Designer",
                           {"Version", "7.5", "Build", "1234", "Serial", "S1", "Language", "",
                            "Edition", "Pro", "Host", "linux", "Licence", "node-locked"},
                           "", ""));
  auto form = Start("-fileLocation " + file);
  EXPECT_EQ(form->productTitle, "Rhapsody Designer");
  EXPECT_EQ(Text(*form, fraProduct), "Rhapsody Designer Information");
  EXPECT_EQ(Text(*form, cmdCantScreen), "Rhapsody Designer &Window Snapshot...");
  const std::pair<int32_t, const char*> labels[] = {{lblVersion, "Version:"},
                                                    {lblBuild, "Build:"},
                                                    {lblSerialNo, "Serial:"},
                                                    {lblLanguage, "Language:"},
                                                    {lblEdition, "Edition:"}};
  for (const auto& [id, text] : labels) {
    EXPECT_EQ(Text(*form, id), text);
    EXPECT_FALSE(Hidden(*form, id)) << id;
  }
  EXPECT_EQ(Text(*form, txtCantEdition), "Pro");
  EXPECT_FALSE(Hidden(*form, txtCantEdition));
  EXPECT_EQ(form->MarkOf(lblCantVersionDone), CCaseMain::Mark::kCheck);
  EXPECT_EQ(form->MarkOf(lblCantLanguageDone), CCaseMain::Mark::kNone);
  EXPECT_TRUE(Hidden(*form, lblCantVersionDone));
  EXPECT_EQ(form->extraProductLines, "Host:=linux\r\nLicence:=node-locked\r\n");
  EXPECT_TRUE(ended_.empty());
}

TEST_F(CaseFormTest, LongProductNameWidensTheSnapshotButton) {
  WritePrefs("EMEA", "1234567", "");
  const std::pair<const char*, bool> names[] = {{"Eighteen-chars-abc", false},
                                                {"Nineteen-chars-abcd", true}};
  for (const auto& [name, wide] : names) {
    auto form = Start("-fileLocation " + scratch_.Write("p.xml", ProductFile(name, {}, "", "")));
    const QWidget* button = form->Control(cmdCantScreen);
    auto fresh = Start("");
    EXPECT_EQ(button->width() == 288, wide) << name;
    EXPECT_EQ(button->x() == 6, wide) << name;
    if (!wide) {
      EXPECT_EQ(button->geometry(), fresh->Control(cmdCantScreen)->geometry());
    }
  }
}

TEST_F(CaseFormTest, OfferedAndMandatoryProductFiles) {
  WritePrefs("EMEA", "1234567", "");
  const std::string log = scratch_.Write("files/app.log", "log");
  const std::string dump = scratch_.Write("files/core.dmp", "dump");
  const std::string attachments = "<File>" + log + "</File><File>" + scratch_ / "files/none.txt" +
                                  "</File><File>" + log + "</File>";
  const std::string mandatory =
      "<File>" + dump + "</File><File>" + scratch_ / "files/gone" + "</File><File/>";
  for (bool mandatoryFirst : {false, true}) {
    auto form = Start("-fileLocation " +
                      scratch_.Write("p.xml", ProductFile("Cantrel", {"Version", "7.5"},
                                                          attachments, mandatory, mandatoryFirst)));
    // The mandatory file is listed; the offered one waits for its button.
    EXPECT_EQ(Items(*form), std::vector<std::string>{dump});
    EXPECT_EQ(*form->attachColl.Find(dump), "Cantrel crash file");
    EXPECT_EQ(form->attachCollTemp.Size(), 1u);
    EXPECT_TRUE(form->Control(AddProdInfo)->isEnabled());
    EXPECT_EQ(Text(*form, lblVersion), "Version:");
    EXPECT_EQ(Text(*form, txtCantVersion), "7.5");
    Get<QAbstractButton>(*form, AddProdInfo).click();
    EXPECT_EQ(Items(*form), (std::vector<std::string>{dump, log}));
    EXPECT_EQ(*form->attachColl.Find(log), "");
    // The offered files stay for the run, even after the list is emptied.
    ExpectMessage("Confirm Removal of all Files", winkit::kIdYes);
    form->OnRemoveAllClick();
    Get<QAbstractButton>(*form, AddProdInfo).click();
    EXPECT_EQ(Items(*form), std::vector<std::string>{log});
  }
  // Nothing offered that exists: the button stays disabled.
  auto form = Start("-fileLocation " +
                    scratch_.Write("p.xml", ProductFile("Cantrel", {}, "<F>/no/such</F>", "")));
  EXPECT_FALSE(form->Control(AddProdInfo)->isEnabled());
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(CaseFormTest, ProductFileThatDoesNotLoadEndsTheProgram) {
  WritePrefs("EMEA", "1234567", "");
  ExpectMessage("caseform");
  const std::string file =
      scratch_.Write("p.xml", "<caseform>\n  <Label>x</Label>\n  <Name>y</Nam>\n");
  auto form = Start("-fileLocation " + file, false);
  const std::string text = LastText();
  EXPECT_EQ(text.rfind("Your XML Document failed to load due the following error.\r\nError #: ", 0),
            0u)
      << text;
  EXPECT_NE(text.find("Line #: 3\r\nLine Position: "), std::string::npos) << text;
  EXPECT_NE(text.find("Source Text: <Name>y</Nam>\r\nDocument URL: " + file), std::string::npos)
      << text;
  EXPECT_EQ(ended_, std::vector<int>{1});

  ExpectMessage("caseform");
  Start("-fileLocation " + scratch_ / "missing.xml", false);
  EXPECT_NE(LastText().find("Document URL: " + scratch_ / "missing.xml"), std::string::npos);

  for (const char* name : {"<N/>", "<N></N>", "<N><![CDATA[]]></N>"}) {
    ExpectMessage("caseform");
    Start("-fileLocation " +
              scratch_.Write("p.xml", std::string("<caseform><L>label</L>") + name + "</caseform>"),
          false);
    EXPECT_EQ(LastText(), "ProductName in the XML is Null.") << name;
  }
  EXPECT_EQ(ended_, (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_TRUE(dialogs_.Finished());
}

TEST(CaseFiles, FileExistsByPathOrPattern) {
  mrv::test::ScratchDir dir("caseform_files");
  dir.Write("d/a.txt", "a");
  dir.Write("d/noext", "n");
  dir.Write("d/.hidden", "h");
  std::filesystem::create_directories(dir.Path() / "d/sub");
  std::filesystem::create_directories(dir.Path() / "empty");
  dir.Write("h/.only", "h");
  const std::pair<std::string, bool> rows[] = {
      {dir / "d/a.txt", true}, {dir / "d/A.TXT", false},     {dir / "d/*.*", true},
      {dir / "d/*.TXT", true}, {dir / "d/?oext", true},      {dir / "d/*.log", false},
      {dir / "d/sub", false},  {dir / "d/", false},          {dir / "empty/*.*", false},
      {dir / "h/*.*", false},  {dir / "missing/*.*", false}, {"", false},
  };
  for (const auto& [path, exists] : rows) EXPECT_EQ(FileExists(path), exists) << path;
  EXPECT_EQ(MatchingFiles(dir / "d/*.*", true),
            (std::vector<std::string>{dir / "d/.hidden", dir / "d/a.txt", dir / "d/noext"}));
}

}  // namespace
}  // namespace caseform::test
