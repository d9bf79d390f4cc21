// The quality-model file reader: what it builds from a file, what it reports and where, and how
// files that the writer made read back.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/diagnostics.h"
#include "mvdata/formula.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/refreader.h"

using mrv::test::CapturedErrors;
using mrv::test::ReadFile;
using mrv::test::ScratchDir;

namespace {

// Writes short quality-model texts to a scratch folder, reads them with ReadRefFile and checks the
// exact messages, the result and the objects built. The RefReader fixture supplies the project and
// metric base against which languages and metric names are resolved. Read stores a text and passes
// it to ReadPath, which resets the reader, captures the errors and leaves the new object in the
// member file, where Model finds its models. The round-trip tests save that object and read the
// result again, so they exercise the writer as well.
constexpr double kInf = std::numeric_limits<double>::infinity();

std::u16string Wide(const std::string& s) { return nub::FromUtf8(s); }
std::string Narrow(const std::u16string& s) { return nub::ToUtf8(s); }

// A project whose metric base knows C, C++ and Ada and a few basic metrics of C and C++.
class RefReader : public ::testing::Test {
 public:
  RefReader() : project(SPathName(u"/prj/demo.prj")) {
    // The fixture hands the base to the project and never deletes it; the member is a plain
    // pointer for lookups.
    base = new CMvMetricBase;
    project.SetMetricBase(base);
    CMvLanguage* c = base->NewLanguage(u"1", u"C");
    CMvLanguage* cpp = base->NewLanguage(u"2", u"C++");
    base->NewLanguage(u"3", u"Ada");
    // Linked to both languages because the shared ending kRest defines its limits and criterion on
    // lc and is used under /C++ as well as under /C.
    Basic(u"10", u"lc", u"Lines", u"Lines of code\n", 0, {c, cpp});
    Basic(u"11", u"VG", u"Cyclomatic", u"Cyclomatic number", 0, {c});
    Basic(u"12", u"nom", u"Methods", u"", 1, {c});
    SetDiagnosticsSwitch(true);
  }
  // Undoes what outlives the object: the diagnostics switch and the reader's buffer are not
  // members, so a later test would inherit them.
  ~RefReader() override {
    SetDiagnosticsSwitch(false);
    ReleaseRefReaderBuffer();
  }

  void Basic(const char16_t* id, const char16_t* mnemonic, const char16_t* name,
             const char16_t* comment, int scope, std::initializer_list<CMvLanguage*> languages) {
    CMvBasicMetric* basic = base->NewBasicMetric(id, mnemonic, name, comment, scope);
    for (CMvLanguage* language : languages) basic->LinkLanguage(language);
    // Takes the index from the base by mnemonic and scope. A model's metric is later expected to
    // carry the same index as its basic metric.
    basic->SetValueIndex(base->GetBasicMetricIndex(mnemonic, scope, true));
  }

  // Reads text as a file; the messages, with the file's path shown as "F".
  std::string Read(const std::string& text, int* result = nullptr) {
    // The name is the same each time, so a second Read in one test overwrites the text of the
    // first.
    const std::string path = dir.Write("model.ref", text);
    return ReadPath(path, result);
  }
  std::string ReadPath(const std::string& path, int* result = nullptr) {
    CapturedErrors errors;
    ResetRefReader(&project);
    // Cleared before the read, so that a read that creates nothing leaves null here and not the
    // pointer of an earlier read.
    file = nullptr;
    const int r = ReadRefFile(Wide(path).c_str(), &file, 0);
    if (result) *result = r;
    std::string out = errors.Text();
    // A message can hold the path more than once, hence the loop. With "F" in its place, the
    // expected texts do not depend on where the scratch folder is.
    for (std::size_t at; (at = out.find(path)) != std::string::npos;)
      out.replace(at, path.size(), "F");
    return out;
  }

  CMvQualityModel* Model(int index = 0) const {
    // GetNextQualityModel moves p on, and a null p marks the end. For index 1 the first model
    // lowers the count to 0 and the second is returned; without a file, or with too few models,
    // the result is null.
    MvPosition p = file ? file->GetFirstQualityModelPosition() : nullptr;
    for (CMvQualityModel* m = p ? file->GetNextQualityModel(p) : nullptr; m;
         m = p ? file->GetNextQualityModel(p) : nullptr)
      if (index-- == 0) return m;
    return nullptr;
  }

