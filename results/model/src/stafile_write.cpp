// Writing a static results archive from the model, description part included, so that Load
// reads back what was written.
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "mvdata/asnfile.h"
#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/stafile.h"
#include "mvdata/statement.h"
#include "mvdata/testvector.h"
#include "mvdata/values.h"
#include "platform/file.h"

namespace {

constexpr int kCallWidth = 109;

// A missing file or language gives an empty name, so callers can pass null.
SString LanguageName(const CMvSourceFile* file) {
  const CMvLanguage* language = file ? file->GetLanguage() : nullptr;
  return language ? language->GetName() : SString();
}

int HighestOrdinal(const CMvSourceFile& file) {
  // A file without components gives 0, and the loop in ComponentsByOrdinal then does not run.
  int highest = 0;
  for (MvPosition p = file.GetFirstComponentPosition(); p;)
    highest = std::max(highest, file.GetNextComponent(p)->GetOrdinal());
  return highest;
}

// The components of a file by ordinal, 1 up; missing ordinals skipped.
std::vector<CMvComponent*> ComponentsByOrdinal(const CMvSourceFile& file) {
  std::vector<CMvComponent*> out;
  const int highest = HighestOrdinal(file);
  for (int ordinal = 1; ordinal <= highest; ++ordinal)
    if (CMvComponent* c = file.FindComponent(ordinal)) out.push_back(c);
  return out;
}

// Collects the whole archive as UTF-8 text in out_. Nothing reaches the disk until Save hands that
// text over, so the methods here have no failure to report.
class Writer {
 public:
  Writer(CMvProject* project, int width) : project_(project), width_(width) {}

  void Line(const SString& text) { WriteArchiveLine(out_, text.c_str(), width_); }
  void Line(const char16_t* text) { WriteArchiveLine(out_, text, width_); }

  // Writes the sections in the order ReadModule demands. Each marker closes the section before it,
  // so all of them are written even for a component that is no function and has only metrics to
  // show.
  void Module(CMvComponent* component, const CMvSourceFile& file) {
    Line(u"*MO*");
    Line(component->GetName() + u" " + file.date);
    Line(u".EM.");
    // The reader takes what follows the '/', so the language may be empty but the slash must be
    // there.
    Line(u"LANG/" + LanguageName(&file));
    MvPosition entries = component->GetFirstEntryPosition();
    while (entries) Line(SString(u"PENT/") + component->GetNextEntry(entries));
    Line(u".DT.");
    Metrics(component);
    Line(u".DC.");
    auto* function =
        component->IsFctComponent() ? static_cast<CMvFctComponent*>(component) : nullptr;
    if (function) Statements(function, file);
    Line(u".DA.");
    if (function) Calls(function);
    Line(u".CD.");
    if (function) Ddps(function);
  }

  std::string& out() { return out_; }

 private:
  // A metric line only where the value is defined and fits: the undefined value is no count.
  void Metrics(CMvComponent* component) {
    // Without a project, a metric base or values the section stays empty, which the reader
    // accepts.
    CMvMetricBase* base = project_ ? project_->GetMetricBase() : nullptr;
    const CMvMetricValues* values = component->GetMetricValues();
    if (!base || !values) return;
    for (const char16_t* mnemonic : {u"INST", u"COMM", u"OOPN", u"OPEN", u"OOPT", u"OPET"}) {
      const int index = base->GetBasicMetricIndex(mnemonic, 0, false);
      if (index < 0) continue;
      bool defined = false;
      // Converting a float outside the range of int is undefined, so values that are not finite or
      // not below 2147483647 in size are left out before the cast.
      const float value = values->GetMetricValue(index, defined);
      if (!defined || value == kMvUndefinedValue || !std::isfinite(value) ||
          std::fabs(value) >= 2147483647.0f)
        continue;
      SString line;
      // The tab is one of the two separators ReadMetricLine looks for.
      line.Format(u"%s\t%d", mnemonic, static_cast<int>(value));
      Line(line);
    }
  }

