// The extension's options: the report options and the metric limit of each project, the option
// server ("MORVANE OPTION SERVER") that adds their two pages to the options dialog, and the
// observer that pushes the "PATH" limit into every loaded project and the user settings when the
// options change.
#pragma once

#include <string>

#include "hostcommon/options.h"

// Where the options live and what they are called.
inline constexpr const char16_t* kMrvHtmlReports = u"Morvane/Preferences/HTMLReports";
inline constexpr const char16_t* kMrvMetricLimits = u"Morvane/Preferences/MetricLimits";
// The user settings' key of the limit (value "PATH").
inline constexpr const char* kMrvOptionsKey = "Software\\Harlund\\Morvane\\6.6\\Options";

// The option manager of one project: its options' categories, named "Reports".
class CMorvanePreferencesManager : public TsoOptionManager {
 public:
  CMorvanePreferencesManager();
  // "java" by default.
  SString GetDisplayRep();
  int GetLeftFrame();
  int GetPathLimit();
};

// "HTML Reports": the report representation as a radio group (1028 Java applets, 1029 HTML
// tables) and the left frame (1055).
class CPageOptions : public TsoOptionPage {
 public:
  CPageOptions() : TsoOptionPage(1027, "HTML Reports") {}
  int GetRadioIndex() const { return m_nRadio; }

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  std::string m_strDisplay;
  int m_nRadio = 0;
  int m_nLeftFrame = 0;
};

// "HTML Reports" on its own as a modal dialog on the project model's options (the controller's
// Options command): filled from them, saved back on OK. The dialog's end code; Cancel (2) when
// there is no dialog driver to ask.
int RunOptionsDialog(IStdModel* projectModel);

// "Metric limits": the "PATH" bound in the digits-only box 1054.
class CMetricLimitsOption : public TsoOptionPage {
 public:
  CMetricLimitsOption() : TsoOptionPage(107, "Metric limits") {}
  int GetLimit() const { return m_nLimit; }

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  int m_nLimit = 32767;
};

// Listens to the workbench's root model while it lives.
class CMrvOptionObserver : public TsoObserver {
 public:
  CMrvOptionObserver();
  CMrvOptionObserver(const CMrvOptionObserver&) = delete;
  CMrvOptionObserver& operator=(const CMrvOptionObserver&) = delete;
  ~CMrvOptionObserver() override;
  // The options changed (1057 of the root model): every loaded project's "PATH" metric gets the
  // active project's limit, and the user settings its text, once per project having the metric.
  void OnUpdate(IStdModel* model, IStdMessage* message) override;
};

class CMrvOptionServer : public TsoOptionServer {
 public:
  explicit CMrvOptionServer(IStdExtension* extension);
  CMrvOptionServer(const CMrvOptionServer&) = delete;
  CMrvOptionServer& operator=(const CMrvOptionServer&) = delete;
  ~CMrvOptionServer() override;

  const char* GetIdent() override { return "MORVANE OPTION SERVER"; }
  // Both pages, new ones each time, for a project model with option managers; none otherwise
  // (0). The answer of the second add.
  int AddPages(IStdModel* projectModel, IStdPageCollector* collector) override;

 private:
  CMrvOptionObserver* m_pObserver;
};