  ScratchDir dir;
  CMvProject project;
  CMvMetricBase* base;
  // Not owned: a read with a project leaves the file with that project, so nothing here deletes
  // it.
  CMvQualityModelFile* file = nullptr;
};

// The rest of a complete model for C, so that the final check has nothing to say.
constexpr const char* kRest =
    "*ME*\n\tlc\tI\t0\t10\n*MC*\nsize = lc\n\tok\t1\t1\t1\n*BQ*\nq: component = "
    "size\n\tgood\t1\t1\n";

std::string Complete(const std::string& head) { return "<h>\n/C\n" + head + kRest; }

// Holds no position; each row puts its own "F(line): " in front.
constexpr const char* kParseError =
    "Error [426]: \"parse error\": Syntax error in Quality Model file\n";

TEST_F(RefReader, DiagnosticsOfSmallFiles) {
  const struct {
    const char* what;
    std::string text;
    std::string messages;
    std::function<void(RefReader&)> check;
  } rows[] = {
      {"language twice", "<h>\n/C\n/C\n" + std::string(kRest),
       "F(3): Warning [402]: Duplicate \"C\" language for current quality model\n",
       [](RefReader& t) { EXPECT_EQ(t.Model()->GetLanguageCount(), 1); }},
      {"basic metric unknown", Complete("*MD*\n\"Lines\": nosuch\n"),
       "F(4): Warning [404]: Undefined \"nosuch\" metric in metric base definition file\n",
       [](RefReader& t) { EXPECT_EQ(t.Model()->FindMetric(u"nosuch"), nullptr); }},
      {"metric twice", Complete("*MD*\n\"a\": m = lc + 1\n\"b\": m = lc\n"),
       "F(5): Warning [407]: Duplicate \"m\" metric definition\n",
       [](RefReader& t) { EXPECT_EQ(std::u16string(t.Model()->FindMetric(u"m")->name), u"a"); }},
      {"bad type letter",
       "<h>\n/C\n*ME*\n\tlc\tX\t2\t10\n*MC*\nsize = lc\n\tok 1 1\n*BQ*\nq = size\nok 1 1\n",
       "F(4): Warning [408]: Bad type \"X\" for \"lc\" metric\n",
       [](RefReader& t) {
         // The bad letter costs just the type, which stays 0; the limits on the same line are
         // still taken.
         const CMvMetric* lc = t.Model()->FindMetric(u"lc");
         EXPECT_EQ(lc->minimum, 2);
         EXPECT_EQ(lc->maximum, 10);
         EXPECT_EQ(lc->valueType, 0);
       }},
      {"limits of an unknown metric", Complete("*ME*\n\tnosuch\tI\t0\t1\n"),
       "F(4): Warning [409]: Failure to set limits for undefined \"nosuch\" metric\n", nullptr},
      {"limits twice", "<h>\n/C\n" + std::string(kRest) + "*ME*\n\tlc\tF\t0\t2\n",
       "F(12): Warning [410]: Duplicate definition of limits for \"lc\" metric\n",
       [](RefReader& t) { EXPECT_EQ(t.Model()->FindMetric(u"lc")->maximum, 10); }},
      {"upper below lower", Complete("*ME*\n\tVG\tI\t5\t3\n"),
       "F(4): Warning [416]: Incorrect [5, 3] interval\n",
       [](RefReader& t) {
         const CMvMetric* vg = t.Model()->FindMetric(u"VG");
         EXPECT_EQ(vg->minimum, -kInf);
         EXPECT_EQ(vg->maximum, kInf);
         EXPECT_EQ(vg->valueType, 0);
       }},
      {"language line right after *MD*", "<h>\n/C\n*MD*\n/Ada\n" + std::string(kRest),
       "F(5): " + std::string(kParseError), nullptr},
      {"blanks-only line in *MD*", "<h>\n/C\n*MD*\n \t \n\"a\": m = lc\n" + std::string(kRest),
       "F(5): " + std::string(kParseError), nullptr},
      {"metric definition without its name", Complete("*MD*\n: m = lc\n\"b\": n = lc\n"),
       "F(4): " + std::string(kParseError), nullptr},
      {"factor without category",
       "<h>\n/C\n*ME*\n\tlc\tI\t0\t1\n*MC*\ns = lc\n\tok\t1\t1\n*BQ*\nq = s\nr = s\n\tok\t1\t1\n",
       "F(10): " + std::string(kParseError), nullptr},
      {"signed number in a formula", Complete("*MD*\n\"a\": m = -2\n\"b\": n = lc\n"),
       "F(4): " + std::string(kParseError),
       [](RefReader& t) {
         // The model exists but is empty: n, a correct definition on the line after the error, is
         // missing, and so is the criterion from kRest. The expected text also shows that the
         // final check does not then complain about missing metrics.
         EXPECT_EQ(t.Model()->GetMetricCount(), 0);
         EXPECT_EQ(t.Model()->GetCriteriaCount(), 0);
       }},
      {"tokens after a whole formula", Complete("*MD*\n\"a\": m = lc + (1 * VG) 2\n"),
       "F(4): " + std::string(kParseError), nullptr},
      {"power and MOD in a row", Complete("*MD*\n\"a\": m = lc ** 2 MOD 3\n"),
       "F(4): " + std::string(kParseError), nullptr},
      {"a second error after three tokens",
       Complete("*MD*\n\"a\": m = -1\n\"b\": n = lc\n\"c\": o = -2\n"),
       "F(4): " + std::string(kParseError) + "F(6): " + kParseError, nullptr},
      {"category bounds reversed",
       "<h>\n/C\n*ME*\n\tlc\tI\t0\t1\n*MC*\ns = lc\n\tok\t5\t3\t1\n"
       "*BQ*\nq = s\n\tok\t1\t1\n\tko\t2\t-1\n",
       "F(7): Warning [416]: Incorrect [5, 3] interval\n"
       "F(11): Warning [416]: Incorrect [2, -1] interval\n",
       nullptr},
      {"empty model", "<h>\n/C\n/C++\n*MD*\n",
       "F: Warning [424]: Quality model for \" C C++\" language(s) contains no metrics\n"
       "F: Warning [423]: Quality model for \" C C++\" language(s) contains no criterion\n"
       "F: Warning [422]: Quality model for \" C C++\" language(s) contains no factors\n",
       nullptr},
      {"string without its end", Complete("*ME*\n\tVG\tI\t\"open\t0\t1\n"),
       "F(4): Error [426]: \"end of input inside a string\": Syntax error in Quality Model file\n",
       nullptr},
      {"skipped passage to the end", "<h>\n/C\n" + std::string(kRest) + "*CONFIG*\nx = 1\n",
       "F(11): Error [426]: \"end of input inside a skipped passage\": Syntax error in Quality "
       "Model file\n",
       nullptr},
      {"header without its end", "<h\n/C\n",
       "F(1): Error [426]: \"end of input inside the header\": Syntax error in Quality Model "
       "file\n",
       nullptr},
      {"no header", "/C\n*MD*\n", "F(1): " + std::string(kParseError), nullptr},
  };
  for (const auto& row : rows) {
    int result = -1;
    EXPECT_EQ(Read(row.text, &result), row.messages) << row.what;
    // The result counts the syntax errors.
    int syntax = 0;
    // Counts the syntax errors in the expected text, moving one character past each hit so that
    // the search advances. A row with warnings alone must give 0, the row with two errors 2.
    for (std::size_t at = 0; (at = row.messages.find("[426]", at)) != std::string::npos; ++at)
      ++syntax;
    EXPECT_EQ(result, syntax) << row.what;
    if (row.check) {
      // The checks dereference Model() without testing it, so a missing model has to end the test
      // here.
      ASSERT_NE(Model(), nullptr) << row.what;
      row.check(*this);
    }
  }
}

TEST_F(RefReader, MissingFile) {
  int result = 0;
  const std::string path = dir / "absent.ref";
  // The path stands twice in this message, and both places are shown as "F".
  EXPECT_EQ(ReadPath(path, &result), "F: Error [421]: Ref file F not found\n");
  // The result is 1 although nothing was parsed: a file that cannot be found counts like one
  // error.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(file, nullptr);
}

TEST_F(RefReader, BuildsModelsFromEveryKindOfRecord) {
  // Mixes a byte order mark, both kinds of line end, comments, a skipped passage and a line tail
  // after /TERM. None of these may cause a message or leak into the objects checked below.
  const std::string text =
      "\xEF\xBB\xBF<Quality 1.0>\r\n"
      "# a comment\r\n"
      "/C\r\n"
      "*AIDELECT*\r\n"
      "anything ( at all\r\n"
      "*MD*\r\n"
      "Plain name : plain = LOG2(lc) / .5e1 # the rest is a comment\r\n"
      "{\r\n"
      "  first line\r\n"
      "#remark}\r\n"
      "second } \"a quote: \"\r\n"
      ": quoted = MAX(VG, 2.5E-1) + C[A > 1 AND (B = 2 OR C < 3)].(VG, MIN) ** 2\r\n"
      "\"Lines\": lc\n"
      "{\nLines of code\n}\n"
      "\"Own name\": VG\n"
      "*ME*\n"
      "\tplain\t\tf\t\"s\"\t-oo\t1e999\t\"t\"\n"
      "\tquoted\t\ti\t-3\t+2 /TERM skipped\n"
      "*MC*\n"
      "crit = plain + VAL(quoted) MOD 2\n"
      "{\nA criterion\n}\n"
      "\tlow\t-oo\t+oo\n"
      "\thigh\t-1e20\t3.9\t2\t\"note\"\n"
      "*BQ*\n"
      "fact: class = LOG(crit) - VAL(crit)\n"
      "\tgood\t0\t1e10\n"
      "\tbad\t-2\t-1\n";
  ASSERT_EQ(Read(text), "");
  ASSERT_NE(Model(), nullptr);
  EXPECT_EQ(std::u16string(file->header), u"Quality 1.0");
  CMvQualityModel& model = *Model();
  // As the writer prints them: a metric's own formula reads its operands by value.
  const auto formula = [](CMvQualityObject* object) {
    // Passing the metric as owner prints its operands bare. Criteria and factors pass null, so
    // their by-value operands keep the VAL around them.
    CMvMapObject* owner = object->IsMetric() ? object : nullptr;
    return Narrow(object->GetFormula()->GetFormulaString(owner, kMvFormulaPrecedence));
  };
  CMvMetric* plain = model.FindMetric(u"plain");
  ASSERT_NE(plain, nullptr);
  // A name without quotes runs up to the colon, so the blank before the colon belongs to it.
  EXPECT_EQ(std::u16string(plain->name), u"Plain name ");
  // Leading blanks are kept and the line that starts with '#' is dropped, along with the brace in
  // it, which therefore does not end the description. The real brace comes in the middle of a
  // line: the text before it gets a line feed, and the rest of that line already starts the next
  // definition.
  EXPECT_EQ(std::u16string(plain->description), u"  first line\nsecond \n");
  // The constant .5e1 is 5 and prints with two decimals.
  EXPECT_EQ(formula(plain), "LOG2(lc) / 5.00");
  EXPECT_EQ(plain->valueType, kMvValueTypeReal);
  // 1e999 is too large for a double and becomes infinity, the same as an upper limit of +oo.
  EXPECT_EQ(plain->maximum, kInf);
  CMvMetric* quoted = model.FindMetric(u"quoted");
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(std::u16string(quoted->name), u"a quote: ");
  // The passage C[...].(VG, MIN) comes back as plain VG: its condition and its MIN do not appear
  // in the formula. 2.5E-1 prints as 0.25.
  EXPECT_EQ(formula(quoted), " MAX(VG, 0.25)  + VG ** 2.00");
  EXPECT_EQ(quoted->minimum, -3);
  EXPECT_EQ(quoted->maximum, 2);
  // A definition without formula that repeats the metric base's name and description keeps
  // neither; one with a name of its own keeps it, and its value position is the base's.
  CMvMetric* lc = model.FindMetric(u"lc");
  EXPECT_EQ(std::u16string(lc->name), u"");
  EXPECT_EQ(std::u16string(lc->description), u"");
  EXPECT_EQ(lc->GetBasicMetric(), base->FindMetric(u"lc"));
  CMvMetric* vg = model.FindMetric(u"VG");
  EXPECT_EQ(std::u16string(vg->name), u"Own name");
  EXPECT_EQ(vg->valueIndex, base->FindMetric(u"VG")->GetValueIndex());

  CMvCriteria* crit = model.FindFunctionCriteria(u"crit");
  ASSERT_NE(crit, nullptr);
  EXPECT_EQ(formula(crit), "plain + VAL(quoted) mod 2.00");
  EXPECT_EQ(std::u16string(crit->description), u"A criterion\n");
  // Each GetNext call moves p on, so the two categories have to be fetched in the order of the
  // file.
  MvPosition p = crit->GetFirstCriteriaCategoryPosition();
  const CMvCriteriaCategory* low = crit->GetNextCriteriaCategory(p);
  const CMvCriteriaCategory* high = crit->GetNextCriteriaCategory(p);
  // Category bounds are ints, so the infinities become the ends of the int range. This line gives
  // no score, which leaves it at 0.
  EXPECT_EQ(low->lower, INT_MIN);
  EXPECT_EQ(low->upper, INT_MAX);
  EXPECT_EQ(low->score, 0);
  // -1e20 does not fit an int and is held at INT_MIN, while 3.9 loses its fraction and becomes 3.
  EXPECT_EQ(high->lower, INT_MIN);
  EXPECT_EQ(high->upper, 3);
  EXPECT_EQ(high->score, 2);

  CMvFactor* fact = model.FindFunctionFactor(u"fact");
  ASSERT_NE(fact, nullptr);
  EXPECT_EQ(formula(fact), "log(crit) - VAL(crit)");
  p = fact->GetFirstFactorCategoryPosition();
  const CMvFactorCategory* good = fact->GetNextFactorCategory(p);
  const CMvFactorCategory* bad = fact->GetNextFactorCategory(p);
  // 1e10 is above the int range and is held at INT_MAX.
  EXPECT_EQ(good->upper, INT_MAX);
  EXPECT_EQ(bad->lower, -2);
  EXPECT_EQ(bad->upper, -1);
}

TEST_F(RefReader, AlternateSectionsAndUnknownLanguages) {
  const std::string text =
      "<h>\n"
      "/Cobol\nfirst block\n\n"
      "/C\n"
      "*AD*\n"
      "\"a\": alt = lc + 1\n"
      "\"b\": lc\n"
      "*AE*\n"
      "\tVG\tI\t0\t4\n"
      "*AC*\n"
      "c1 = VAL(lc)\n"
      "c2 = 1 + 2\n" +
      std::string(kRest) +
      "\n/Pascal\n*MD*\n\n\n"
      "/C++\n*MD*\n\n" +
      kRest + "/Fortran\nlast\n";
  // A formula of the alternate sections reads no name and leaves no scope; VAL says so.
  testing::internal::CaptureStdout();
  // The capture of standard output must already be running, since the remark about VAL is printed
  // there and does not pass through the diagnostics that Read collects.
  const std::string messages = Read(text);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Metric formula by val. Is something wrong\n");
  EXPECT_EQ(messages,
            "F(7): Warning [403]: Undefined \"alt\" metric. Bad definition of components\n"
            "F(12): Warning [411]: Undefined \"c1\" criteria. Bad definition: different metric "
            "scopes.\n"
            "F(13): Warning [411]: Undefined \"c2\" criteria. Bad definition: different metric "
            "scopes.\n");
  // Index 1 is the model for C++: the Cobol and Pascal blocks count as text and make no model.
  ASSERT_NE(Model(1), nullptr);
  EXPECT_EQ(Model(0)->FindMetric(u"alt"), nullptr);
  // VG has no definition in this model; its limits line alone is enough to create the metric.
  EXPECT_EQ(Model(0)->FindMetric(u"VG")->maximum, 4);
  EXPECT_EQ(Model(1)->GetListLanguages().at(0), base->FindLanguage(u"C++"));
  // Blocks of unknown languages, up to the next language line, without the blank lines after.
  EXPECT_EQ(Narrow(file->leadingUnsupported), "/Cobol\nfirst block\n");
  // Pascal stands between two models and still goes to the trailing text, because a model had
  // already been read. Its two blank lines are gone, as is the one after the Cobol block.
  EXPECT_EQ(Narrow(file->trailingUnsupported), "/Pascal\n*MD*\n/Fortran\nlast\n");
}

TEST_F(RefReader, TokensLongerThanTheInputBuffer) {
  // Quoted names and description lines far beyond the 16 KiB the input starts with, with line
  // ends of both kinds falling anywhere in the reads.
  const std::string name(40000, 'n');
  // The first copy of this line ends in a line feed and the second in a carriage return and line
  // feed; both come back with a line feed alone. At 40000 and 30000 characters, the name and each
  // line exceed the 16384 bytes of the initial buffer.
  const std::string line(30000, 'd');
  std::string text = "<h>\r\n/C\r\n*MD*\r\n\"" + name + "\": m = lc\r\n{\r\n" + line + "\n" + line +
                     "\r\n}\r\n" + kRest;
  ASSERT_EQ(Read(text), "");
  CMvMetric* metric = Model()->FindMetric(u"m");
  ASSERT_NE(metric, nullptr);
  EXPECT_EQ(Narrow(metric->name), name);
  EXPECT_EQ(Narrow(metric->description), line + "\n" + line + "\n");
}

TEST_F(RefReader, WithoutProjectEveryLanguageIsUnknown) {
  const std::string path = dir.Write("alone.ref", "<h>\n/C\n*MD*\n");
  // Replaces the fixture's project with none. There is then no metric base to look languages up
  // in, so even /C is kept as text.
  ResetRefReader(nullptr);
  CMvQualityModelFile* alone = nullptr;
  EXPECT_EQ(ReadRefFile(Wide(path).c_str(), &alone, 0), 0);
  const std::unique_ptr<CMvQualityModelFile> owned(alone);  // the caller's: no project took it
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->GetProject(), nullptr);
  EXPECT_EQ(alone->GetQualityModelCount(), 0);
  // The section line belongs to the block and is not parsed, so the missing metrics cause no
  // warning and the result stays 0.
  EXPECT_EQ(Narrow(alone->leadingUnsupported), "/C\n*MD*\n");
}

