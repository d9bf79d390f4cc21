/*
 * Gathers the pages that the workbench's components offer for the selected models or the active
 * project, and runs them as one sheet that can be shown, filled, dumped and ended. Open picks the
 * component interface by kind, then builds a property sheet window, a tabbed settings window or,
 * without a window application, the pages alone. ShowPage, Type and Dump share shown_, which moves
 * once the change of page has succeeded. End applies or drops the values, and the destructor
 * cancels a sheet that was not ended.
 */
#include "benchhost/sheets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <sstream>

#include "benchhost/pageform.h"
#include "benchhost/workbench.h"
#include "hostcommon/commands.h"
#include "hostcommon/options.h"
#include "winkit/sheet.h"

namespace benchhost {

// On failure error is set and null is returned. The half-built sheet is then destroyed on the way
// out, so the destructor has to cope with a null model, no pages and no window.
std::unique_ptr<CSheet> CSheet::Open(CWorkbench& bench, Kind kind, std::string& error) {
  std::unique_ptr<CSheet> sheet(new CSheet(bench, kind));
  TsoModels context;
  if (kind == Kind::kProperties) {
    IStdModels* selection = bench.GetModels();
    // With three models selected, model_ is the first and context holds all three. An empty
    // selection leaves model_ null, which ends in "nothing selected" below.
    sheet->model_ = selection->GetCount() ? selection->Item(0) : nullptr;
    for (int i = 0; i < selection->GetCount(); ++i) context.Add(selection->Item(i));
  } else {
    sheet->model_ = bench.GetActiveProject();
    if (sheet->model_) context.Add(sheet->model_);
  }
  if (!sheet->model_) {
    error = kind == Kind::kProperties ? "nothing selected" : "no active project";
    return nullptr;
  }
  // The reference is taken after the null check, so the destructor's Release, made for a non-null
  // model_, has exactly this one to give back.
  sheet->model_->AddRef();
  REFIID face = kind == Kind::kProperties ? IID_IStdPropertiesServer
                : kind == Kind::kOptions  ? IID_IStdOptionServer
                                          : IID_IStdTool;
  // A null from GetComponent ends the walk. A component that lacks the wanted interface is passed
  // over, and no page at all is an error further down.
  for (int i = 0; IStdComponent* component = bench.GetComponent(i); ++i) {
    void* server = nullptr;
    if (component->QueryInterface(face, &server) != S_OK || !server) continue;
    if (kind == Kind::kProperties) {
      static_cast<IStdPropertiesServer*>(server)->AddPages(&context, &sheet->pages_);
    } else if (kind == Kind::kOptions) {
      static_cast<IStdOptionServer*>(server)->AddPages(sheet->model_, &sheet->pages_);
    } else {
      static_cast<IStdTool*>(server)->CreateSettingsPages(sheet->model_, &sheet->pages_);
    }
    static_cast<IStdComponent*>(server)->Release();
  }
  if (sheet->pages_.GetCount() == 0) {
    error = "no page for it";
    return nullptr;
  }
  for (int i = 0; i < sheet->pages_.GetCount(); ++i) sheet->pages_.Item(i)->SetContext(&context);
  if (kind == Kind::kSettings) {
    // The sheet shows its first page; a page's window is made the first time it shows.
    if (bench.GetWindowApplication()) sheet->MakeSettingsWindow();
    // Start comes before PlaceSettingsPage, because placing a page asks it for its own window and
    // falls back to a form when there is none.
    if (!sheet->pages_.Start()) {
      error = "the first page cannot be shown";
      return nullptr;
    }
    if (sheet->settings_) {
      sheet->PlaceSettingsPage(0);
      sheet->settings_->show();
      QCoreApplication::processEvents();
    }
    return sheet;
  }
  if (winkit::Application* app = bench.GetWindowApplication()) {
    sheet->window_ = std::make_unique<winkit::PropertySheet>(
        *app, kind == Kind::kProperties ? "Properties" : "Options");
    for (int i = 0; i < sheet->pages_.GetCount(); ++i) {
      // The window takes ownership of the form. forms_ keeps a plain pointer under the page's
      // index, so it must be read before the move empties the unique_ptr.
      auto form = std::make_unique<CPageForm>(*app, *sheet->pages_.Item(i)->GetPage());
      sheet->forms_.push_back(form.get());
      sheet->window_->AddPage(std::move(form));
    }
    sheet->window_->show();
    // Lets Qt handle the pending show and layout events before the caller goes on to use or dump
    // the window.
    QCoreApplication::processEvents();
  } else {
    // Every page filled, so that OK takes each one's own values.
    for (int i = 0; i < sheet->pages_.GetCount(); ++i) {
      TsoPropertyPage* page = sheet->pages_.Item(i)->GetPage();
      page->Create();
      page->OnSetActive();
    }
  }
  return sheet;
}

// The order matters: End still needs the pages and windows, the windows go before the pages their
// forms were built on, and the model is released last.
CSheet::~CSheet() {
  if (!ended_) End(false);
  // The pages' own windows are theirs: out of the sheet's window before it goes.
  for (int i = 0; i < pages_.GetCount(); ++i)
    if (QWidget* own = pages_.Item(i)->GetPage()->GetOwnWindow(); own && settings_)
      if (settings_->isAncestorOf(own)) {
        own->hide();
        // Qt deletes a widget's children with it, so a page's window left inside the sheet would
        // be destroyed here although the page owns it.
        own->setParent(nullptr);
      }
  settings_.reset();
  window_.reset();
  for (int i = 0; i < pages_.GetCount(); ++i) pages_.Item(i)->GetPage()->Destroy();
  if (model_) model_->Release();
}

QWidget* CSheet::Window() const {
  if (window_) return window_.get();
  return settings_.get();
}

// Makes one empty tab for each page and a null slot in forms_ beside it. PlaceSettingsPage fills a
// tab when its page is shown.
void CSheet::MakeSettingsWindow() {
  settings_ = std::make_unique<QWidget>();
  settings_->setWindowTitle(QStringLiteral("Settings"));
  auto* layout = new QVBoxLayout(settings_.get());
  tabs_ = new QTabWidget;
  layout->addWidget(tabs_);
  // The tabs are added before currentChanged is connected. Adding the first tab makes it current
  // and emits the signal, which would call ShowPage while the sheet is still being built.
  for (int i = 0; i < pages_.GetCount(); ++i)
    tabs_->addTab(new QWidget, QString::fromStdString(pages_.Item(i)->GetTitle()));
  forms_.assign(static_cast<size_t>(pages_.GetCount()), nullptr);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  okButton_ = new QPushButton(QStringLiteral("OK"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  buttons->addWidget(okButton_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // A tab the user picks is shown as the sheet allows it; a refused one gives the tab back.
  QObject::connect(tabs_, &QTabWidget::currentChanged, settings_.get(), [this](int index) {
    // If page 0 is shown, the user picks tab 2 and page 0 refuses, the tab is set back to 0. That
    // emits currentChanged again, and switching_ makes the nested call return at once.
    if (switching_ || ShowPage(index)) return;
    switching_ = true;
    tabs_->setCurrentIndex(shown_);
    switching_ = false;
  });
  QObject::connect(okButton_, &QPushButton::clicked, settings_.get(), [this] {
    // A refusal leaves the sheet open. After success ended_ keeps the destructor from cancelling
    // what was just accepted.
    if (!pages_.OK()) return;
    ended_ = true;
    settings_->hide();
  });
  QObject::connect(cancel, &QPushButton::clicked, settings_.get(), [this] {
    if (!pages_.Cancel()) return;
    ended_ = true;
    settings_->hide();
  });
  // A page's script may disable the OK button at any time (a widget's callback).
  auto* poll = new QTimer(settings_.get());
  QObject::connect(poll, &QTimer::timeout, settings_.get(),
                   [this] { okButton_->setEnabled(pages_.IsOKEnabled()); });
  // The button's state is read from the pages ten times a second. The timer is a child of
  // settings_, so it stops when the window is destroyed.
  poll->start(100);
}

// Puts the page's window into its tab: the page's own window if it has one, otherwise a form made
// on the first visit and reused later. Needs settings_ and a window application.
void CSheet::PlaceSettingsPage(int index) {
  QWidget* tab = tabs_->widget(index);
  TsoPropertyPage* page = pages_.Item(index)->GetPage();
  QWidget* shown = page->GetOwnWindow();
  if (shown) {
    // Reparenting happens once, on the first visit. Qt hides a widget when its parent changes, so
    // show() has to follow.
    if (shown->parentWidget() != tab) {
      shown->setParent(tab);
      shown->move(0, 0);
    }
    shown->show();
  } else {
    // A reference to the slot, so that the new form is stored in forms_ where Dump and Type look
    // for it. The tab owns the form as its parent.
    CPageForm*& form = forms_[static_cast<size_t>(index)];
    if (!form) {
      form = new CPageForm(*bench_.GetWindowApplication(), *page);
      form->setParent(tab);
      form->move(0, 0);
      form->show();
    }
    form->ShowPage();
    shown = form;
  }
  // The page is placed without a layout, so the tab is given its size as a minimum; adjustSize
  // below can then fit the window to it.
  tab->setMinimumSize(shown->size());
  // The tab is already allowed at this point. Without the flag, setCurrentIndex would run the
  // handler and ask the pages a second time.
  switching_ = true;
  tabs_->setCurrentIndex(index);
  switching_ = false;
  okButton_->setEnabled(pages_.IsOKEnabled());
  settings_->adjustSize();
}

std::string CSheet::DumpOwnWindow(QWidget& window) const {
  // What the page's own controls show, in the order they were made.
  std::string out;
  for (QObject* child : window.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isHidden()) continue;
    std::string line;
    if (auto* box = qobject_cast<QCheckBox*>(widget))
      line =
          "check box \"" + box->text().toStdString() + "\"" + (box->isChecked() ? " checked" : "");
    else if (auto* button = qobject_cast<QPushButton*>(widget))
      line = "button \"" + button->text().toStdString() + "\"";
    else if (auto* label = qobject_cast<QLabel*>(widget))
      line = "label \"" + label->text().toStdString() + "\"";
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
      line = "edit box \"" + edit->text().toStdString() + "\"";
    else
      line = widget->metaObject()->className();
    if (!widget->isEnabled()) line += " (disabled)";
    const QRect r = widget->geometry();
    // A disabled, ticked box reads: check box "Trace" checked (disabled) at 10 20 80 16, the
    // numbers being x, y, width and height within the page.
    out += line + " at " + std::to_string(r.x()) + " " + std::to_string(r.y()) + " " +
           std::to_string(r.width()) + " " + std::to_string(r.height()) + "\n";
  }
  return out;
}

TsoPropertyPage* CSheet::Shown() const {
  IStdPage* page = pages_.Item(shown_);
  return page ? page->GetPage() : nullptr;
}

// One line for each page, the shown one starred, as in *page 0 101 "General", where 101 is the
// template id. The controls of the shown page follow, indented.
std::string CSheet::Dump() const {
  std::string out;
  for (int i = 0; i < pages_.GetCount(); ++i) {
    TsoPropertyPage* page = pages_.Item(i)->GetPage();
    // A tool's page names its own tab; the others are titled by their templates.
    const std::string title =
        kind_ == Kind::kSettings ? pages_.Item(i)->GetTitle() : page->GetCaption();
    out += std::string(i == shown_ ? "*" : " ") + "page " + std::to_string(i) + " " +
           std::to_string(page->GetTemplateId()) + " \"" + title + "\"\n";
  }
  if (kind_ == Kind::kSettings) {
    out += std::string("  OK ") + (pages_.IsOKEnabled() ? "enabled" : "disabled") + "\n";
    // The source of the controls is chosen in order: the page's own window, the form in the tab,
    // then the page's control values when no window was made.
    QWidget* own = Shown() ? Shown()->GetOwnWindow() : nullptr;
    std::string controls;
    if (own)
      controls = DumpOwnWindow(*own);
    else if (settings_ && forms_[static_cast<size_t>(shown_)])
      controls = forms_[static_cast<size_t>(shown_)]->Dump();
    else if (Shown() && Shown()->Controls())
      controls = Shown()->Controls()->Dump();
    std::istringstream lines(controls);
    for (std::string line; std::getline(lines, line);) out += "  " + line + "\n";
    return out;
  }
  // What the user sees: the shown form's controls; without windows, the page's own.
  TsoPageControls* controls = Shown() ? Shown()->Controls() : nullptr;
  if (window_ || controls) {
    std::istringstream lines(window_ ? forms_[static_cast<size_t>(shown_)]->Dump()
                                     : controls->Dump());
    for (std::string line; std::getline(lines, line);) out += "  " + line + "\n";
  }
  return out;
}

// Returns false and leaves shown_ as it was when the index is out of range or the change is
// refused.
bool CSheet::ShowPage(int index) {
  if (index < 0 || index >= pages_.GetCount()) return false;
  if (kind_ == Kind::kSettings) {
    // The sheet refuses while the shown page refuses to be left.
    if (!pages_.SetActivePage(index)) return false;
    shown_ = index;
    if (settings_) PlaceSettingsPage(index);
    return true;
  }
  if (window_) {
    if (!window_->SetActivePage(index)) return false;
  } else {
    // Leaving a page takes its values, as the window's sheet does.
    if (index != shown_ && !Shown()->UpdateData(true)) return false;
    if (!pages_.Item(index)->GetPage()->OnSetActive()) return false;
  }
  shown_ = index;
  return true;
}

// Sets control id on the shown page. Without windows the value goes straight to the page's
// controls; with them it returns false if no writable edit box or enabled check box has that id.
bool CSheet::Type(int id, const std::string& value) {
  TsoPropertyPage* page = Shown();
  if (!page || !page->Controls()) return false;
  // A page's own controls take no numbers.
  if (page->GetOwnWindow()) return false;
  if (!window_ && !settings_) {
    page->Controls()->SetText(id, value);
    return true;
  }
  // Through the form's control, as the user types: the form hands it to the page.
  CPageForm* form = forms_.empty() ? nullptr : forms_[static_cast<size_t>(shown_)];
  QWidget* control = form ? form->Control(id) : nullptr;
  // A check box is ticked by "1" and cleared by any other value, "true" included.
  if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->isReadOnly())
    edit->setText(QString::fromStdString(value));
  else if (auto* lines = qobject_cast<QPlainTextEdit*>(control); lines && !lines->isReadOnly())
    lines->setPlainText(QString::fromStdString(value));
  else if (auto* box = qobject_cast<QCheckBox*>(control); box && box->isEnabled())
    box->setChecked(value == "1");
  else
    return false;
  return true;
}

// Returns 0 when the sheet is done and -1 when a page refuses. For properties it can also return
// the code of a page's Apply or of running the command.
int CSheet::End(bool ok) {
  ended_ = true;
  if (kind_ == Kind::kSettings) {
    const bool ended = ok ? pages_.OK() : pages_.Cancel();
    if (settings_) settings_->hide();
    return ended ? 0 : -1;
  }
  if (!ok) {
    if (window_) window_->OnCancel();
    return 0;
  }
  // Three ways to collect the values: the window applies its modified pages, options without a
  // window apply all pages, and properties without a window take the shown page, since ShowPage
  // has already taken the ones left earlier.
  if (window_) {
    // The modified pages take what their forms show.
    if (!window_->Apply()) return -1;
  } else if (kind_ == Kind::kOptions) {
    for (int i = 0; i < pages_.GetCount(); ++i)
      if (!pages_.Item(i)->GetPage()->OnApply()) return -1;
  } else if (!Shown()->UpdateData(true)) {
    return -1;
  }
  // Options end here with a notification. They build no command, so the undo list gets no entry
  // for them.
  if (kind_ == Kind::kOptions) {
    WkxNotifyOptionsChanged(nullptr);
    if (window_) window_->hide();
    return 0;
  }
  // The pages' changes join one command on the selected model, run through the undo list.
  auto* command = new TsoPropertiesCmd(model_, nullptr);
  // This reference keeps the command alive while the pages and the undo list use it. It is given
  // back after Execute, whether that succeeded or not.
  command->AddRef();
  int rc = 0;
  // The first page that returns a nonzero code stops the loop. Execute is then skipped, so the
  // changes gathered from earlier pages are not run.
  for (int i = 0; i < pages_.GetCount() && rc == 0; ++i) {
    void* face = nullptr;
    if (pages_.Item(i)->QueryInterface(IID_IStdPropertyPage, &face) != S_OK || !face) continue;
    // A page never shown has made no window: it has nothing to apply.
    if (!window_ || forms_[static_cast<size_t>(i)]->WasShown())
      rc = static_cast<IStdPropertyPage*>(face)->Apply(command);
    static_cast<IStdPropertyPage*>(face)->Release();
  }
  if (rc == 0) rc = bench_.Execute(command);
  command->Release();
  if (window_) window_->hide();
  return rc;
}

}  // namespace benchhost
