// Scripts see the results model through the context MORVANE: the generated table matches its
// data file, kinds map to classes, and the invoker converts, checks and calls.
#include <gtest/gtest.h>
#include <tcl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/formula.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/sourcefile.h"
#include "mvdata/tclglue.h"
#include "mvdata/values.h"

namespace {

// Checks the class table that shows the results model to scripts, then runs scripts through it.
// The table tests parse the text data file with ReadData, flatten inheritance with Expand and
// compare the outcome with the array from TclReflect_GetClassTable. The script tests share a
// fixture that registers a root with one project in a fresh interpreter; scripts start at the
// variable morvane and reach further objects through associations. The last test collects script
// output in one static string through a global output hook, so it clears the string before the run
// and compares it with a stored text afterwards.
std::string& Captured() {
  static std::string text;
  return text;
}

const std::string kData = std::string(MRV_TEST_SOURCE_DIR) + "/tables/morvane.refl";

// One item of a class line. The detail keeps the separator that ended the name, so "x:i" becomes
// name "x" and detail ":i", and detail[1] is the type letter.
struct Row {
  std::string kind, name, detail;
  bool operator==(const Row&) const = default;
};
// One class as the data file has it. The rows are the class's own only; Expand adds the inherited
// ones. An empty base means there is none.
struct Expected {
  int kind = 0;
  bool abstract = false, classOf = false;
  std::string base;
  std::vector<Row> rows;
};

// Reads the class lines of the data file on its own terms: each item as written.
std::map<std::string, Expected> ReadData() {
  // A file that cannot be opened yields no lines and so an empty map, which the count of 81 in the
  // table test turns into a failure.
  std::ifstream in(kData);
  std::map<std::string, Expected> classes;
  // The groups are name, kind number, bracketed flags, base and the remaining sections. A line
  // "Foo (12) [abstract] = Bar + attributes x:i; y:t" gives Foo, 12, " [abstract]", Bar and " +
  // attributes x:i; y:t".
  const std::regex line(R"(^(\w+) \((\d+)\)((?: \[[a-z ]+\])*)(?: = (\w+))?(.*)$)");
  std::string text;
  while (std::getline(in, text)) {
    std::smatch m;
    // Lines that do not match are passed over without a message; a class lost this way shows up in
    // the class count.
    if (text.empty() || text[0] == '#' || !std::regex_match(text, m, line)) continue;
    Expected& e = classes[m[1]];
    e.kind = std::stoi(m[2]);
    e.abstract = m[3].str().find("abstract") != std::string::npos;
    e.classOf = m[3].str().find("class from") != std::string::npos;
    e.base = m[4];
    std::string rest = m[5];
    for (const char* what : {"attributes", "associations", "methods"}) {
      const size_t at = rest.find(std::string(" + ") + what + " ");
      if (at == std::string::npos) continue;
      // The search starts behind this section's own " + ". In the last section end is npos, the
      // length computed from it stays huge, and substr cuts it at the end of the text.
      size_t end = rest.find(" + ", at + 3);
      std::string items = rest.substr(at + 4 + std::strlen(what), end - at - 4 - std::strlen(what));
      // For "x:i; y:t" p runs 0, 5, 10: the last item sets q to the size 8, and stepping two past
      // it ends the loop.
      for (size_t p = 0; p <= items.size();) {
        size_t q = items.find("; ", p);
        if (q == std::string::npos) q = items.size();
        const std::string item = items.substr(p, q - p);
        const size_t cut = item.find_first_of(":( ");
        e.rows.push_back({what, item.substr(0, cut), item.substr(cut)});
        p = q + 2;
      }
    }
  }
  return classes;
}

// Lists the rows of one sort for a class with those of its bases, recursing to the topmost base
// first. The stable sort leaves a base's row ahead of a derived row of the same name; neither
// replaces the other. A base that is not in the map makes at throw.
std::vector<Row> Expand(const std::map<std::string, Expected>& classes, const std::string& name,
                        const char* what) {
  const Expected& e = classes.at(name);
  std::vector<Row> out = e.base.empty() ? std::vector<Row>{} : Expand(classes, e.base, what);
  for (const Row& r : e.rows)
    if (r.kind == what) out.push_back(r);
  std::stable_sort(out.begin(), out.end(),
                   [](const Row& a, const Row& b) { return a.name < b.name; });
  return out;
}

// Looks each class of the file up by its kind number and demands the same name there, so two
// classes sharing a kind cannot both pass.
TEST(MorvaneTable, EqualsTheDataFile) {
  const auto classes = ReadData();
  ASSERT_EQ(classes.size(), 81u);
  const TclClass* table = TclReflect_GetClassTable();
  // Slot 0 is an empty record, which leaves kind 0 free to mean "no class".
  EXPECT_EQ(table[0].name, nullptr);
  EXPECT_EQ(table[0].attributeCount + table[0].associationCount + table[0].methodCount, 0);
  for (const auto& [name, e] : classes) {
    SCOPED_TRACE(name);
    const TclClass& c = table[e.kind];
    ASSERT_NE(c.name, nullptr);
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.abstract != 0, e.abstract);
    EXPECT_EQ(c.kindOf != nullptr, e.classOf);
    const auto attrs = Expand(classes, name, "attributes");
    const auto assocs = Expand(classes, name, "associations");
    const auto methods = Expand(classes, name, "methods");
    // These counts are asserted, not just expected, because the loops below index the table's
    // arrays by the sizes from the file.
    ASSERT_EQ(c.attributeCount, static_cast<int>(attrs.size()));
    ASSERT_EQ(c.associationCount, static_cast<int>(assocs.size()));
    ASSERT_EQ(c.methodCount, static_cast<int>(methods.size()));
    // Type letter of the data file to type number of the table; at throws on a letter that is not
    // listed.
    const std::map<char, int> types{{'i', 2}, {'b', 3}, {'r', 4}, {'u', 6}, {'t', 7}};
    for (size_t i = 0; i < attrs.size(); ++i) {
      EXPECT_EQ(c.attributes[i].name, attrs[i].name);
      EXPECT_EQ(c.attributes[i].type, types.at(attrs[i].detail[1]));
      EXPECT_NE(c.attributes[i].converter, nullptr);  // filled when the library loaded
      EXPECT_EQ(c.attributes[i].setter, nullptr);
    }
    for (size_t i = 0; i < assocs.size(); ++i) {
      const TclAssociation& a = c.associations[i];
      EXPECT_EQ(a.name, assocs[i].name);
      // An end marked "(many)" needs a mapper and a single one needs a getter, never both. No end
      // here has a linker, so scripts cannot relink this model.
      const bool many = assocs[i].detail.ends_with("(many)");
      EXPECT_EQ(a.mapper != nullptr, many);
      EXPECT_EQ(a.getter != nullptr, !many);
      EXPECT_EQ(a.linker, nullptr);
      // The range must hold before the target is used as an index into the table.
      ASSERT_GT(a.target, 0);
      ASSERT_LT(a.target, 82);
      // The blank in front keeps Metric from matching inside FunctionMetric.
      EXPECT_NE(assocs[i].detail.find(std::string(" ") + table[a.target].name), std::string::npos)
          << a.name;
    }
    for (size_t i = 0; i < methods.size(); ++i) {
      const TclMethod& m = c.methods[i];
      EXPECT_EQ(m.name, methods[i].name);
      EXPECT_GE(m.signature, 0);
      EXPECT_LE(m.signature, 23);
      // The last word is the result. A longer word names a class, whose kind the method must
      // carry; a single letter is a plain result and goes with -1.
      const std::string result = methods[i].detail.substr(methods[i].detail.rfind(' ') + 1);
      if (result.size() > 1) {
        ASSERT_GT(m.resultKind, 0);
        ASSERT_LT(m.resultKind, 82);
        EXPECT_EQ(table[m.resultKind].name, result);
      } else {
        EXPECT_EQ(m.resultKind, -1);
      }
    }
  }
}