// Text that every error alternative of the grammar meets, and lines that begin with the ':' of a
// definition without its name (which once made the scanner return a token without reading it):
// each read ends with a syntax error and goes on to the end of the file.
TEST_F(RefReader, HostileFormsEndWithASyntaxError) {
  // The texts break different places in turn: formulas, the start of a definition, an unclosed
  // string, limits, criteria, factors and their categories.
  const char* heads[] = {
      "*MD*\n\"a\": m = = =\n",
      "*MD*\n\"a\": m = lc + ) + (\n",
      "*MD*\n\"a\": m = (((\n",
      "*MD*\n\"a\": m = s[(lc > ]).(lc, +)\n",
      "*MD*\n:\n: m = lc\n",
      "*MD*\n:::: m = lc\n\"b\": n = lc\n",
      "*MD*\n\":\n",
      "*ME*\n\tlc\tI\t(\t)\n",
      "*MC*\nsize = = lc\n",
      "*MC*\nsize = lc\n\tok ( 1\n",
      "*BQ*\nq = = s\n",
      "*BQ*\nq = size\n\tok\t(\n",
      "*BQ*\nq component = size\n\tok )\n",
  };
  for (const char* head : heads) {
    int result = 0;
    const std::string messages = Read(Complete(head), &result);
    // Looks for the error code alone, since how many errors follow and on which lines differs from
    // text to text.
    EXPECT_NE(messages.find("Error [426]"), std::string::npos) << head << messages;
    EXPECT_GE(result, 1) << head;
  }
}

