// The merger's archives: the merge with its renaming of colliding test names, the writer and
// the handler of test descriptions.
#include <functional>
#include <string>
#include <unordered_map>

#include "merge/archive.h"
#include "mvdata/asnfile.h"
#include "platform/file.h"

namespace {

// Test lines split into words at blanks; a line without blanks at tabs.
SString FirstWord(const SString& line) {
  const char16_t separator = line.find(u' ') != SString::npos ? u' ' : u'\t';
  return SString(line.substr(0, line.find(separator)));
}

// The counters of renaming, by a test's name as it was before: the last number used.
using Counters = std::unordered_map<std::u16string, int>;

// Renames test until its name is free in tests. The tests table of a merge holds every test
// of every suite, so a name taken in the test's own suite is taken there too; a name taken by
// a test of another suite is renamed by the same rule, so that no test is lost.
void MakeNameFree(CMergeTest& test, const CMergeTestMap& tests, Counters& counters) {
  CMergeTest* taken = nullptr;
  while (tests.Lookup(test.m_name, taken)) test.Rename(++counters[test.m_name]);
}

void AppendLine(std::string& out, const std::u16string& text) {
  out += nub::ToUtf8(text);
  out += '\n';
}

void AppendLines(std::string& out, const char* marker, const std::vector<SString>& lines) {
  out += marker;
  out += '\n';
  for (const SString& line : lines) AppendLine(out, line);
}

// The triples on one logical line, at most 12 to a physical line.
void AppendCalls(std::string& out, const std::vector<std::array<int, 3>>& calls) {
  out += ".CA.\n";
  if (calls.empty()) return;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (i > 0) out += i % 12 == 0 ? "\\\n" : " ";
    out += std::to_string(calls[i][0]) + ' ' + std::to_string(calls[i][1]) + ' ' +
           std::to_string(calls[i][2]);
  }
  out += '\n';
}

}  // namespace

CMergeTest::CMergeTest(const SString& line) : m_line(line), m_name(FirstWord(line)) {}

void CMergeTest::Rename(int number) {
  const SString old = m_name;
  m_name += u"_";
  m_name += SString(std::to_string(number).c_str());
  // The name heads the test line; the date after it keeps whatever it holds.
  m_line.replace(0, old.size(), m_name);
}

CMergeArchive::~CMergeArchive() = default;

CMergeSuite* CMergeArchive::FindSuite(const SString& name) const {
  CMergeSuite* suite = nullptr;
  return m_suites.Lookup(name, suite) ? suite : nullptr;
}

CMergeSuite* CMergeArchive::AddSuite(const SString& name) {
  if (CMergeSuite* suite = FindSuite(name)) return suite;
  m_ownedSuites.push_back(std::make_unique<CMergeSuite>(name));
  m_suites.SetAt(name, m_ownedSuites.back().get());
  return m_ownedSuites.back().get();
}

CMergeTest* CMergeArchive::Adopt(std::unique_ptr<CMergeTest> test) {
  m_ownedTests.push_back(std::move(test));
  return m_ownedTests.back().get();
}

int CMergeArchive::Merge(const std::vector<CMergeArchive*>& archives) {
  Counters counters;
  std::unordered_map<const CMergeTest*, CMergeTest*> taken;
  // With nothing to merge, the output is an archive the merger made, which its reader takes back.
  if (archives.empty()) {
    m_version = u"VD2.0";
    m_application = u"Application_courante";
  }
  bool first = true;
  for (CMergeArchive* archive : archives) {
    if (first) {
      m_version = archive->m_version;
      m_application = archive->m_application;
      first = false;
    }
    for (void* s = archive->m_suites.GetStartPosition(); s;) {
      SString suiteName;
      CMergeSuite* suite = nullptr;
      archive->m_suites.GetNextAssoc(s, suiteName, suite);
      CMergeSuite* into = AddSuite(suiteName);
      for (void* t = suite->m_tests.GetStartPosition(); t;) {
        SString name;
        CMergeTest* test = nullptr;
        suite->m_tests.GetNextAssoc(t, name, test);
        // A test's lines are taken over, not copied: the inputs of a large merge would
        // otherwise stand twice in memory. A test listed in a second suite is copied from the
        // one taken over, which bears the name the source had.
        auto& output = taken[test];
        CMergeTest* copy = nullptr;
        if (output) {
          auto again = std::make_unique<CMergeTest>(*output);
          MakeNameFree(*again, m_tests, counters);
          copy = Adopt(std::move(again));
        } else {
          MakeNameFree(*test, m_tests, counters);
          test->m_merged = true;
          copy = Adopt(std::make_unique<CMergeTest>(std::move(*test)));
          output = copy;
        }
        into->m_tests.SetAt(copy->m_name, copy);
        m_tests.SetAt(copy->m_name, copy);
      }
    }
    // Tests of no suite, those known only from their descriptions among them.
    for (void* t = archive->m_tests.GetStartPosition(); t;) {
      SString key;
      CMergeTest* test = nullptr;
      archive->m_tests.GetNextAssoc(t, key, test);
      if (test->m_merged) continue;
      MakeNameFree(*test, m_tests, counters);
      CMergeTest* copy = Adopt(std::make_unique<CMergeTest>(std::move(*test)));
      m_tests.SetAt(copy->m_name, copy);
    }
  }
  return 0;
}