// Reads a class's rows as "name" lists, for comparing classes with each other.
std::vector<std::string> Names(const TclClass& c) {
  // The prefixes keep an attribute, an end and a method of the same name apart when two lists are
  // compared.
  std::vector<std::string> out;
  for (int i = 0; i < c.attributeCount; ++i)
    out.push_back(std::string("a:") + c.attributes[i].name);
  for (int i = 0; i < c.associationCount; ++i)
    out.push_back(std::string("e:") + c.associations[i].name);
  for (int i = 0; i < c.methodCount; ++i) out.push_back(std::string("m:") + c.methods[i].name);
  return out;
}

// The twelve scope classes, ApplicationMetric to ModuleFactor, must offer exactly the rows of
// their unscoped class, in the same order.
TEST(MorvaneTable, ScopeClassesAndMethod) {
  const TclClass* t = TclReflect_GetClassTable();
  // Starts at 1 because slot 0 has a null name, from which no std::string may be built. An unknown
  // name throws and so fails the test.
  auto byName = [&](const char* name) -> const TclClass& {
    for (int k = 1; k < 82; ++k)
      if (std::string(t[k].name) == name) return t[k];
    throw std::runtime_error(name);
  };
  for (const char* scope : {"Application", "Class", "Function", "Module"}) {
    for (const char* kind : {"Metric", "Criteria", "Factor"}) {
      EXPECT_EQ(Names(byName((std::string(scope) + kind).c_str())), Names(byName(kind)))
          << scope << kind;
    }
  }
  auto method = Names(byName("Method"));
  auto fct = Names(byName("FctComponent"));
  EXPECT_EQ(Names(byName("Function")), fct);
  // The extra row goes in front: attributes come first in the list and are sorted, so the two
  // lists agree only if this name sorts before the others.
  fct.insert(fct.begin(), "a:acces");
  EXPECT_EQ(method, fct);
}

