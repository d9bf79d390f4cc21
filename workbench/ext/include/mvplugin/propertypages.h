// The property pages of results objects. The property server makes each once, on first need; the
// sheet points it at the selected model, whose wrapped object it shows. Coverage pages only show;
// the general, test and quality pages apply their changes as sub-property commands joined to the
// sheet's command, so each change is undoable.
#pragma once

#include <string>
#include <vector>

#include "hostcommon/pages.h"

class CMvMapObject;
class CMvTest;

// A page of the extension: the object its model wraps and the boxes its dialog makes read-only.
class CMrvPropertyPage : public TsoModelPropertyPage {
 public:
  CMrvPropertyPage(int dialog, std::string caption, std::vector<int> readOnly = {});

 protected:
  // The wrapped object of the page's model; null without model or for a model wrapping none.
  CMvMapObject* Object();
  template <class T>
  T* ObjectAs() {
    return dynamic_cast<T*>(Object());
  }
  bool OnInitDialog() override;

 private:
  std::vector<int> m_readOnly;
};

// A value of a figure page: a percentage ("%.2f %%") or a count, read off the shown object.
struct MrvFigure {
  int id;
  bool percent;
  double (*value)(CMvMapObject& object);
};

// A page of coverage figures, bound in the order of its rows; shows only objects that `shows`
// accepts.
class CMrvFigurePage : public CMrvPropertyPage {
 public:
  CMrvFigurePage(int dialog, std::string caption, bool (*shows)(CMvMapObject*),
                 std::vector<MrvFigure> rows);

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  bool (*m_pfnShows)(CMvMapObject*);
  std::vector<MrvFigure> m_rows;
  std::vector<std::string> m_texts;
  std::vector<int> m_counts;
};

// A page of one read-only list text.
class CMrvListPage : public CMrvPropertyPage {
 public:
  CMrvListPage(int dialog, std::string caption, int id, bool (*shows)(CMvMapObject*),
               std::string (*build)(CMvMapObject& object));

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  int m_nId;
  bool (*m_pfnShows)(CMvMapObject*);
  std::string (*m_pfnBuild)(CMvMapObject&);
  std::string m_text;
};

#define MRV_PAGE_CLASS(name, base) \
  class name : public base {       \
   public:                         \
    name();                        \
  }

MRV_PAGE_CLASS(CComponentDDPPage, CMrvFigurePage);
MRV_PAGE_CLASS(CComponentMCDCPage, CMrvFigurePage);
MRV_PAGE_CLASS(CComponentTestDDPPage, CMrvListPage);
MRV_PAGE_CLASS(CComponentTestMCDCPage, CMrvListPage);
MRV_PAGE_CLASS(CSrcFileDDPPage, CMrvFigurePage);
MRV_PAGE_CLASS(CSrcFileMCDCPage, CMrvFigurePage);
MRV_PAGE_CLASS(CDynFileDDPPage, CMrvFigurePage);
MRV_PAGE_CLASS(CDynFileMCDCPage, CMrvFigurePage);
MRV_PAGE_CLASS(CDynFileTestDDPPage, CMrvListPage);
MRV_PAGE_CLASS(CDynFileTestMCDCPage, CMrvListPage);
MRV_PAGE_CLASS(CTestDDPPage, CMrvFigurePage);
MRV_PAGE_CLASS(CTestMCDCPage, CMrvFigurePage);
MRV_PAGE_CLASS(CTestCompDDPPage, CMrvListPage);
MRV_PAGE_CLASS(CTestCompMCDCPage, CMrvListPage);

#undef MRV_PAGE_CLASS

// Name and file of a function or method; "N/A" as the file of an external one.
class CComponentGeneralPage : public CMrvPropertyPage {
 public:
  CComponentGeneralPage();

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  std::string m_name;
  std::string m_file;
};

class CSrcFileGeneralPage : public CMrvPropertyPage {
 public:
  CSrcFileGeneralPage();

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  std::string m_name;
  std::string m_file;
};

class CDynFileGeneralPage : public CMrvPropertyPage {
 public:
  CDynFileGeneralPage();
  int Apply(IStdCommand* command) override;

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  std::string m_name;
  std::string m_file;
  std::string m_date;
};

// The pages of a test: a change marks the test's dynamic file and its wrapper modified.
class CMrvTestPage : public CMrvPropertyPage {
 public:
  using CMrvPropertyPage::CMrvPropertyPage;

 protected:
  static void MarkModified(CMvTest& test);
};

class CTestGeneralPage : public CMrvTestPage {
 public:
  CTestGeneralPage();
  int Apply(IStdCommand* command) override;

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  std::string m_name;
  std::string m_suite;
  std::string m_date;
};

// The comment reaches the test only by command at Apply, like the name.
class CTestCommentPage : public CMrvTestPage {
 public:
  CTestCommentPage();
  int Apply(IStdCommand* command) override;

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  std::string m_comment;
};

class CTestExecutePage : public CMrvTestPage {
 public:
  CTestExecutePage();
  int Apply(IStdCommand* command) override;
  // The parameters and the pipe flag can be changed only for a test not run yet (status -1).
  bool OnSetActive() override;

 protected:
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  std::string m_command;
  std::string m_parameters;
  std::string m_directory;
  int m_nStatus = 0;
  int m_nPipe = 0;
};

// Mnemonic, name and description of a criterion, factor or metric.
class CQualityObjPage : public CMrvPropertyPage {
 public:
  CQualityObjPage();
  int Apply(IStdCommand* command) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(TsoDataExchange& dx) override;

 private:
  std::string m_mnemonic;
  std::string m_name;
  std::string m_description;
};
