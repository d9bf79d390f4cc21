#include "benchhost/sheets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <sstream>

#include "benchhost/pageform.h"
#include "benchhost/workbench.h"
#include "hostcommon/commands.h"
#include "hostcommon/options.h"
#include "winkit/sheet.h"

namespace benchhost {

std::unique_ptr<CSheet> CSheet::Open(CWorkbench& bench, Kind kind, std::string& error) {
  std::unique_ptr<CSheet> sheet(new CSheet(bench, kind));
  TsoModels context;
  if (kind == Kind::kProperties) {
    IStdModels* selection = bench.GetModels();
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
  sheet->model_->AddRef();
  const REFIID face = kind == Kind::kProperties ? IID_IStdPropertiesServer : IID_IStdOptionServer;
  for (int i = 0; IStdComponent* component = bench.GetComponent(i); ++i) {
    void* server = nullptr;
    if (component->QueryInterface(face, &server) != S_OK || !server) continue;
    if (kind == Kind::kProperties) {
      static_cast<IStdPropertiesServer*>(server)->AddPages(&context, &sheet->pages_);
    } else {
      static_cast<IStdOptionServer*>(server)->AddPages(sheet->model_, &sheet->pages_);
    }
    static_cast<IStdComponent*>(server)->Release();
  }
  if (sheet->pages_.GetCount() == 0) {
    error = "no page for it";
    return nullptr;
  }
  for (int i = 0; i < sheet->pages_.GetCount(); ++i) sheet->pages_.Item(i)->SetContext(&context);
  if (winkit::Application* app = bench.GetWindowApplication()) {
    sheet->window_ = std::make_unique<winkit::PropertySheet>(
        *app, kind == Kind::kProperties ? "Properties" : "Options");
    for (int i = 0; i < sheet->pages_.GetCount(); ++i) {
      auto form = std::make_unique<CPageForm>(*app, *sheet->pages_.Item(i)->GetPage());
      sheet->forms_.push_back(form.get());
      sheet->window_->AddPage(std::move(form));
    }
    sheet->window_->show();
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

CSheet::~CSheet() {
  if (!ended_) End(false);
  window_.reset();
  for (int i = 0; i < pages_.GetCount(); ++i) pages_.Item(i)->GetPage()->Destroy();
  if (model_) model_->Release();
}

TsoPropertyPage* CSheet::Shown() const {
  IStdPage* page = pages_.Item(shown_);
  return page ? page->GetPage() : nullptr;
}

std::string CSheet::Dump() const {
  std::string out;
  for (int i = 0; i < pages_.GetCount(); ++i) {
    TsoPropertyPage* page = pages_.Item(i)->GetPage();
    out += std::string(i == shown_ ? "*" : " ") + "page " + std::to_string(i) + " " +
           std::to_string(page->GetTemplateId()) + " \"" + page->GetCaption() + "\"\n";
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

bool CSheet::ShowPage(int index) {
  if (index < 0 || index >= pages_.GetCount()) return false;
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

bool CSheet::Type(int id, const std::string& value) {
  TsoPropertyPage* page = Shown();
  if (!page || !page->Controls()) return false;
  if (!window_) {
    page->Controls()->SetText(id, value);
    return true;
  }
  // Through the form's control, as the user types: the form hands it to the page.
  QWidget* control = forms_[static_cast<size_t>(shown_)]->Control(id);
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

int CSheet::End(bool ok) {
  ended_ = true;
  if (!ok) {
    if (window_) window_->OnCancel();
    return 0;
  }
  if (window_) {
    // The modified pages take what their forms show.
    if (!window_->Apply()) return -1;
  } else if (kind_ == Kind::kOptions) {
    for (int i = 0; i < pages_.GetCount(); ++i)
      if (!pages_.Item(i)->GetPage()->OnApply()) return -1;
  } else if (!Shown()->UpdateData(true)) {
    return -1;
  }
  if (kind_ == Kind::kOptions) {
    WkxNotifyOptionsChanged(nullptr);
    if (window_) window_->hide();
    return 0;
  }
  // The pages' changes join one command on the selected model, run through the undo list.
  auto* command = new TsoPropertiesCmd(model_, nullptr);
  command->AddRef();
  int rc = 0;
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
