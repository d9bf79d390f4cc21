/*
 * Looks up quality models by language, keeps the text of unsupported languages and writes a
 * quality model file back out as text. Save chooses the target path and gives the file object to a
 * RefWriter, which walks the models in list order and appends everything to one UTF-8 string. Text
 * that would not read back is recorded through Refuse, which keeps the first problem. Save asks
 * for that problem once the walk is over, so a refused file is reported and nothing is written to
 * disk.
 */
#include "mvdata/qualitymodelfile.h"

#include <limits>
#include <string>
#include <string_view>

#include "mvdata/diagnostics.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualitymodel.h"
#include "nubbase/format.h"
#include "number_text.h"
#include "platform/file.h"
#include "refreader_internal.h"

// Returns the first model in list order that has the language, or null when none does.
// GetNextQualityModel moves p on, so the loop header has no step of its own.
CMvQualityModel* CMvQualityModelFile::FindQualityModel(CMvLanguage* language) const {
  for (MvPosition p = GetFirstQualityModelPosition(); p;) {
    CMvQualityModel* model = GetNextQualityModel(p);
    if (model->LanguagePresent(language)) return model;
  }
  return nullptr;
}

// Text that arrives before the first model is linked goes in front of the models, later text
// behind them. A passage met between models A and B is therefore written after B when the file is
// saved.
void CMvQualityModelFile::AddUnsupportedLanguage(const char16_t* text) {
  (GetQualityModelCount() > 0 ? trailingUnsupported : leadingUnsupported) += WString(text);
}

namespace {

// Accepts ASCII letters, digits and underscores, with no digit in first place: "a1" passes, "1a"
// and the empty string do not.
bool IsIdentifier(std::u16string_view text) {
  const auto letter = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
  };
  if (text.empty() || !letter(text[0])) return false;
  for (char16_t c : text)
    if (!letter(c) && !(c >= u'0' && c <= u'9')) return false;
  return true;
}

// A name spelt like a word the file's scanner reserves does not read back as a name.
bool IsReserved(std::u16string_view text) { return mvref::IsReservedWord(nub::ToUtf8(text)); }

// The word a factor's scope is written with, by scope code.
constexpr const char* kScopeWords[] = {"component", "class", "application", "module", "other"};

// Builds the canonical text of a file, refusing the first text that would not read back as it
// stands.
class RefWriter {
 public:
  explicit RefWriter(const SString& target) : target_(target) {}

  // A problem text doubles as the failure flag, which works because Refuse formats a message that
  // is never empty.
  bool Failed() const { return !problem_.empty(); }
  const SString& Problem() const { return problem_; }
  const std::string& Text() const { return out_; }

  void File(const CMvQualityModelFile& file) {
    // The header is written between "<" and ">", so a ">" inside it would close it too soon.
    if (file.header.find(u'>') != WString::npos) Refuse(u"its header holds \">\"");
    Put("<").Put(file.header).Put(">");
    if (!file.leadingUnsupported.empty()) Put("\n\n").Put(file.leadingUnsupported).Put("\n\n");
    // A refusal ends the walk between models; inside a model the writing runs on to the end, and
    // Save discards the text.
    for (MvPosition p = file.GetFirstQualityModelPosition(); p && !Failed();)
      Model(*file.GetNextQualityModel(p));
    if (!file.trailingUnsupported.empty()) Put("\n\n").Put(file.trailingUnsupported).Put("\n\n");
  }

