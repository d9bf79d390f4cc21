#include "editor_env.h"

#include <QCoreApplication>
#include <QEvent>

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

QualityFile::~QualityFile() { delete file; }

EditorTest::EditorTest()
    : dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
      store_("", scratch_ / "user.ini"),
      profile_(store_),
      app_(std::make_unique<winkit::Application>("Editor", dialogs_, profile_,
                                                 winkit::test::WidgetEnv::Get().Fonts(),
                                                 winkit::test::WidgetEnv::Get().Metrics())) {
  bench_.TakeEvents();
}

EditorTest::~EditorTest() {
  app_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
  EXPECT_TRUE(dialogs_.Finished());
}

std::vector<std::string> EditorTest::TakeOutput() {
  std::vector<std::string> lines;
  for (const std::string& event : bench_.TakeEvents())
    if (event.rfind("Output: ", 0) == 0) lines.push_back(event.substr(8));
  return lines;
}

}  // namespace mvqmodel_test
