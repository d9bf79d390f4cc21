// The property pages of the properties sheet: one page per kind of object and kind of figure,
// each a template of mvcover's resources whose fields are texts the sheet fills and the page
// copies into its controls. Only a test's name, comment and parameters and its pipe flag can be
// edited; every other field is read-only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "winkit/sheet.h"

// A page whose fields are texts bound to the template's controls.
class CCoverPropertyPage : public winkit::PropertyPage {
 public:
  // editable: the fields the user may change; the others are made read-only.
  CCoverPropertyPage(winkit::Application& app, uint32_t templateId, std::vector<int32_t> fields,
                     std::vector<int32_t> editable = {});

  void SetText(int32_t field, std::string text);
  // The field's text; empty for a field the page does not have.
  const std::string& Text(int32_t field) const;
  const std::vector<std::pair<int32_t, std::string>>& Texts() const { return texts_; }

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override;

 private:
  std::vector<std::pair<int32_t, std::string>> texts_;
};

// The pages' fields, by control number.
enum CoverPageField : int32_t {
  kFieldName = 1006,
  kFieldFile = 1007,
  kFieldDate = 1014,
  kFieldComment = 1009,
  kFieldCommand = 1013,
  kFieldParameters = 1008,
  kFieldWorkingDir = 1009,
  kFieldStatus = 1010,
  kFieldPipe = 1092,
};

class CTestGeneralPage : public CCoverPropertyPage {
 public:
  explicit CTestGeneralPage(winkit::Application& app)
      : CCoverPropertyPage(app, 105, {1006, 1007, 1014}, {1006}) {}
};
class CTestCommentPage : public CCoverPropertyPage {
 public:
  explicit CTestCommentPage(winkit::Application& app)
      : CCoverPropertyPage(app, 115, {1009}, {1009}) {}
};

// The test's command, parameters, working directory, status and named-pipe flag. On activation
// the parameters stay editable and the flag's box enabled only while the test has not run.
class CTestExecutionPage : public CCoverPropertyPage {
 public:
  explicit CTestExecutionPage(winkit::Application& app);
  // Whether the system offers named pipes as probe channels.
  void SetNamedPipes(bool offered) { namedPipes_ = offered; }
  bool OnSetActive() override;
  // Applies the activation rule to the controls as they are.
  void ApplyStatusRule();

  int pipeFlag = 0;

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override;

 private:
  bool namedPipes_ = true;
};

class CTestDdpPage : public CCoverPropertyPage {
 public:
  explicit CTestDdpPage(winkit::Application& app)
      : CCoverPropertyPage(app, 106, {1012, 1010, 1005, 1006}) {}
};
class CTestMcdcPage : public CCoverPropertyPage {
 public:
  explicit CTestMcdcPage(winkit::Application& app)
      : CCoverPropertyPage(app, 1543, {1120, 1113, 1119, 1121}) {}
};
class CTestComponentDDPPage : public CCoverPropertyPage {
 public:
  explicit CTestComponentDDPPage(winkit::Application& app) : CCoverPropertyPage(app, 116, {1020}) {}
};
class CTestComponentMCDCPage : public CCoverPropertyPage {
 public:
  explicit CTestComponentMCDCPage(winkit::Application& app)
      : CCoverPropertyPage(app, 1545, {1122}) {}
};
class CCompGeneralPage : public CCoverPropertyPage {
 public:
  explicit CCompGeneralPage(winkit::Application& app)
      : CCoverPropertyPage(app, 109, {1006, 1007}) {}
};
class CCompDdpPage : public CCoverPropertyPage {
 public:
  explicit CCompDdpPage(winkit::Application& app)
      : CCoverPropertyPage(app, 107, {1010, 1012, 1013}) {}
};
class CCompMcdcPage : public CCoverPropertyPage {
 public:
  explicit CCompMcdcPage(winkit::Application& app)
      : CCoverPropertyPage(app, 1539, {1113, 1111, 1112}) {}
};
class CCompTestDDPPage : public CCoverPropertyPage {
 public:
  explicit CCompTestDDPPage(winkit::Application& app) : CCoverPropertyPage(app, 117, {1123}) {}
};
class CCompTestMCDCPage : public CCoverPropertyPage {
 public:
  explicit CCompTestMCDCPage(winkit::Application& app) : CCoverPropertyPage(app, 1547, {1124}) {}
};
class CResFileGeneralPage : public CCoverPropertyPage {
 public:
  explicit CResFileGeneralPage(winkit::Application& app)
      : CCoverPropertyPage(app, 108, {1006, 1007}) {}
};
class CResFileDdpPage : public CCoverPropertyPage {
 public:
  explicit CResFileDdpPage(winkit::Application& app)
      : CCoverPropertyPage(app, 113, {1010, 1019, 1013}) {}
};
class CResFileMcdcPage : public CCoverPropertyPage {
 public:
  explicit CResFileMcdcPage(winkit::Application& app)
      : CCoverPropertyPage(app, 1541, {1113, 1117, 1112}) {}
};
class CRexFileGeneralPage : public CCoverPropertyPage {
 public:
  explicit CRexFileGeneralPage(winkit::Application& app)
      : CCoverPropertyPage(app, 111, {1006, 1007, 1014}) {}
};
class CRexFileDdpPage : public CCoverPropertyPage {
 public:
  explicit CRexFileDdpPage(winkit::Application& app) : CCoverPropertyPage(app, 112, {1010, 1005}) {}
};
class CRexFileMcdcPage : public CCoverPropertyPage {
 public:
  explicit CRexFileMcdcPage(winkit::Application& app)
      : CCoverPropertyPage(app, 1542, {1113, 1119}) {}
};
class CRexFileTestDdpPage : public CCoverPropertyPage {
 public:
  explicit CRexFileTestDdpPage(winkit::Application& app) : CCoverPropertyPage(app, 1538, {1123}) {}
};
class CRexFileTestMcdcPage : public CCoverPropertyPage {
 public:
  explicit CRexFileTestMcdcPage(winkit::Application& app) : CCoverPropertyPage(app, 1546, {1124}) {}
};
class CAppGeneralPage : public CCoverPropertyPage {
 public:
  explicit CAppGeneralPage(winkit::Application& app)
      : CCoverPropertyPage(app, 118, {1006, 1007, 1014}) {}
};
class CAppDdpPage : public CCoverPropertyPage {
 public:
  explicit CAppDdpPage(winkit::Application& app)
      : CCoverPropertyPage(app, 1537, {1010, 1012, 1013}) {}
};
class CAppMcdcPage : public CCoverPropertyPage {
 public:
  explicit CAppMcdcPage(winkit::Application& app)
      : CCoverPropertyPage(app, 1544, {1113, 1111, 1112}) {}
};
// "No properties available".
class CEmptyPage : public CCoverPropertyPage {
 public:
  explicit CEmptyPage(winkit::Application& app) : CCoverPropertyPage(app, 110, {}) {}
};
