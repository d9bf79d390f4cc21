// Writing a dynamic results archive from the tests of a dynamic file.
#include <string>
#include <unordered_map>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/diagnostics.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"
#include "platform/file.h"

namespace {

constexpr const char16_t* kNoDate = u"JJ/MM/AA-HH:MM:SS";

std::u16string Number(long value) { return nub::FromUtf8(std::to_string(value)); }

// A logical line folded between words: each physical line but the last ends with a blank and a
// backslash; a word longer than the width stands alone.
void WriteWordLine(std::string& out, const std::u16string& text, std::size_t width) {
  std::u16string line;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find(u' ', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + word.size() + 1 > width) {
      out += nub::ToUtf8(line) + "\\\n";
      line.clear();
    }
    line += word + u" ";
  }
  while (!line.empty() && line.back() == u' ') line.pop_back();
  out += nub::ToUtf8(line) + "\n";
}

// The reader takes a test line's two words as default words: no blank, no '.', not only digits,
// none of its separators and no keyword.
bool ReadableWord(const SString& word) {
  if (word.empty()) return false;
  bool digits = true;
  for (char16_t c : word) {
    if (c <= u' ' || c == u'.' || c == u'\\' || c == u'<' || c == u'>' || c == u'(' || c == u')' ||
        c == 0x7f)
      return false;
    digits = digits && c >= u'0' && c <= u'9';
  }
  return !digits && word != u"*NA*" && word != u"*CM*" && word != u"*MO*" && word != u"*FI*" &&
         word != u"RETURN";
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void Line(const std::u16string& text) { WriteArchiveLine(out_, text.c_str(), 100); }

  void Test(CMvTest* test) {
    const std::u16string testLine = test->name + u" " + test->execDate;
    Line(u"*MO*");
    Line(testLine);
    Functions(test);
    Line(u".CC.");
    for (std::size_t i = 0; i < functions_.size(); ++i)
      Counts(static_cast<int>(i) + 1, *functions_[i].second);
    Line(u".SC.");
    Vectors(test);
    Calls();
    Line(u".SA.");
  }

 private:
  void Functions(CMvTest* test) {
    Line(u".NM.");
    functions_.clear();
    index_.clear();
    int counter = 0;
    for (MvPosition p = test->GetFirstStatementExecPosition(); p;) {
      CMvStatementExec* exec = test->GetNextStatementExec(p);
      CMvFctComponent* f = exec->GetFctComponent();
      if (!f) continue;
      functions_.emplace_back(f, exec);
      index_[f] = ++counter;
      const CMvSourceFile* file = f->GetSourceFile();
      Line(Number(counter) + u" " + f->GetName() + u" " +
           (file ? std::u16string(file->date) : std::u16string(kNoDate)));
    }
    for (const auto& [f, exec] : functions_) {
      for (int position = 0; position < f->GetCallingCount(); ++position) {
        if (exec->GetCallValue(position) == 0) continue;
        CMvFctComponent* callee = f->GetCallingAt(position);
        if (!callee || index_.contains(callee)) continue;
        index_[callee] = ++counter;
        const SString& date = callee->GetDate();
        Line(Number(counter) + u" " + callee->GetName() + u" " +
             (date.empty() ? std::u16string(kNoDate) : std::u16string(date)));
      }
    }
  }

  // The index, then the counts up to the last one that is not 0.
  void Counts(int index, const CMvStatementExec& exec) {
    const SVector<int>& counts = exec.GetDDPCounts();
    std::size_t kept = counts.size();
    while (kept > 0 && counts[kept - 1] == 0) --kept;
    std::u16string line = Number(index);
    for (std::size_t i = 0; i < kept; ++i) line += u" " + Number(counts[i]);
    WriteWordLine(out_, line, 78);
  }

  template <class List>
  static std::u16string Achieved(const List& vectors, const CMvDecision* decision, int& count) {
    std::u16string text;
    count = 0;
    for (const auto* v : vectors)
      if (v->GetDecision() == decision) {
        ++count;
        text += v->vector;
      }
    return Number(count) + u" " + text;
  }

  void Vectors(CMvTest* test) {
    Line(u".MC.");
    std::vector<const CMvTestVectorTrue*> trues;
    for (MvPosition p = test->GetFirstTestTruePosition(); p;)
      trues.push_back(test->GetNextTestTrue(p));
    std::vector<const CMvTestVectorFalse*> falses;
    for (MvPosition p = test->GetFirstTestFalsePosition(); p;)
      falses.push_back(test->GetNextTestFalse(p));
    int i = 0;
    for (const auto& [f, exec] : functions_) {
      ++i;
      for (MvPosition p = f->GetFirstStatementPosition(); p;) {
        const CMvStatement* s = f->GetNextStatement(p);
        for (MvPosition q = s->GetFirstDecisionPosition(); q;) {
          const CMvDecision* d = s->GetNextDecision(q);
          int nt = 0;
          int nf = 0;
          const std::u16string t = Achieved(trues, d, nt);
          const std::u16string fv = Achieved(falses, d, nf);
          if (nt == 0 && nf == 0) continue;
          WriteWordLine(out_, Number(i) + u" " + t + u" " + fv + u" " + Number(d->decisionNumber),
                        100);
        }
      }
    }
  }

  void Calls() {
    Line(u".CA.");
    std::u16string buffer;
    int i = 0;
    for (const auto& [f, exec] : functions_) {
      ++i;
      for (int position = 0; position < f->GetCallingCount(); ++position) {
        const int count = exec->GetCallValue(position);
        if (count == 0) continue;
        const auto found = index_.find(f->GetCallingAt(position));
        if (found == index_.end()) continue;
        const std::u16string item =
            Number(i) + u" " + Number(found->second) + u" " + Number(count) + u" ";
        if (buffer.size() + item.size() < 79 || buffer.size() >= 80) {
          buffer += item;
        } else {
          Line(buffer + u"\\");
          buffer = item;
        }
      }
    }
    if (!buffer.empty()) Line(buffer);
  }

  std::string& out_;
  std::vector<std::pair<CMvFctComponent*, CMvStatementExec*>> functions_;
  std::unordered_map<const CMvFctComponent*, int> index_;
};

}  // namespace