  void Statements(CMvFctComponent* function, const CMvSourceFile& file) {
    const bool ada = LanguageName(&file) == u"ADA";
    bool written = false;
    int skipped = 0;
    SString prefix;  // the marker and labels of a case statement, for the next one written
    for (MvPosition p = function->GetFirstStatementPosition(); p;) {
      CMvStatement* s = function->GetNextStatement(p);
      // For Ada the first statement is passed over, and from there every other one until a line
      // has been written. After that no statement is skipped on this ground.
      if (ada && !written && skipped++ % 2 == 0) continue;
      SString labels;
      for (const SString& label : s->GetLabels()) labels += u"!" + label;
      const SString& code = s->GetCode();
      // These markers get no line of their own. The first five characters, "!*SD*" or "!*CD*", are
      // kept without the colon, because the reader ends the label at the first colon and that has
      // to be the one of the statement's own code.
      if (code == u"!*SD*:" || code == u"!*CD*:") {
        prefix += SString(code.substr(0, 5)) + labels;
        continue;
      }
      // A statement without a positive line is not written, and prefix stays in place for the next
      // one that is.
      if (s->GetLine() <= 0) continue;
      SString line = prefix + labels + code;
      prefix.clear();
      // Each branch adds a blank after the code, even when there is no argument: ReadStatementLine
      // fails with 213 when it finds none.
      if (s->IsStmtSequence())
        line += u" /" + nub::FromUtf8(std::to_string(static_cast<CMvStmtSequence*>(s)->stmtCount));
      else if (s->IsStmtJump())
        line += u" /" + static_cast<CMvStmtJump*>(s)->label;
      else if (!s->IsStmtCtrl() && !s->instruction.empty())
        line += u" /" + s->instruction;  // the reader takes it back from the argument
      else
        line += u" ";
      SString number;
      // The first line written carries the function's line instead of the statement's, and the
      // reader takes it as the module's firstLine. That line also gets the path and a ',' after
      // the full stop, as in ":DEBU ;#10.src/a.c,".
      number.Format(u";#%d.", written ? s->GetLine() : function->GetLine());
      line += number;
      if (!written) line += file.pathName + u",";
      written = true;
      Line(line);
    }
  }

  void Calls(CMvFctComponent* function) {
    for (MvPosition p = function->GetFirstToPosition(); p;) {
      CMvRelation* relation = function->GetNextTo(p);
      // Relations that are no calls, or that have no target, are left out; the cast below depends
      // on the IsCall test.
      if (!relation->IsCall() || !relation->GetTo()) continue;
      auto* call = static_cast<CMvCall*>(relation);
      SString line = relation->GetTo()->GetName() + u" ";
      bool first = true;
      for (MvPosition q = call->GetFirstCallInstancePosition(); q;) {
        const CMvCallInstance* instance = call->GetNextCallInstance(q);
        const CMvStatement* s = instance->GetStatement();
        SString piece;
        // Instances are written as "3#12, 5#14", statement number and then call line. An instance
        // without a statement gets number 0.
        piece.Format(u"%s%d#%d", first ? u"" : u", ", s ? s->num : 0, instance->line);
        line += piece;
        first = false;
      }
      WriteArchiveLine(out_, line.c_str(), kCallWidth);
    }
  }

  // The DDP lines, by DDP number; a DDP without a word has no line the reader could take.
  void Ddps(CMvFctComponent* function) {
    // GetDDP fills four parallel vectors, so one index reads the word, line and text of the same
    // DDP.
    SVector<SString> words;
    SVector<int> lines;
    SVector<SString> texts;
    SVector<int> counts;
    function->GetDDP(words, lines, texts, counts);
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i].empty()) continue;
      SString line;
      // The number is the position plus one. An entry skipped for its empty word still uses up its
      // number, so the later ones keep theirs.
      line.Format(u"%5d %s%6d %s", static_cast<int>(i + 1), words[i], lines[i], texts[i]);
      Line(line);
    }
  }

  CMvProject* project_;
  int width_;
  std::string out_;
};

// The leaves of a decision tree, left to right.
void Leaves(const CMvDecision* d, std::vector<const CMvDecision*>& out) {
  if (!d) return;
  const CMvDecision* left = d->GetDown();
  if (!left) {
    out.push_back(d);
    return;
  }
  Leaves(left, out);
  const CMvBooleanOperator* op = left->GetNext();
  Leaves(op ? op->GetNext() : nullptr, out);
}

