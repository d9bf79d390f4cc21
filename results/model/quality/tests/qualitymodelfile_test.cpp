// The quality-model file object: its models, the blocks of unknown languages, and the canonical
// text that Save writes (or refuses to write).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"

using mrv::test::CapturedErrors;
using mrv::test::ReadFile;
using mrv::test::ScratchDir;

namespace {

// Builds quality-model files in memory, saves them into a scratch folder and compares the return
// code, the captured error text and the bytes on disk with literal expectations. SampleFile is the
// full example: the tests that need one make it anew from a Languages object, then change single
// fields through the raw pointers it keeps. Languages is declared first in these tests, because
// the models link its members by address and so must not outlive them. The remaining tests put
// together small files by hand to pin down one rule at a time.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Widens byte by byte without decoding UTF-8, so it gives the right text for ASCII paths alone.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A metric reference resolved to metric.
CMvMetricExpr* Ref(CMvMetric* metric, bool byValue) {
  // The constructor's name never reaches the saved text: Save prints the linked metric's current
  // mnemonic, so renaming the metric later renames it in the formulas too. With byValue set, a
  // criterion prints VAL(ratio), while a metric's own formula prints the bare name, as in "lc /
  // 2.50".
  auto* ref = new CMvMetricExpr(u"unused", byValue);
  ref->LinkMetric(metric);
  return ref;
}

CMvBinaryExpr* Op(const char16_t* op, CMvBaseExpr* left, CMvBaseExpr* right) {
  auto* node = new CMvBinaryExpr(op);
  node->LinkLeftExpr(left);
  node->LinkRightExpr(right);
  return node;
}

// The languages of the models, as the metric base would hold them.
struct Languages {
  CMvLanguage c{1, u"C"}, cpp{2, u"C++"}, ada{3, u"Ada"};
};

// One model for C and C++ with a formula metric, limits of both types, a criterion and a
// factor; a second, empty model for Ada; blocks of unknown languages before and after.
struct SampleFile {
  // The path given here is never written to: the tests that use the sample pass Save a path of
  // their own.
  explicit SampleFile(Languages& languages)
      : file(SPathName(u"/q/model.ref"), u"Morvane quality model 6.6") {
    // Call order decides the place of a block. No model is linked yet, so this one goes before the
    // models; the Fortran block at the end of the constructor goes after them.
    file.AddUnsupportedLanguage(u"/Cobol\n*ME*\n\tLN\t\tI\t\t0\t10\n");
    auto* model = new CMvQualityModel;
    model->LinkLanguage(&languages.c);
    model->LinkLanguage(&languages.cpp);
    file.LinkQualityModel(model);
    // An integer metric open below: its limits line shows "-oo" and then "100" without decimals.
    lc = new CMvFunctionMetric(u"Lines", u"Lines of code\n", 0, -kInf, 100, kMvValueTypeInteger,
                               u"lc", u"");
    model->LinkMetric(lc);
    // lc took index 0, so this metric gets index 1 and the delete on the next line empties a slot
    // in the middle of the list, which Save has to step over.
    model->LinkMetric(new CMvFunctionMetric);
    delete model->GetMetricAt(1);  // a hole
    ratio = new CMvFunctionMetric(u"Comment ratio", u"Comments per\nline\n", -1, -kInf, 100,
                                  kMvValueTypeReal, u"ratio", u"");
    ratio->LinkFormula(Op(u"/", Ref(lc, true), new CMvConstExpr(2.5)));
    model->LinkMetric(ratio);
    model->LinkMetric(new CMvClassMetric(u"Methods", u"", 3, -kInf, kInf, 0, u"wmc", u""));
    size = new CMvFunctionCriteria(u"size", u"Size of the function\n", -1);
    // Mixes both kinds of reference, so the formula prints as "lc + VAL(ratio)".
    size->LinkFormula(Op(u"+", Ref(lc, false), Ref(ratio, true)));
    size->LinkCriteriaCategory(new CMvCriteriaCategory(u"fine", 0, 1, 3));
    size->LinkCriteriaCategory(new CMvCriteriaCategory(u"huge", 2, 2, 0));
    model->LinkCriteria(size);
    maintain = new CMvFunctionFactor(u"maintain", u"", -1);
    // As with metric references, the printed name comes from the criterion linked on the next
    // line, not from "unused".
    auto* sizeRef = new CMvCriteriaExpr(u"unused", false);
    sizeRef->LinkCriteria(size);
    maintain->LinkFormula(sizeRef);
    maintain->LinkFactorCategory(new CMvFactorCategory(u"good", 3, 3));
    maintain->LinkFactorCategory(new CMvFactorCategory(u"bad", 0, 2));
    model->LinkFactor(maintain);
    // A model with a language and no content: Save writes it, and the reader's tests get three
    // warnings for Ada from the same golden text.
    auto* second = new CMvQualityModel;
    second->LinkLanguage(&languages.ada);
    file.LinkQualityModel(second);
    file.AddUnsupportedLanguage(u"/Fortran\n*MD*\n");
  }