 private:
  // All four sections are written, even when empty. Their order matters on reading: a criterion's
  // formula names metrics and a factor's formula names criteria, and the reader checks each
  // formula against the model built so far.
  void Model(CMvQualityModel& model) {
    Put("\n\n\n");
    for (CMvLanguage* language : model.GetListLanguages())
      Put("/").Put(language->GetName()).Put("\n");
    Put("*MD*\n");
    for (MvPosition p = model.GetFirstMetricPosition(); p;) {
      CMvMetric* metric = model.GetNextMetric(p);
      // A metric without a formula is passed over here; if it has limits, Reader::Limits can
      // create it again from the metric base.
      if (metric->GetFormula()) Definition(*metric);
    }
    Put("\n\n*ME*\n");
    for (MvPosition p = model.GetFirstMetricPosition(); p;) {
      CMvMetric* metric = model.GetNextMetric(p);
      // The reader starts a metric at the full infinite range, so a range with both ends infinite
      // needs no line. One finite end is enough to write both.
      if (metric->minimum != -kInfinity || metric->maximum != kInfinity) Limits(*metric);
    }
    Put("\n\n*MC*\n");
    for (MvPosition p = model.GetFirstCriteriaPosition(); p;) Criterion(*model.GetNextCriteria(p));
    Put("\n\n*BQ*\n");
    for (MvPosition p = model.GetFirstFactorPosition(); p;) Factor(*model.GetNextFactor(p));
  }

  // Writes "<name>": <mnemonic> = <formula>, then the description if there is one. The checks only
  // record a refusal; the lines below still run.
  void Definition(CMvMetric& metric) {
    // The name is quoted and ends at the first colon; a final backslash would escape the quote.
    if (metric.name.find_first_of(u":#{\"\n") != SString::npos ||
        (!metric.name.empty() && metric.name.back() == u'\\'))
      Refuse(u"the name of metric \"" + metric.mnemonic +
             u"\" holds \":\", \"#\", \"{\", a double quote, a line feed or a final backslash");
    Mnemonic(metric);
    Put("\"").Put(metric.name).Put("\": ").Put(metric.mnemonic).Put(" = ");
    Put(metric.GetFormula()->GetFormulaString(&metric, kMvFormulaPrecedence)).Put("\n");
    if (Description(metric, u"metric \"" + metric.mnemonic + u"\"")) Put("\n");
  }

  void Limits(CMvMetric& metric) {
    Mnemonic(metric);
    // A type the file cannot state is written as real: the limits are what matters.
    const bool integer = metric.valueType == kMvValueTypeInteger;
    const int decimals = integer ? 0 : 2;
    Put("\t").Put(metric.mnemonic).Put(integer ? "\t\tI\t\t" : "\t\tF\t\t");
    // Infinite ends are spelt as words and bypass MvNumberText: a metric with a minimum of 0 and
    // no maximum gets "+oo" in the second column.
    Put(metric.minimum == -kInfinity ? std::string("-oo") : MvNumberText(metric.minimum, decimals));
    Put("\t");
    Put(metric.maximum == kInfinity ? std::string("+oo") : MvNumberText(metric.maximum, decimals));
    Put("\n");
  }

  void Criterion(CMvCriteria& criterion) {
    const SString what = u"criterion \"" + criterion.name + u"\"";
    Header(criterion, what, " = ");
    for (MvPosition p = criterion.GetFirstCriteriaCategoryPosition(); p;) {
      CMvCriteriaCategory* category = criterion.GetNextCriteriaCategory(p);
      Category(*category, what);
      // Category leaves its line open, and the score finishes it as a further column; a factor's
      // category has no score and ends at its upper bound.
      Put("\t\t").Put(std::to_string(category->score)).Put("\n");
    }
  }

  void Factor(CMvFactor& factor) {
    const SString what = u"factor \"" + factor.name + u"\"";
    Header(factor, what, ": ");
    for (MvPosition p = factor.GetFirstFactorCategoryPosition(); p;) {
      Category(*factor.GetNextFactorCategory(p), what);
      Put("\n");
    }
  }