// A decision of one condition holds the whole expression as its text ("( !a)"): the condition
// is what is left without blanks, enclosing parentheses and negations.
SString LoneCondition(const SString& expression) {
  std::u16string text;
  for (char16_t c : expression)
    if (c != u' ') text += c;
  std::u16string_view rest(text);
  while (!rest.empty()) {
    if (rest.front() == u'!') {
      rest.remove_prefix(1);
      continue;
    }
    if (rest.front() != u'(' || rest.back() != u')') break;
    // Looks for the parenthesis that closes the first one. As rest starts with '(', depth is at
    // least 1 at the first ')' and cannot fall below zero. If none closes it, close stays 0 and
    // the test below ends the stripping.
    std::size_t depth = 0;
    std::size_t close = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == u'(') ++depth;
      if (rest[i] == u')' && --depth == 0) {
        close = i;
        break;
      }
    }
    if (close + 1 != rest.size()) break;  // "(a)&&(b)": the first ")" is not the last
    rest = rest.substr(1, rest.size() - 2);
  }
  return SString(rest);
}

// "number:line:ddp:n:conditions...:t:vectors...:f:vectors...:expression".
SString DescriptionText(const CMvDecision* root) {
  SString text;
  text.Format(u"%d:%d:%d", root->decisionNumber, root->GetLine(), root->GetDDPNumber());
  std::vector<const CMvDecision*> leaves;
  Leaves(root, leaves);
  text += u":" + nub::FromUtf8(std::to_string(leaves.size()));
  // When the only leaf is the root itself, its text is the whole expression and has to be reduced
  // to the condition.
  for (const CMvDecision* leaf : leaves)
    text += u":" + (leaf == root ? LoneCondition(root->GetText()) : leaf->GetText());
  int count = 0;
  // The walk is made twice because the count must be written before the vectors. Here
  // GetNextTestTrue serves only to move p on.
  for (MvPosition p = root->GetFirstTestTruePosition(); p; root->GetNextTestTrue(p)) ++count;
  text += u":" + nub::FromUtf8(std::to_string(count));
  for (MvPosition p = root->GetFirstTestTruePosition(); p;)
    text += u":" + root->GetNextTestTrue(p)->vector;
  count = 0;
  for (MvPosition p = root->GetFirstTestFalsePosition(); p; root->GetNextTestFalse(p)) ++count;
  text += u":" + nub::FromUtf8(std::to_string(count));
  for (MvPosition p = root->GetFirstTestFalsePosition(); p;)
    text += u":" + root->GetNextTestFalse(p)->vector;
  text += u":" + root->GetText();
  return text;
}

constexpr AsnAttribute kSourceAttributes[] = {{"num", kAsnInteger}, {"pathname", kAsnString}};
constexpr AsnAttribute kComponentAttributes[] = {{"num", kAsnInteger}, {"name", kAsnString}};
// The attributes stand in the order in which DescriptionPart writes the values of a row; change
// the two together.
constexpr AsnAttribute kDescriptionAttributes[] = {
    {"source", kAsnInteger}, {"component", kAsnInteger}, {"description", kAsnString}};
const AsnEntity kDescriptionTable[] = {
    {"source_description", kSourceAttributes, nullptr},
    {"component_description", kComponentAttributes, nullptr},
    {"mcdc_description", kDescriptionAttributes, nullptr},
};