TEST(MorvaneKinds, ModelAndEntryKinds) {
  EXPECT_EQ(TclReflect_KindOfModelKind(58), 63);  // QualityModelFile
  EXPECT_EQ(TclReflect_KindOfModelKind(1), 2);    // ApiBase
  EXPECT_EQ(TclReflect_KindOfModelKind(75), 81);  // Use
  EXPECT_EQ(TclReflect_KindOfModelKind(0), 0);
  EXPECT_EQ(TclReflect_KindOfModelKind(76), 0);
  // Indexed by entry kind minus one, so entry kind 1 belongs to class 46 and entry kind 6 to class
  // 10.
  const int entries[] = {46, 9, 66, 1, 52, 10};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(TclReflect_KindOfEntityKind(k), entries[k - 1]) << k;
  EXPECT_EQ(TclReflect_KindOfEntityKind(7), 0);
  // Every model kind names the class of the same name.
  const TclClass* t = TclReflect_GetClassTable();
  CMvFunction function;
  EXPECT_STREQ(t[TclReflect_KindOfObject(static_cast<CMvMapObject*>(&function))].name, "Function");
}

// A root with one project, the interpreter serving it and helpers to run script text.
class MorvaneScript : public ::testing::Test {
 protected:
  void SetUp() override {
    interp_ = Tcl_CreateInterp();
    ASSERT_EQ(TclApiInit(interp_), TCL_OK);
    project_ = new CMvProject(SPathName(u"/prj/demo.avp"));
    root_.LinkProject(project_);
    id_ = RegisterRootContext(&root_, interp_);
    ASSERT_GE(id_, 0);
  }
  // The root is a member and is destroyed after this, so it outlives both the context and the
  // interpreter.
  void TearDown() override {
    TclReleaseContext(id_);
    Tcl_DeleteInterp(interp_);
  }
  // Without a code pointer an error fails the test; with one the caller judges the code itself.
  // Either way the result is copied out before a later script overwrites it.
  std::string Run(const std::string& script, int* code = nullptr) {
    const int c = Tcl_Eval(interp_, script.c_str());
    if (code)
      *code = c;
    else
      EXPECT_EQ(c, TCL_OK) << Tcl_GetStringResult(interp_);
    return Tcl_GetStringResult(interp_);
  }
  std::string Handle(CMvMapObject* object, int kind) {
    return TclApiGetAbsoluteId(object, kind, id_);
  }

  Tcl_Interp* interp_ = nullptr;
  CMvApiBase root_;
  CMvProject* project_ = nullptr;
  int id_ = -1;
};

TEST_F(MorvaneScript, ComponentsShowTheirOwnClass) {
  auto* module = new CMvModule(u"module", 1, 0, 0, u"m", -1, u"");
  auto* klass = new CMvClass(u"class", 2, 0, 0, u"K", 0, u"", u"", u"K", 0);
  auto* function = new CMvFunction;
  function->SetName(u"f");
  auto* method = new CMvMethod;
  method->SetName(u"K::g");
  // The list type is spelled out because the four pointers have different types and nothing could
  // be deduced from them.
  for (CMvComponent* c : std::initializer_list<CMvComponent*>{module, klass, function, method})
    project_->LinkComponent(c);
  const std::string got = Run(R"(
    set p [lindex [tclapi::assoc [lindex $morvane 0] project] 0]
    set out {}
    foreach c [tclapi::assoc $p component] {
      lappend out [tclapi::class $c]:[tclapi::get $c name]
    }
    set out)");
  // The first entry was not linked above: the project already has an Application component named
  // after its path.
  EXPECT_EQ(got, "Application:/prj/demo.avp Module:m Class:K Function:f Method:K::g");
}