TEST_F(RefReader, DeepFormulaOverflowsTheParserStack) {
  std::string formula;
  // Opens 6000 brackets and closes none, and each level also leaves a number and a plus sign
  // waiting on the stack. That makes far more pending symbols than the 3000 plain brackets that
  // must still be read below.
  for (int i = 0; i < 6000; ++i) formula += "1 + (";
  int result = 0;
  const std::string messages = Read(Complete("*MD*\n\"a\": m = " + formula + "\n"), &result);
  EXPECT_EQ(messages,
            "F(4): Error [426]: \"parser stack overflow\": Syntax error in Quality Model file\n");
  // The overflow ends the parse, so the text that follows adds no second error.
  EXPECT_EQ(result, 1);
  // The nesting the stack holds is read.
  std::string nested(3000, '(');
  EXPECT_EQ(Read(Complete("*MD*\n\"a\": m = " + nested + "lc" + std::string(3000, ')') + "\n")),
            "");
}

TEST_F(RefReader, LongFormulaReadsInLinearTime) {
  // A sum of terms is a chain as deep as it is long; its leaves gather at the root once, not
  // at every level on the way up. Ten times the terms take about ten times as long.
  const auto readSum = [&](int terms, double& seconds) {
    std::string formula = "lc";
    // Odd steps add VG and even ones multiply by lc, giving lc + VG * lc + VG and so on. Both
    // sizes used are even, so the last step is odd and the last leaf is VG.
    for (int i = 1; i < terms; ++i) formula += i % 2 ? " + VG" : " * lc";
    const std::string text = Complete("*MD*\n\"a\": m = " + formula + "\n");
    // The time includes writing the text to disk and resetting the reader, as Read does all of
    // that.
    const auto start = std::chrono::steady_clock::now();
    const std::string messages = Read(text);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(messages, "") << terms;
    CMvMetric* metric = Model() ? Model()->FindMetric(u"m") : nullptr;
    // An empty list stands for a metric that is missing, so the size check fails instead of a null
    // pointer being followed.
    return metric ? MvFormulaLeaves(metric->GetFormula()) : std::vector<CMvIdentifierExpr*>{};
  };
  double small = 0, large = 0;
  EXPECT_EQ(readSum(10000, small).size(), 10000U);
  // These pointers lead into the tree of this second read, which therefore has to be the last one
  // in the test.
  const std::vector<CMvIdentifierExpr*> leaves = readSum(100000, large);
  // Must stop the test on a wrong size, as front and back of an empty vector are undefined.
  ASSERT_EQ(leaves.size(), 100000U);
  EXPECT_EQ(Narrow(leaves.front()->name), "lc");
  EXPECT_EQ(Narrow(leaves[1]->name), "VG");
  EXPECT_EQ(Narrow(leaves.back()->name), "VG");
  CMvBaseExpr* root = Model()->FindMetric(u"m")->GetFormula();
  // The first and the last leaf sit at opposite ends of the chain, yet both must name the root as
  // their binary expression and not the node directly above them.
  for (CMvIdentifierExpr* leaf : {leaves.front(), leaves.back()})
    EXPECT_EQ(leaf->GetBinaryExpr(), root);
  std::printf("10,000 terms %.3f s, 100,000 terms %.3f s, ratio %.1f\n", small, large,
              large / small);
  // Linear time gives a ratio of about 10 and quadratic time about 100; 30 leaves room for noise
  // between the two.
  EXPECT_LT(large / small, 30.0);
  // The ratio tells linear from quadratic; the bound only catches a hang, with room for a loaded
  // machine under the sanitizers.
  EXPECT_LT(large, 5.0);
}