// The MC/DC descriptions of the components written; empty when none has a decision.
std::string DescriptionPart(const std::vector<CMvSourceFile*>& files) {
  std::string sources;
  std::string components;
  std::string decisions;
  int sourceNumber = 0;
  // The component number runs on from one file to the next; it does not restart for each source.
  int componentNumber = 0;
  for (CMvSourceFile* file : files) {
    bool sourceWritten = false;
    for (CMvComponent* c : ComponentsByOrdinal(*file)) {
      if (!c->IsFctComponent()) continue;
      auto* function = static_cast<CMvFctComponent*>(c);
      bool componentWritten = false;
      for (MvPosition p = function->GetFirstStatementPosition(); p;) {
        const CMvStatement* s = function->GetNextStatement(p);
        for (MvPosition q = s->GetFirstDecisionPosition(); q;) {
          const CMvDecision* root = s->GetNextDecision(q);
          if (!sourceWritten) {
            sources += sourceNumber ? ",\n{" : "\n{";
            sources += std::to_string(++sourceNumber) + ", ";
            AsnWriteString(sources, file->pathName.c_str(), true);
            sources += "}";
            sourceWritten = true;
          }
          if (!componentWritten) {
            components += componentNumber ? ",\n{" : "\n{";
            components += std::to_string(++componentNumber) + ", ";
            AsnWriteString(components, function->GetName().c_str(), true);
            components += "}";
            componentWritten = true;
          }
          // Both numbers belong to the rows written last, which are this decision's own source and
          // component, because the two blocks above have already run for them.
          decisions += (decisions.empty() ? "\n{" : ",\n{") + std::to_string(sourceNumber) + ", " +
                       std::to_string(componentNumber) + ", ";
          AsnWriteString(decisions, DescriptionText(root).c_str(), true);
          decisions += "}";
        }
      }
    }
  }
  if (decisions.empty()) return std::string();
  std::string out;
  AsnWriteDefinitions(out, kDescriptionTable);
  out += "source_description ::= {" + sources + "\n}\n";
  out += "component_description ::= {" + components + "\n}\n";
  out += "mcdc_description ::= {" + decisions + "\n}\n";
  out += "END\n";
  return out;
}

}  // namespace

// Folds text into pieces of width characters, each but the last closed by a backslash. With width
// 100, 250 characters give lines of 100, 100 and 50, while exactly 100 stay on one line. Trailing
// blanks are dropped first, and a null text writes an empty line.
void WriteArchiveLine(std::string& out, const char16_t* text, int width) {
  std::u16string_view rest(text ? text : u"");
  while (!rest.empty() && rest.back() == u' ') rest.remove_suffix(1);
  // A width of zero or less turns folding off: w is then one more than the length, so the loop
  // never runs.
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : rest.size() + 1;
  while (rest.size() > w) {
    out += nub::ToUtf8(rest.substr(0, w));
    out += "\\\n";
    rest.remove_prefix(w);
  }
  out += nub::ToUtf8(rest);
  out += '\n';
}

// Returns 0, or -1 when the file cannot be written. The last source file decides the language in
// the header and the width of the lines; each module still names the language of its own file.
int CStaFile::Save() {
  const CMvSourceFile* last = m_sourceFiles.empty() ? nullptr : m_sourceFiles.back();
  const SString language = LanguageName(last);
  Writer writer(m_pProject, language == u"C" ? 100 : 109);
  for (const char16_t* line : {u"<archive V3.0>", u"*NA*"}) writer.Line(line);
  writer.Line(language == u"C" ? u"ARCHIVE" : u"SOURCE");
  writer.Line(u".EF.");
  writer.Line(u"LANG/" + language);
  for (const char16_t* line : {u"*CV*", u"CURRENT_VERSION", u"*CM*", u"CURRENT_VERSION"})
    writer.Line(line);
  // The list of components runs backwards through files and ordinals, while the modules after it
  // run forwards. Without components the list is empty and "*FI*" follows the version text
  // directly, which ReadHeader accepts.
  for (auto file = m_sourceFiles.rbegin(); file != m_sourceFiles.rend(); ++file) {
    std::vector<CMvComponent*> components = ComponentsByOrdinal(**file);
    for (auto c = components.rbegin(); c != components.rend(); ++c)
      writer.Line((*c)->GetName() + u" " + (*file)->date);
  }
  for (CMvSourceFile* file : m_sourceFiles)
    for (CMvComponent* c : ComponentsByOrdinal(*file)) writer.Module(c, *file);
  writer.Line(u"*FI*");
  // The descriptions must follow "*FI*", where ReadHeader looks for them. The text is empty when
  // no function has a decision, and the loop below then adds nothing.
  const std::string descriptions = DescriptionPart(m_sourceFiles);
  std::string& out = writer.out();
  // The description part goes through the line writer too: the reader joins what it folds.
  std::size_t start = 0;
  while (start < descriptions.size()) {
    const std::size_t end = descriptions.find('\n', start);
    WriteArchiveLine(out, nub::FromUtf8(descriptions.substr(start, end - start)).c_str(), 109);
    start = end == std::string::npos ? descriptions.size() : end + 1;
  }
  return plat::WriteFileAtomically(nub::ToUtf8(m_path), out) ? 0 : -1;
}
