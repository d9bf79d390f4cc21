// Writing a dynamic results archive from the tests of a dynamic file.
#include <string>
#include <unordered_map>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/decision.h"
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

// Stands in for a missing date, so that the date field of a test, function or callee line is still
// one word. It is written as it is, without going through Escaped.
constexpr const char16_t* kNoDate = u"JJ/MM/AA-HH:MM:SS";

std::u16string Number(long value) { return nub::FromUtf8(std::to_string(value)); }

// A logical line folded between words: each physical line but the last ends with a blank and a
// backslash; a word longer than the width stands alone.
void WriteWordLine(std::string& out, const std::u16string& text, std::size_t width) {
  std::u16string line;
  std::size_t start = 0;
  // Splits at single blanks, so a run of blanks gives empty words, which are dropped. Vectors
  // depends on this, as an Achieved text with count 0 ends in a blank of its own. Empty text still
  // writes one empty line.
  while (start < text.size()) {
    auto end = text.find(u' ', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    // The 1 is the blank kept after each word. With width 78, a line that holds 76 characters and
    // the word "12" make 79, so the line is flushed and the backslash follows its last blank.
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
// none of its separators and no keyword; a function line's name as a name word, or as a
// subprogram profile it normalises.
bool IsKeyword(const std::u16string& word) {
  for (const char16_t* k : {u"*NA*", u"*CM*", u"*MO*", u"*FI*", u"*CV*", u".NM.", u".CC.", u".SC.",
                            u".MC.", u".SA.", u".CA.", u"RETURN"})
    if (word == k) return true;
  return false;
}

// Escapes the characters that MvArchiveEscapes names and those in stops, each as '%' and two hex
// digits. An empty text becomes a lone "%", since an empty word would vanish between two blanks
// and shift the fields after it.
std::u16string Escaped(const SString& text, std::u16string_view stops) {
  if (text.empty()) return u"%";
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  auto escape = [&](char16_t c) { return std::u16string{u'%', kHex[c >> 4], kHex[c & 15]}; };
  std::u16string out;
  for (char16_t c : text) {
    if (MvArchiveEscapes(c) || stops.find(c) != std::u16string_view::npos)
      out += escape(c);
    else
      out += c;
  }
  // A word of digits only, or a keyword, begins with an escape.
  const bool digits = out.find_first_not_of(u"0123456789") == std::u16string::npos;
  // Escaping the first character is enough to break the match: "123" becomes "%3123" and "RETURN"
  // becomes "%52ETURN".
  if (digits || IsKeyword(out)) out = escape(out.front()) + out.substr(1);
  return out;
}

std::u16string TestWord(const SString& text) { return Escaped(text, u".<>"); }

std::u16string TestLine(const CMvTest* test) {
  return TestWord(test->name) + u" " +
         (test->execDate.empty() ? std::u16string(kNoDate) : TestWord(test->execDate));
}

// A name goes out unescaped only if MvArchiveNameAsRead gives it back unchanged. Any other name,
// the empty one included, is escaped whole.
std::u16string FunctionName(const SString& name) {
  const bool asItStands = !name.empty() && MvArchiveNameAsRead(name) == name;
  return asItStands ? std::u16string(name) : Escaped(name, u"");
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void Line(const std::u16string& text) { WriteArchiveLine(out_, text.c_str(), 100); }

  // Functions must run first: it fills functions_ and index_, from which the count, vector and
  // call sections take their function numbers.
  void Test(CMvTest* test) {
    Line(u"*MO*");
    Line(TestLine(test));
    Functions(test);
    Line(u".CC.");
    // Slot i holds function number i + 1, because Functions adds a slot each time it counts up in
    // its first loop.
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
      // A record without a function takes no number, which keeps the numbering in step with the
      // slots of functions_.
      if (!f) continue;
      functions_.emplace_back(f, exec);
      index_[f] = ++counter;
      const CMvSourceFile* file = f->GetSourceFile();
      Line(Number(counter) + u" " + FunctionName(f->GetName()) + u" " +
           (file ? std::u16string(file->date) : std::u16string(kNoDate)));
    }
    // Second pass: functions that were called in this test but have no record of their own. They
    // need a number for the .CA. section to refer to, and get it after the recorded ones: with two
    // recorded functions, the first such callee is 3. They enter index_ but not functions_, so
    // they have no counts or vectors.
    for (const auto& [f, exec] : functions_) {
      for (int position = 0; position < f->GetCallingCount(); ++position) {
        if (exec->GetCallValue(position) == 0) continue;
        CMvFctComponent* callee = f->GetCallingAt(position);
        if (!callee || index_.contains(callee)) continue;
        index_[callee] = ++counter;
        const SString& date = callee->GetDate();
        Line(Number(counter) + u" " + FunctionName(callee->GetName()) + u" " +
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
    // For function 2, the counts 3 0 1 0 0 give "2 3 0 1". A function whose counts are all 0
    // leaves just its index.
    for (std::size_t i = 0; i < kept; ++i) line += u" " + Number(counts[i]);
    WriteWordLine(out_, line, 78);
  }

  // Gives the number of the decision's vectors, a blank, then the vectors joined with no separator
  // added between them. The number also goes back through count, so that the caller can drop a
  // decision with none.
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
          // A decision for which this test achieved neither a true nor a false vector gets no
          // line.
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
        // Also covers a null callee, as Functions never enters one in index_.
        if (found == index_.end()) continue;
        const std::u16string item =
            Number(i) + u" " + Number(found->second) + u" " + Number(count) + u" ";
        // A caller, callee and count triple is never split over two lines. If the buffer holds 72
        // characters, the item "1 3 12 " brings it to 79, so the buffer is flushed with a
        // backslash and the item starts the next line.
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
  // The functions with a record in the current test, in number order. Rebuilt for each test, as is
  // index_, so numbers have no meaning from one test to the next.
  std::vector<std::pair<CMvFctComponent*, CMvStatementExec*>> functions_;
  std::unordered_map<const CMvFctComponent*, int> index_;
};

}  // namespace

// Builds the whole archive in memory and writes it in one go. Returns 0 when the write succeeds,
// and -1 when there is no dynamic file or the write fails.
int CDynFile::Save() {
  if (!m_pDynamicFile) return -1;
  std::string out;
  Writer writer(out);
  for (const char16_t* line : {u"<archive VD2.0>", u"*NA*", u"Application_courante", u"*CV*",
                               u"CURRENT_SUITE", u"*CM*", u"CURRENT_SUITE"})
    writer.Line(line);
  // The list of tests comes before the test blocks. Both use TestLine, so a test reads the same in
  // the list and at the head of its own block.
  for (MvPosition p = m_pDynamicFile->GetFirstTestPosition(); p;) {
    const CMvTest* test = m_pDynamicFile->GetNextTest(p);
    writer.Line(TestLine(test));
  }
  for (MvPosition p = m_pDynamicFile->GetFirstTestPosition(); p;)
    writer.Test(m_pDynamicFile->GetNextTest(p));
  writer.Line(u"*FI*");
  MvAppendTestDescriptions(out, m_pDynamicFile);
  return plat::WriteFileAtomically(nub::ToUtf8(m_path), out) ? 0 : -1;
}
