// The reader of quality-model files: the records that the parser recognises become quality
// models, metrics, limits, criteria, factors and their categories; what the metric base or the
// model refuses is reported against the file and the record's line, and the reading goes on.
#include "mvdata/refreader.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>

#include "mvdata/diagnostics.h"
#include "mvdata/limitbound.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "refgrammar.h"
#include "refreader_internal.h"

namespace mvref {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

SString Wide(const std::string& text) { return SString(nub::FromUtf8(text)); }

// A category bound as the 32-bit integer the category keeps: truncated toward zero, clamped to
// the integer range, where a left-out bound lands at its end.
int CategoryBound(double value) {
  // NaN has to be caught first: it fails both comparisons below and would reach the cast, whose
  // result is then undefined. Otherwise 2.9 becomes 2, -2.9 becomes -2 and +infinity becomes
  // 2147483647.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// Each scope has its own criteria class; the plain one serves kMvScopeOther. The default branch
// would also take an unknown code, so Criterion tests ValidScope first.
CMvCriteria* NewCriteria(int scope, const SString& name, const SString& description) {
  switch (scope) {
    case kMvScopeFunction: return new CMvFunctionCriteria(name.c_str(), description.c_str(), -1);
    case kMvScopeClass: return new CMvClassCriteria(name.c_str(), description.c_str(), -1);
    case kMvScopeApplication:
      return new CMvApplicationCriteria(name.c_str(), description.c_str(), -1);
    case kMvScopeModule: return new CMvModuleCriteria(name.c_str(), description.c_str(), -1);
    default: return new CMvCriteria(name.c_str(), description.c_str(), -1);
  }
}

// The counterpart of NewCriteria for factors, with the same need for a scope that has been
// checked.
CMvFactor* NewFactor(int scope, const SString& name, const SString& description) {
  switch (scope) {
    case kMvScopeFunction: return new CMvFunctionFactor(name.c_str(), description.c_str(), -1);
    case kMvScopeClass: return new CMvClassFactor(name.c_str(), description.c_str(), -1);
    case kMvScopeApplication:
      return new CMvApplicationFactor(name.c_str(), description.c_str(), -1);
    case kMvScopeModule: return new CMvModuleFactor(name.c_str(), description.c_str(), -1);
    default: return new CMvFactor(name.c_str(), description.c_str(), -1);
  }
}

// Relies on the scope codes being consecutive from function to other. Callers use kMvScopeNone for
// "no scope found" and count on it lying outside this range.
bool ValidScope(int scope) { return scope >= kMvScopeFunction && scope <= kMvScopeOther; }

// A formula node the reader owns until it hands it over.
using Node = std::unique_ptr<CMvBaseExpr, void (*)(CMvBaseExpr*)>;
// Wrapping a node as soon as it arrives means each early return deletes it; release() marks the
// point where something else takes it over.
Node Own(CMvBaseExpr* node) { return Node(node, &Reader::Drop); }

}  // namespace

// Being static, it fits the plain function pointer that Node takes as its deleter.
void Reader::Drop(CMvBaseExpr* node) { delete node; }

// The input is moved aside while all other members return to their defaults, so a buffer that has
// grown is reused by the next read. file_ is only forgotten, not deleted: the object lives on with
// whoever received it.
void Reader::Reset(CMvProject* project) {
  Input keep = std::move(input_);
  *this = Reader();
  input_ = std::move(keep);
  project_ = project;
  base_ = project ? project->GetMetricBase() : nullptr;
}

// Starts from a clean state but keeps the bound project. The path is set after Reset, which would
// clear it. The result counts syntax errors; warnings do not show in it.
int Reader::Read(const char16_t* path, std::FILE* input) {
  CMvProject* project = project_;
  Reset(project);
  path_ = path;
  input_.Open(input);
  mvref_parse(*this);
  input_.Close();
  // After a syntax error the later records were skipped, so warnings about empty models would
  // mislead.
  if (errors_ == 0) FinalCheck();
  return errors_;
}

// Leaves errors_ alone, so Building() stays true and the records that follow are still taken in.
void Reader::Warn(int number, int line, const SString& text) {
  ReportDiagnostic(MV_DIAG_WARNING, number, path_.c_str(), line, -1, text.c_str());
}

void Reader::ParserError(int line, const char* message) {
  if (stopped_) return;  // the scanner reported why the input ended
  // From here on Building() is false and no formula nodes are built: the remaining actions only
  // free what they are given.
  ++errors_;
  // The parser's own words for a syntax error and for a full stack.
  const char* what = message;
  if (std::string_view(message) == "syntax error") what = "parse error";
  if (std::string_view(message) == "memory exhausted") what = "parser stack overflow";
  SString text;
  // The parser's message is narrow text and uses %S, while the UTF-16 strings elsewhere in these
  // formats use %s.
  text.Format(u"\"%S\": Syntax error in Quality Model file", what);
  ReportDiagnostic(MV_DIAG_ERROR, 426, path_.c_str(), line, -1, text.c_str());
}

// Creates the file object with or without a project. Without one, File() is the way to reach it.
void Reader::Header(std::string* text) {
  const std::unique_ptr<std::string> owned(text);
  file_ = new CMvQualityModelFile(SPathName(path_.c_str()), Wide(*owned).c_str());
  if (project_) {
    // The project owns its one quality-model file: the new one replaces it.
    CMvQualityModelFile* old = project_->GetQualityModelFile();
    // The old file has to be fetched before this call, which puts the new one in its place.
    project_->LinkQualityModelFile(file_);
    if (old) {
      old->UnsetProject();
      delete old;
    }
  }
  HandOverUnsupported();
}

// Names are only collected here and looked up together in Languages; the line is kept for the
// duplicate warning.
void Reader::AddLanguage(std::string* name, int line) {
  const std::unique_ptr<std::string> owned(name);
  languages_.emplace_back(std::move(*owned), line);
}

// Ends a list of languages and opens the model for it. The current model is cleared first, so if
// none can be built, Building() is false and the sections that follow are skipped until the next
// list.
void Reader::Languages() {
  model_ = nullptr;
  metric_ = nullptr;
  criterion_ = nullptr;
  factor_ = nullptr;
  criterionFailed_ = factorFailed_ = false;
  // The names are taken before the early return below, so they cannot slip into the next list. The
  // clear() is needed because a moved-from vector is not guaranteed to be empty.
  const auto names = std::move(languages_);
  languages_.clear();
  if (errors_ != 0 || !file_ || !base_) return;
  auto model = std::make_unique<CMvQualityModel>();
  for (const auto& [name, line] : names) {
    CMvLanguage* language = base_->FindLanguage(Wide(name).c_str());
    // An unknown language is passed over without a warning. Of two names with only the second
    // known, the model gets that one.
    if (!language) continue;
    if (model->LanguagePresent(language)) {
      SString text;
      text.Format(u"Duplicate \"%s\" language for current quality model", Wide(name));
      Warn(402, line, text);
      continue;
    }
    model->LinkLanguage(language);
  }
  // With no known language there is no model; the unique_ptr deletes the empty one.
  if (model->GetLanguageCount() == 0) return;
  model_ = model.release();
  file_->LinkQualityModel(model_);
}

// Needs a current model, which callers ensure through Building(). The infinite range and the
// unstated type mean "no limits given yet", and Limits tests for exactly that type.
CMvMetric* Reader::NewMetric(int scope, const SString& name, const SString& description,
                             int position, const SString& mnemonic, int line) {
  CMvMetric* metric = MvNewMetric(scope, name.c_str(), description.c_str(), position, -kInfinity,
                                  kInfinity, kMvValueTypeUnstated, mnemonic.c_str(), u"");
  if (!metric) {
    SString text;
    text.Format(u"Undefined \"%s\" metric. Bad definition of components", mnemonic);
    Warn(403, line, text);
    return nullptr;
  }
  model_->LinkMetric(metric);
  metric_ = metric;
  return metric;
}

// Handles two forms: a metric computed by a formula, and a mnemonic that must exist in the metric
// base. hasFormula tells them apart, because a formula that was written but could not be built
// also arrives as null.
void Reader::Definition(std::string* nameText, std::string* mnemonicText, bool hasFormula,
                        CMvBaseExpr* formulaNode, std::string* descriptionText, int line) {
  const std::unique_ptr<std::string> ownedName(nameText), ownedMnemonic(mnemonicText),
      ownedDescription(descriptionText);
  // Owned before Building() is tested, so that a record skipped after an error still frees its
  // formula.
  Node formula = Own(MvGatherFormula(formulaNode));
  if (!Building()) return;
  SString name = Wide(*nameText);
  // Every double quote goes, not just an enclosing pair, so a stored name never holds one.
  std::erase(name, u'"');
  SString description = Wide(*descriptionText);
  const SString mnemonic = Wide(*mnemonicText);
  int scope = kMvScopeNone;
  int position = -1;
  CMvBasicMetric* basic = nullptr;
  if (hasFormula) {
    // A formula that names nothing the model can read (in the alternate sections) has no
    // scope.
    if (formula) scope = formula->CheckScope(model_);
  } else {
    // The search covers only the languages of the current model, so a metric known for another
    // language counts as undefined.
    basic = base_->FindMetric(mnemonic.c_str(), model_->GetListLanguages());
    if (!basic) {
      SString text;
      text.Format(u"Undefined \"%s\" metric in metric base definition file", mnemonic);
      Warn(404, line, text);
      return;
    }
    scope = basic->GetScope();
    position = basic->GetValueIndex();
    // Texts that merely repeat the metric base are stored empty. Both must match and the mnemonic
    // must not be an alias: if only the description differs, the name is kept as well.
    if (!basic->FindAliasMetric(mnemonic.c_str()) && name == basic->GetName() &&
        description == basic->GetComment()) {
      name.clear();
      description.clear();
    }
  }
  // The first definition stays. This test comes before the scope test, so a repeated mnemonic with
  // a bad formula gives warning 407 and not 403.
  if (model_->FindMetric(mnemonic.c_str())) {
    SString text;
    text.Format(u"Duplicate \"%s\" metric definition", mnemonic);
    Warn(407, line, text);
    return;
  }
  if (!ValidScope(scope)) {
    SString text;
    text.Format(u"Undefined \"%s\" metric. Bad definition of components", mnemonic);
    Warn(403, line, text);
    return;
  }
  CMvMetric* metric = NewMetric(scope, name, description, position, mnemonic, line);
  if (!metric) return;
  // In the else branch basic is set: a formula that was written but not built left the scope at
  // kMvScopeNone, and ValidScope has already turned that away.
  if (formula)
    metric->LinkFormula(formula.release());
  else
    metric->LinkBasicMetric(basic);
}

bool Reader::Interval(const CLimitBound& low, const CLimitBound& high, int line, double& lower,
                      double& upper) {
  // The warning prints lower and upper after a refusal, so callers set both to 0 beforehand.
  if (MvLimitInterval(low, high, lower, upper)) return true;
  SString text;
  text.Format(u"Incorrect [%g, %g] interval", lower, upper);
  Warn(416, line, text);
  return false;
}

// A mnemonic the model does not know yet is looked up in the metric base and its metric created
// here, so a base metric can have limits without a definition record. That metric stays in the
// model even if its interval is then refused.
void Reader::Limits(std::string* mnemonicText, std::string* typeText, CLimitBound* lowerBound,
                    CLimitBound* upperBound, int line) {
  const std::unique_ptr<std::string> ownedMnemonic(mnemonicText), ownedType(typeText);
  const std::unique_ptr<CLimitBound> low(lowerBound), high(upperBound);
  if (!Building() || !low || !high) return;
  const SString mnemonic = Wide(*mnemonicText);
  CMvMetric* metric = model_->FindMetric(mnemonic.c_str());
  if (!metric) {
    CMvBasicMetric* basic = base_->FindMetric(mnemonic.c_str(), model_->GetListLanguages());
    if (!basic) {
      SString text;
      text.Format(u"Failure to set limits for undefined \"%s\" metric", mnemonic);
      Warn(409, line, text);
      return;
    }
    metric =
        NewMetric(basic->GetScope(), SString(), SString(), basic->GetValueIndex(), mnemonic, line);
    if (!metric) return;
    metric->LinkBasicMetric(basic);
  }
  // The value type serves as the mark that limits were given. A second record for a metric already
  // typed gives warning 410 and the first limits stand; a record refused for its interval leaves
  // the type unstated, so a later one can still set it.
  if (metric->valueType != kMvValueTypeUnstated) {
    SString text;
    text.Format(u"Duplicate definition of limits for \"%s\" metric", mnemonic);
    Warn(410, line, text);
    return;
  }
  double lower = 0;
  double upper = 0;
  if (!Interval(*low, *high, line, lower, upper)) return;
  metric->minimum = lower;
  metric->maximum = upper;
  // Only the first letter counts, in either case. An empty type yields '\0' and ends in warning
  // 408.
  const char letter = typeText->empty() ? '\0' : (*typeText)[0];
  if (letter == 'F' || letter == 'f') {
    metric->valueType = kMvValueTypeReal;
  } else if (letter == 'I' || letter == 'i') {
    metric->valueType = kMvValueTypeInteger;
  } else {
    SString text;
    text.Format(u"Bad type \"%c\" for \"%s\" metric", static_cast<char16_t>(letter), mnemonic);
    Warn(408, line, text);
  }
}

// Opens a criterion for the category records that follow. On a refusal criterion_ still points to
// the previous criterion, so criterionFailed_ is what keeps those categories from being added to
// the wrong one.
void Reader::Criterion(std::string* nameText, CMvBaseExpr* formulaNode,
                       std::string* descriptionText, int line) {
  const std::unique_ptr<std::string> ownedName(nameText), ownedDescription(descriptionText);
  Node formula = Own(MvGatherFormula(formulaNode));
  criterionFailed_ = false;
  if (!Building()) {
    criterionFailed_ = true;
    return;
  }
  const SString name = Wide(*nameText);
  // A formula that was not built has no scope and ends in the same warning as one that mixes
  // scopes.
  const int scope = formula ? formula->CheckScope(model_) : kMvScopeNone;
  if (!ValidScope(scope)) {
    SString text;
    text.Format(u"Undefined \"%s\" criteria. Bad definition: different metric scopes.", name);
    Warn(411, line, text);
    criterionFailed_ = true;
    return;
  }
  for (MvPosition p = model_->GetFirstCriteriaPosition(); p;) {
    const CMvCriteria* other = model_->GetNextCriteria(p);
    // Name and scope together identify a criterion: the same name may be used once for classes and
    // once for modules.
    if (other->name == name && MvScopeOf(other) == scope) {
      SString text;
      text.Format(u"Duplicate \"%s\" criteria definition", name);
      Warn(413, line, text);
      criterionFailed_ = true;
      return;
    }
  }
  CMvCriteria* criterion = NewCriteria(scope, name, Wide(*descriptionText));
  criterion->LinkFormula(formula.release());
  model_->LinkCriteria(criterion);
  criterion_ = criterion;
}

// Categories of a refused criterion are dropped without a warning of their own, since the
// criterion was already reported.
void Reader::CriterionCategory(std::string* nameText, CLimitBound* lowerBound,
                               CLimitBound* upperBound, double score, int line) {
  const std::unique_ptr<std::string> ownedName(nameText);
  const std::unique_ptr<CLimitBound> low(lowerBound), high(upperBound);
  if (!Building() || criterionFailed_ || !criterion_ || !low || !high) return;
  const SString name = Wide(*nameText);
  // Names need to be unique only within their criterion.
  for (MvPosition p = criterion_->GetFirstCriteriaCategoryPosition(); p;) {
    if (criterion_->GetNextCriteriaCategory(p)->name == name) {
      SString text;
      text.Format(u"Duplicate \"%s\" category name of \"%s\" criteria", name, criterion_->name);
      Warn(415, line, text);
      return;
    }
  }
  double lower = 0;
  double upper = 0;
  // The interval is checked on the values as read, before they become integers: 0.5 to 3.7 passes
  // and is kept as 0 to 3. The score is truncated and clamped in the same way.
  if (!Interval(*low, *high, line, lower, upper)) return;
  criterion_->LinkCriteriaCategory(new CMvCriteriaCategory(
      name.c_str(), CategoryBound(lower), CategoryBound(upper), CategoryBound(score)));
}

// Follows the same steps as Criterion, with factorFailed_ guarding the categories that come next
// and its own warning numbers.
void Reader::Factor(std::string* nameText, CMvBaseExpr* formulaNode, std::string* descriptionText,
                    int line) {
  const std::unique_ptr<std::string> ownedName(nameText), ownedDescription(descriptionText);
  Node formula = Own(MvGatherFormula(formulaNode));
  factorFailed_ = false;
  if (!Building()) {
    factorFailed_ = true;
    return;
  }
  const SString name = Wide(*nameText);
  const int scope = formula ? formula->CheckScope(model_) : kMvScopeNone;
  if (!ValidScope(scope)) {
    SString text;
    text.Format(u"Undefined \"%s\" factor. Bad definition of components", name);
    Warn(417, line, text);
    factorFailed_ = true;
    return;
  }
  for (MvPosition p = model_->GetFirstFactorPosition(); p;) {
    const CMvFactor* other = model_->GetNextFactor(p);
    // As with criteria, a name may come back under a different scope.
    if (other->name == name && MvScopeOf(other) == scope) {
      SString text;
      text.Format(u"Duplicate \"%s\" factor definition", name);
      Warn(418, line, text);
      factorFailed_ = true;
      return;
    }
  }
  CMvFactor* factor = NewFactor(scope, name, Wide(*descriptionText));
  factor->LinkFormula(formula.release());
  model_->LinkFactor(factor);
  factor_ = factor;
}

// The two bounds are adopted, but nameText is only read and remains the caller's to delete.
void Reader::FactorCategory(const std::string* nameText, CLimitBound* lowerBound,
                            CLimitBound* upperBound, int line) {
  const std::unique_ptr<CLimitBound> low(lowerBound), high(upperBound);
  if (!Building() || factorFailed_ || !factor_ || !low || !high || !nameText) return;
  const SString name = Wide(*nameText);
  for (MvPosition p = factor_->GetFirstFactorCategoryPosition(); p;) {
    if (factor_->GetNextFactorCategory(p)->name == name) {
      SString text;
      text.Format(u"Duplicate \"%s\" category name of \"%s\" factor", name, factor_->name);
      Warn(420, line, text);
      return;
    }
  }
  double lower = 0;
  double upper = 0;
  if (!Interval(*low, *high, line, lower, upper)) return;
  factor_->LinkFactorCategory(
      new CMvFactorCategory(name.c_str(), CategoryBound(lower), CategoryBound(upper)));
}

// The null given after a syntax error travels up through Binary and Unary, so the whole formula
// ends as null.
CMvBaseExpr* Reader::Constant(double value) {
  return errors_ == 0 ? new CMvConstExpr(value) : nullptr;
}

CMvBaseExpr* Reader::Binary(const char16_t* op, CMvBaseExpr* leftNode, CMvBaseExpr* rightNode) {
  Node left = Own(leftNode), right = Own(rightNode);
  // An operand that was not built (after a syntax error, or a name the section does not read)
  // leaves the whole formula unbuilt.
  if (errors_ != 0 || !left || !right) return nullptr;
  // Both operands are released only once both are known to exist; if one is missing, the return
  // above lets Node delete the other.
  return CMvBinaryExpr::Ungathered(op, left.release(), right.release());
}

CMvBaseExpr* Reader::Unary(const char16_t* op, CMvBaseExpr* operandNode) {
  Node operand = Own(operandNode);
  if (errors_ != 0 || !operand) return nullptr;
  // A null right operand is how the expression class is told that the operator is unary.
  return CMvBinaryExpr::Ungathered(op, operand.release(), nullptr);
}

// Valid only in the metrics section; elsewhere the null makes the enclosing formula null too, and
// the record is refused for lack of a scope.
CMvBaseExpr* Reader::MetricReference(std::string* name) {
  const std::unique_ptr<std::string> owned(name);
  if (errors_ != 0 || section_ != kSectionMetrics) return nullptr;
  return new CMvMetricExpr(Wide(*owned).c_str(), true);
}

// The section decides what a bare name means: a metric in a criterion's formula, a criterion in a
// factor's formula. In the other sections it builds nothing.
CMvBaseExpr* Reader::SimpleReference(std::string* name, bool byValue) {
  const std::unique_ptr<std::string> owned(name);
  if (errors_ != 0) return nullptr;
  if (section_ == kSectionCriteria) return new CMvMetricExpr(Wide(*owned).c_str(), byValue);
  if (section_ == kSectionFactors) return new CMvCriteriaExpr(Wide(*owned).c_str(), byValue);
  if (byValue) std::fputs("Metric formula by val. Is something wrong\n", stdout);
  return nullptr;
}

// Runs after a read without syntax errors and only warns: a model with an empty part stays in the
// file. Line -1 is passed because the finding concerns a whole model and not one record.
void Reader::FinalCheck() {
  if (!file_) return;
  for (MvPosition p = file_->GetFirstQualityModelPosition(); p;) {
    CMvQualityModel* model = file_->GetNextQualityModel(p);
    SString languages;
    // Each name brings its own leading space, so the quoted list in the messages starts with one.
    for (CMvLanguage* language : model->GetListLanguages()) languages += u" " + language->GetName();
    SString text;
    if (model->GetMetricCount() == 0) {
      text.Format(u"Quality model for \"%s\" language(s) contains no metrics", languages);
      Warn(424, -1, text);
    }
    if (model->GetCriteriaCount() == 0) {
      text.Format(u"Quality model for \"%s\" language(s) contains no criterion", languages);
      Warn(423, -1, text);
    }
    if (model->GetFactorCount() == 0) {
      text.Format(u"Quality model for \"%s\" language(s) contains no factors", languages);
      Warn(422, -1, text);
    }
  }
}

namespace {

// The one reader of the process: its state lives from one reset to the next.
Reader& TheReader() {
  static Reader reader;
  return reader;
}

// Closes the file on every path.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

}  // namespace mvref

// Has to bind a project before ReadRefFile is called: without a project there is no metric base,
// and Languages then builds no model. The result is 1 in every case.
int ResetRefReader(CMvProject* project) {
  mvref::TheReader().Reset(project);
  return 1;
}

// Returns the number of syntax errors, or 1 when the file cannot be opened. A nonzero result does
// not mean *file is null: if the header was read before the error, the partly filled file is
// handed out.
int ReadRefFile(const char16_t* path, CMvQualityModelFile** file, int /*mode*/) {
  // Cleared first, so the caller gets null when the open below fails.
  if (file) *file = nullptr;
  const SString name(path);
  const std::unique_ptr<std::FILE, mvref::FileCloser> input(
      std::fopen(nub::ToUtf8(name).c_str(), "r"));
  if (!input) {
    SString text;
    text.Format(u"Ref file %s not found", name);
    ReportDiagnostic(MV_DIAG_ERROR, 421, name.c_str(), -1, -1, text.c_str());
    return 1;
  }
  mvref::Reader& reader = mvref::TheReader();
  const int errors = reader.Read(name.c_str(), input.get());
  if (file) *file = reader.File();
  return errors;
}

// Reads and resets keep the scanner's buffer for reuse; this is the call for giving it up.
void ReleaseRefReaderBuffer() { mvref::TheReader().ReleaseBuffer(); }