TEST_F(RefReader, GoldenFileReadsBackAndSavesStably) {
  const std::string golden =
      ReadFile(std::string(MRV_TEST_SOURCE_DIR) + "/quality/tests/data/model.ref");
  // Starts at -1 so that the 0 expected below must come from the read. The three warnings do not
  // count towards it.
  int result = -1;
  // The model for Ada is empty: the final check says so.
  EXPECT_EQ(ReadPath(std::string(MRV_TEST_SOURCE_DIR) + "/quality/tests/data/model.ref", &result),
            "F: Warning [424]: Quality model for \" Ada\" language(s) contains no metrics\n"
            "F: Warning [423]: Quality model for \" Ada\" language(s) contains no criterion\n"
            "F: Warning [422]: Quality model for \" Ada\" language(s) contains no factors\n");
  EXPECT_EQ(result, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(project.GetQualityModelFile(), file);
  EXPECT_EQ(file->GetQualityModelCount(), 2);
  EXPECT_EQ(Narrow(file->leadingUnsupported), "/Cobol\n*ME*\n\tLN\t\tI\t\t0\t10\n");
  EXPECT_EQ(Narrow(file->trailingUnsupported), "/Fortran\n*MD*\n");
  CMvMetric* ratio = Model()->FindMetric(u"ratio");
  ASSERT_NE(ratio, nullptr);
  EXPECT_EQ(std::u16string(ratio->description), u"Comments per\nline\n");
  EXPECT_EQ(ratio->maximum, 100);

  // The metric defined only by its limits comes back after the one defined with a formula, so
  // its limits line moves after that metric's; the rest is the same text.
  const std::string first = dir / "first.ref";
  ASSERT_EQ(file->Save(Wide(first).c_str()), 0);
  std::string expected = golden;
  const std::string lcLine = "\tlc\t\tI\t\t-oo\t100\n";
  const std::string ratioLine = "\tratio\t\tF\t\t-oo\t100.00\n";
  // The two lines are searched for as one string, so they must be neighbours in the golden file.
  // If they are not, find returns npos and replace throws, which fails the test.
  expected.replace(expected.find(lcLine + ratioLine), lcLine.size() + ratioLine.size(),
                   ratioLine + lcLine);
  EXPECT_EQ(ReadFile(first), expected);

  // What was saved reads back to the same text.
  ReadPath(first);
  // ReadPath has just put a new object into file, so this save writes what was read from first.ref
  // and not the object behind the golden text.
  const std::string second = dir / "second.ref";
  ASSERT_EQ(file->Save(Wide(second).c_str()), 0);
  // The first save already moved the limits line of lc, so a further round must change nothing.
  EXPECT_EQ(ReadFile(second), ReadFile(first));
}

TEST_F(RefReader, ASubtractedSumSavesAndReloadsToTheSameValue) {
  // The brackets carry the meaning: with lc = 10 and VG = 3 the formula gives 10 - (3 + 1) = 6,
  // whereas without them it would be 10 - 3 + 1 = 8.
  ASSERT_EQ(Read(Complete("*MD*\n\"d\": m = lc - (VG + 1)\n")), "");
  // The same tree computes the same value: lc minus the sum.
  auto subtractsTheSum = [&] {
    // Looks the metric up again on each call, so the same lambda serves the first tree and the
    // reloaded one. A missing metric or a node of another kind gives null and ends in false.
    const CMvMetric* m = Model() ? Model()->FindMetric(u"m") : nullptr;
    auto* top = m ? dynamic_cast<CMvBinaryExpr*>(m->GetFormula()) : nullptr;
    auto* right = top ? dynamic_cast<CMvBinaryExpr*>(top->GetRightExpr()) : nullptr;
    return top && top->operatorText == u"-" && right && right->operatorText == u"+";
  };
  EXPECT_TRUE(subtractsTheSum());
  const std::string saved = dir / "saved.ref";
  ASSERT_EQ(file->Save(Wide(saved).c_str()), 0);
  // A writer that left the brackets out would still produce a valid file, so the saved text is
  // checked as well as the reloaded tree.
  EXPECT_NE(ReadFile(saved).find("m = lc - (VG + 1.00)\n"), std::string::npos) << ReadFile(saved);
  ASSERT_EQ(ReadPath(saved), "");
  EXPECT_TRUE(subtractsTheSum());
}

TEST_F(RefReader, NegativeLimitsReadBack) {
  // Negative numbers are allowed as metric limits and as bounds of criterion and factor
  // categories, unlike in a formula, where a sign before a number is a syntax error.
  ASSERT_EQ(Read("<h>\n/C\n*ME*\n\tlc\tF\t-2.5\t-0.5\n*MC*\ns = lc\n\tlow\t-9\t-1\t1\n"
                 "*BQ*\nq = s\n\tbad\t-3\t-1\n"),
            "");
  const std::string saved = dir / "negative.ref";
  ASSERT_EQ(file->Save(Wide(saved).c_str()), 0);
  const std::string text = ReadFile(saved);
  // A criterion's category line ends with its score, the 1 after two tabs; a factor's has none.
  for (const char* line :
       {"\tlc\t\tF\t\t-2.50\t-0.50\n", "\tlow\t\t-9\t-1\t\t1\n", "\tbad\t\t-3\t-1\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  ASSERT_EQ(ReadPath(saved), "");
  EXPECT_EQ(Model()->FindMetric(u"lc")->minimum, -2.5);
  const CMvCriteria* s = Model()->FindFunctionCriteria(u"s");
  MvPosition p = s->GetFirstCriteriaCategoryPosition();
  EXPECT_EQ(s->GetNextCriteriaCategory(p)->lower, -9);
}

TEST_F(RefReader, ShippedDefaultModelReadsWithoutMessage) {
  const std::filesystem::path install(MRV_INSTALL_DIR);
  const std::filesystem::path ref = install / "ref" / "default.ref";
  // Both the script that defines the metrics and the model itself come from an installation tree;
  // without either there is nothing to test.
  if (!std::filesystem::exists(install / "Scripts" / "environment" / "metric_base.tcl") ||
      !std::filesystem::exists(ref))
    GTEST_SKIP() << "no installation tree";
  // A project of its own, because the names in the shipped model have to be resolved by the
  // shipped metric base and not by the three metrics of the fixture.
  CMvProject shipped(SPathName(u"/prj/shipped.prj"));
  auto* shippedBase = new CMvMetricBase;
  shipped.SetMetricBase(shippedBase);
  shippedBase->NewLanguage(u"1", u"C");
  {
    // Swallows whatever loading the script reports. The scope closes before the next capture
    // starts, so the later check for empty text concerns the model alone.
    CapturedErrors quiet;
    shippedBase->LoadTcl(SPathName((install / "bin").c_str()), u"C");
  }
  CapturedErrors errors;
  // Points the reader at the shipped project; ReadPath would set it back to the fixture's.
  ResetRefReader(&shipped);
  CMvQualityModelFile* model = nullptr;
  EXPECT_EQ(ReadRefFile(ref.u16string().c_str(), &model, 0), 0);
  EXPECT_EQ(errors.Text(), "");
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->GetQualityModelCount(), 1);
  MvPosition p = model->GetFirstQualityModelPosition();
  CMvQualityModel* c = model->GetNextQualityModel(p);
  EXPECT_EQ(c->GetListLanguages().at(0), shippedBase->FindLanguage(u"C"));
  EXPECT_GT(c->GetMetricCount(), 0);
  EXPECT_GT(c->GetCriteriaCount(), 0);
  EXPECT_GT(c->GetFactorCount(), 0);
  // Every metric stands on the metric base, directly or through its formula.
  for (MvPosition m = c->GetFirstMetricPosition(); m;) {
    CMvMetric* metric = c->GetNextMetric(m);
    EXPECT_TRUE(metric->GetBasicMetric() || metric->GetFormula()) << Narrow(metric->mnemonic);
  }
  // It is shipped in the writer's own form.
  const std::string saved = dir / "default.ref";
  ASSERT_EQ(model->Save(Wide(saved).c_str()), 0);
  // Byte for byte the same, so a change in the writer's format also calls for the shipped file to
  // be saved anew.
  EXPECT_EQ(ReadFile(saved), ReadFile(ref));
}

}  // namespace
