/*
 * Sets up and tears down the fixture shared by the editor's window tests.
 */
#include "editor_env.h"

#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "winkit/test_env.h"

namespace mvqmodel_test {

[[maybe_unused]] winkit::test::WidgetEnv* const kQt =
    winkit::test::WidgetEnv::Register("mvqmodel_tests");

QualityFile::QualityFile()
    : file(new CMvQualityModelFile(SPathName(u"/prj/q.ref"), u"")), model(new CMvQualityModel) {
  file->LinkQualityModel(model);
}

// The model was linked into the file, so it is not deleted here.
QualityFile::~QualityFile() { delete file; }

// Drops the events of the workbench's start.
EditorTest::EditorTest() { bench_.TakeEvents(); }

EditorTest::~EditorTest() = default;

std::vector<std::string> EditorTest::TakeOutput() {
  std::vector<std::string> lines;
  // "Output: " has eight characters; other events are taken and dropped too.
  for (const std::string& event : bench_.TakeEvents())
    if (event.rfind("Output: ", 0) == 0) lines.push_back(event.substr(8));
  return lines;
}

}  // namespace mvqmodel_test