int CDynFile::Save() {
  if (!m_pDynamicFile) return -1;
  for (MvPosition p = m_pDynamicFile->GetFirstTestPosition(); p;) {
    const CMvTest* test = m_pDynamicFile->GetNextTest(p);
    if (!ReadableWord(test->name) || !ReadableWord(test->execDate)) {
      SString text;
      text.Format(
          u"\"%s %s\" test cannot be saved: its name and creation time must be words "
          u"without blank, '.', brackets or parentheses, and not only digits",
          test->name, test->execDate);
      ReportDiagnostic(MV_DIAG_ERROR, 515, m_path.c_str(), -1, 0, text.c_str());
      return -1;
    }
  }
  std::string out;
  Writer writer(out);
  for (const char16_t* line : {u"<archive VD2.0>", u"*NA*", u"Application_courante", u"*CV*",
                               u"CURRENT_SUITE", u"*CM*", u"CURRENT_SUITE"})
    writer.Line(line);
  for (MvPosition p = m_pDynamicFile->GetFirstTestPosition(); p;) {
    const CMvTest* test = m_pDynamicFile->GetNextTest(p);
    writer.Line(test->name + u" " + test->execDate);
  }
  for (MvPosition p = m_pDynamicFile->GetFirstTestPosition(); p;)
    writer.Test(m_pDynamicFile->GetNextTest(p));
  writer.Line(u"*FI*");
  MvAppendTestDescriptions(out, m_pDynamicFile);
  return plat::WriteFileAtomically(nub::ToUtf8(m_path), out) ? 0 : -1;
}