std::string CMergeArchive::Text() const {
  std::string all;
  Emit([&](std::string& chunk) { all += chunk; });
  return all;
}

void CMergeArchive::Emit(const std::function<void(std::string&)>& flush) const {
  // Handed over test by test once a megabyte has gathered: a large merge is never held twice.
  constexpr size_t kChunk = 1 << 20;
  std::string out = "<archive " + nub::ToUtf8(m_version) + ">\n*NA*\n";
  AppendLine(out, m_application);
  out += "*CV*\n";
  for (void* s = m_suites.GetStartPosition(); s;) {
    SString name;
    CMergeSuite* suite = nullptr;
    m_suites.GetNextAssoc(s, name, suite);
    AppendLine(out, name);
  }
  out += "*CM*\n";
  for (void* s = m_suites.GetStartPosition(); s;) {
    SString name;
    CMergeSuite* suite = nullptr;
    m_suites.GetNextAssoc(s, name, suite);
    AppendLine(out, name);
    for (void* t = suite->m_tests.GetStartPosition(); t;) {
      CMergeTest* test = nullptr;
      suite->m_tests.GetNextAssoc(t, name, test);
      AppendLine(out, test->m_line);
    }
  }
  for (void* t = m_tests.GetStartPosition(); t;) {
    SString key;
    CMergeTest* test = nullptr;
    m_tests.GetNextAssoc(t, key, test);
    // A test known only from its description was never run: it has no coverage block.
    if (test->m_line == test->m_name) continue;
    out += "*MO*\n";
    AppendLine(out, test->m_line);
    AppendLines(out, ".NM.", test->m_nmLines);
    AppendLines(out, ".CC.", test->m_ccLines);
    AppendLines(out, ".SC.", test->m_scLines);
    AppendLines(out, ".MC.", test->m_mcLines);
    AppendCalls(out, test->m_calls);
    out += ".SA.\n";
    if (out.size() >= kChunk) {
      flush(out);
      out.clear();
    }
  }
  out += "*FI*\n";
  WriteEntityDefinitions(out);
  out += "test_description ::= {\n";
  int key = 0;
  for (void* t = m_tests.GetStartPosition(); t;) {
    SString name;
    CMergeTest* test = nullptr;
    m_tests.GetNextAssoc(t, name, test);
    if (key > 0) out += ",\n";
    out += '{' + std::to_string(++key);
    for (const SString* text : {&test->m_name, &test->m_command, &test->m_parameters,
                                &test->m_description, &test->m_workingDir}) {
      out += ", ";
      AsnWriteString(out, text->c_str());
    }
    out += ", " + std::to_string(test->m_execStatus) + ", f}";
  }
  if (key > 0) out += '\n';
  out += "}\nEND\n";
  flush(out);
}

int CMergeArchive::Write(const SPathName& path) const {
  plat::FileReplacer file(nub::ToUtf8(path));
  if (!file.IsOpen()) return -1;
  bool written = true;
  Emit([&](std::string& chunk) { written = written && file.Write(chunk); });
  // Not committed, the replacement is taken back and an old file stays as it was.
  return written && file.Commit() ? 0 : -1;
}

int CMergeArchive::ApplyDescription(const AsnRecord& record) {
  const SString name(record.Text(kMvTestName) ? record.Text(kMvTestName) : u"");
  auto describe = [&](CMergeTest& test) {
    auto text = [&](int field) { return SString(record.Text(field) ? record.Text(field) : u""); };
    test.m_command = text(kMvTestCommand);
    test.m_parameters = text(kMvTestParameters);
    test.m_description = text(kMvTestDescription);
    test.m_workingDir = text(kMvTestWorkingDir);
  };
  for (void* t = m_tests.GetStartPosition(); t;) {
    SString key;
    CMergeTest* test = nullptr;
    m_tests.GetNextAssoc(t, key, test);
    if (test->m_name != name) continue;
    describe(*test);
    test->m_execStatus = record.Int(kMvTestStatus);
    return 0;
  }
  if (record.Int(kMvTestStatus) != -1) return 0;
  // Described and never run.
  CMergeTest* test = Adopt(std::make_unique<CMergeTest>(name));
  describe(*test);
  m_tests.SetAt(name, test);
  return 0;
}