  // "<name> = <formula>" (criteria) or "<name>: <scope> = <formula>" (factors), then the
  // description.
  void Header(CMvQualityObject& object, const SString& what, const char* separator) {
    Name(object.name, what);
    CMvBaseExpr* formula = object.GetFormula();
    // Refuse does not leave the function, so the formula is tested again before it is used below.
    if (!formula) Refuse(what + u" has no formula");
    Put("\n").Put(object.name).Put(separator);
    if (object.IsFactor()) {
      const int scope = MvScopeOf(&object);
      // A negative scope code is written as "other". kScopeWords holds words for codes 0 to 4, so
      // a new scope code needs a word there as well.
      Put(scope >= 0 ? kScopeWords[scope] : "other").Put(" = ");
    }
    if (formula) Put(formula->GetFormulaString(nullptr, kMvFormulaPrecedence));
    Put("\n");
    Description(object, what);
  }

  // "\t<name>\t\t<lower>\t<upper>": the caller ends the line.
  void Category(CMvCategory& category, const SString& owner) {
    // Bounds are integers here, so an end the reader clamped is written as its number, such as
    // 2147483647, and not as "+oo".
    Name(category.name, u"category \"" + category.name + u"\" of " + owner);
    Put("\t").Put(category.name).Put("\t\t").Put(std::to_string(category.lower));
    Put("\t").Put(std::to_string(category.upper));
  }

  // "{", the description, "}" and a line feed, when there is a description; whether one was put.
  bool Description(const CMvQualityObject& object, const SString& what) {
    if (object.description.empty()) return false;
    // A "}" ends the block early; so does a last line that starts a comment reaching the brace.
    const std::size_t lastLine = object.description.rfind(u'\n', object.description.size() - 1);
    const bool open = object.description.back() != u'\n';
    const std::size_t start = lastLine == SString::npos ? 0 : lastLine + 1;
    if (object.description.find(u'}') != SString::npos ||
        (open && object.description.compare(start, 1, u"#") == 0))
      Refuse(u"the description of " + what + u" would end early");
    Put("{\n").Put(object.description).Put("}\n");
    return true;
  }

  void Mnemonic(const CMvMetric& metric) {
    Name(metric.mnemonic, u"the mnemonic \"" + metric.mnemonic + u"\"");
  }

  // The phrase in what becomes the subject of the message, so callers pass wording that reads on
  // into "is not an identifier".
  void Name(const SString& name, const SString& what) {
    if (!IsIdentifier(name))
      Refuse(what + u" is not an identifier");
    else if (IsReserved(name))
      Refuse(what + u" is a reserved word");
  }

  // Later problems are dropped, so the user sees the one that comes first in file order.
  void Refuse(const std::u16string& why) {
    if (Failed()) return;
    problem_.Format(u"Cannot save the quality model file \"%s\": %s", target_, SString(why));
  }

  // Narrow text is appended unchanged and so has to be UTF-8 already; the overload for UTF-16
  // converts. The remaining overloads forward to these two.
  RefWriter& Put(std::string_view text) {
    out_ += text;
    return *this;
  }
  RefWriter& Put(std::u16string_view text) {
    out_ += nub::ToUtf8(text);
    return *this;
  }
  RefWriter& Put(const SString& text) { return Put(std::u16string_view(text)); }
  RefWriter& Put(const WString& text) { return Put(std::u16string_view(text)); }
  RefWriter& Put(const char* text) { return Put(std::string_view(text)); }
  RefWriter& Put(const std::string& text) { return Put(std::string_view(text)); }

  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  SString target_;
  SString problem_;
  std::string out_;
};

}  // namespace

// A null path means the file's own pathName. Returns 0 when the text was written and -1 otherwise;
// an empty target and a failed write give -1 with no report from here.
int CMvQualityModelFile::Save(const char16_t* path) {
  const SString target = path ? SString(path) : SString(pathName);
  if (target.empty()) return -1;
  RefWriter writer(target);
  writer.File(*this);
  if (writer.Failed()) {
    ReportError(writer.Problem().c_str());
    return -1;
  }
  return plat::WriteFileAtomically(nub::ToUtf8(target), writer.Text()) ? 0 : -1;
}
