// The test descriptions that close a dynamic results archive.
#include <array>
#include <cstdio>
#include <memory>

#include "mvdata/asnfile.h"
#include "mvdata/diagnostics.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"

namespace {

// The attributes in the order the writer writes them.
constexpr std::array<AsnAttribute, 8> kTestAttributes = {{
    {"key", kAsnInteger},
    {"name", kAsnString},
    {"command", kAsnString},
    {"parameters", kAsnString},
    {"description", kAsnString},
    {"working_dir", kAsnString},
    {"exec_status", kAsnInteger},
    {"exec_16bits", kAsnBoolean},
}};

const char16_t* OrEmpty(const char16_t* text) { return text ? text : u""; }

// Applies one record to the test of the same name in the dynamic file that the project holds under
// the archive path. It returns 0 on every path, so a missing project, file or test cannot be seen
// from the result.
int OnTestDescription(const AsnRecord& record, void* context) {
  auto* self = static_cast<CDynAsnFile*>(context);
  CMvProject* project = self->GetProject();
  CMvDynamicFile* file =
      project ? project->FindDynamicFile(self->GetArchivePath().c_str()) : nullptr;
  if (!file) return 0;
  const char16_t* name = OrEmpty(record.Text(kMvTestName));
  const bool flag = record.Int(kMvTestFlag) != 0;
  for (MvPosition p = file->GetFirstTestPosition(); p;) {
    CMvTest* test = file->GetNextTest(p);
    // The record carries no creation time, so the name alone decides and the first match ends the
    // search.
    if (test->name != name) continue;
    test->execCmd = OrEmpty(record.Text(kMvTestCommand));
    test->execParam = OrEmpty(record.Text(kMvTestParameters));
    test->execStatus = record.Int(kMvTestStatus);
    test->comment = OrEmpty(record.Text(kMvTestDescription));
    test->workingDirectory = OrEmpty(record.Text(kMvTestWorkingDir));
    test->mode = flag;
    return 0;
  }
  // A record with status -1 may describe a test the file does not have yet: it becomes a new test
  // with an empty creation time. Any other status without a matching test only gives warning 512.
  if (record.Int(kMvTestStatus) == -1) {
    auto* test = new CMvTest(name, OrEmpty(record.Text(kMvTestDescription)), flag, u"",
                             OrEmpty(record.Text(kMvTestCommand)),
                             OrEmpty(record.Text(kMvTestParameters)), -1);
    test->workingDirectory = OrEmpty(record.Text(kMvTestWorkingDir));
    file->LinkTest(test);
    return 0;
  }
  SString text;
  text.Format(u"Undefined \"%s\" test. Description from ASN part unloaded", SString(name));
  ReportDiagnostic(MV_DIAG_WARNING, 512, self->GetShownPath().c_str(), -1, 0, text.c_str());
  return 0;
}

// LoadTests reads with this table and MvAppendTestDescriptions writes its definitions from it,
// which keeps the two in step.
const std::array<AsnEntity, 1> kTestTable = {{
    {"test_description", kTestAttributes, &OnTestDescription},
}};

}  // namespace

std::span<const AsnAttribute> MvTestDescriptionAttributes() { return kTestAttributes; }

int CDynAsnFile::LoadTests() { return Read(kTestTable, this) == 1 ? 0 : -1; }

// The values must follow the order of kTestAttributes, with the running counter as the key: the
// second test starts with "{2, ". A null file still gives the definitions and an empty list.
void MvAppendTestDescriptions(std::string& out, CMvDynamicFile* file) {
  AsnWriteDefinitions(out, kTestTable);
  out += "test_description ::= {\n";
  int counter = 0;
  for (MvPosition p = file ? file->GetFirstTestPosition() : nullptr; p;) {
    const CMvTest* test = file->GetNextTest(p);
    out += '{' + std::to_string(++counter) + ", ";
    for (const SString* text : {&test->name, &test->execCmd, &test->execParam, &test->comment,
                                static_cast<const SString*>(&test->workingDirectory)}) {
      // A line feed goes as "\n": a raw one after a backslash would read as a continuation.
      AsnWriteString(out, text->c_str(), true);
      out += ", ";
    }
    out += std::to_string(test->execStatus) + ", " + (test->mode ? "t" : "f") + "}\n";
  }
  out += "}\nEND\n";
}

bool CDynAsnFile::SaveTests(CMvDynamicFile* file) {
  std::string out;
  MvAppendTestDescriptions(out, file);
  FILE* stream = std::fopen(nub::ToUtf8(m_path).c_str(), "a");
  if (!stream) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), stream) == out.size();
  // The stream is closed even after a short write. Buffered text may fail only when it is flushed
  // at the close, so that result counts too.
  return std::fclose(stream) == 0 && written;
}