  CMvQualityModelFile file;
  CMvMetric* lc;
  CMvMetric* ratio;
  CMvCriteria* size;
  CMvFactor* maintain;
};

TEST(QualityModelFileSave, CanonicalTextOfAModelBuiltInCode) {
  Languages languages;
  SampleFile sample(languages);
  ScratchDir dir;
  const std::string path = dir / "out.ref";
  ASSERT_EQ(sample.file.Save(Wide(path).c_str()), 0);
  // The comparison covers the whole text, so a change of spacing, order or number format in the
  // writer fails here and needs a new golden file.
  EXPECT_EQ(ReadFile(path),
            ReadFile(std::string(MRV_TEST_SOURCE_DIR) + "/quality/tests/data/model.ref"));
  EXPECT_EQ(sample.file.GetQualityModelCount(), 2);  // Save leaves the object as it was

  // Saving again over the file replaces it whole and leaves nothing else in the folder.
  ASSERT_EQ(sample.file.Save(Wide(path).c_str()), 0);
  // A default-constructed directory iterator is the end, so the distance is the number of entries.
  // One entry means that out.ref stands alone, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(QualityModelFileSave, EmptyFileIsItsHeaderAlone) {
  ScratchDir dir;
  CMvQualityModelFile file(SPathName(Wide(dir / "empty.ref").c_str()), u"header");
  ASSERT_EQ(file.Save(nullptr), 0);  // its own path
  EXPECT_EQ(ReadFile(dir / "empty.ref"), "<header>");
  // Neither an argument nor a path of its own: with nowhere to write, Save returns -1.
  CMvQualityModelFile nameless;
  EXPECT_EQ(nameless.Save(nullptr), -1);
}

TEST(QualityModelFileSave, UnsupportedBlocksGoBeforeOrAfterTheModels) {
  Languages languages;
  CMvQualityModelFile file(SPathName(u"/q/x.ref"), u"h");
  file.AddUnsupportedLanguage(u"/A\n");
  file.AddUnsupportedLanguage(u"/B\n");
  // Linking the first model is the dividing point. The blocks added before it are joined in call
  // order into the leading text; the one added after it lands in the trailing text.
  file.LinkQualityModel(new CMvQualityModel);
  file.AddUnsupportedLanguage(u"/Z\n");
  EXPECT_EQ(std::u16string(file.leadingUnsupported), u"/A\n/B\n");
  EXPECT_EQ(std::u16string(file.trailingUnsupported), u"/Z\n");
}

TEST(QualityModelFileSave, NumbersKeepTheirFormatUnlessItWouldRoundThem) {
  // Real limits get two decimals and integer limits none, as long as the value survives: 0.5
  // prints as 0.50, but 1.234 keeps its third decimal, 2.6 stays 2.6 although its type is integer,
  // and 1e-7 prints as 1e-07 rather than 0.00. An unstated type is written like a real one, with
  // the letter F.
  const struct {
    int type;
    double minimum, maximum;
    const char* line;
  } rows[] = {
      {kMvValueTypeReal, 0, 1.234, "\tm\t\tF\t\t0.00\t1.234\n"},
      {kMvValueTypeInteger, -kInf, 2.6, "\tm\t\tI\t\t-oo\t2.6\n"},
      {kMvValueTypeReal, 0.5, 3, "\tm\t\tF\t\t0.50\t3.00\n"},
      {kMvValueTypeInteger, 0, 100, "\tm\t\tI\t\t0\t100\n"},
      {kMvValueTypeInteger, -5, kInf, "\tm\t\tI\t\t-5\t+oo\n"},
      {kMvValueTypeReal, 1e-7, 1, "\tm\t\tF\t\t1e-07\t1.00\n"},
      {kMvValueTypeUnstated, 1, 2, "\tm\t\tF\t\t1.00\t2.00\n"},
  };
  ScratchDir dir;
  Languages languages;
  for (const auto& row : rows) {
    CMvQualityModelFile file(SPathName(u""), u"");
    auto* model = new CMvQualityModel;
    file.LinkQualityModel(model);
    auto* metric =
        new CMvFunctionMetric(u"", u"", -1, row.minimum, row.maximum, row.type, u"m", u"");
    model->LinkMetric(metric);
    metric->LinkFormula(new CMvConstExpr(row.maximum));  // constants print like limits
    // Each pass overwrites n.ref, so after the loop the file holds the last row, whose maximum of
    // 2 is also the constant of its formula. The check below the loop relies on that.
    ASSERT_EQ(file.Save(Wide(dir / "n.ref").c_str()), 0) << row.line;
    const std::string text = ReadFile(dir / "n.ref");
    EXPECT_NE(text.find(row.line), std::string::npos) << row.line << text;
  }
  // A constant of a formula, too.
  EXPECT_NE(ReadFile(dir / "n.ref").find("\"\": m = 2.00\n"), std::string::npos);
}

TEST(QualityModelFileSave, RefusesTextsThatWouldNotReadBack) {
  // Each row damages one text of a good sample and names the start of the complaint that Save must
  // make about it.
  const struct {
    std::function<void(SampleFile&)> spoil;
    const char* message;  // after "Cannot save the quality model file "<path>": "
  } rows[] = {
      {[](SampleFile& s) { s.file.header = u"a>b"; }, "its header holds \">\""},
      {[](SampleFile& s) { s.size->description = u"x}\n"; },
       "the description of criterion \"size\" would end early"},
      {[](SampleFile& s) { s.ratio->description = u"}"; },
       "the description of metric \"ratio\" would end early"},
      {[](SampleFile& s) { s.maintain->description = u"text\n#remark"; },
       "the description of factor \"maintain\" would end early"},
      {[](SampleFile& s) { s.ratio->name = u"a:b"; }, "the name of metric \"ratio\" holds"},
      {[](SampleFile& s) { s.ratio->name = u"a#b"; }, "the name of metric \"ratio\" holds"},
      {[](SampleFile& s) { s.ratio->name = u"{"; }, "the name of metric \"ratio\" holds"},
      {[](SampleFile& s) { s.ratio->name = u"say \"hi\""; }, "the name of metric \"ratio\" holds"},
      {[](SampleFile& s) { s.ratio->name = u"two\nlines"; }, "the name of metric \"ratio\" holds"},
      {[](SampleFile& s) { s.ratio->name = u"ends\\"; }, "the name of metric \"ratio\" holds"},
      {[](SampleFile& s) { s.lc->mnemonic = u"l c"; }, "the mnemonic \"l c\" is not an identifier"},
      {[](SampleFile& s) { s.lc->mnemonic = u"9lc"; }, "the mnemonic \"9lc\" is not an identifier"},
      {[](SampleFile& s) { s.ratio->mnemonic = u"MOD"; },
       "the mnemonic \"MOD\" is a reserved word"},
      {[](SampleFile& s) { s.size->name = u"MIN"; }, "criterion \"MIN\" is a reserved word"},
      {[](SampleFile& s) { s.size->name = u"a-b"; }, "criterion \"a-b\" is not an identifier"},
      {[](SampleFile& s) { s.maintain->name = u""; }, "factor \"\" is not an identifier"},
      {[](SampleFile& s) {
         s.size->LinkCriteriaCategory(new CMvCriteriaCategory(u"LOG2", 3, 4, 1));
       },
       "category \"LOG2\" of criterion \"size\" is a reserved word"},
      {[](SampleFile& s) { s.maintain->LinkFactorCategory(new CMvFactorCategory(u"été", 3, 4)); },
       "category \"été\" of factor \"maintain\" is not an identifier"},
      {[](SampleFile& s) {
         // The pointer is fetched before UnsetFormula, which detaches it; deleting it afterwards
         // leaves the criterion without a formula instead of with a dangling one.
         CMvBaseExpr* formula = s.size->GetFormula();
         s.size->UnsetFormula();
         delete formula;
       },
       "criterion \"size\" has no formula"},
  };
  Languages languages;
  ScratchDir dir;
  // The old content is the witness: a refused save must leave the existing file as it was.
  const std::string path = dir.Write("kept.ref", "old");
  for (const auto& row : rows) {
    // A new sample for each row, so that the damage done by one row cannot cause the message of
    // the next.
    SampleFile sample(languages);
    row.spoil(sample);
    CapturedErrors errors;
    EXPECT_EQ(sample.file.Save(Wide(path).c_str()), -1) << row.message;
    const std::string expected =
        "Cannot save the quality model file \"" + path + "\": " + row.message;
    // Compares just the beginning, as a message may go on after the part in the table. If the text
    // is shorter, substr returns what there is and the comparison fails instead of throwing.
    EXPECT_EQ(errors.Text().substr(0, expected.size()), expected);
    EXPECT_EQ(ReadFile(path), "old") << row.message;
  }
}

TEST(QualityModelFileSave, TextsThatReadBackAsTheyStandAreWritten) {
  Languages languages;
  SampleFile sample(languages);
  sample.ratio->name = u"100% done }";
  // A '#' that opens the first line is accepted, whereas the table of refusals has one that
  // follows a line feed.
  sample.ratio->description = u"#first\n50% of it\n";
  // The new mnemonic must also show up in the criterion's formula, which is expected below as "lc
  // + VAL(_mod9)".
  sample.ratio->mnemonic = u"_mod9";
  sample.size->name = u"mod";  // reserved words are upper case only
  // With no line feed at its end, the closing brace follows on the same line; adding one would
  // change the description.
  sample.size->description = u"no line feed at the end";
  ScratchDir dir;
  const std::string path = dir / "ok.ref";
  ASSERT_EQ(sample.file.Save(Wide(path).c_str()), 0);
  const std::string text = ReadFile(path);
  for (const char* part :
       {"\"100% done }\": _mod9 = lc / 2.50\n{\n#first\n50% of it\n}\n\n",
        "\nmod = lc + VAL(_mod9)\n{\nno line feed at the end}\n", "maintain: component = mod\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

TEST(QualityModelFileSave, UnwritableTargets) {
  Languages languages;
  SampleFile sample(languages);
  ScratchDir dir;
  EXPECT_EQ(sample.file.Save(Wide(dir / "missing/out.ref").c_str()), -1);
  std::filesystem::create_directory(dir / "folder");
  EXPECT_EQ(sample.file.Save(Wide(dir / "folder").c_str()), -1);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  // The one entry is the folder made above: neither failed save left a temporary file, and the
  // missing folder was not created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Save in a folder the caller may not write to. The super-user writes anyway: for it the save runs
// in a child process that has become an ordinary user.
int SaveWithoutWriteAccess(CMvQualityModelFile& file, const std::string& path) {
  // Returns what Save returns, -1 for a refusal. The child can pass back no more than its exit
  // status, and whatever Save does to the object there stays in the child's copy.
  if (::geteuid() != 0) return file.Save(Wide(path).c_str());
  const pid_t child = ::fork();
  if (child == 0) {
    // The group has to change first, because once the user id is given up the process may no
    // longer change its group. Status 77 tells the caller that the switch failed. _exit ends the
    // child without running the test program's exit handlers or flushing its buffered output a
    // second time.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    ::_exit(file.Save(Wide(path).c_str()) == -1 ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
  // Maps the status back: 0 means that Save refused and becomes -1, while 1 (the save went
  // through) and 77 pass unchanged. A failed fork or a crashed child has already returned 1, which
  // fails the test.
  return WEXITSTATUS(status) == 0 ? -1 : WEXITSTATUS(status);
}

TEST(QualityModelFileSave, ReadOnlyFolder) {
  Languages languages;
  SampleFile sample(languages);
  ScratchDir dir;
  const std::string path = dir.Write("locked/model.ref", "old");
  const std::string folder = dir / "locked";
  // The ordinary user must be able to pass through the scratch folder; otherwise the save would
  // fail there and not at the locked folder.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const int result = SaveWithoutWriteAccess(sample.file, path);
  ::chmod(folder.c_str(), 0755);
  // Looked at after the folder has its write permission back, so that neither the skip nor a
  // failing check leaves behind a folder whose entries cannot be deleted.
  if (result == 77) GTEST_SKIP() << "no ordinary user to save as";
  EXPECT_EQ(result, -1);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(QualityModelFileModels, FindTheFirstModelOfALanguage) {
  Languages languages;
  CMvQualityModelFile file;
  auto* first = new CMvQualityModel;
  auto* second = new CMvQualityModel;
  first->LinkLanguage(&languages.ada);
  second->LinkLanguage(&languages.c);
  second->LinkLanguage(&languages.ada);
  file.LinkQualityModel(first);
  file.LinkQualityModel(second);
  // Both models have Ada; the one linked first wins.
  EXPECT_EQ(file.FindQualityModel(&languages.ada), first);
  EXPECT_EQ(file.FindQualityModel(&languages.c), second);
  EXPECT_EQ(file.FindQualityModel(&languages.cpp), nullptr);

  // A copy keeps the texts but none of the models, so it deletes none of them.
  file.header = u"h";
  {
    // The inner scope ends the copy's life before the last check, which would meet a deleted model
    // if the copy had owned it.
    CMvQualityModelFile copy(file);
    EXPECT_EQ(std::u16string(copy.header), u"h");
    EXPECT_EQ(copy.GetQualityModelCount(), 0);
  }
  EXPECT_EQ(file.FindQualityModel(&languages.ada), first);
}

}  // namespace