TEST_F(MorvaneScript, InvokerRows) {
  // Handles are plain text, so the test pastes them into later commands. The variable is a list,
  // hence lindex.
  const std::string root = Run("lindex $morvane 0");
  const std::string project = Run("lindex [tclapi::assoc " + root + " project] 0");
  int code = 0;
  // Too few words: an error, nothing called.
  Run("tclapi::call " + root + " ProjectPresent", &code);
  EXPECT_EQ(code, TCL_ERROR);
  // Extra words are ignored.
  EXPECT_EQ(Run("tclapi::call " + root + " ProjectPresent " + project + " extra words"), "1");
  EXPECT_EQ(Run("tclapi::call " + root + " GetProjectCount 1 2"), "1");
  // An object of another family where a project is expected is refused, not cast.
  const std::string language = Run("tclapi::assoc " + project + " metricBase");
  Run("tclapi::call " + root + " ProjectPresent " + language, &code);
  EXPECT_EQ(code, TCL_ERROR);
  // A word that is no integer where one is needed.
  Run("tclapi::call " + root + " InitMetricEngine " + project + " x 1", &code);
  EXPECT_EQ(code, TCL_ERROR);
  // Code 20 goes through the typed adapter: a void result, nothing left in the result.
  EXPECT_EQ(Run("tclapi::call " + root + " InitMetricEngine " + project + " 256 1"), "");
}

// Reads both names before using either, so the first value has to survive the second read. Only
// the last part of the path counts: "/prj/sub/b.c" gives "b.c".
TEST_F(MorvaneScript, FileNameOfTwoFiles) {
  project_->LinkSourceFile(new CMvSourceFile(SPathName(u"/prj/a.c"), 0, u"", 3));
  project_->LinkSourceFile(new CMvSourceFile(SPathName(u"/prj/sub/b.c"), 0, u"", 4));
  const std::string got = Run(R"(
    set p [lindex [tclapi::assoc [lindex $morvane 0] project] 0]
    lassign [tclapi::assoc $p sourceFile] a b
    set first [tclapi::get $a fileName]
    set second [tclapi::get $b fileName]
    list $first $second [tclapi::get $b lineCount])");
  EXPECT_EQ(got, "a.c b.c 4");
}

TEST_F(MorvaneScript, WalkPrintsTheModel) {
  auto* function = new CMvFunction(u"function", 1, 0, 1, u"f", 0, u"", u"", 0, u"");
  project_->LinkComponent(function);
  auto* source = new CMvSourceFile(SPathName(u"/prj/f.c"), 0, u"", 9);
  project_->LinkSourceFile(source);
  function->LinkSourceFile(source);
  project_->LinkComponent(new CMvClass(u"class", 2, 0, 0, u"K", 0, u"", u"", u"K", 0));
  auto* file = new CMvQualityModelFile(SPathName(u"/prj/quality.ref"), u"h");
  project_->LinkQualityModelFile(file);
  auto* model = new CMvQualityModel;
  model->LinkLanguage(project_->GetLanguage());
  file->LinkQualityModel(model);
  CMvMetric* lc = MvNewMetric(0, u"Lines", u"", 0, 0, 100, 0, u"lc", nullptr);
  model->LinkMetric(lc);
  lc->LinkFormula(new CMvConstExpr(7));
  function->InitQualityArrayValues();
  auto* criterion = new CMvFunctionCriteria(u"size", u"", 0);
  auto* metricRef = new CMvMetricExpr(u"lc", true);
  // The expression was made from the metric's name alone; this ties it to the metric object.
  metricRef->LinkMetric(lc);
  auto* formula = new CMvBinaryExpr(u"+");
  formula->LinkLeftExpr(metricRef);
  formula->LinkRightExpr(new CMvConstExpr(1));
  // The tree stands for lc + 1. As lc has the constant formula 7, it works out at 8.
  criterion->LinkFormula(formula);
  criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"small", 0, 10, 3));
  criterion->LinkCriteriaCategory(new CMvCriteriaCategory(u"big", 11, 99, 1));
  model->LinkCriteria(criterion);

  // The hook is a plain function pointer, so the lambda cannot capture and writes to the static
  // string. It ignores the stream number and collects output of every stream.
  pfnTclApiOutput = [](int, const char* text) { Captured() += text; };
  Captured().clear();
  const std::string data = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/";
  const int code = TclApiEvalFile(interp_, (data + "morvane_walk.tcl").c_str());
  // Reset before the assertion, which returns at once on failure and would leave the hook in place
  // for later tests.
  pfnTclApiOutput = nullptr;
  ASSERT_EQ(code, TCL_OK) << Tcl_GetStringResult(interp_);
  EXPECT_EQ(Captured(), mrv::test::ReadFile(data + "morvane_walk.golden"));
}

}  // namespace
