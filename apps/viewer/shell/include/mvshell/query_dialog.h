// The query dialogs: a name pattern and a property expression in the viewer's selection
// language turned into a request. "Query on Classes" is here; "Query on components" builds on
// the same reading of the two texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "winkit/form.h"

class CClassRequest;
class CComponentRequest;
class CExpression;
class CRequest;
class CTestRequest;
class CViewerQualityModel;

namespace mvshell {

class CEnvironment;

inline constexpr uint32_t kDialogClassQuery = 344;
inline constexpr uint32_t kDialogTestQuery = 134;
inline constexpr int32_t kEditTestQuery = 1005;
inline constexpr int32_t kEditQueryName = 1033;
inline constexpr int32_t kEditQueryProperties = 1056;
inline constexpr unsigned kStringUnknownProperty = 10521;

// The name text (edit 1033, "*" at first) and the properties text (edit 1056).
class CQueryDialog : public winkit::Dialog {
 public:
  std::string nameText = "*";
  std::string propertiesText;

 protected:
  CQueryDialog(winkit::Application& app, uint32_t templateId, QWidget* parent);
  void DoDataExchange(winkit::DataExchange& dx) override;
  // The texts of a request's pattern and expression, each only when it has one.
  void ShowRequest(const CRequest& shown);

  // Reads the controls; then the properties into the expression ("Unknown property" when they
  // do not parse: the dialog stays, their text selected) and the name into a pattern (one that
  // does not parse ends the dialog as cancelled), each given to the request when its text is
  // not empty. False when the dialog stays or has ended.
  bool ReadTexts(CComponentRequest& request, std::unique_ptr<CExpression> expression);
};

// "Query on Classes" (template 344). On entry the request to show; after OK the new request,
// or none when the dialog ended as cancelled.
class CClassQueryDlg : public CQueryDialog {
 public:
  CClassQueryDlg(winkit::Application& app, const CViewerQualityModel* model,
                 QWidget* parent = nullptr);
  ~CClassQueryDlg() override;

  const CClassRequest* shown = nullptr;
  std::unique_ptr<CClassRequest> request;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  const CViewerQualityModel* model_;
};

// "Query on the tests": a name pattern (edit 1005). OK ends with a request only when the text is
// not empty and parses; otherwise the dialog ends as cancelled.
class CTestQueryDlg : public winkit::Dialog {
 public:
  CTestQueryDlg(winkit::Application& app, std::string text, QWidget* parent = nullptr);
  ~CTestQueryDlg() override;

  std::string text;
  std::unique_ptr<CTestRequest> request;

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override;
  void OnOK() override;
};

// A class query that starts from the session's kept request and, on OK, keeps its new one; the
// kept request, or null when cancelled.
CClassRequest* RunClassQuery(CEnvironment& env, const CViewerQualityModel* model,
                             QWidget* parent = nullptr);

}  // namespace mvshell
