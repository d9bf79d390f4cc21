// The viewer's About dialog (template 100 of the resource library). Its window classes come from
// the program that loads the library, which links the window kit.
#pragma once

#include "winkit/form.h"

class CAboutDlg : public winkit::Dialog {
 public:
  // parent: none for the main window.
  explicit CAboutDlg(winkit::Application& app, QWidget* parent = nullptr);
  ~CAboutDlg() override;
  CAboutDlg(const CAboutDlg&) = delete;
  CAboutDlg& operator=(const CAboutDlg&) = delete;

 protected:
  void DoDataExchange(winkit::DataExchange& dx) override;
  bool OnInitDialog() override;
};

// The entry the loading program looks up (dlsym) to run the dialog over its main window: the
// dialog's end code.
extern "C" int MrvRunAboutDialog(winkit::Application& app);
